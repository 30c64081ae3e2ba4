// SPDX-License-Identifier: MIT
/*
 * <tenreal/format.hpp> (opt-in): std::formatter for ext80 and reg80 where
 * the standard library has <format> (__cpp_lib_format, or libc++ with its
 * <format> enabled; TENREAL_HAS_STD_FORMAT is then 1); elsewhere (GCC 12's
 * libstdc++, libc++ 14 as Debian builds it) this header declares nothing.
 * The whole format specification of the floating types, laid out from
 * numtext's digits as <tenreal/fmt.hpp> does it, with std::format's forms:
 * "{}" the shortest round-trip text, "{:a}" without "0x" (as std::to_chars
 * writes it), normalised to a leading 1; NaNs show their payload.  A
 * malformed specification or a precision above TENREAL_NUMTEXT_FIELD_MAX is
 * std::format_error.
 */
#ifndef TENREAL_FORMAT_HPP
#define TENREAL_FORMAT_HPP

#if __has_include(<format>)
#include <format>
#endif

// __cpp_lib_format, or a libc++ whose (incomplete) <format> is enabled
#if defined(__cpp_lib_format) || \
    (defined(_LIBCPP_VERSION) && !defined(_LIBCPP_HAS_NO_INCOMPLETE_FORMAT) && __has_include(<format>))
#define TENREAL_HAS_STD_FORMAT 1
#include <memory>
#include <string>

#include "tenreal/detail/format_spec.hpp"

namespace tenreal::detail {
template <class T>
struct std_formatter {
    format_spec spec;

    constexpr auto parse(std::format_parse_context &ctx) {
        const auto first = ctx.begin();
        const char *begin = std::to_address(first);
        const char *end = begin + (ctx.end() - first);
        spec.text.hex_prefix = false;
        const char *stop = parse_spec(
            begin, end, spec, [&] { return static_cast<int>(ctx.next_arg_id()); },
            [&](int id) { ctx.check_arg_id(static_cast<std::size_t>(id)); },
            [](const char *message) { throw std::format_error(message); });
        return first + (stop - begin);
    }

    template <class FormatContext>
    auto format(const T &x, FormatContext &ctx) const {
        auto integer = [&](int id) {
            const int v = std::visit_format_arg(
                [](auto value) -> int { return argument_integer(value); },
                ctx.arg(static_cast<std::size_t>(id)));
            if (v == -2) throw std::format_error("tenreal: width or precision is not an integer");
            if (v < 0) throw std::format_error("tenreal: negative or too large width or precision");
            return v;
        };
        const int width = spec.width_arg >= 0 ? integer(spec.width_arg) : spec.width;
        const int precision = spec.precision_arg >= 0 ? integer(spec.precision_arg) : spec.text.precision;
        std::string text;
        if (!layout(ext80(x).bits(), spec, width, precision, text))
            throw std::format_error("tenreal: precision above the formatted writer's bound, or the text library missing");
        auto out = ctx.out();
        for (char c : text) *out++ = c;
        return out;
    }
};
}  // namespace tenreal::detail

template <>
struct std::formatter<tenreal::ext80, char> : tenreal::detail::std_formatter<tenreal::ext80> {};
#if TENREAL_LONG_DOUBLE_IS_X87
template <>
struct std::formatter<tenreal::reg80, char> : tenreal::detail::std_formatter<tenreal::reg80> {};
#endif
#endif  // TENREAL_HAS_STD_FORMAT

#endif  // TENREAL_FORMAT_HPP
