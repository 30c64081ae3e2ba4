// SPDX-License-Identifier: MIT
// Internal side of the text bridge: the loading sequence, the version probe
// and the state they fill.
#pragma once

#include <cstdint>

#include "tenreal.h"

namespace tnr {

// The companion's functions take their arguments on the stack and leave them
// for the caller to remove (cdecl on 32-bit x86).
#if defined(__i386__)
#define TENREAL_COMPANION_CALL __attribute__((cdecl))
#else
#define TENREAL_COMPANION_CALL
#endif

using numtext_ldtoa_fn = int32_t(TENREAL_COMPANION_CALL *)(const Ext80 *, char *);
using numtext_ldtoa_f_fn = int32_t(TENREAL_COMPANION_CALL *)(const Ext80 *, const char *, int32_t, char *,
                                                             int32_t);
using numtext_strtold_fn = int32_t(TENREAL_COMPANION_CALL *)(const char *, char **, Ext80 *);
using numtext_verinfo_fn = int32_t(TENREAL_COMPANION_CALL *)(void);

// The library-wide state: the companion's handle (null while not loaded,
// the "loaded" flag) and the three conversion addresses, meaningful only
// while the handle is set.
struct NumtextState {
    void *module;
    numtext_ldtoa_fn ldtoa;
    numtext_ldtoa_f_fn ldtoa_f;
    numtext_strtold_fn strtold;
};
extern NumtextState numtext_state;

// Loads the companion into the state with the whole x87 state saved and
// restored around it, and runs the three warm-up calls.  1 on success, 0 if
// the file or one of its four names is missing (the state stays empty).
int numtext_load();

// The companion's version from a load of its own, or -1.
int32_t numtext_probe_version();

}  // namespace tnr
