// SPDX-License-Identifier: MIT
/*
 * <tenreal/fmt.hpp> (opt-in; needs the fmt library, 8 or later):
 * fmt::formatter for ext80 and reg80 with the whole format specification
 * of the floating types ([[fill]align][sign][#][0][width][.precision][L]
 * [type], width and precision also from arguments), laid out from
 * numtext's digits (see tenreal/detail/format_spec.hpp): fmt::format("{}",
 * x) is the shortest round-trip text, "{:.5f}", "{:+#014.3e}", "{:>12a}"
 * as for long double, except that the hex form is normalised to a leading 1
 * ("0x1.8p+0" where long double's is "0xcp-3") and NaNs show their payload
 * ("nan(0x12)").  A malformed specification is fmt::format_error (at
 * compile time for a checked format string); a precision above
 * TENREAL_NUMTEXT_FIELD_MAX too.
 */
#ifndef TENREAL_FMT_HPP
#define TENREAL_FMT_HPP

#include <fmt/format.h>

#include <string>

#include "tenreal/detail/format_spec.hpp"

namespace tenreal::detail {
template <class T>
struct fmt_formatter {
    format_spec spec;

    template <class ParseContext>
    constexpr auto parse(ParseContext &ctx) -> decltype(ctx.begin()) {
        const auto first = ctx.begin();
        const char *begin = &*first;
        const char *end = begin + (ctx.end() - first);
        const char *stop = parse_spec(
            begin, end, spec, [&] { return ctx.next_arg_id(); }, [&](int id) { ctx.check_arg_id(id); },
            [](const char *message) { throw fmt::format_error(message); });
        return first + (stop - begin);
    }

    template <class FormatContext>
    auto format(const T &x, FormatContext &ctx) const -> decltype(ctx.out()) {
        auto integer = [&](int id) {
            const int v = fmt::visit_format_arg(
                [](auto value) -> int { return argument_integer(value); },
                ctx.arg(id));
            if (v == -2) throw fmt::format_error("tenreal: width or precision is not an integer");
            if (v < 0) throw fmt::format_error("tenreal: negative or too large width or precision");
            return v;
        };
        const int width = spec.width_arg >= 0 ? integer(spec.width_arg) : spec.width;
        const int precision = spec.precision_arg >= 0 ? integer(spec.precision_arg) : spec.text.precision;
        std::string text;
        if (!layout(ext80(x).bits(), spec, width, precision, text))
            throw fmt::format_error("tenreal: precision above the formatted writer's bound, or the text library missing");
        return std::copy(text.begin(), text.end(), ctx.out());
    }
};
}  // namespace tenreal::detail

template <>
struct fmt::formatter<tenreal::ext80> : tenreal::detail::fmt_formatter<tenreal::ext80> {};
#if TENREAL_LONG_DOUBLE_IS_X87
template <>
struct fmt::formatter<tenreal::reg80> : tenreal::detail::fmt_formatter<tenreal::reg80> {};
#endif

#endif  // TENREAL_FMT_HPP
