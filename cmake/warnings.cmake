# SPDX-License-Identifier: MIT
# Warnings for everything of ours; errors when tenreal is the project being
# built (a project that embeds it keeps building with a newer compiler's
# new warnings).
function(tenreal_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(tenreal_IS_TOP_LEVEL)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
