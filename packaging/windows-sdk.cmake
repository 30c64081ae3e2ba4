# SPDX-License-Identifier: MIT
# The Windows SDK archive's own files: the MSVC import libraries, the export
# definitions and a short README (the libraries, headers, MinGW import
# library and demos come from the components' own install rules).
find_program(TENREAL_CLANG NAMES clang clang-14)
find_program(TENREAL_LLD_LINK NAMES lld-link lld-link-14)
find_package(Python3 COMPONENTS Interpreter QUIET)
# the MSVC import libraries of tenreal.dll and tenreal_cr.dll, from their
# definition files, which the archive also carries
set(sdk_defs ${PROJECT_SOURCE_DIR}/tenreal/tenreal.def ${PROJECT_SOURCE_DIR}/tenreal_cr/tenreal_cr.def)
set(sdk_implibs)
foreach(def ${sdk_defs})
  get_filename_component(lib ${def} NAME_WE)
  if(TENREAL_CLANG AND TENREAL_LLD_LINK AND Python3_Interpreter_FOUND)
    set(implib ${CMAKE_ARCHIVE_OUTPUT_DIRECTORY}/${lib}.lib)
    add_custom_command(OUTPUT ${implib}
      COMMAND ${Python3_EXECUTABLE} ${TENREAL_PACKAGING_DIR}/msvc_implib.py ${def} ${implib}
              ${TENREAL_CLANG} ${TENREAL_LLD_LINK} ${CMAKE_CURRENT_BINARY_DIR}/${lib}-implib
      DEPENDS ${def} ${TENREAL_PACKAGING_DIR}/msvc_implib.py
      COMMENT "MSVC import library ${lib}.lib"
      VERBATIM)
    list(APPEND sdk_implibs ${implib})
    install(FILES ${implib} DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev)
  endif()
  install(FILES ${def} DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev)
endforeach()
if(sdk_implibs)
  add_custom_target(tenreal_msvc_implib ALL DEPENDS ${sdk_implibs})
else()
  message(WARNING "clang or lld-link not found: no MSVC import libraries (tenreal.lib, tenreal_cr.lib)")
endif()
set(VERSION ${PROJECT_VERSION})
configure_file(${TENREAL_PACKAGING_DIR}/README-windows.txt ${CMAKE_CURRENT_BINARY_DIR}/README-windows.txt @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README-windows.txt DESTINATION . COMPONENT dev)
