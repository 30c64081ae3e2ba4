# SPDX-License-Identifier: MIT
"""The extension's constants are tenreal.h's facts: each one the header
names has the header's value, read from its text here, and the encodings
the package writes are those of the x87 format, derived by hand."""
import ctypes
import os
import re

import numpy as np

import tenreal
from conftest import bits, ext, ref

_tenreal = tenreal._tenreal

# The facts the package takes from the header (without the prefix TENREAL_).
REQUIRED = {
    "CW_IM", "CW_DM", "CW_ZM", "CW_OM", "CW_UM", "CW_PM", "CW_MASKS", "CW_PC", "CW_PC_24",
    "CW_PC_53", "CW_PC_64", "CW_RC", "CW_RC_NEAREST", "CW_RC_DOWN", "CW_RC_UP", "CW_RC_ZERO",
    "CW_IC", "CW_FIELDS", "CW_READS_AS_ONE", "CW_DEFAULT", "SW_IE", "SW_DE", "SW_ZE", "SW_OE",
    "SW_UE", "SW_PE", "SW_FLAGS", "SIGN_BIT", "EXPONENT_MASK", "EXPONENT_BIAS",
    "DEFAULT_NAN_SIGN_EXPONENT", "DEFAULT_NAN_SIGNIFICAND", "INDEFINITE_SIGN_EXPONENT",
    "NUMTEXT_MISSING", "NUMTEXT_OK", "NUMTEXT_NO_NUMBER", "NUMTEXT_OVERFLOW",
    "NUMTEXT_UNDERFLOW", "NUMTEXT_BAD_FORMAT", "NUMTEXT_TRUNCATED", "NUMTEXT_BAD_ARGUMENT",
    "NUMTEXT_LDTOA_SIZE", "NUMTEXT_FIELD_MAX", "NUMTEXT_FIXED_MAX", "VERSION_WORD",
}


def header_values():
    """tenreal.h's integer #defines TENREAL_<name>, by name."""
    with open(os.environ["TENREAL_HEADER"], encoding="utf-8") as f:
        text = f.read()
    values = {}
    for name, value in re.findall(
            r"^#define TENREAL_(\w+)\s+\(?(-?(?:0x[0-9A-Fa-f]+|\d+))(?:u|ull|ll)?\)?(?:\s|$)",
            text, flags=re.M):
        values[name] = int(value, 0)
    return values


def test_every_constant_is_the_headers():
    header = header_values()
    exported = {k: v for k, v in vars(_tenreal).items() if isinstance(v, int) and k in header}
    assert REQUIRED <= set(exported), REQUIRED - set(exported)
    assert {k: header[k] for k in exported} == exported
    # what is not the header's is the package's own: the statistics' codes
    # and the range of the library's int32_t counts
    own = {k for k, v in vars(_tenreal).items()
           if k.isupper() and isinstance(v, int) and k not in header}
    assert own == {"INT32_MAX"} | {k for k in own if k.startswith("ST_")}
    assert _tenreal.INT32_MAX == 2**31 - 1


def test_the_default_nan_is_the_x87_one():
    """Positive, quiet, payload 0: sign and exponent word 0x7FFF, the
    significand's integer and quiet bits set; the indefinite has the sign
    set.  The library's own tenreal_qnan(0) agrees."""
    by_hand = ext(0, 0x7FFF, 0xC000000000000000)
    assert by_hand == bytes([0] * 7 + [0xC0, 0xFF, 0x7F])
    assert _tenreal.DEFAULT_NAN == by_hand
    assert (_tenreal.DEFAULT_NAN_SIGN_EXPONENT, _tenreal.DEFAULT_NAN_SIGNIFICAND) == \
        (0x7FFF, 0xC000000000000000)
    assert _tenreal.INDEFINITE_SIGN_EXPONENT == 0xFFFF
    lib = ref()
    out = ctypes.create_string_buffer(10)
    lib.tenreal_qnan.argtypes = [ctypes.c_uint64, ctypes.c_char_p]
    lib.tenreal_qnan(0, out)
    assert out.raw == by_hand
    # and the package writes it where it gives its own default: an order
    # outside the library's 32-bit argument
    assert bits(tenreal.jn(2**40, np.longdouble(1.5))) == [by_hand]


def test_the_encodings_fields_and_words():
    assert (_tenreal.SIGN_BIT, _tenreal.EXPONENT_MASK, _tenreal.EXPONENT_BIAS) == \
        (0x8000, 0x7FFF, 16383)
    # 1.0: the biased exponent is the bias
    one = bits(np.longdouble(1))[0]
    assert int.from_bytes(one[8:], "little") & _tenreal.EXPONENT_MASK == _tenreal.EXPONENT_BIAS
    # the default word: every exception masked, 64 bits, to nearest; the
    # unit reports bit 6 as one and keeps the fields 0x1F3F of a loaded word
    assert _tenreal.CW_DEFAULT == 0x037F
    assert (_tenreal.CW_READS_AS_ONE, _tenreal.CW_FIELDS) == (0x0040, 0x1F3F)
    lib = ref()
    try:
        lib.tenreal_loadcw(0xFFFF)
        assert tenreal.control_word() == _tenreal.CW_FIELDS | _tenreal.CW_READS_AS_ONE
    finally:
        lib.tenreal_loadcw(_tenreal.CW_DEFAULT)
    assert tenreal.control_word() == 0x037F


def test_the_text_sizes_hold_every_text():
    """The longest texts fit the buffer size the package uses."""
    longest = [ext(1, 0x0000, 0x7FFFFFFFFFFFFFFF),      # the largest negative denormal
               ext(1, 0x7FFF, 0xFFFFFFFFFFFFFFFF),      # -NAN(0x3FFFFFFFFFFFFFFF)
               ext(1, 0x3FFF, 0x4000000000000000),      # an unnormal: UNSUP(0x...)
               ext(1, 0x0001, 0x8000000000000001)]      # 20 digits, E-4932
    texts = tenreal.to_text(tenreal.unpack(b"".join(longest)))
    assert max(len(t) for t in texts) < _tenreal.NUMTEXT_LDTOA_SIZE
    assert [bits(tenreal.from_text(t))[0] for t in texts] == longest
