// SPDX-License-Identifier: MIT
// Reads a PNG picture back for the tests, with the stb image reader.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_SIMD
#include "stb_image.h"
#pragma GCC diagnostic pop

namespace pngtest {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;  // 0xRRGGBB per pixel, rows top down
    // No range check: x must be in 0 to width - 1 and y in 0 to height - 1. In a picture 64 wide,
    // (30, 40) is element 40 * 64 + 30 = 2590.
    uint32_t at(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
};

// On failure returns false and leaves *p as it was.
inline bool load(const std::string &path, Picture *p) {
    int w, h, n;
    // The final 3 asks for red, green and blue whatever the file holds; n receives the file's own
    // channel count and is not used.
    unsigned char *data = stbi_load(path.c_str(), &w, &h, &n, 3);
    if (!data) return false;
    p->width = w;
    p->height = h;
    p->rgb.resize(static_cast<size_t>(w) * h);
    // Pixel i takes bytes 3i to 3i + 2, so 0x99, 0x66, 0x33 become 0x996633.
    for (size_t i = 0; i < p->rgb.size(); ++i)
        p->rgb[i] = (uint32_t{data[3 * i]} << 16) | (uint32_t{data[3 * i + 1]} << 8) | data[3 * i + 2];
    stbi_image_free(data);
    return true;
}

}  // namespace pngtest
