// SPDX-License-Identifier: MIT
/*
 * The format specification of fmt and std::format for ext80 and reg80
 * (part of <tenreal/fmt.hpp> and <tenreal/format.hpp>): the parser of
 *   [[fill]align][sign]["#"]["0"][width]["." precision]["L"][type]
 * (fill one character, a UTF-8 sequence; align < > ^; sign + - space;
 * width and precision a number or {} / {n}, an argument; type one of
 * e E f F g G a A), and the layout of a value's text under it.  The text
 * is charconv's (detail::render): no type and no precision, the shortest
 * round-trip text; no type with a precision, as g; e, f, g with a
 * precision (6 when none is given) and a with one, the formatted writer's
 * correctly rounded digits; a without, every significant hex digit.  The
 * upper-case types write capitals ("INF", "1.5E+00").  "#" keeps the
 * decimal point (and g's trailing zeros); "0" pads with zeros after the
 * sign and any "0x" (not infinities and NaNs, nor when an align is given);
 * numbers are right-aligned by default; "L" is accepted and changes
 * nothing (the digits are the C locale's).
 */
#ifndef TENREAL_DETAIL_FORMAT_SPEC_HPP
#define TENREAL_DETAIL_FORMAT_SPEC_HPP

#include <cstddef>
#include <string>
#include <type_traits>

#include "tenreal/charconv.hpp"

namespace tenreal::detail {

struct format_spec {
    char fill[4] = {' ', 0, 0, 0};
    int fill_size = 1;
    char align = 0;  // 0: right for numbers
    bool zero = false;
    int width = 0;
    int width_arg = -1;  // an argument's index, or -1
    int precision_arg = -1;
    request text;
};

// The length of the UTF-8 sequence that starts with byte c (1 for anything
// else).
constexpr int utf8_length(unsigned char c) noexcept {
    return c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
}

constexpr bool is_digit(char c) noexcept { return c >= '0' && c <= '9'; }

// Parses a specification from [it, end) up to its closing brace, which is
// not consumed.  next_id() gives the next automatic argument index,
// check_id(n) checks a manual one, fail(message) throws the library's
// format error.
template <class NextId, class CheckId, class Fail>
constexpr const char *parse_spec(const char *it, const char *end, format_spec &s, NextId next_id, CheckId check_id,
                                 Fail fail) {
    auto number = [&](const char *&p, int &value) {
        long long v = 0;
        while (p != end && is_digit(*p)) {
            v = v * 10 + (*p - '0');
            if (v > 0x7FFFFFFF) fail("tenreal: number too large in the format specification");
            ++p;
        }
        value = static_cast<int>(v);
    };
    auto argument = [&](const char *&p, int &index) {  // after "{"
        if (p != end && *p == '}') {
            index = static_cast<int>(next_id());
        } else if (p != end && is_digit(*p)) {
            number(p, index);
            check_id(index);
        } else {
            fail("tenreal: invalid argument index in the format specification");
        }
        if (p == end || *p != '}') fail("tenreal: unterminated argument in the format specification");
        ++p;
    };
    if (it == end || *it == '}') return it;
    // fill and align
    const int n = utf8_length(static_cast<unsigned char>(*it));
    if (end - it > n && (it[n] == '<' || it[n] == '>' || it[n] == '^')) {
        if (*it == '{' || *it == '}') fail("tenreal: invalid fill character in the format specification");
        for (int i = 0; i < n; ++i) s.fill[i] = it[i];
        s.fill_size = n;
        s.align = it[n];
        it += n + 1;
    } else if (*it == '<' || *it == '>' || *it == '^') {
        s.align = *it++;
    }
    if (it != end && (*it == '+' || *it == '-' || *it == ' ')) s.text.sign = *it++;
    if (it != end && *it == '#') {
        s.text.alternate = true;
        ++it;
    }
    if (it != end && *it == '0') {
        s.zero = true;
        ++it;
    }
    if (it != end && is_digit(*it)) {
        number(it, s.width);
    } else if (it != end && *it == '{') {
        ++it;
        argument(it, s.width_arg);
    }
    if (it != end && *it == '.') {
        ++it;
        if (it != end && is_digit(*it)) {
            number(it, s.text.precision);
        } else if (it != end && *it == '{') {
            ++it;
            argument(it, s.precision_arg);
        } else {
            fail("tenreal: missing precision in the format specification");
        }
    }
    if (it != end && *it == 'L') ++it;
    if (it != end && *it != '}') {
        switch (*it) {
        case 'e': case 'E': case 'f': case 'F': case 'g': case 'G': case 'a': case 'A':
            s.text.type = *it++;
            break;
        default:
            fail("tenreal: invalid type in the format specification (e E f F g G a A)");
        }
    }
    if (it != end && *it != '}') fail("tenreal: unexpected character in the format specification");
    return it;
}

// A width or precision given as an argument: its value (-1 negative or
// beyond INT_MAX, -2 not an integer).
template <class V>
int argument_integer(V value) noexcept {
    if constexpr (std::is_integral_v<V> && !std::is_same_v<V, bool>) {
        if constexpr (std::is_signed_v<V>) {
            if (value < 0) return -1;
        }
        if (static_cast<unsigned long long>(value) > 0x7FFFFFFFull) return -1;
        return static_cast<int>(value);
    } else {
        return -2;
    }
}

// The value's text under the specification with the width and precision
// resolved, padded; false when the text cannot be made (a precision above
// numtext's bound, or no companion).
inline bool layout(const Ext80 &x, const format_spec &s, int width, int precision, std::string &out) {
    request r = s.text;
    r.precision = precision;
    if (r.type == 0 && precision >= 0) r.type = 'g';
    std::string text;
    if (render(x, r, text) != text_error::none) return false;
    out.clear();
    const std::size_t length = text.size();
    const std::size_t pad = width > 0 && static_cast<std::size_t>(width) > length ? static_cast<std::size_t>(width) - length : 0;
    if (pad == 0) {
        out = std::move(text);
        return true;
    }
    if (s.zero && s.align == 0) {
        const std::size_t at = zero_pad_point(text);
        if (at != std::string::npos) {
            out.assign(text, 0, at);
            out.append(pad, '0');
            out.append(text, at, std::string::npos);
            return true;
        }
    }
    std::size_t before = pad, after = 0;
    if (s.align == '<') {
        before = 0;
        after = pad;
    } else if (s.align == '^') {
        before = pad / 2;
        after = pad - before;
    }
    auto fill = [&](std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) out.append(s.fill, static_cast<std::size_t>(s.fill_size));
    };
    fill(before);
    out += text;
    fill(after);
    return true;
}

}  // namespace tenreal::detail

#endif  // TENREAL_DETAIL_FORMAT_SPEC_HPP
