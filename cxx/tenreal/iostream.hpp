// SPDX-License-Identifier: MIT
/*
 * <tenreal/iostream.hpp>: stream insertion and extraction of ext80 and
 * reg80, as for long double.  Links numtext besides tenreal (see
 * <tenreal/charconv.hpp>).
 */
#ifndef TENREAL_IOSTREAM_HPP
#define TENREAL_IOSTREAM_HPP

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <ios>
#include <istream>
#include <ostream>
#include <string>

#include "tenreal/charconv.hpp"

namespace tenreal {

namespace detail {
// The request a stream's flags and precision make, as the standard's num_put
// maps them onto printf for long double: fixed %Lf, scientific %Le, both
// (std::hexfloat) %La, neither %Lg; the precision (for %Lg and the others
// alike; %La takes none); showpos "+", showpoint "#", uppercase the
// capital conversion (%LE, %LG, %LA; fixed stays %Lf).
inline request stream_request(const std::ios_base &ios) noexcept {
    const auto f = ios.flags();
    const auto field = f & std::ios_base::floatfield;
    request r;
    const bool upper_case = (f & std::ios_base::uppercase) != 0;
    char conv = field == std::ios_base::fixed        ? 'f'
                : field == std::ios_base::scientific ? 'e'
                : field == std::ios_base::floatfield ? 'a'
                                                     : 'g';
    r.type = upper_case && conv != 'f' ? upper(conv) : conv;  // %f has no capital form here
    r.precision = conv == 'a' ? -1 : static_cast<int>(std::min<std::streamsize>(std::max<std::streamsize>(ios.precision(), 0), precision_max));
    r.sign = (f & std::ios_base::showpos) ? '+' : '-';
    r.alternate = (f & std::ios_base::showpoint) != 0;
    return r;
}
}  // namespace detail

// Insertion honours the stream's floatfield as for long double (none: %Lg
// with the stream's precision, so std::setprecision(6), the default, gives
// six significant digits; fixed, scientific: that many digits after the
// point; both, std::hexfloat: every significant hex digit, "0x1.8p+1"),
// showpos, showpoint, uppercase, width, fill and adjustfield.  The
// shortest round-trip text is tenreal::to_string.  A missing companion
// sets failbit.
template <class CharT, class Traits, value T>
std::basic_ostream<CharT, Traits> &operator<<(std::basic_ostream<CharT, Traits> &os, const T &x) {
    typename std::basic_ostream<CharT, Traits>::sentry ok(os);
    if (!ok) return os;
    std::string text;
    if (detail::render(ext80(x).bits(), detail::stream_request(os), text) != detail::text_error::none) {
        os.setstate(std::ios_base::failbit);
        return os;
    }
    const auto f = os.flags();
    const std::streamsize width = os.width();
    os.width(0);
    std::streamsize pad = width > static_cast<std::streamsize>(text.size())
                              ? width - static_cast<std::streamsize>(text.size())
                              : 0;
    const auto adjust = f & std::ios_base::adjustfield;
    std::size_t split = 0;  // where the padding goes
    if (adjust == std::ios_base::internal) {
        if (!text.empty() && (text[0] == '-' || text[0] == '+')) split = 1;
        if (text.size() >= split + 2 && text[split] == '0' && (text[split + 1] == 'x' || text[split + 1] == 'X'))
            split += 2;
    } else if (adjust == std::ios_base::left) {
        split = text.size();
    }
    const CharT fill = os.fill();
    auto put = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) os.rdbuf()->sputc(os.widen(text[i]));
    };
    put(0, split);
    for (; pad > 0; --pad) os.rdbuf()->sputc(fill);
    put(split, text.size());
    return os;
}

// Extraction skips white space (unless noskipws), takes the longest run of
// characters that can belong to a number ("1.5e-3", "-0x1p4", "inf",
// "nan(0x12)"), and reads it with the companion.  As the standard
// extractors: a text that is no number, or is not read whole, stores +0
// and sets failbit; an overflowing one stores the largest finite value of
// its sign and sets failbit; eofbit at the end of the input.  A missing
// companion sets failbit and leaves the value.
template <class CharT, class Traits, value T>
std::basic_istream<CharT, Traits> &operator>>(std::basic_istream<CharT, Traits> &is, T &x) {
    typename std::basic_istream<CharT, Traits>::sentry ok(is);
    if (!ok) return is;
    std::string token;
    auto *buf = is.rdbuf();
    std::ios_base::iostate state = std::ios_base::goodbit;
    bool in_paren = false, hex = false;
    auto alnum = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    };
    for (;;) {
        const auto ci = buf->sgetc();
        if (Traits::eq_int_type(ci, Traits::eof())) {
            state |= std::ios_base::eofbit;
            break;
        }
        const char c = is.narrow(Traits::to_char_type(ci), '\0');
        const char prev = token.empty() ? '\0' : detail::lower(token.back());
        bool take;
        if (in_paren) {
            take = alnum(c) || c == '_' || c == ')';
            if (c == ')') in_paren = false;
        } else if (c == '+' || c == '-') {
            take = token.empty() || (!hex && prev == 'e') || (hex && prev == 'p');
        } else if (c == '(') {
            take = token.size() >= 3 && detail::lower(token[token.size() - 1]) == 'n' &&
                   detail::lower(token[token.size() - 2]) == 'a' && detail::lower(token[token.size() - 3]) == 'n';
            in_paren = take;
        } else {
            take = alnum(c) || c == '.';
            if (take && (c == 'x' || c == 'X') && prev == '0') hex = true;
        }
        if (!take || token.size() > 100000) break;
        token.push_back(c);
        buf->sbumpc();
    }
    char *end = nullptr;
    ext80 r{};
    const int32_t rc = token.empty() ? TENREAL_NUMTEXT_NO_NUMBER : tenreal_numtext_strtold(token.c_str(), &end, &r.bits());
    if (rc == detail::text_missing) {
        state |= std::ios_base::failbit;
    } else if (rc == TENREAL_NUMTEXT_NO_NUMBER || end != token.c_str() + token.size()) {
        x = T(ext80{});
        state |= std::ios_base::failbit;
    } else if (rc == TENREAL_NUMTEXT_OVERFLOW) {
        x = T(ext80::from_parts(static_cast<uint16_t>((r.sign_exponent() & TENREAL_SIGN_BIT) | (TENREAL_EXPONENT_MASK - 1)),
                                ~uint64_t{0}));
        state |= std::ios_base::failbit;
    } else {
        x = T(r);
    }
    is.setstate(state);
    return is;
}

}  // namespace tenreal

#endif  // TENREAL_IOSTREAM_HPP
