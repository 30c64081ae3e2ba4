// SPDX-License-Identifier: MIT
/*
 * <tenreal/charconv.hpp>: text of ext80 and reg80 values.  to_chars,
 * from_chars and to_string, in the manner of <charconv> for long double,
 * and the layout that the stream, fmt and std::format parts share.  Links
 * numtext (libnumtext.so.1, numtext.dll; pkg-config numtext, CMake
 * tenreal::numtext) besides tenreal.
 *
 * Digits come from numtext, never from this header: the shortest
 * round-trip digits as a record (their count and decimal exponent), and
 * the correctly rounded digits of a precision from the bridge's formatted
 * writer (tenreal_numtext_ldtoa_f) under a format built here from the
 * caller's request; texts are read by the bridge's reader
 * (tenreal_numtext_strtold), correctly rounded to 64 bits.  Text never
 * traps and raises no flag.
 *
 * Layout as std::to_chars for long double: the plain form is the shorter
 * of fixed and scientific (fixed on a tie), "inf", "-inf", "nan", "-nan".
 * Differences: a NaN with a payload is written "nan(0x<payload>)" and a
 * signalling one "snan(0x<payload>)" (both read back by from_chars, so
 * every value round-trips), unsupported encodings "unsup(0x<20 hex
 * digits>)" (not read back); hex form normalised to a leading 1 ("1.8p+1").
 */
#ifndef TENREAL_CHARCONV_HPP
#define TENREAL_CHARCONV_HPP

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <system_error>

#include "numtext.h"
#include "tenreal/value.hpp"

namespace tenreal {

namespace detail {
// The bridge's facts, as tenreal.h names them: its result when the
// companion cannot be loaded, the longest "%.0Lf" text of a finite value
// (with its terminator), the largest precision a format takes.
inline constexpr int32_t text_missing = TENREAL_NUMTEXT_MISSING;
inline constexpr std::size_t fixed_text_max = TENREAL_NUMTEXT_FIXED_MAX;
inline constexpr int precision_max = TENREAL_NUMTEXT_FIELD_MAX;

// The shortest round-trip digits of a value, or its kind.
struct decimal {
    enum kind_t { finite, infinity, quiet_nan, signalling_nan, unsupported } kind = finite;
    bool negative = false;
    char digits[24] = {};
    int count = 0;     // 1 to 21 for finite values ("0" for a zero)
    int exponent = 0;  // the decimal exponent of the first digit
    uint64_t payload = 0;
    uint16_t sign_exponent = 0;
};

inline char lower(char c) noexcept { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
inline char upper(char c) noexcept { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

#if defined(NUMTEXT_KIND_FINITE)
// From numtext's digits record.
inline int32_t shortest(const Ext80 &x, decimal &d) noexcept {
    NumtextDecimal n;
    const int32_t rc = ___numtext_ldtod(&x, &n);
    if (rc != NUMTEXT_OK) return rc;  // numtext's own code (a null pointer: none here)
    d.negative = n.negative != 0;
    d.payload = n.payload;
    d.sign_exponent = n.sign_exponent;
    switch (n.kind) {
    case NUMTEXT_KIND_INFINITY:
        d.kind = decimal::infinity;
        return 0;
    case NUMTEXT_KIND_QNAN:
        d.kind = decimal::quiet_nan;
        return 0;
    case NUMTEXT_KIND_SNAN:
        d.kind = decimal::signalling_nan;
        return 0;
    case NUMTEXT_KIND_UNSUPPORTED:
        d.kind = decimal::unsupported;
        return 0;
    default:
        break;
    }
    d.kind = decimal::finite;
    d.count = static_cast<int>(n.count);
    std::memcpy(d.digits, n.digits, static_cast<std::size_t>(d.count));
    d.exponent = static_cast<int>(n.exponent);
    return 0;
}
#else
// From the bridge's shortest text (the style of %LG), read back into its
// digits and exponent.
inline uint64_t hex_value(const char *p, const char *end) noexcept {
    uint64_t v = 0;
    for (; p < end; ++p) {
        const char c = lower(*p);
        v = (v << 4) | static_cast<uint64_t>(c <= '9' ? c - '0' : c - 'a' + 10);
    }
    return v;
}
inline int32_t shortest(const Ext80 &x, decimal &d) noexcept {
    char text[TENREAL_NUMTEXT_LDTOA_SIZE];
    const int32_t rc = tenreal_numtext_ldtoa(&x, text);
    if (rc != 0) return rc;
    const char *p = text;
    d.negative = *p == '-';
    if (d.negative) ++p;
    if (!(*p >= '0' && *p <= '9')) {
        const char *open = std::strchr(p, '(');
        const char *close = open ? std::strchr(open, ')') : nullptr;
        const uint64_t v = open && close ? hex_value(open + 3, close) : 0;
        if (lower(*p) == 'i') {
            d.kind = decimal::infinity;
        } else if (lower(*p) == 'n') {
            d.kind = decimal::quiet_nan;
            d.payload = v;
        } else if (lower(*p) == 's') {
            d.kind = decimal::signalling_nan;
            d.payload = v;
        } else {
            d.kind = decimal::unsupported;
            d.sign_exponent = sign_exponent_of(x);
            d.payload = significand_of(x);
        }
        return 0;
    }
    int point = -1, digits_seen = 0, first = 0;
    for (; (*p >= '0' && *p <= '9') || *p == '.'; ++p) {
        if (*p == '.') {
            point = digits_seen;
            continue;
        }
        ++digits_seen;
        if (d.count == 0 && *p == '0') continue;
        if (d.count == 0) first = digits_seen - 1;
        d.digits[d.count++] = *p;
    }
    if (point < 0) point = digits_seen;
    int e10 = 0;
    if (*p == 'E' || *p == 'e') {
        ++p;
        const bool neg = *p == '-';
        if (*p == '-' || *p == '+') ++p;
        for (; *p >= '0' && *p <= '9'; ++p) e10 = e10 * 10 + (*p - '0');
        if (neg) e10 = -e10;
    }
    if (d.count == 0) {  // a zero
        d.digits[d.count++] = '0';
        d.exponent = 0;
        return 0;
    }
    while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count;
    d.exponent = point - 1 - first + e10;
    return 0;
}
#endif

// A writer into [p, last) that remembers running out of room.
struct sink {
    char *p;
    char *last;
    bool ok = true;
    void put(char c) noexcept {
        if (p == last)
            ok = false;
        else
            *p++ = c;
    }
    void put(const char *s, std::size_t n) noexcept {
        for (std::size_t i = 0; i < n; ++i) put(s[i]);
    }
    void put(const char *s) noexcept { put(s, std::strlen(s)); }
};

inline void put_hex(sink &s, uint64_t v, int min_digits) noexcept {
    char buf[16];
    int n = 0;
    do {
        buf[n++] = "0123456789abcdef"[v & 15];
        v >>= 4;
    } while (v || n < min_digits);
    while (n) s.put(buf[--n]);
}

// The text of a value that is not a finite number.
inline void write_special(sink &s, const decimal &d) noexcept {
    switch (d.kind) {
    case decimal::infinity:
        s.put(d.negative ? "-inf" : "inf");
        return;
    case decimal::quiet_nan:
    case decimal::signalling_nan:
        if (d.negative) s.put('-');
        s.put(d.kind == decimal::signalling_nan ? "snan" : "nan");
        if (d.payload || d.kind == decimal::signalling_nan) {
            s.put("(0x");
            put_hex(s, d.payload, 1);
            s.put(')');
        }
        return;
    default:
        s.put("unsup(0x");
        put_hex(s, d.sign_exponent, 4);
        put_hex(s, d.payload, 16);
        s.put(')');
        return;
    }
}

inline std::size_t scientific_length(const decimal &d) noexcept {
    const int e = d.exponent < 0 ? -d.exponent : d.exponent;
    const std::size_t exp_digits = e >= 1000 ? 4 : e >= 100 ? 3 : 2;
    return (d.negative ? 1u : 0u) + static_cast<std::size_t>(d.count) + (d.count > 1 ? 1u : 0u) + 2u + exp_digits;
}
inline void write_scientific(sink &s, const decimal &d) noexcept {
    if (d.negative) s.put('-');
    s.put(d.digits[0]);
    if (d.count > 1) {
        s.put('.');
        s.put(d.digits + 1, static_cast<std::size_t>(d.count - 1));
    }
    s.put('e');
    s.put(d.exponent < 0 ? '-' : '+');
    char buf[8];
    int e = d.exponent < 0 ? -d.exponent : d.exponent, n = 0;
    do {
        buf[n++] = static_cast<char>('0' + e % 10);
        e /= 10;
    } while (e);
    if (n < 2) buf[n++] = '0';
    while (n) s.put(buf[--n]);
}
inline std::size_t fixed_length(const decimal &d) noexcept {
    const std::size_t sign = d.negative ? 1u : 0u;
    if (d.exponent < 0) return sign + 2u + static_cast<std::size_t>(-d.exponent - 1 + d.count);
    if (d.exponent >= d.count - 1) return sign + static_cast<std::size_t>(d.exponent + 1);
    return sign + static_cast<std::size_t>(d.count) + 1u;
}
// Fixed notation of the shortest digits; an integral value beyond its
// digits is written with its exact digits (as std::to_chars does), from the
// formatted writer's "%.0Lf".
inline bool write_fixed(sink &s, const Ext80 &x, const decimal &d) noexcept {
    if (d.exponent >= d.count - 1) {
        char big[fixed_text_max + 1];
        if (tenreal_numtext_ldtoa_f(&x, "%.0Lf", 0, big, static_cast<int32_t>(sizeof big)) != 0) return false;
        s.put(big);
        return true;
    }
    if (d.negative) s.put('-');
    if (d.exponent < 0) {
        s.put("0.");
        for (int i = -1; i > d.exponent; --i) s.put('0');
        s.put(d.digits, static_cast<std::size_t>(d.count));
    } else {
        s.put(d.digits, static_cast<std::size_t>(d.exponent + 1));
        s.put('.');
        s.put(d.digits + d.exponent + 1, static_cast<std::size_t>(d.count - d.exponent - 1));
    }
    return true;
}

inline std::to_chars_result fail(char *last, std::errc ec) noexcept { return {last, ec}; }

// The shortest text in the notation asked for: 0 the plain form (the
// shorter), or 'e', 'f', 'g' (%g's choice: fixed for decimal exponents -4
// to 5).  Returns false when the companion is missing.
inline bool write_shortest(sink &s, const Ext80 &x, const decimal &d, char notation) noexcept {
    if (d.kind != decimal::finite) {
        write_special(s, d);
        return true;
    }
    bool fixed;
    switch (notation) {
    case 'e':
        fixed = false;
        break;
    case 'f':
        fixed = true;
        break;
    case 'g':
        fixed = d.exponent >= -4 && d.exponent < 6;
        break;
    default:
        fixed = fixed_length(d) <= scientific_length(d);
        break;
    }
    if (fixed) return write_fixed(s, x, d);
    write_scientific(s, d);
    return true;
}

// Formats x under "%<flags>.*L<conv>" (precision < 0: none) into out: the
// companion's result code.
inline int32_t format(const Ext80 &x, const char *flags, char conv, int precision, char *out, int32_t size) noexcept {
    char fmt[16];
    std::size_t n = 0;
    fmt[n++] = '%';
    for (const char *f = flags; *f && n < 8; ++f) fmt[n++] = *f;
    if (precision >= 0) {
        fmt[n++] = '.';
        fmt[n++] = '*';
    }
    fmt[n++] = 'L';
    fmt[n++] = conv;
    fmt[n] = '\0';
    return tenreal_numtext_ldtoa_f(&x, fmt, precision, out, size);
}

// std::to_chars writes hex without "0x".
inline void strip_hex_prefix(std::string &text) {
    const std::size_t at = (!text.empty() && (text[0] == '-' || text[0] == '+' || text[0] == ' ')) ? 1 : 0;
    if (text.size() >= at + 2 && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X')) text.erase(at, 2);
}

// ---- the request and its text, for streams, fmt and std::format ----

// A floating-point format request: the conversion (0 for the shortest
// round-trip text, or one of e E f F g G a A), the precision (< 0: none),
// the sign ('-' only negatives, '+' always, ' ' a space for the others),
// the alternate form ('#': a decimal point always, and trailing zeros kept
// by g), whether the hex forms keep their "0x".
struct request {
    char type = 0;
    int precision = -1;
    char sign = '-';
    bool alternate = false;
    bool hex_prefix = true;
};

enum class text_error { none, missing, too_long };

// The text of x under a request, without padding: the shortest digits for
// a plain request (and for 'a' without precision: every significant hex
// digit), else the formatted writer's correctly rounded digits under the
// format built from the request.
inline text_error render(const Ext80 &x, const request &r, std::string &out) {
    out.clear();
    if (r.precision > precision_max) return text_error::too_long;
    const bool upper_case = r.type >= 'A' && r.type <= 'Z';
    const char conv = lower(r.type);
    if (r.type == 0) {
        decimal d;
        if (shortest(x, d) != 0) return text_error::missing;
        out.resize(fixed_text_max + 8);
        sink s{out.data(), out.data() + out.size()};
        if (!write_shortest(s, x, d, 0)) return text_error::missing;
        out.resize(static_cast<std::size_t>(s.p - out.data()));
        if (d.kind == decimal::finite && r.alternate && out.find('.') == std::string::npos) {
            const std::size_t e = out.find('e');
            out.insert(e == std::string::npos ? out.size() : e, 1, '.');
        }
        if (!d.negative && r.sign != '-') out.insert(out.begin(), r.sign);
        return text_error::none;
    }
    char flags[4];
    std::size_t n = 0;
    if (r.sign != '-') flags[n++] = r.sign;
    if (r.alternate) flags[n++] = '#';
    flags[n] = '\0';
    const int precision = conv == 'a' ? r.precision : (r.precision < 0 ? 6 : r.precision);
    std::size_t room = 64 + static_cast<std::size_t>(precision < 0 ? 0 : precision);
    if (conv == 'f') room += fixed_text_max;
    out.resize(room);
    const int32_t rc = format(x, flags, upper_case ? r.type : conv, precision, out.data(), static_cast<int32_t>(room));
    if (rc == text_missing) return text_error::missing;
    if (rc != 0) return text_error::too_long;
    out.resize(std::strlen(out.c_str()));
    if (conv == 'a' && !r.hex_prefix) strip_hex_prefix(out);
    return text_error::none;
}

// Where padding goes in a text for zero padding ('0' or internal): after
// the sign and any "0x".  Infinities and NaNs are not zero-padded: returns
// npos for them.
inline std::size_t zero_pad_point(const std::string &text) noexcept {
    std::size_t at = (!text.empty() && (text[0] == '-' || text[0] == '+' || text[0] == ' ')) ? 1 : 0;
    if (at < text.size() && !(text[at] >= '0' && text[at] <= '9') && text[at] != '.') return std::string::npos;
    if (text.size() >= at + 2 && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X')) at += 2;
    return at;
}
}  // namespace detail

// ---- to_chars ----

// Shortest text that reads back to the same value: the shorter of fixed and
// scientific notation (fixed on a tie).
inline std::to_chars_result to_chars(char *first, char *last, const ext80 &x) noexcept {
    detail::decimal d;
    if (detail::shortest(x.bits(), d) != 0) return detail::fail(last, std::errc::not_supported);
    detail::sink s{first, last};
    if (!detail::write_shortest(s, x.bits(), d, 0)) return detail::fail(last, std::errc::not_supported);
    if (!s.ok) return detail::fail(last, std::errc::value_too_large);
    return {s.p, std::errc{}};
}

// Shortest digits in the given notation: scientific, fixed, general (%g's
// choice: fixed for decimal exponents -4 to 5) or hex (all significant hex
// digits).
inline std::to_chars_result to_chars(char *first, char *last, const ext80 &x, std::chars_format fmt) noexcept {
    if (fmt == std::chars_format::hex) {
        char text[64];
        const int32_t rc = detail::format(x.bits(), "", 'a', -1, text, static_cast<int32_t>(sizeof text));
        if (rc == detail::text_missing) return detail::fail(last, std::errc::not_supported);
        if (rc != 0) return detail::fail(last, std::errc::value_too_large);
        const char *t = text;
        detail::sink s{first, last};
        if (*t == '-') s.put(*t++);
        if (t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) t += 2;
        s.put(t);
        if (!s.ok) return detail::fail(last, std::errc::value_too_large);
        return {s.p, std::errc{}};
    }
    detail::decimal d;
    if (detail::shortest(x.bits(), d) != 0) return detail::fail(last, std::errc::not_supported);
    const char notation = fmt == std::chars_format::scientific ? 'e'
                          : fmt == std::chars_format::fixed    ? 'f'
                          : fmt == std::chars_format::general  ? 'g'
                                                               : 0;
    detail::sink s{first, last};
    if (!detail::write_shortest(s, x.bits(), d, notation)) return detail::fail(last, std::errc::not_supported);
    if (!s.ok) return detail::fail(last, std::errc::value_too_large);
    return {s.p, std::errc{}};
}

// Under a precision, correctly rounded, as printf's %Le, %Lf, %Lg and %La
// (hex without "0x").  A negative precision means 6, as for std::to_chars;
// above the formatted writer's bound (TENREAL_NUMTEXT_FIELD_MAX):
// value_too_large.
inline std::to_chars_result to_chars(char *first, char *last, const ext80 &x, std::chars_format fmt,
                                     int precision) {
    if (precision < 0) precision = 6;
    if (precision > detail::precision_max) return detail::fail(last, std::errc::value_too_large);
    detail::request r;
    r.type = fmt == std::chars_format::scientific ? 'e'
             : fmt == std::chars_format::fixed    ? 'f'
             : fmt == std::chars_format::hex      ? 'a'
                                                  : 'g';
    r.precision = precision;
    r.hex_prefix = false;
    std::string text;
    const detail::text_error e = detail::render(x.bits(), r, text);
    if (e == detail::text_error::missing) return detail::fail(last, std::errc::not_supported);
    if (e != detail::text_error::none || static_cast<std::ptrdiff_t>(text.size()) > last - first)
        return detail::fail(last, std::errc::value_too_large);
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc{}};
}

#if TENREAL_LONG_DOUBLE_IS_X87
inline std::to_chars_result to_chars(char *first, char *last, const reg80 &x) noexcept {
    return to_chars(first, last, ext80(x));
}
inline std::to_chars_result to_chars(char *first, char *last, const reg80 &x, std::chars_format fmt) noexcept {
    return to_chars(first, last, ext80(x), fmt);
}
inline std::to_chars_result to_chars(char *first, char *last, const reg80 &x, std::chars_format fmt,
                                     int precision) {
    return to_chars(first, last, ext80(x), fmt, precision);
}
#endif

// ---- from_chars ----

// Reads a number as std::from_chars does for long double: no leading white
// space or "+", no "0x" prefix (the hex format reads hex digits without it),
// "inf", "infinity", "nan", "nan(...)" in any case and, beyond the standard,
// "snan(...)".  Correctly rounded to 64 bits.  Errors: invalid_argument (no
// number; ptr = first, value untouched), result_out_of_range (the text's
// magnitude overflows to infinity or underflows to zero: ptr past the
// number, value untouched), not_supported (no companion library).  A text
// whose value rounds to a denormal is read as that denormal.
inline std::from_chars_result from_chars(const char *first, const char *last, ext80 &value,
                                         std::chars_format fmt = std::chars_format::general) {
    const std::ptrdiff_t length = last - first;
    if (length <= 0 || *first == '+' || *first == ' ' || (*first >= '\t' && *first <= '\r'))
        return {first, std::errc::invalid_argument};
    const bool negative = *first == '-';
    const char *body = first + (negative ? 1 : 0);
    auto is_hex_digit = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); };
    const bool numeric = body < last && ((*body >= '0' && *body <= '9') || *body == '.' ||
                                         (fmt == std::chars_format::hex && is_hex_digit(*body)));
    // A terminated copy of the text, cut where the format ends the number.
    std::string copy;
    copy.reserve(static_cast<std::size_t>(length) + 3);
    if (negative) copy.push_back('-');
    if (fmt == std::chars_format::hex && numeric) copy.append("0x");
    std::size_t cut = static_cast<std::size_t>(last - body);
    if (numeric) {
        // "0x..." reads as 0 followed by other text.
        if (body + 1 < last && body[0] == '0' && (body[1] == 'x' || body[1] == 'X')) cut = 1;
        if (fmt == std::chars_format::fixed) {
            for (std::size_t i = 0; i < cut; ++i)
                if (body[i] == 'e' || body[i] == 'E') {
                    cut = i;
                    break;
                }
        }
    }
    copy.append(body, cut);
    const std::size_t prefix = copy.size() - cut;  // characters not in the caller's text
    char *end = nullptr;
    ext80 r{};
    const int32_t rc = tenreal_numtext_strtold(copy.c_str(), &end, &r.bits());
    if (rc == detail::text_missing) return {first, std::errc::not_supported};
    if (rc == TENREAL_NUMTEXT_NO_NUMBER) return {first, std::errc::invalid_argument};
    std::size_t consumed = static_cast<std::size_t>(end - copy.c_str());
    consumed = consumed >= prefix ? consumed - prefix : 0;
    const char *ptr = body + consumed;
    if (fmt == std::chars_format::scientific && numeric) {
        bool has_exponent = false;
        for (const char *p = body; p < ptr; ++p) has_exponent |= (*p == 'e' || *p == 'E');
        if (!has_exponent) return {first, std::errc::invalid_argument};
    }
    if (rc == TENREAL_NUMTEXT_OVERFLOW ||
        (rc == TENREAL_NUMTEXT_UNDERFLOW && (r.sign_exponent() & TENREAL_EXPONENT_MASK) == 0 && r.significand() == 0))
        return {ptr, std::errc::result_out_of_range};
    value = r;
    return {ptr, std::errc{}};
}
#if TENREAL_LONG_DOUBLE_IS_X87
inline std::from_chars_result from_chars(const char *first, const char *last, reg80 &value,
                                         std::chars_format fmt = std::chars_format::general) {
    ext80 v{};
    const auto r = from_chars(first, last, v, fmt);
    if (r.ec == std::errc{}) value = v;
    return r;
}
#endif

// The shortest round-trip text (std::system_error with errc::not_supported
// when the companion library cannot be loaded).
inline std::string to_string(const ext80 &x) {
    char buf[detail::fixed_text_max + 1];
    const auto r = to_chars(buf, buf + sizeof buf, x);
    if (r.ec != std::errc{}) throw std::system_error(std::make_error_code(r.ec), "tenreal::to_string");
    return std::string(buf, r.ptr);
}
#if TENREAL_LONG_DOUBLE_IS_X87
inline std::string to_string(const reg80 &x) { return to_string(ext80(x)); }
#endif

}  // namespace tenreal

#endif  // TENREAL_CHARCONV_HPP
