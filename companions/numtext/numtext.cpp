// SPDX-License-Identifier: MIT
// The exported functions: their arguments checked, then the reader
// (read.cpp) or the writer (write.cpp).
#include "numtext.h"

#include "reader.h"
#include "writer.h"

using namespace numtext;

extern "C" NUMTEXT_API int32_t NUMTEXT_CALL ___numtext_strtold(const char *text, char **end, void *dst) {
    // A null end is legal and passes through unchecked, since read_text tests it before each
    // store.
    if (!text || !dst) return NUMTEXT_BAD_ARGUMENT;
    return read_text(text, end, dst);
}

extern "C" NUMTEXT_API int32_t NUMTEXT_CALL ___numtext_ldtoa(const void *value, char *buffer) {
    // The buffer is tested before the value because the null-value branch writes a terminator
    // through it.
    if (!buffer) return NUMTEXT_BAD_ARGUMENT;
    if (!value) {
        buffer[0] = '\0';
        return NUMTEXT_BAD_ARGUMENT;
    }
    return write_shortest(value, buffer);
}

extern "C" NUMTEXT_API int32_t NUMTEXT_CALL ___numtext_ldtod(const void *value, NumtextDecimal *out) {
    if (!value || !out) return NUMTEXT_BAD_ARGUMENT;
    // No status comes back from this call, so infinities, NaNs and unsupported forms also end in
    // NUMTEXT_OK; callers tell them apart by out->kind.
    write_digits(value, out);
    return NUMTEXT_OK;
}

extern "C" NUMTEXT_API int32_t NUMTEXT_CALL ___numtext_ldtoa_f(const void *value, const char *format, int32_t n,
                                                                char *buffer, int32_t size) {
    if (!buffer || size < 0) return NUMTEXT_BAD_ARGUMENT;
    if (!value || !format) {
        // A size of 0 passes the check above, and then there is no room even for the terminator.
        if (size > 0) buffer[0] = '\0';
        return NUMTEXT_BAD_ARGUMENT;
    }
    return write_formatted(value, format, n, buffer, size);
}

// 0x00010000 is major 1, minor 0.
extern "C" NUMTEXT_API int32_t NUMTEXT_CALL ___numtext_verinfo(void) { return NUMTEXT_VERSION_WORD; }
