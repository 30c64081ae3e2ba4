// SPDX-License-Identifier: MIT
/*
 * <tenreal/state.hpp>: the unit's state from C++: a control-word scope,
 * the six sticky exception flags as a typed set, and checked evaluation.
 * Needs the tenreal library only.  The fields and bits are tenreal.h's
 * (TENREAL_CW_*, TENREAL_SW_*).
 *
 * Traps and destructors.  An exception the caller unmasks traps in the
 * calling thread: SIGFPE on Linux, a structured exception on Windows.
 * Catching it (with the guard library, tenreal_guard.h, or a handler of
 * one's own) leaves the frames between the trap and the handler by a long
 * jump: their destructors never run, so locks stay held, memory leaks and
 * objects are left half-updated.  C++ code should therefore not unmask
 * traps around code that owns resources.  Use tenreal::checked() instead:
 * it runs the code with every exception masked and reports the flags it
 * raised, and the code finishes normally with the unit's masked responses
 * (NaNs, infinities) in its results.
 */
#ifndef TENREAL_STATE_HPP
#define TENREAL_STATE_HPP

#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

#include "tenreal.h"

namespace tenreal {

enum class rounding : uint16_t {
    to_nearest = TENREAL_CW_RC_NEAREST,
    downward = TENREAL_CW_RC_DOWN,
    upward = TENREAL_CW_RC_UP,
    toward_zero = TENREAL_CW_RC_ZERO,
};
enum class precision : uint16_t {
    bits24 = TENREAL_CW_PC_24,
    bits53 = TENREAL_CW_PC_53,
    bits64 = TENREAL_CW_PC_64,
};

// Loads a control word for the extent of a scope (tenreal_loadcw) and puts
// the caller's word back at its end (tenreal_storecw before, tenreal_loadcw
// after), however the scope is left, a C++ exception included.  From a
// rounding direction or a precision only, the caller's other fields stay.
// Flags raised inside stay raised.
class control_scope {
public:
    explicit control_scope(uint16_t control_word) noexcept : saved_(tenreal_storecw()) {
        tenreal_loadcw(control_word);
    }
    explicit control_scope(rounding r) noexcept : saved_(tenreal_storecw()) {
        tenreal_loadcw((saved_ & ~TENREAL_CW_RC) | static_cast<uint16_t>(r));
    }
    explicit control_scope(precision p) noexcept : saved_(tenreal_storecw()) {
        tenreal_loadcw((saved_ & ~TENREAL_CW_PC) | static_cast<uint16_t>(p));
    }
    control_scope(const control_scope &) = delete;
    control_scope &operator=(const control_scope &) = delete;
    ~control_scope() { tenreal_loadcw(saved_); }
    // The caller's word, as the unit reported it.
    uint16_t saved() const noexcept { return static_cast<uint16_t>(saved_); }

private:
    uint32_t saved_;
};

// The six sticky exception flags, typed.
namespace fe {
enum class flags : uint16_t {};
constexpr flags operator|(flags a, flags b) noexcept {
    return flags(static_cast<uint16_t>(static_cast<uint16_t>(a) | static_cast<uint16_t>(b)));
}
constexpr flags operator&(flags a, flags b) noexcept {
    return flags(static_cast<uint16_t>(static_cast<uint16_t>(a) & static_cast<uint16_t>(b)));
}
constexpr flags operator~(flags a) noexcept {
    return flags(static_cast<uint16_t>(~static_cast<uint16_t>(a) & TENREAL_SW_FLAGS));
}
constexpr flags &operator|=(flags &a, flags b) noexcept { return a = a | b; }
constexpr flags &operator&=(flags &a, flags b) noexcept { return a = a & b; }
constexpr bool any(flags f) noexcept { return static_cast<uint16_t>(f) != 0; }

inline constexpr flags none{0};
inline constexpr flags invalid{TENREAL_SW_IE};
inline constexpr flags denormal{TENREAL_SW_DE};
inline constexpr flags divbyzero{TENREAL_SW_ZE};
inline constexpr flags overflow{TENREAL_SW_OE};
inline constexpr flags underflow{TENREAL_SW_UE};
inline constexpr flags inexact{TENREAL_SW_PE};
inline constexpr flags all{TENREAL_SW_FLAGS};

// The raised flags among mask (tenreal_exceptionflags; never traps).
inline flags test(flags mask = all) noexcept {
    return flags(static_cast<uint16_t>(tenreal_exceptionflags(static_cast<uint16_t>(mask))));
}
// Clears the flags in mask and keeps the others (tenreal_clear87, then
// tenreal_raise_exception for those kept with the condition bits; clearing
// invalid clears a stack fault too).
inline void clear(flags mask = all) noexcept {
    const uint32_t status = tenreal_get_status();
    uint32_t keep = status & TENREAL_SW_FLAGS & ~static_cast<uint32_t>(mask);
    if (keep & TENREAL_SW_IE) keep |= status & TENREAL_SW_SF;
    if (keep == 0) {
        tenreal_clear87();
    } else {
        tenreal_raise_exception(keep, status & TENREAL_SW_COND);
    }
}
// Raises the flags in mask beside those already raised
// (tenreal_raise_exception: an unmasked one traps inside the call).
inline void raise(flags mask) noexcept {
    const uint32_t status = tenreal_get_status();
    tenreal_raise_exception((status & (TENREAL_SW_FLAGS | TENREAL_SW_SF)) | static_cast<uint16_t>(mask),
                            status & TENREAL_SW_COND);
}
}  // namespace fe

// Result of a checked evaluation: the callable's value and the flags it
// raised.
template <class T>
struct checked_result {
    T value;
    fe::flags raised;
};
template <>
struct checked_result<void> {
    fe::flags raised;
};

namespace detail {
// Masks every exception and clears the flags; at the end records the flags
// raised and puts the caller's control word and flags back.
class masked_scope {
public:
    explicit masked_scope(fe::flags &raised) noexcept
        : control_(tenreal_storecw()), status_(tenreal_get_status()), raised_(raised) {
        tenreal_loadcw(control_ | TENREAL_CW_MASKS);
        tenreal_clear87();
    }
    masked_scope(const masked_scope &) = delete;
    masked_scope &operator=(const masked_scope &) = delete;
    ~masked_scope() {
        raised_ = fe::test();
        const uint32_t kept = status_ & (TENREAL_SW_FLAGS | TENREAL_SW_SF);
        if (kept)
            tenreal_raise_exception(kept, status_ & TENREAL_SW_COND);
        else
            tenreal_clear87();
        tenreal_loadcw(control_);
    }

private:
    uint32_t control_, status_;
    fe::flags &raised_;
};
}  // namespace detail

// Runs f() with every exception masked (the caller's precision and rounding
// kept) and from clear flags, then puts the caller's control word and flags
// back as they were, also when f throws: returns f's value and the flags f
// raised.  Nothing traps inside, so nothing jumps over destructors.
template <class F>
auto checked(F &&f) -> checked_result<std::invoke_result_t<F &>> {
    using R = std::invoke_result_t<F &>;
    fe::flags raised = fe::none;
    if constexpr (std::is_void_v<R>) {
        {
            detail::masked_scope scope(raised);
            f();
        }
        return checked_result<void>{raised};
    } else {
        auto run = [&]() -> R {
            detail::masked_scope scope(raised);
            return f();
        };
        R value = run();
        return checked_result<R>{std::move(value), raised};
    }
}

}  // namespace tenreal

#endif  // TENREAL_STATE_HPP
