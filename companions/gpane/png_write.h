// SPDX-License-Identifier: MIT
// Writes 8-bit RGB pixels (rows top down, no padding) as a PNG file.
#pragma once

#include <string>

namespace gpane {
bool write_rgb_png(const std::string &path, int width, int height, const unsigned char *rgb);
}
