# SPDX-License-Identifier: MIT
# tenreal_pkgconfig(NAME DESCRIPTION LIBRARY [PRIVATE_LIBS...]): writes and
# installs NAME.pc (component dev) for the library LIBRARY.  The file is relocatable: its
# prefix is found from the file's own folder.  Consumers get the
# conventional -L and -l and no run path; a static link also needs the
# PRIVATE_LIBS, listed as Libs.private.
set(TENREAL_PC_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/library.pc.in)
function(tenreal_pkgconfig name description library)
  set(pc_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
  file(RELATIVE_PATH PC_TO_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
  string(REGEX REPLACE "/$" "" PC_TO_PREFIX "${PC_TO_PREFIX}")
  set(PC_NAME ${name})
  set(PC_DESCRIPTION ${description})
  set(PC_LIBRARY ${library})
  set(PC_LIBS_PRIVATE "")
  foreach(lib ${ARGN})
    string(APPEND PC_LIBS_PRIVATE " -l${lib}")
  endforeach()
  configure_file(${TENREAL_PC_TEMPLATE} ${CMAKE_CURRENT_BINARY_DIR}/${name}.pc @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${name}.pc DESTINATION ${pc_dir} COMPONENT dev)
endfunction()
