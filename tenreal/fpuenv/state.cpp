// SPDX-License-Identifier: MIT
// Whole-state images with their integrity check.
#include <cstring>

#include "core/x87.h"
#include "fpuenv/digest.h"
#include "fpuenv/savearea.h"

using namespace tnr;

namespace {

// The check lives right after the 108 saved bytes.
uint8_t *check_of(FpuImage *image) { return image->state + sizeof image->state; }
const uint8_t *check_of(const FpuImage *image) { return image->state + sizeof image->state; }

// image_check writes its 20 bytes in one run from the end of state, so md5 and crc32 must follow
// with no gap: 108 + 20 = 128.
static_assert(offsetof(FpuImage, md5) == sizeof(X87Save) &&
                  sizeof(FpuImage) == sizeof(X87Save) + kImageCheckBytes,
              "image = save area + check");

}  // namespace

extern "C" {

void TENREAL_CALL tenreal_fpusave(FpuImage *image) {
    uint16_t cw;
    // The control word is read before FSAVE, which resets it while initialising the unit.
    asm volatile(
        "fstcw %0\n\t"
        "fsave %1\n\t"
        "fwait"
        : "=m"(cw), "=m"(image->state)
        :
        : "memory");
    image_check(image->state, sizeof image->state, check_of(image));
    control_load(cw);
    fwait();
}

void TENREAL_CALL tenreal_fpusave2(FpuImage *image) {
    save_nowait(image->state);
    // The non-waiting save has initialised the unit too, so the state goes back in from the image
    // before the check is computed from the same bytes.
    restore(image->state);
    image_check(image->state, sizeof image->state, check_of(image));
}

int32_t TENREAL_CALL tenreal_fpuload(const FpuImage *image, int32_t clear) {
    uint8_t check[kImageCheckBytes];
    image_check(image->state, sizeof image->state, check);
    if (std::memcmp(check, check_of(image), kImageCheckBytes) != 0) return 0;
    // The flags are cleared in a copy, after the comparison, so the image keeps the bytes its
    // check was computed over and can be loaded again.
    X87Save s;
    std::memcpy(&s, image->state, sizeof s);
    if (clear) s.env.status &= kSwClearMask;
    restore(&s);
    fwait();
    return 1;
}

}  // extern "C"
