// SPDX-License-Identifier: MIT
// The writer: the digit dispatcher (the fast path, then the exact one) and
// every layout of the digits it hands over: the shortest text, the digits
// record, the formats %e %f %g %a, and the special values.  Formats are
// interpreted here, never handed to a printf function, and every formatted
// write goes through a sink bounded by the buffer size.
#include <cstddef>
#include <cstring>

#include "intmath.h"
#include "numtext.h"
#include "value.h"
#include "writer.h"

namespace numtext {

// ---- the digit dispatcher ----

void shortest_digits(uint64_t f, int e, bool unequal, char *out, int *n, int *k) {
    // The fast path may leave half-written outputs when it returns false, so out, *n and *k mean
    // nothing until the exact path has rewritten them. Callers see one contract and cannot tell
    // which path answered.
    if (!shortest_digits_fast(f, e, unequal, out, n, k)) shortest_digits_exact(f, e, unequal, out, n, k);
}

// count means significant digits when significant is true and digits after the decimal point
// otherwise. The fast path knows only the first meaning and at most kMaxFastDigits digits, so %f
// requests and longer counts go straight to the exact path.
void rounded_digits(uint64_t f, int e, bool significant, int count, char *out, int *n, int *k) {
    if (significant && count <= kMaxFastDigits && rounded_digits_fast(f, e, count, out, n, k)) return;
    rounded_digits_exact(f, e, significant, count, out, n, k);
}

namespace {

// ---- sinks ----

// Writes at most cap - 1 characters and counts them all.
struct Sink {
    char *buf;
    size_t cap;  // buffer size, terminator included (0: write nothing)
    // Keeps growing after the buffer is full, so the final value is the length the whole text
    // needs; fits() and finish() both rely on that.
    size_t len = 0;
    void put(char c) {
        // Written as len + 1 < cap rather than len < cap - 1, because cap may be 0 and the
        // subtraction would wrap around.
        if (len + 1 < cap) buf[len] = c;
        ++len;
    }
    void fill(char c, size_t count) {
        while (count-- > 0) put(c);
    }
    void text(const char *s) {
        while (*s) put(*s++);
    }
    void finish() {
        // With cap 4 and the text "abcde", put stores "abc", len ends at 5 and the terminator goes
        // to index 3. A text that fits is terminated at len.
        if (cap) buf[len < cap ? len : cap - 1] = '\0';
    }
    // Strictly less, since the terminator needs a byte too; a cap of 0 therefore never fits.
    bool fits() const { return len < cap; }
};

// Offers the same put, fill and text as Sink but stores nothing, so a template can be run once to
// measure and once more to write.
struct Counter {
    size_t len = 0;
    void put(char) { ++len; }
    void fill(char, size_t count) { len += count; }
    void text(const char *s) {
        while (*s++) ++len;
    }
};

const char kLowerHex[] = "0123456789abcdef";
const char kUpperHex[] = "0123456789ABCDEF";

template <class S>
void put_unsigned(S &out, uint64_t v) {
    // A 64-bit value has at most 20 decimal digits. They come out lowest first and are then
    // replayed backwards; the do-while makes 0 produce one digit.
    char tmp[24];
    int i = 0;
    do {
        tmp[i++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v);
    while (i > 0) out.put(tmp[--i]);
}

template <class S>
void put_hex(S &out, uint64_t v, bool upper) {
    const char *digits = upper ? kUpperHex : kLowerHex;
    // The skip over leading zeros stops at shift 0, so a zero value still writes a single "0".
    int shift = 60;
    while (shift > 0 && ((v >> shift) & 0xF) == 0) shift -= 4;
    for (; shift >= 0; shift -= 4) out.put(digits[(v >> shift) & 0xF]);
}

// Exponent: sign and at least min_digits digits.
template <class S>
void put_exponent(S &out, int x, int min_digits) {
    out.put(x < 0 ? '-' : '+');
    const unsigned ax = static_cast<unsigned>(x < 0 ? -x : x);
    // Only the two-digit minimum needs padding: 5 becomes "+05" for the decimal formats and "+5"
    // for the hexadecimal one.
    if (min_digits >= 2 && ax < 10) out.put('0');
    put_unsigned(out, ax);
}

// The decimal record that every layout reads: the digits of the value as
// value ~ 0.d1 d2 ... dn x 10^k; digits past n read as zeros, n == 0 is zero.
struct Digits {
    const char *d;
    int n;
    int k;
    // j counts from 1. Positions before the first digit read as zeros as well, which is how the
    // zeros between the point and d1 appear in small numbers: with k = -2, positions -1 and 0 are
    // those zeros.
    char at(int j) const { return (j >= 1 && j <= n) ? d[j - 1] : '0'; }
    // Index of the last non-zero digit (0 if none).
    int last_nonzero() const {
        int i = n;
        while (i > 0 && d[i - 1] == '0') --i;
        return i;
    }
};

// ---- the shortest text ----

// The shortest digits of a finite non-zero value, from the dispatcher; buf
// holds them.
Digits shortest_record(const Value &v, char (&buf)[24]) {
    // The record points into buf and does not own it, so the caller's array has to outlive every
    // use of the result.
    Digits r{buf, 0, 0};
    shortest_digits(v.f, v.e, v.unequal, buf, &r.n, &r.k);
    return r;
}

// The text of ___numtext_ldtoa for finite non-zero digits, in the style of
// %LG: plain notation for decimal exponents X with -4 <= X < max(6, n),
// "d.dddE+XX" otherwise.  At most 31 characters and a terminator in out;
// returns the length.
int layout_shortest(bool neg, const Digits &digits, char *out) {
    const char *d = digits.d;
    const int n = digits.n, k = digits.k;
    char *p = out;
    if (neg) *p++ = '-';
    // The record puts the point before d1 while the notation puts it after, hence the difference
    // of one.
    const int x = k - 1;
    // One digit with k = 6 gives "100000", but with k = 7 it gives "1E+06". Nine digits with k = 9
    // stay plain because n raises the limit to 9.
    if (x >= -4 && x < (n > 6 ? n : 6)) {
        if (k <= 0) {  // 0.000ddd
            // Here k lies between -3 and 0, so 2 to 5 characters of the literal are copied: k = 0
            // takes "0." and k = -3 takes "0.000". Widening the plain range below X = -4 needs a
            // longer literal.
            std::memcpy(p, "0.0000", static_cast<size_t>(2 - k));
            p += 2 - k;
            std::memcpy(p, d, static_cast<size_t>(n));
            p += n;
        } else if (n <= k) {  // ddd000
            std::memcpy(p, d, static_cast<size_t>(n));
            // Padding is short: a record with more than 6 digits arrives here only when n == k,
            // and a shorter one has k of at most 6, so at most five zeros follow.
            std::memset(p + n, '0', static_cast<size_t>(k - n));
            p += k;
        } else {  // ddd.ddd
            std::memcpy(p, d, static_cast<size_t>(k));
            p[k] = '.';
            std::memcpy(p + k + 1, d + k, static_cast<size_t>(n - k));
            p += n + 1;
        }
    } else {  // d.dddE+XX
        *p++ = d[0];
        // A single digit gets no point, as in "1E+20". Otherwise the advance by n covers the point
        // and the n - 1 remaining digits.
        if (n > 1) {
            *p = '.';
            std::memcpy(p + 1, d + 1, static_cast<size_t>(n - 1));
            p += n;
        }
        *p++ = 'E';
        *p++ = x < 0 ? '-' : '+';
        const unsigned ax = static_cast<unsigned>(x < 0 ? -x : x);
        // The exponent has at least two digits and at most four, as the format's decimal exponents
        // stay below 5000 in magnitude. Four digits are written as two pairs: 4932 becomes 49 and
        // 32.
        if (ax < 100) {
            std::memcpy(p, kDigitPairs + 2 * ax, 2);
            p += 2;
        } else if (ax < 1000) {
            *p++ = static_cast<char>('0' + ax / 100);
            std::memcpy(p, kDigitPairs + 2 * (ax % 100), 2);
            p += 2;
        } else {
            std::memcpy(p, kDigitPairs + 2 * (ax / 100), 2);
            std::memcpy(p + 2, kDigitPairs + 2 * (ax % 100), 2);
            p += 4;
        }
    }
    *p = '\0';
    return static_cast<int>(p - out);
}

// Zeros, infinities, NaNs and the unsupported encodings.
void write_special(const Value &v, Sink &out) {
    // An unsupported encoding gets no minus sign because its sign bit already shows in the dumped
    // exponent word.
    if (v.neg && v.kind != Kind::Unsupported) out.put('-');
    switch (v.kind) {
    case Kind::Zero:
        out.put('0');
        return;
    case Kind::Infinity:
        out.text("INF");
        return;
    case Kind::QuietNan:
    case Kind::SignallingNan: {
        const uint64_t payload = v.raw.sig & kPayloadMask;
        out.text(v.kind == Kind::QuietNan ? "NAN" : "SNAN");
        // A quiet NaN without payload is plain "NAN". A signalling one always shows its payload,
        // which cannot be zero: with bit 62 clear, decode would have called a zero remainder an
        // infinity.
        if (v.kind == Kind::SignallingNan || payload) {
            out.text("(0x");
            put_hex(out, payload, true);
            out.put(')');
        }
        return;
    }
    case Kind::Unsupported: {
        out.text("UNSUP(0x");
        // Both words are written at full width, 4 and 16 hex digits with leading zeros kept, so
        // the encoding can be read back bit for bit.
        for (int shift = 12; shift >= 0; shift -= 4) out.put(kUpperHex[(v.raw.se >> shift) & 0xF]);
        for (int shift = 60; shift >= 0; shift -= 4) out.put(kUpperHex[(v.raw.sig >> shift) & 0xF]);
        out.put(')');
        return;
    }
    case Kind::Finite:  // layout_shortest
        break;
    }
}

// ---- checked format ----

struct Conversion {
    bool minus = false, plus = false, space = false, alt = false, zero = false;
    int width = 0;
    int precision = -1;  // none
    char conv = 0;
};

constexpr int kMaxField = NUMTEXT_FIELD_MAX;

// Parses the conversion at fmt (just past '%'); returns the end or null.
const char *parse_conversion(const char *p, int32_t n, Conversion *cv) {
    // Flags may come in any order and repeat. A leading '0' is consumed here as a flag, so the
    // width that follows never starts with one.
    for (;; ++p) {
        if (*p == '-') cv->minus = true;
        else if (*p == '+') cv->plus = true;
        else if (*p == ' ') cv->space = true;
        else if (*p == '#') cv->alt = true;
        else if (*p == '0') cv->zero = true;
        else break;
    }
    bool star = false;
    if (*p == '*') {
        star = true;
        ++p;
        // A negative width argument means left-justify in a field of -n. The range is checked
        // before the negation, so the most negative int32_t is refused and never negated.
        if (n < 0) {
            cv->minus = true;
            if (n < -kMaxField) return nullptr;
            cv->width = -n;
        } else {
            if (n > kMaxField) return nullptr;
            cv->width = n;
        }
    } else {
        long w = 0;
        for (; *p >= '0' && *p <= '9'; ++p) {
            w = w * 10 + (*p - '0');
            // Testing after each digit keeps w close to the limit, so a long run of digits cannot
            // overflow it.
            if (w > kMaxField) return nullptr;
        }
        cv->width = static_cast<int>(w);
    }
    if (*p == '.') {
        ++p;
        if (*p == '*') {
            if (star) return nullptr;  // one integer argument only
            ++p;
            if (n > kMaxField) return nullptr;
            // A negative precision argument counts as no precision at all, unlike a bare '.',
            // which leaves pr at 0.
            cv->precision = n < 0 ? -1 : n;
        } else {
            long pr = 0;
            for (; *p >= '0' && *p <= '9'; ++p) {
                pr = pr * 10 + (*p - '0');
                if (pr > kMaxField) return nullptr;
            }
            cv->precision = static_cast<int>(pr);
        }
    }
    // The L modifier is mandatory: "%.3Lf" is accepted and "%.3f" is refused.
    if (*p != 'L') return nullptr;
    ++p;
    switch (*p) {
    case 'e': case 'E': case 'f': case 'F': case 'g': case 'G': case 'a': case 'A':
        cv->conv = *p;
        return p + 1;
    default:
        return nullptr;
    }
}

// Both bounds are inclusive, and from > to writes nothing, which covers a fraction of zero digits.
template <class S>
void put_digits(S &out, const Digits &d, int from, int to) {
    for (int j = from; j <= to; ++j) out.put(d.at(j));
}

// Renders the conversion without padding; the sign is written by the caller.
struct Body {
    // Body borrows the conversion, the value and the digit buffer, so it must not outlive the
    // format_value call that fills it.
    const Conversion &cv;
    const Value &v;
    // finite decimal forms
    Digits d{nullptr, 0, 1};
    // Zero is also what non-finite values keep, since format_value sets a style for finite ones
    // only.
    char style = 0;     // 'e', 'f' or 0 (special text)
    int frac = 0;       // digits after the point
    // hex form
    bool hex = false;
    unsigned lead = 0;
    uint64_t hexfrac = 0;  // hex digits, most significant first
    int hexdigits = 0;     // hex digits written from hexfrac (then zeros up to frac)
    int bexp = 0;
    bool upper = false;

    template <class S>
    void render(S &out) const {
        if (style == 0) {
            // Everything that is neither finite nor infinite prints as a NaN here, unsupported
            // encodings included, with no payload.
            out.text(v.kind == Kind::Infinity ? (upper ? "INF" : "inf") : (upper ? "NAN" : "nan"));
            return;
        }
        if (hex) {
            out.put(static_cast<char>('0' + lead));
            if (frac > 0 || cv.alt) out.put('.');
            const char *digits = upper ? kUpperHex : kLowerHex;
            // hexdigits is at most 16, which keeps the shift between 0 and 60. A precision of 20
            // writes 16 stored digits and then four zeros.
            for (int i = 0; i < frac; ++i)
                out.put(i < hexdigits ? digits[(hexfrac >> (60 - 4 * i)) & 0xF] : '0');
            out.put(upper ? 'P' : 'p');
            put_exponent(out, bexp, 1);
            return;
        }
        if (style == 'f') {
            if (d.k <= 0)
                out.put('0');
            else
                put_digits(out, d, 1, d.k);
            if (frac > 0 || cv.alt) out.put('.');
            // For 0.00123 with five places the record is "123" with k = -2, so positions -1 to 3
            // are written and give "00123" after "0.".
            put_digits(out, d, d.k + 1, d.k + frac);
        } else {
            out.put(d.at(1));
            if (frac > 0 || cv.alt) out.put('.');
            put_digits(out, d, 2, frac + 1);
            out.put(upper ? 'E' : 'e');
            // A zero has no digits and its k is only a placeholder, so its exponent is forced to
            // 0.
            put_exponent(out, d.n ? d.k - 1 : 0, 2);
        }
    }
};

// Works in two stages: it first settles the style, digits and fraction length in a Body, then
// renders that Body once to measure it and once to write it between the padding. digit_buf must
// have room for whatever rounded_digits produces at the requested precision.
int32_t format_value(const Value &v, const Conversion &cv, Sink &out, char *digit_buf) {
    Body b{cv, v};
    const char conv = cv.conv;
    b.upper = conv == 'E' || conv == 'F' || conv == 'G' || conv == 'A';
    const bool finite = v.kind == Kind::Zero || v.kind == Kind::Finite;
    if (finite) {
        const char lc = static_cast<char>(conv | 0x20);
        if (lc == 'a') {
            b.hex = true;
            b.style = 'a';
            if (v.kind == Kind::Zero) {
                b.lead = 0;
                b.bexp = 0;
            } else {
                // Shifting the top set bit to bit 63 makes denormals start with 1 like normals.
                // The value 1.0 has f = 2^63 and e = -63, so sh and bexp are both 0.
                const int sh = clz64(v.f);
                const uint64_t m = v.f << sh;
                b.lead = 1;
                b.bexp = v.e + 63 - sh;
                // The integer bit falls out, leaving 63 fraction bits left-aligned, with the first
                // hex digit in the top four bits.
                b.hexfrac = m << 1;
            }
            if (cv.precision < 0) {
                // Without a precision the fraction is exact: all 16 digits are considered and
                // trailing zeros dropped, so 1.0 becomes "0x1p+0".
                int nd = 16;
                while (nd > 0 && ((b.hexfrac >> (64 - 4 * nd)) & 0xF) == 0) --nd;
                b.frac = b.hexdigits = nd;
            } else {
                b.frac = cv.precision;
                if (b.frac < 16) {
                    // Ranges from 4 to 64. A shift by 64 is undefined in C++, so the case of no
                    // fraction digits is handled apart at each shift by this amount.
                    const int dropped = 64 - 4 * b.frac;
                    uint64_t keep = b.frac ? b.hexfrac >> dropped : 0;
                    const uint64_t rem = dropped == 64 ? b.hexfrac : b.hexfrac & ((1ull << dropped) - 1);
                    const uint64_t half = 1ull << (dropped - 1);
                    // Ties go to the even neighbour. With no fraction digits kept, the digit
                    // before the point decides the parity.
                    const bool odd = b.frac ? (keep & 1) : (b.lead & 1);
                    if (rem > half || (rem == half && odd)) {
                        ++keep;
                        // With three digits, 1.fff8 is a tie on an odd digit: keep goes from fff
                        // to 1000, which no longer fits in 12 bits, so the fraction becomes 0 and
                        // the exponent rises by one. With no digits, any round-up carries this
                        // way.
                        if (b.frac == 0 || keep >> (4 * b.frac)) {
                            // 1.fff... rounded up to 2: written 0x1.000...p(e + 1)
                            keep = 0;
                            ++b.bexp;
                        }
                    }
                    // Moves the kept digits back to the top, where render expects the first one.
                    b.hexfrac = b.frac ? keep << dropped : 0;
                }
                b.hexdigits = b.frac < 16 ? b.frac : 16;
            }
        } else {
            int prec = cv.precision < 0 ? 6 : cv.precision;
            if (lc == 'g' && prec == 0) prec = 1;
            // A zero value stays with n = 0 and k = 1, which prints one '0' before the point and
            // zeros after it.
            Digits d{digit_buf, 0, 1};
            if (v.kind == Kind::Finite) {
                if (lc == 'f')
                    rounded_digits(v.f, v.e, false, prec, digit_buf, &d.n, &d.k);
                else
                    rounded_digits(v.f, v.e, true, lc == 'e' ? prec + 1 : prec, digit_buf, &d.n, &d.k);
            }
            b.d = d;
            if (lc == 'f') {
                b.style = 'f';
                b.frac = prec;
            } else if (lc == 'e') {
                b.style = 'e';
                b.frac = prec;
            } else {
                // The exponent comes from the digits after rounding, so a value that rounds up to
                // the next power of ten is laid out by its new exponent.
                const int x = d.n ? d.k - 1 : 0;
                const int last = d.last_nonzero();
                if (prec > x && x >= -4) {
                    b.style = 'f';
                    // prec counts significant digits, of which x + 1 stand before the point. For
                    // 1234.5 and prec 6, x is 3 and frac is 2; without '#', last = 5 and k = 4
                    // leave one place, giving "1234.5".
                    b.frac = prec - 1 - x;
                    if (!cv.alt) {
                        const int used = last - d.k;  // digits after the point that are not zeros
                        b.frac = used > 0 ? (used < b.frac ? used : b.frac) : 0;
                    }
                } else {
                    b.style = 'e';
                    b.frac = prec - 1;
                    // Keeps the digits up to the last non-zero one, less the one before the point:
                    // 1.5e10 has last = 2 and so one place.
                    if (!cv.alt) b.frac = last > 1 ? last - 1 : 0;
                }
                if (b.style == 'f' && d.n == 0) b.d.k = 1;
            }
        }
    }
    char sign = 0;
    if (v.neg) sign = '-';
    else if (cv.plus) sign = '+';
    else if (cv.space) sign = ' ';

    Counter count;
    b.render(count);
    // render leaves out the sign and the "0x" prefix, so they are added here; otherwise the
    // padding would be too wide.
    size_t len = count.len + (sign ? 1 : 0) + (b.hex ? 2 : 0);
    const size_t width = static_cast<size_t>(cv.width);
    const size_t pad = width > len ? width - len : 0;
    // Spaces go before the sign, zeros after the sign and prefix: -1.5 with "%08.2Lf" has length 5
    // and becomes "-0001.50". '-' overrides '0', and infinities and NaNs are padded with spaces
    // even when '0' is given.
    if (!cv.minus && !(cv.zero && finite)) out.fill(' ', pad);
    if (sign) out.put(sign);
    if (b.hex) {
        out.put('0');
        out.put(b.upper ? 'X' : 'x');
    }
    if (!cv.minus && cv.zero && finite) out.fill('0', pad);
    b.render(out);
    if (cv.minus) out.fill(' ', pad);
    return NUMTEXT_OK;
}

}  // namespace

int32_t write_shortest(const void *value, char *buffer) {
    const Value v = decode(value);
    if (v.kind == Kind::Finite) {
        char buf[24];
        // This path writes straight into buffer with no sink, so the caller must provide the full
        // NUMTEXT_LDTOA_MAX + 1 bytes.
        layout_shortest(v.neg, shortest_record(v, buf), buffer);
        return NUMTEXT_OK;
    }
    Sink out{buffer, NUMTEXT_LDTOA_MAX + 1};
    write_special(v, out);
    out.finish();
    return NUMTEXT_OK;
}

void write_digits(const void *value, NumtextDecimal *out) {
    const Value v = decode(value);
    NumtextDecimal d;
    // Clearing the whole record gives the fields a kind does not use, the digits past count and
    // any padding bytes a fixed value of zero.
    std::memset(&d, 0, sizeof d);
    d.negative = v.neg ? 1 : 0;
    d.sign_exponent = v.raw.se;
    switch (v.kind) {
    case Kind::Zero:
        d.digits[0] = '0';
        d.count = 1;
        d.kind = NUMTEXT_KIND_FINITE;
        break;
    case Kind::Finite: {
        char buf[24];
        const Digits r = shortest_record(v, buf);
        // Copies only n bytes, because what lies beyond them in buf is indeterminate and would
        // spoil the cleared tail.
        std::memcpy(d.digits, r.d, static_cast<size_t>(r.n));  // (the paths leave bytes past n)
        d.count = r.n;
        // The exponent belongs to the form d1.d2d3..., so 1234.5 with k = 4 is reported as 3.
        d.exponent = r.k - 1;
        d.kind = NUMTEXT_KIND_FINITE;
        break;
    }
    case Kind::Infinity:
        d.kind = NUMTEXT_KIND_INFINITY;
        break;
    case Kind::QuietNan:
    case Kind::SignallingNan:
        d.kind = v.kind == Kind::QuietNan ? NUMTEXT_KIND_QNAN : NUMTEXT_KIND_SNAN;
        d.payload = v.raw.sig & kPayloadMask;
        break;
    case Kind::Unsupported:
        d.kind = NUMTEXT_KIND_UNSUPPORTED;
        // The full significand is kept here, unlike for NaNs, so that together with sign_exponent
        // it gives the whole encoding.
        d.payload = v.raw.sig;
        break;
    }
    std::memcpy(out, &d, sizeof d);
}

int32_t write_formatted(const void *value, const char *format, int32_t n, char *buffer, int32_t size) {
    // size must not be negative, since the conversion to size_t would make it a huge capacity.
    Sink out{buffer, static_cast<size_t>(size)};
    // Validate the whole format before writing anything.
    Conversion cv;
    const char *conv_at = nullptr, *conv_end = nullptr;
    for (const char *p = format; *p;) {
        if (*p != '%') {
            ++p;
            continue;
        }
        if (p[1] == '%') {
            p += 2;
            continue;
        }
        // There is only one value to print, so a second conversion is refused. As nothing has been
        // put yet, finish leaves an empty string whenever size is above 0.
        if (conv_at) {
            out.finish();
            return NUMTEXT_BAD_FORMAT;
        }
        conv_at = p;
        conv_end = parse_conversion(p + 1, n, &cv);
        if (!conv_end) {
            out.finish();
            return NUMTEXT_BAD_FORMAT;
        }
        p = conv_end;
    }
    // A format of plain text and "%%" alone is an error too.
    if (!conv_at) {
        out.finish();
        return NUMTEXT_BAD_FORMAT;
    }
    char digits[kMaxRoundedDigits];
    for (const char *p = format; *p;) {
        // Reuses the position and the parsed conversion of the first pass, so the two passes
        // cannot disagree. Any other '%' met here must begin "%%", as the first pass returned on
        // everything else.
        if (p == conv_at) {
            format_value(decode(value), cv, out, digits);
            p = conv_end;
        } else if (*p == '%') {  // "%%"
            out.put('%');
            p += 2;
        } else {
            out.put(*p++);
        }
    }
    const bool fits = out.fits();
    out.finish();
    // A truncated result still leaves the terminated beginning of the text in the buffer.
    return fits ? NUMTEXT_OK : NUMTEXT_TRUNCATED;
}

}  // namespace numtext
