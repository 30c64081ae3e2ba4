// SPDX-License-Identifier: MIT
// Exact decimal digits of binary quantities, by schoolbook arithmetic on
// decimal digit strings: the tests' own reference for the writer's digits,
// independent of its code and of any outside library (so that it runs on
// every target).  Slow but plain: a few thousand values a second over the
// whole exponent range, far more near 1.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace exact {

// An unsigned integer in base 10^9, least significant limb first.
class Decimal {
public:
    explicit Decimal(uint64_t v) {
        do {
            limb_.push_back(static_cast<uint32_t>(v % kBase));
            v /= kBase;
        } while (v);
    }
    Decimal &mul(uint32_t m) {  // m < 2^32
        uint64_t carry = 0;
        for (uint32_t &l : limb_) {
            const uint64_t t = static_cast<uint64_t>(l) * m + carry;
            l = static_cast<uint32_t>(t % kBase);
            carry = t / kBase;
        }
        while (carry) {
            limb_.push_back(static_cast<uint32_t>(carry % kBase));
            carry /= kBase;
        }
        return *this;
    }
    Decimal &add(uint32_t a) {
        uint64_t carry = a;
        for (size_t i = 0; i < limb_.size() && carry; ++i) {
            const uint64_t t = limb_[i] + carry;
            limb_[i] = static_cast<uint32_t>(t % kBase);
            carry = t / kBase;
        }
        if (carry) limb_.push_back(static_cast<uint32_t>(carry));
        return *this;
    }
    Decimal &mul_pow2(int k) {
        for (; k > 0; k -= 29) mul(1u << (k < 29 ? k : 29));
        return *this;
    }
    Decimal &mul_pow5(int k) {
        for (; k > 0; k -= 13) {
            uint32_t f = 1;
            for (int i = 0; i < k && i < 13; ++i) f *= 5;
            mul(f);
        }
        return *this;
    }
    std::string str() const {
        std::string s = std::to_string(limb_.back());
        for (size_t i = limb_.size() - 1; i-- > 0;) {
            const std::string part = std::to_string(limb_[i]);
            s += std::string(9 - part.size(), '0') + part;
        }
        return s;
    }

private:
    static constexpr uint32_t kBase = 1000000000u;
    std::vector<uint32_t> limb_;
};

// A non-negative decimal quantity: the integer `digits` (no leading zeros,
// "0" for zero) times 10^scale.
struct Quantity {
    std::string digits;
    int scale;
};

// x 2^t exactly, x given as a Decimal.
inline Quantity times_pow2(Decimal x, int t) {
    if (t >= 0) return {x.mul_pow2(t).str(), 0};
    return {x.mul_pow5(-t).str(), t};
}

// Digits of a value, value ~ 0.d1 d2 ... dn x 10^k, without trailing zeros
// ("" with k = 1 for zero).
struct Digits {
    std::string d;
    int k;
    bool operator==(const Digits &o) const { return d == o.d && k == o.k; }
};

inline std::string shown(const Digits &x) { return "0." + x.d + "e" + std::to_string(x.k); }
inline std::ostream &operator<<(std::ostream &os, const Digits &x) { return os << shown(x); }

namespace detail {

inline int compare(const std::string &a, const std::string &b) {  // integers without leading zeros
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Adds one to a digit string (which may then grow by a digit).
inline std::string plus_one(std::string s) {
    size_t i = s.size();
    while (i > 0 && s[i - 1] == '9') s[--i] = '0';
    if (i == 0) return "1" + s;
    ++s[i - 1];
    return s;
}

inline Digits digits_of(std::string head, int dropped, int scale) {
    const int k = static_cast<int>(head.size()) + dropped + scale;
    while (!head.empty() && head.back() == '0') head.pop_back();
    if (head.empty()) return {"", 1};
    return {head, k};
}

// The same quantities at a common scale (the smaller of the two).
inline void align(Quantity &a, Quantity &b) {
    while (a.scale > b.scale) {
        if (a.digits != "0") a.digits += '0';
        --a.scale;
    }
    while (b.scale > a.scale) {
        if (b.digits != "0") b.digits += '0';
        --b.scale;
    }
}

}  // namespace detail

// f x 2^e rounded to `count` significant digits, ties to even (count >= 1).
inline Digits rounded(uint64_t f, int e, int count) {
    const Quantity v = times_pow2(Decimal(f), e);
    const int len = static_cast<int>(v.digits.size());
    if (v.digits == "0") return {"", 1};
    if (count >= len) return detail::digits_of(v.digits, 0, v.scale);
    const int drop = len - count;
    std::string head = v.digits.substr(0, static_cast<size_t>(count));
    const std::string rest = v.digits.substr(static_cast<size_t>(count));
    const std::string half = "5" + std::string(static_cast<size_t>(drop - 1), '0');
    const int c = detail::compare(rest.find_first_not_of('0') == std::string::npos ? "0" : rest.substr(rest.find_first_not_of('0')),
                                  half);
    if (c > 0 || (c == 0 && ((head.back() - '0') & 1))) head = detail::plus_one(head);
    return detail::digits_of(head, drop, v.scale);
}

// f x 2^e rounded to the digit of weight 10^-places, ties to even.
inline Digits rounded_at(uint64_t f, int e, int places) {
    const Quantity v = times_pow2(Decimal(f), e);
    if (v.digits == "0") return {"", 1};
    // digits of weight 10^-places and above: len + scale + places of them
    const int keep = static_cast<int>(v.digits.size()) + v.scale + places;
    if (keep >= static_cast<int>(v.digits.size())) return detail::digits_of(v.digits, 0, v.scale);
    if (keep < 0) return {"", 1};
    const std::string head = v.digits.substr(0, static_cast<size_t>(keep));
    const std::string rest = v.digits.substr(static_cast<size_t>(keep));
    const std::string half = "5" + std::string(rest.size() - 1, '0');
    const size_t nz = rest.find_first_not_of('0');
    const int c = detail::compare(nz == std::string::npos ? "0" : rest.substr(nz), half);
    const bool odd = !head.empty() && ((head.back() - '0') & 1);
    std::string h = head.empty() ? "0" : head;
    if (c > 0 || (c == 0 && odd)) h = detail::plus_one(h);
    const int dropped = static_cast<int>(rest.size());
    if (h == "0") return {"", 1};
    // a head of "0" that became "1" is one digit at the weight of the first dropped one
    return detail::digits_of(h, dropped, v.scale);
}

// The shortest digits that read back to f x 2^e under round to nearest, ties
// to even, and among those the nearest to the value (ties to the even last
// digit).  The reading interval is the value plus or minus half the gap to
// each neighbour; unequal: the gap below is half the one above (a power of
// two above the smallest binade).  Its ends read back to the value when f
// is even.  f >= 1.
inline Digits shortest(uint64_t f, int e, bool unequal) {
    // Everything in units of 2^(e - 2): the value 4f, the ends 4f - 2 (4f - 1)
    // and 4f + 2, as (f - 1) 4 + 2 (or + 3) to stay unsigned.
    const Quantity v = times_pow2(Decimal(f).mul(4), e - 2);
    const Quantity lo = times_pow2(Decimal(f - 1).mul(4).add(unequal ? 3 : 2), e - 2);
    const Quantity hi = times_pow2(Decimal(f).mul(4).add(2), e - 2);
    const bool inclusive = (f & 1) == 0;
    const std::string &V = v.digits;
    const int len = static_cast<int>(V.size());
    auto inside = [&](const std::string &x) {
        const int a = detail::compare(x, lo.digits), b = detail::compare(x, hi.digits);
        return inclusive ? (a >= 0 && b <= 0) : (a > 0 && b < 0);
    };
    for (int drop = len - 1; drop >= 0; --drop) {
        const std::string head = V.substr(0, static_cast<size_t>(len - drop));
        const std::string zeros(static_cast<size_t>(drop), '0');
        const std::string down = head + zeros, up = detail::plus_one(head) + zeros;
        const bool down_in = inside(down), up_in = inside(up);
        if (!down_in && !up_in) continue;
        bool take_up = up_in && !down_in;
        if (down_in && up_in && drop > 0) {
            // nearer one: compare the dropped digits with half of 10^drop
            const std::string rest = V.substr(static_cast<size_t>(len - drop));
            const size_t nz = rest.find_first_not_of('0');
            const int c = detail::compare(nz == std::string::npos ? "0" : rest.substr(nz),
                                          "5" + std::string(static_cast<size_t>(drop - 1), '0'));
            take_up = c > 0 || (c == 0 && ((head.back() - '0') & 1));
        }
        return detail::digits_of(take_up ? detail::plus_one(head) : head, drop, v.scale);
    }
    return detail::digits_of(V, 0, v.scale);  // not reached: the value itself is inside
}

}  // namespace exact
