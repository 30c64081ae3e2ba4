// SPDX-License-Identifier: MIT
// The shortest text as the writer built it before its fast path: exact
// digits and a layout written one character at a time.  The reference that
// the tests and the benchmark hold the library's writer to.
#include "exact_text.h"

#include "writer.h"

namespace numtext {

int shortest_text_exact(bool neg, uint64_t f, int e, bool unequal, char *out) {
    int len = 0;
    auto put = [&](char c) {
        if (len < 31) out[len] = c;
        ++len;
    };
    if (neg) put('-');
    char d[24];
    int n, k;
    shortest_digits_exact(f, e, unequal, d, &n, &k);
    auto at = [&](int j) { return (j >= 1 && j <= n) ? d[j - 1] : '0'; };
    const int x = k - 1;
    const int p = n > 6 ? n : 6;
    if (x >= -4 && x < p) {
        if (k <= 0) {
            put('0');
            put('.');
            for (int i = 0; i < -k; ++i) put('0');
            for (int j = 1; j <= n; ++j) put(at(j));
        } else {
            for (int j = 1; j <= k; ++j) put(at(j));
            if (n > k) {
                put('.');
                for (int j = k + 1; j <= n; ++j) put(at(j));
            }
        }
    } else {
        put(at(1));
        if (n > 1) {
            put('.');
            for (int j = 2; j <= n; ++j) put(at(j));
        }
        put('E');
        put(x < 0 ? '-' : '+');
        const unsigned ax = static_cast<unsigned>(x < 0 ? -x : x);
        if (ax < 10) put('0');
        char tmp[12];
        int i = 0;
        unsigned v = ax;
        do {
            tmp[i++] = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v);
        while (i > 0) put(tmp[--i]);
    }
    if (len > 31) len = 31;
    out[len] = '\0';
    return len;
}

}  // namespace numtext
