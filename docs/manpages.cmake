# SPDX-License-Identifier: MIT
# cmake -DMAN_DIR=... -P manpages.cmake: keeps, of Doxygen's one-line link
# pages, those named after something the header exports (tenreal_,
# tnr_const_, TENREAL_); the links it makes for record fields (top.3, w.3)
# would claim names that belong to nobody here.
file(GLOB pages ${MAN_DIR}/*.3)
foreach(page ${pages})
  get_filename_component(name ${page} NAME)
  file(READ ${page} head LIMIT 4)
  if(head MATCHES "^\\.so " AND NOT name MATCHES "^(tenreal_|tnr_const_|TENREAL_)")
    file(REMOVE ${page})
  endif()
endforeach()
