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
    # The heading shows the title twice, beside the manual's name: a family
    # page's title longer than fits an 80-column heading becomes its first
    # member's name, as a page for a family of functions is usually titled.
    if(first MATCHES "^\\.TH \"([^\"]+)\" 3 \"[^\"]*\" \"[^\"]*\" \"([^\"]*)\"")
      set(title ${CMAKE_MATCH_1})
      string(LENGTH "${title}(3)" title_width)
      string(LENGTH "${CMAKE_MATCH_2}" manual_width)
      math(EXPR room "(80 - ${manual_width}) / 2 - 3")
      if(title_width GREATER room)
        file(READ ${page} text)
        if(text MATCHES "\\\\fB((tenreal_|tnr_const_|TENREAL_)[A-Za-z0-9_]+)\\\\fP")
          set(member ${CMAKE_MATCH_1})
          string(REGEX REPLACE "^\\.TH \"[^\"]+\"" ".TH \"${member}\"" text "${text}")
          file(WRITE ${page} "${text}")
        else()
          message(FATAL_ERROR "${name}: the title ${title} is too long for an 80-column heading, and the page names no member")
        endif()
      endif()
    endif()
    execute_process(COMMAND ${GZIP} -9nf ${page} RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "could not compress ${page}")
    endif()
  endif()
endforeach()
