// SPDX-License-Identifier: MIT
// The operand pairs of a two-operand hard-case list in tests/tenreal_cr/data:
// one pair a line, "x,y" or "x y" (each as crt::parse_case reads it; `#`
// starts a comment). Pairs with an operand no Ext80 holds, or one
// parse_case does not read (such as "snan"), are left out.
#pragma once

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "cr_driver.h"

namespace crt {

inline std::vector<std::pair<Ext80, Ext80>> read_pairs(const std::string &file) {
    std::string path = std::string(TENREAL_CR_DATA_DIR) + "/" + file;
#if defined(_WIN32)
    if (!path.empty() && path[0] == '/') path = "Z:" + path;
#endif
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << "cannot read " << path;
    std::vector<std::pair<Ext80, Ext80>> out;
    std::string line;
    while (std::getline(in, line)) {
        line = line.substr(0, line.find('#'));
        const size_t cut = line.find_first_of(", \t");
        if (cut == std::string::npos) continue;
        const size_t second = line.find_first_not_of(", \t", cut);
        if (second == std::string::npos) continue;
        Ext80 x, y;
        if (parse_case(line.substr(0, cut), &x) && parse_case(line.substr(second), &y)) out.emplace_back(x, y);
    }
    return out;
}

}  // namespace crt
