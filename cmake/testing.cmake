# SPDX-License-Identifier: MIT
# tenreal_add_gtest(target LABEL): registers a GoogleTest program with CTest.
# On Linux every test case becomes a CTest test of its own; in the Windows
# build the program runs as one test under Wine (one Wine start per program,
# not per case).
include(GoogleTest)
function(tenreal_add_gtest target label)
  if(CMAKE_CROSSCOMPILING AND WIN32)
    add_test(NAME ${target} COMMAND ${target} --gtest_color=no)
    set_tests_properties(${target} PROPERTIES LABELS "${label}" TIMEOUT 900)
  else()
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS ${label})
  endif()
endfunction()
