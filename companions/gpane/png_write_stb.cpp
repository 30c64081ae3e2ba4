// SPDX-License-Identifier: MIT
// The PNG writer of a headless picture on Windows: the stb image writer.
#include "png_write.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_SIMD
#include "stb_image_write.h"
#pragma GCC diagnostic pop

namespace gpane {
bool write_rgb_png(const std::string &path, int width, int height, const unsigned char *rgb) {
    return stbi_write_png(path.c_str(), width, height, 3, rgb, width * 3) != 0;
}
}  // namespace gpane
