# SPDX-License-Identifier: MIT
"""tenreal.cr: the correctly rounded functions of tenreal_cr as numpy ufuncs
over np.longdouble.

Each element is the exact value rounded once under the current context's
rounding and precision (tenreal.rounding(), tenreal.precision()), with the
flags one x87 operation delivering that result would raise: the ufuncs are
generated from the library's lists of its functions, and each docstring
carries that function's contract from tenreal_cr.h.
"""
from . import _tenreal

try:
    _CR = _tenreal._cr
except AttributeError:
    raise ImportError("tenreal.cr: this build of tenreal has no correctly rounded "
                      "library (tenreal_cr)") from None

globals().update(_CR)
__all__ = sorted(_CR)
