# SPDX-License-Identifier: MIT
# Warnings as errors for everything of ours.
function(tenreal_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()
