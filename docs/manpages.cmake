# SPDX-License-Identifier: MIT
# cmake -DMAN_DIR=... -DGZIP=... -P manpages.cmake: the manual pages as a
# system keeps them.  Doxygen writes one page per family and a one-line
# ".so" page for each member; a member's page becomes a link to its
# family's page, and every page is compressed.  Only members that the header
# exports get a page (tenreal_, tnr_const_, TENREAL_): the links Doxygen
# makes for record fields (top.3, w.3) would claim names not ours.
file(GLOB pages ${MAN_DIR}/*.3)
foreach(page ${pages})
  get_filename_component(name ${page} NAME)
  file(STRINGS ${page} first LIMIT_COUNT 1)
  if(first MATCHES "^\\.so man3/(.+)$")
    set(target ${CMAKE_MATCH_1})
    file(REMOVE ${page})
    if(name MATCHES "^(tenreal_|tnr_const_|TENREAL_)")
      file(CREATE_LINK ${target}.gz ${page}.gz SYMBOLIC)
    endif()
  else()
    execute_process(COMMAND ${GZIP} -9nf ${page} RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "could not compress ${page}")
    endif()
  endif()
endforeach()
