// SPDX-License-Identifier: MIT
// Multiple-precision positive numbers with directed rounding (see mp.h).
//
// Every operation forms its exact result as an integer (or, where an
// operand lies far below the other, that integer plus a "sticky" fraction
// strictly between 0 and 1 of its last unit), then rounds it once to n
// limbs: down truncates, up truncates and adds one unit when anything was
// dropped. The exact result thus lies in [down, up] of every operation.

#include "mp.h"

#include <cstddef>

namespace tenreal_cr::mp {

Int::Int(std::initializer_list<uint32_t> v) {
    reserve(v.size());
    for (uint32_t x : v) p_[n_++] = x;
}
Int::Int(size_t n, uint32_t fill) { assign(n, fill); }
Int::Int(const uint32_t *first, const uint32_t *last) {
    reserve(static_cast<size_t>(last - first));
    while (first != last) p_[n_++] = *first++;
}
Int::Int(const Int &o) : Int(o.begin(), o.end()) {}
Int::Int(Int &&o) noexcept : p_(o.p_), n_(o.n_), cap_(o.cap_) {
    o.p_ = nullptr;
    o.n_ = o.cap_ = 0;
}
Int &Int::operator=(const Int &o) {
    if (this != &o) {
        reserve(o.n_);
        for (size_t i = 0; i < o.n_; ++i) p_[i] = o.p_[i];
        n_ = o.n_;
    }
    return *this;
}
Int &Int::operator=(Int &&o) noexcept {
    if (this != &o) {
        delete[] p_;
        p_ = o.p_;
        n_ = o.n_;
        cap_ = o.cap_;
        o.p_ = nullptr;
        o.n_ = o.cap_ = 0;
    }
    return *this;
}
void Int::reserve(size_t cap) {
    if (cap <= cap_) return;
    uint32_t *q = new uint32_t[cap];
    for (size_t i = 0; i < n_; ++i) q[i] = p_[i];
    delete[] p_;
    p_ = q;
    cap_ = cap;
}
void Int::push_back(uint32_t v) {
    if (n_ == cap_) reserve(cap_ ? 2 * cap_ : 8);
    p_[n_++] = v;
}
void Int::resize(size_t n, uint32_t fill) {
    if (n > n_) {  // (written so that GCC's memset bound check sees n > n_)
        reserve(n);
        uint32_t *q = p_ + n_;
        for (size_t k = n - n_; k != 0; --k) *q++ = fill;
    }
    n_ = n;
}
void Int::assign(size_t n, uint32_t fill) {
    n_ = 0;
    resize(n, fill);
}

namespace {

int64_t max64(int64_t a, int64_t b) { return a > b ? a : b; }
int64_t min64(int64_t a, int64_t b) { return a < b ? a : b; }

int64_t bitlen(const Int &v) {
    for (size_t i = v.size(); i-- > 0;)
        if (v[i]) return static_cast<int64_t>(i) * 32 + (32 - __builtin_clz(v[i]));
    return 0;
}

bool any_below(const Int &v, int64_t bits) {  // some bit below position `bits`
    const size_t full = static_cast<size_t>(bits / 32);
    for (size_t i = 0; i < full && i < v.size(); ++i)
        if (v[i]) return true;
    const unsigned part = static_cast<unsigned>(bits % 32);
    return part && full < v.size() && (v[full] & ((1u << part) - 1));
}

Int shift_right(const Int &v, int64_t s) {
    const size_t limbs = static_cast<size_t>(s / 32);
    const unsigned bits = static_cast<unsigned>(s % 32);
    if (limbs >= v.size()) return Int{};
    Int r(v.begin() + limbs, v.end());
    if (bits) {
        for (size_t i = 0; i < r.size(); ++i)
            r[i] = (r[i] >> bits) | (i + 1 < r.size() ? r[i + 1] << (32 - bits) : 0);
    }
    return r;
}

Int shift_left(const Int &v, int64_t s) {
    const size_t limbs = static_cast<size_t>(s / 32);
    const unsigned bits = static_cast<unsigned>(s % 32);
    Int r(limbs + v.size() + 1, 0);
    for (size_t i = 0; i < v.size(); ++i) r[limbs + i] = v[i];
    if (bits) {
        for (size_t i = r.size(); i-- > limbs;)
            r[i] = (r[i] << bits) | (i > limbs ? r[i - 1] >> (32 - bits) : 0);
    }
    return r;
}

void add_to(Int &a, const Int &b) {  // a += b
    if (a.size() < b.size()) a.resize(b.size(), 0);
    uint64_t c = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        c += static_cast<uint64_t>(a[i]) + (i < b.size() ? b[i] : 0);
        a[i] = static_cast<uint32_t>(c);
        c >>= 32;
    }
    if (c) a.push_back(static_cast<uint32_t>(c));
}

void sub_from(Int &a, const Int &b) {  // a -= b, a >= b
    int64_t c = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        c += static_cast<int64_t>(a[i]) - (i < b.size() ? b[i] : 0);
        a[i] = static_cast<uint32_t>(c);
        c = c < 0 ? -1 : 0;
    }
}

int cmp_int(const Int &a, const Int &b) {
    const size_t n = a.size() > b.size() ? a.size() : b.size();
    for (size_t i = n; i-- > 0;) {
        const uint32_t x = i < a.size() ? a[i] : 0, y = i < b.size() ? b[i] : 0;
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

// v 2^e (+ a sticky fraction of v's last unit when sticky), rounded to n
// limbs. With sticky set, v must have more than 32 n bits.
Num round_big(const Int &v, int64_t e, unsigned n, Dir dir, bool sticky) {
    Num r;
    r.d.assign(n, 0);
    const int64_t B = bitlen(v);
    if (B == 0) return r;
    const int64_t shift = B - 32 * static_cast<int64_t>(n);
    Int D;
    bool inexact = sticky;
    if (shift >= 0) {
        inexact = inexact || any_below(v, shift);
        D = shift_right(v, shift);
    } else {
        D = shift_left(v, -shift);
    }
    D.resize(n, 0);
    r.e = e + shift;
    if (dir == Dir::up && inexact) {
        uint64_t c = 1;
        for (unsigned i = 0; i < n && c; ++i) {
            c += D[i];
            D[i] = static_cast<uint32_t>(c);
            c >>= 32;
        }
        if (c) {  // carried out: D was all ones, now 2^(32 n)
            D[n - 1] = 0x80000000u;
            r.e += 1;
        }
    }
    r.d = D;
    return r;
}


}  // namespace

bool Num::zero() const {
    for (uint32_t x : d)
        if (x) return false;
    return true;
}

Num from_int(const Int &v, int64_t e, unsigned n, Dir dir) { return round_big(v, e, n, dir, false); }

Num from_u64(uint64_t v, int64_t e, unsigned n) {
    return round_big(Int{static_cast<uint32_t>(v), static_cast<uint32_t>(v >> 32)}, e, n, Dir::down, false);
}

int cmp(const Num &a, const Num &b) {
    const bool za = a.zero(), zb = b.zero();
    if (za || zb) return za && zb ? 0 : (za ? -1 : 1);
    const int64_t ta = a.e + static_cast<int64_t>(a.d.size()) * 32, tb = b.e + static_cast<int64_t>(b.d.size()) * 32;
    if (ta != tb) return ta < tb ? -1 : 1;
    // same top weight: compare the digits aligned at the top
    const Int x = a.d.size() >= b.d.size() ? a.d : shift_left(a.d, 32 * static_cast<int64_t>(b.d.size() - a.d.size()));
    const Int y = b.d.size() >= a.d.size() ? b.d : shift_left(b.d, 32 * static_cast<int64_t>(a.d.size() - b.d.size()));
    return cmp_int(x, y);
}

namespace {

// a and b as integers at one exponent L, the one lying far below truncated
// (sticky says whether it lost anything): at most n + 4 limbs each.
void align(const Num &a, const Num &b, unsigned n, Int *x, Int *y, int64_t *L, bool *sticky_b) {
    const int64_t top = max64(a.e, b.e);
    const int64_t low = max64(min64(a.e, b.e), top - 32 * 3);
    *L = low;
    *sticky_b = false;
    auto put = [&](const Num &v, Int *out) {
        if (v.e >= low) {
            *out = shift_left(v.d, v.e - low);
        } else {
            if (any_below(v.d, low - v.e)) *sticky_b = true;
            *out = shift_right(v.d, low - v.e);
        }
    };
    put(a, x);
    put(b, y);
    (void)n;
}

}  // namespace

Num add(const Num &a, const Num &b, unsigned n, Dir dir) {
    if (a.zero()) return round_big(b.d, b.e, n, dir, false);
    if (b.zero()) return round_big(a.d, a.e, n, dir, false);
    Int x, y;
    int64_t L;
    bool sticky;
    align(a, b, n, &x, &y, &L, &sticky);
    add_to(x, y);  // exact sum in [x, x + 1) units 2^L
    return round_big(x, L, n, dir, sticky);
}

Num sub(const Num &a, const Num &b, unsigned n, Dir dir) {
    if (b.zero()) return round_big(a.d, a.e, n, dir, false);
    Int x, y;
    int64_t L;
    bool sticky;
    align(a, b, n, &x, &y, &L, &sticky);
    sub_from(x, y);
    if (sticky) sub_from(x, Int{1});  // exact difference in (x - 1, x): now in (x, x + 1)
    return round_big(x, L, n, dir, sticky);
}

Num mul(const Num &a, const Num &b, unsigned n, Dir dir) {
    Int p(a.d.size() + b.d.size(), 0);
    for (size_t i = 0; i < a.d.size(); ++i) {
        uint64_t c = 0;
        for (size_t j = 0; j < b.d.size(); ++j) {
            c += static_cast<uint64_t>(a.d[i]) * b.d[j] + p[i + j];
            p[i + j] = static_cast<uint32_t>(c);
            c >>= 32;
        }
        p[i + b.d.size()] = static_cast<uint32_t>(c);
    }
    return round_big(p, a.e + b.e, n, dir, false);
}

Num mul_small(const Num &a, uint32_t k, unsigned n, Dir dir) {
    Int p(a.d.size() + 1, 0);
    uint64_t c = 0;
    for (size_t i = 0; i < a.d.size(); ++i) {
        c += static_cast<uint64_t>(a.d[i]) * k;
        p[i] = static_cast<uint32_t>(c);
        c >>= 32;
    }
    p[a.d.size()] = static_cast<uint32_t>(c);
    return round_big(p, a.e, n, dir, false);
}

Num div_small(const Num &a, uint32_t k, unsigned n, Dir dir) {
    // (D 2^64) / k: at least 32 n + 31 bits of quotient, the remainder sticky
    Int v = shift_left(a.d, 64);
    Int q(v.size(), 0);
    uint64_t r = 0;
    for (size_t i = v.size(); i-- > 0;) {
        const uint64_t cur = (r << 32) | v[i];
        q[i] = static_cast<uint32_t>(cur / k);
        r = cur % k;
    }
    if (a.zero()) return round_big(q, 0, n, dir, false);
    return round_big(q, a.e - 64, n, dir, r != 0);
}

Num quotient(const Int &a, const Int &b, unsigned n, Dir dir) {
    const int64_t la = bitlen(a), lb = bitlen(b);
    if (la == 0) return round_big(Int{}, 0, n, dir, false);
    const int64_t s = max64(0, 32 * static_cast<int64_t>(n) + 2 + lb - la);
    const Int num = shift_left(a, s);
    const int64_t bits = bitlen(num);
    // restoring division, one bit at a time, in place: r < 2 b throughout
    const size_t m = static_cast<size_t>(lb / 32) + 2;
    Int q((static_cast<size_t>(bits) + 31) / 32 + 1, 0), r(m, 0), d(b);
    d.resize(m, 0);
    for (int64_t i = bits; i-- > 0;) {
        for (size_t k = m; k-- > 1;) r[k] = (r[k] << 1) | (r[k - 1] >> 31);
        r[0] = (r[0] << 1) | ((num[static_cast<size_t>(i / 32)] >> (i % 32)) & 1);
        if (cmp_int(r, d) >= 0) {
            sub_from(r, d);
            q[static_cast<size_t>(i / 32)] |= 1u << (i % 32);
        }
    }
    bool rem = false;
    for (uint32_t x : r) rem = rem || x;
    return round_big(q, -s, n, dir, rem);
}

Num div(const Num &a, const Num &b, unsigned n, Dir dir) {
    Num q = quotient(a.d, b.d, n, dir);
    q.e += a.e - b.e;
    return q;
}

bool grid_class(const Interval &v, w::U128 *top, int64_t *exp2, bool *exact) {
    const Num &lo = v.lo, &hi = v.hi;
    if (lo.zero() || hi.zero() || lo.d.size() < 3 || lo.d.size() != hi.d.size()) return false;
    if (lo.e != hi.e) return false;
    const int64_t nb = static_cast<int64_t>(lo.d.size()) * 32, cut = nb - 65;
    const Int tl = shift_right(lo.d, cut), th = shift_right(hi.d, cut);
    if (cmp_int(tl, th) != 0) return false;
    const bool rl = any_below(lo.d, cut), rh = any_below(hi.d, cut);
    if (rl != rh) return false;  // one of them on the grid point, the other above
    if (!rl && cmp_int(lo.d, hi.d) != 0) return false;
    *top = w::U128{tl[2] & 1u, (static_cast<uint64_t>(tl[1]) << 32) | tl[0]};
    *exp2 = lo.e + cut;
    *exact = !rl;
    return true;
}

}  // namespace tenreal_cr::mp
