# SPDX-License-Identifier: MIT
# The 32-bit Windows build (MinGW-w64 i686): tenreal.dll exporting exactly
# the names of tenreal/tenreal.def, an import library for MinGW programs,
# and programs that run under Wine in a prefix inside the build tree.

# DLLs beside the programs, where Windows looks for them.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)

set(TENREAL_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${PROJECT_SOURCE_DIR}/scripts/wine-run.sh ${TENREAL_WINEPREFIX})

# Makes target (a SHARED library) the DLL whose exports are listed by def.
# The linker takes def as the export list and resolves every _name@N entry
# against the compiler's stdcall symbol name@N.  The import library is made
# by dlltool from the same list, so that a MinGW program's reference to
# name@N binds to the export _name@N.
function(tenreal_windows_dll target def)
  get_filename_component(dll_name ${def} NAME_WE)
  set_target_properties(${target} PROPERTIES
    PREFIX "" IMPORT_PREFIX "lib" IMPORT_SUFFIX ".dll.a")
  target_sources(${target} PRIVATE ${def})

  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${def})
  file(STRINGS ${def} lines)
  set(imports "LIBRARY ${dll_name}.dll\nEXPORTS\n")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*_([A-Za-z0-9_]+@[0-9]+)[ \t]*=")
      string(APPEND imports "    ${CMAKE_MATCH_1} == _${CMAKE_MATCH_1}\n")
    elseif(line MATCHES "^[ \t]*([A-Za-z0-9_]+)[ \t]+DATA[ \t]*$")
      string(APPEND imports "    ${CMAKE_MATCH_1} DATA\n")
    endif()
  endforeach()
  set(import_def ${CMAKE_CURRENT_BINARY_DIR}/${dll_name}-import.def)
  file(CONFIGURE OUTPUT ${import_def} CONTENT "${imports}")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_DLLTOOL} -d ${import_def} -D $<TARGET_FILE_NAME:${target}>
            -l $<TARGET_LINKER_FILE:${target}>
    COMMENT "Import library for ${dll_name}.dll"
    VERBATIM)
endfunction()

# tenreal_version_resource(target description): a version resource for the
# DLL target (file and product version = the project's version).
enable_language(RC)
set(TENREAL_VERSION_RC_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/version.rc.in)
function(tenreal_version_resource target description)
  set(VERSION_NAME $<TARGET_FILE_BASE_NAME:${target}>)
  set(VERSION_DESCRIPTION "${description}")
  set(VERSION_FILE $<TARGET_FILE_NAME:${target}>)
  string(REPLACE "." "," VERSION_COMMAS "${PROJECT_VERSION}.0")
  configure_file(${TENREAL_VERSION_RC_TEMPLATE} ${CMAKE_CURRENT_BINARY_DIR}/${target}-version.rc.in @ONLY)
  file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${target}-version.rc
       INPUT ${CMAKE_CURRENT_BINARY_DIR}/${target}-version.rc.in)
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}-version.rc)
endfunction()

# GoogleTest built from source with the cross compiler.
if(TENREAL_BUILD_TESTS)
  set(TENREAL_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources for the cross build")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory(${TENREAL_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest SYSTEM EXCLUDE_FROM_ALL)
  foreach(lib gtest gtest_main gmock gmock_main)
    if(NOT TARGET GTest::${lib})
      add_library(GTest::${lib} ALIAS ${lib})
    endif()
  endforeach()
endif()

# GMP and MPFR for the tests (they derive expected values with them), cross-
# built once per build tree from the Debian sources that scripts/setup.sh
# fetches into build/sources.  TENREAL_MPFR and TENREAL_GMP name the static
# libraries; their headers are on every target's include path.
if(TENREAL_BUILD_TESTS)
  set(TENREAL_WINDOWS_DEPS ${CMAKE_BINARY_DIR}/deps)
  set(deps_sources ${PROJECT_SOURCE_DIR}/build/sources)
  file(GLOB deps_tarballs ${deps_sources}/gmp_*.orig.tar.* ${deps_sources}/mpfr4_*.orig.tar.*)
  if(EXISTS ${TENREAL_WINDOWS_DEPS}/lib/libmpfr.a AND EXISTS ${TENREAL_WINDOWS_DEPS}/lib/libgmp.a)
    set(deps_ready TRUE)
  elseif(deps_tarballs)
    message(STATUS "Cross-building GMP and MPFR for the tests")
    execute_process(
      COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/build-windows-deps.sh
              ${deps_sources} ${TENREAL_WINDOWS_DEPS} ${CMAKE_C_COMPILER}
      RESULT_VARIABLE deps_result)
    if(NOT deps_result EQUAL 0)
      message(FATAL_ERROR "GMP and MPFR could not be built for Windows")
    endif()
    set(deps_ready TRUE)
  else()
    message(WARNING "No GMP and MPFR sources in ${deps_sources} (scripts/setup.sh fetches them): "
                    "the Windows build leaves out the tests that need them")
  endif()
  if(deps_ready)
    set(TENREAL_MPFR ${TENREAL_WINDOWS_DEPS}/lib/libmpfr.a CACHE FILEPATH "MPFR for the Windows tests")
    set(TENREAL_GMP ${TENREAL_WINDOWS_DEPS}/lib/libgmp.a CACHE FILEPATH "GMP for the Windows tests")
    include_directories(SYSTEM ${TENREAL_WINDOWS_DEPS}/include)
    list(APPEND CMAKE_FIND_ROOT_PATH ${TENREAL_WINDOWS_DEPS})
  endif()
endif()

# Boost's header-only libraries, which some tests use for reference values,
# from the host's installation (the host's other headers stay out of reach).
if(TENREAL_BUILD_TESTS AND EXISTS /usr/include/boost/version.hpp)
  set(host_headers ${CMAKE_BINARY_DIR}/host-headers)
  file(MAKE_DIRECTORY ${host_headers})
  file(CREATE_LINK /usr/include/boost ${host_headers}/boost SYMBOLIC)
  include_directories(SYSTEM ${host_headers})
endif()
