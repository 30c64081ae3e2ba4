// SPDX-License-Identifier: MIT
// The exported constants, checked against values derived with MPFR from
// their mathematical definitions and against the decimal values they are
// documented with.
#if defined(__ELF__)
#include <dlfcn.h>
#include <elf.h>
#endif

#include <cstdio>
#include <cstring>
#include <string>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "fpu_test.h"
#include "mpfr_ext.h"

namespace {

using tt::Mp;

struct ConstantCase {
    const char *name;
    const Ext80 *constant;
    std::function<void(mpfr_ptr)> derive;  // the exact or nearest value, into a 64-bit target
    const char *decimal;                   // documented decimal value, or null when exact
};

void pi_times(mpfr_ptr r, long num, long den) {
    Mp pi(256);
    mpfr_const_pi(pi, MPFR_RNDN);
    mpfr_mul_si(pi, pi, num, MPFR_RNDN);  // exact at 256 bits for these factors
    mpfr_div_si(pi, pi, den, MPFR_RNDN);
    mpfr_set(r, pi, MPFR_RNDN);
}

std::function<void(mpfr_ptr)> integer(long v) {
    return [v](mpfr_ptr r) { mpfr_set_si(r, v, MPFR_RNDN); };
}

const std::vector<ConstantCase> &constant_cases() {
    static const std::vector<ConstantCase> cases = {
        {"0", &tnr_const_0, integer(0), nullptr},
        {"05", &tnr_const_05, [](mpfr_ptr r) { mpfr_set_ui_2exp(r, 1, -1, MPFR_RNDN); }, nullptr},
        {"1", &tnr_const_1, integer(1), nullptr},
        {"2", &tnr_const_2, integer(2), nullptr},
        {"3", &tnr_const_3, integer(3), nullptr},
        {"4", &tnr_const_4, integer(4), nullptr},
        {"5", &tnr_const_5, integer(5), nullptr},
        {"6", &tnr_const_6, integer(6), nullptr},
        {"7", &tnr_const_7, integer(7), nullptr},
        {"8", &tnr_const_8, integer(8), nullptr},
        {"9", &tnr_const_9, integer(9), nullptr},
        {"10", &tnr_const_10, integer(10), nullptr},
        {"pi", &tnr_const_pi, [](mpfr_ptr r) { pi_times(r, 1, 1); },
         "3.141592653589793238512808959406186204433"},
        {"pih", &tnr_const_pih, [](mpfr_ptr r) { pi_times(r, 1, 2); },
         "1.570796326794896619256404479703093102216"},
        {"3pih", &tnr_const_3pih, [](mpfr_ptr r) { pi_times(r, 3, 2); },
         "4.712388980384689857877633656357829750050"},
        {"2pi", &tnr_const_2pi, [](mpfr_ptr r) { pi_times(r, 2, 1); },
         "6.283185307179586477025617918812372408865"},
        {"e", &tnr_const_e,
         [](mpfr_ptr r) {
             Mp one(53), e53(53);
             mpfr_set_ui(one, 1, MPFR_RNDN);
             mpfr_exp(e53, one, MPFR_RNDN);  // e rounded to double, then widened exactly
             mpfr_set(r, e53, MPFR_RNDN);
         },
         "2.718281828459045090795598298427648842335"},
        {"epsilon", &tnr_const_epsilon,
         [](mpfr_ptr r) {
             // distance from 1 to the next 64-bit value
             Mp next(64);
             mpfr_set_ui(next, 1, MPFR_RNDN);
             mpfr_nextabove(next);
             mpfr_sub_ui(r, next, 1, MPFR_RNDN);
         },
         "1.084202172485504434007452800869941711426E-19"},
        {"max", &tnr_const_max,
         [](mpfr_ptr r) {
             mpfr_set_ui_2exp(r, 1, 16384, MPFR_RNDN);  // 2^16384 is the first overflowing power
             mpfr_nextbelow(r);
         },
         "1.189731495357231765021263853030970205169E+4932"},
        {"min", &tnr_const_min, [](mpfr_ptr r) { mpfr_set_ui_2exp(r, 1, -16382, MPFR_RNDN); },
         "3.362103143112093506262677817321752602598E-4932"},
        {"hugeval", &tnr_const_hugeval, [](mpfr_ptr r) { mpfr_set_inf(r, 1); }, nullptr},
        {"i64min", &tnr_const_i64min, [](mpfr_ptr r) { mpfr_set_sj(r, INT64_MIN, MPFR_RNDN); },
         nullptr},
        {"i64max", &tnr_const_i64max, [](mpfr_ptr r) { mpfr_set_sj(r, INT64_MAX, MPFR_RNDN); },
         nullptr},
        {"ui64max", &tnr_const_ui64max, [](mpfr_ptr r) { mpfr_set_uj(r, UINT64_MAX, MPFR_RNDN); },
         nullptr},
    };
    return cases;
}

using Constants = FpuTest;

TEST_F(Constants, EveryConstantHoldsItsValue) {
    ASSERT_EQ(constant_cases().size(), 24u);
    for (const auto &c : constant_cases()) {
        SCOPED_TRACE(c.name);
        Mp v(64);
        c.derive(v);
        EXPECT_EQ(*c.constant, tt::ext_of(v));
        if (c.decimal) {
            Mp d(64);
            ASSERT_EQ(mpfr_set_str(d, c.decimal, 10, MPFR_RNDN), 0);
            EXPECT_EQ(*c.constant, tt::ext_of(d));
        }
    }
}

TEST_F(Constants, PiIsRoundedUpAndEIsBelowTheNearestValue) {
    Mp exact(256), pi(64);
    mpfr_const_pi(exact, MPFR_RNDN);
    mpfr_set(pi, exact, MPFR_RNDN);
    EXPECT_GT(mpfr_cmp(pi, exact), 0);

    Mp one(64), e64(64);
    mpfr_set_ui(one, 1, MPFR_RNDN);
    mpfr_exp(e64, one, MPFR_RNDN);
    const Ext80 nearest_e = tt::ext_of(e64);
    EXPECT_EQ(tt::sig_of(nearest_e), 0xADF85458A2BB4A9Bull);
    EXPECT_EQ(tenreal_comp(&tnr_const_e, &nearest_e), -1);
    EXPECT_EQ(tt::fpu_flags(), 0);
}

TEST_F(Constants, EpsilonIsTheStepAboveOneOnlyAtFullPrecision) {
    Ext80 r;
    tt::fpu_load_control(0x033F);
    tenreal_eadd(&tnr_const_1, &tnr_const_epsilon, &r);
    EXPECT_EQ(r, tt::ext(0x3FFF, 0x8000000000000001ull));
    EXPECT_EQ(tenreal_comp(&r, &tnr_const_1), 1);

    tt::fpu_load_control(0x023F);  // 53-bit precision
    tenreal_eadd(&tnr_const_1, &tnr_const_epsilon, &r);
    EXPECT_EQ(r, tnr_const_1);

    tt::fpu_load_control(0x033F);  // a half step is a tie, and 1 is even
    Ext80 half;
    tenreal_ediv2(&tnr_const_epsilon, &half);
    tenreal_eadd(&tnr_const_1, &half, &r);
    EXPECT_EQ(r, tnr_const_1);
}

TEST_F(Constants, LimitsAtTheEdgesOfTheRange) {
    Ext80 r = tnr_const_max;
    tenreal_mul2(&r);
    EXPECT_EQ(r, tnr_const_hugeval);
    EXPECT_EQ(tt::fpu_flags(), TENREAL_SW_OE | TENREAL_SW_PE);

    tt::fpu_clear();
    r = tnr_const_min;
    tenreal_div2(&r);
    EXPECT_EQ(r, tt::ext(0x0000, 0x4000000000000000ull));
    EXPECT_EQ(tenreal_isdenormal(&r), 1);
}

#if defined(__ELF__)
// The section that holds the library's own definition of a data symbol, read
// from the library file (a program's references may point at copies of the
// data made at load time, so addresses do not tell).
class LibrarySections {
public:
    LibrarySections() {
        Dl_info info;
        if (!dladdr(reinterpret_cast<const void *>(&tenreal_eadd), &info) || !info.dli_fname) return;
        std::ifstream f(info.dli_fname, std::ios::binary);
        file_.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }

    // false if the symbol is not defined in the library
    bool section_of(const char *name, Elf64_Shdr *out) const {
        Elf64_Ehdr eh;
        if (!read(0, &eh)) return false;
        for (unsigned i = 0; i < eh.e_shnum; ++i) {
            Elf64_Shdr symtab, strtab;
            if (!header(eh, i, &symtab) || symtab.sh_type != SHT_DYNSYM) continue;
            if (!header(eh, symtab.sh_link, &strtab)) return false;
            for (size_t at = 0; at + sizeof(Elf64_Sym) <= symtab.sh_size; at += sizeof(Elf64_Sym)) {
                Elf64_Sym sym;
                if (!read(symtab.sh_offset + at, &sym)) return false;
                if (sym.st_shndx == SHN_UNDEF || sym.st_shndx >= eh.e_shnum) continue;
                const size_t name_at = strtab.sh_offset + sym.st_name;
                if (name_at >= file_.size() ||
                    std::strncmp(file_.data() + name_at, name, file_.size() - name_at) != 0)
                    continue;
                return header(eh, sym.st_shndx, out);
            }
        }
        return false;
    }

private:
    template <class T>
    bool read(size_t at, T *out) const {
        if (at > file_.size() || file_.size() - at < sizeof(T)) return false;
        std::memcpy(out, file_.data() + at, sizeof(T));
        return true;
    }
    bool header(const Elf64_Ehdr &eh, unsigned i, Elf64_Shdr *out) const {
        return i < eh.e_shnum && read(eh.e_shoff + size_t{i} * eh.e_shentsize, out);
    }

    std::vector<char> file_;
};

TEST_F(Constants, ZeroLiesInZeroInitialisedDataAndTheOthersAreReadOnly) {
    const LibrarySections lib;
    Elf64_Shdr sh;
    ASSERT_TRUE(lib.section_of("tnr_const_0", &sh));
    EXPECT_EQ(sh.sh_type, static_cast<Elf64_Word>(SHT_NOBITS));
    for (const auto &c : constant_cases()) {
        if (c.constant == &tnr_const_0) continue;
        const std::string name = std::string("tnr_const_") + c.name;
        SCOPED_TRACE(name);
        ASSERT_TRUE(lib.section_of(name.c_str(), &sh));
        EXPECT_EQ(sh.sh_type, static_cast<Elf64_Word>(SHT_PROGBITS));
        EXPECT_EQ(sh.sh_flags & SHF_WRITE, 0u);
    }
}

#endif  // __ELF__

}  // namespace
