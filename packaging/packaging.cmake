# SPDX-License-Identifier: MIT
# Packages made by CPack from the install components:
#   Linux (cpack -G DEB in the build folder): one Debian package per component
#     runtime -> libtenreal1      dev  -> libtenreal-dev   doc -> tenreal-doc
#     demos   -> tenreal-demos    python -> python3-tenreal (when it has content)
#   Windows (cpack -G ZIP in the windows build folder): the SDK archive, every
#     component in one tree (bin/, lib/, include/, demos/, LICENSE, README).
# What goes into each package is decided only by the COMPONENT of the install
# rules, so a library, header or module added later with one of these
# components is packaged without naming it here.
set(TENREAL_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})

set(CPACK_PACKAGE_NAME tenreal)
set(CPACK_PACKAGE_VENDOR "The tenreal developers")
set(CPACK_PACKAGE_CONTACT "The tenreal developers <tenreal@users.noreply.example>"
    CACHE STRING "Maintainer of the packages")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_THREADS 0)

if(WIN32)
  include(${TENREAL_PACKAGING_DIR}/windows-sdk.cmake)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
  set(CPACK_PACKAGE_FILE_NAME tenreal-${PROJECT_VERSION}-win32-sdk)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
  set(CPACK_COMPONENTS_ALL runtime dev demos license)
  include(CPack)
  return()
endif()

# ---- Debian packages ----
# a package for each component that this build installs something into (no
# manual without Doxygen, no demos without TENREAL_BUILD_DEMOS, no Python
# package until there is one)
get_cmake_property(tenreal_components COMPONENTS)
set(TENREAL_DEB_COMPONENTS)
foreach(component runtime dev doc demos python)
  if(component IN_LIST tenreal_components)
    list(APPEND TENREAL_DEB_COMPONENTS ${component})
  endif()
endforeach()

set(deb_runtime libtenreal${PROJECT_VERSION_MAJOR})
set(deb_dev libtenreal-dev)
set(deb_doc tenreal-doc)
set(deb_demos tenreal-demos)
set(deb_python python3-tenreal)

set(summary_runtime "x87 double-extended arithmetic library")
set(summary_dev "x87 double-extended arithmetic library - development files")
set(summary_doc "x87 double-extended arithmetic library - reference manual")
set(summary_demos "x87 double-extended arithmetic library - demonstration programs")
set(summary_python "x87 double-extended arithmetic library - Python 3 package")
set(about "tenreal computes with the x87 unit's own 80-bit format, held as 10-byte\nvalues, by short exact sequences of x87 instructions under the caller's\ncontrol word; it gives direct control of the unit's control word,\nexceptions, register stack and state.")
set(detail_runtime "This package holds the shared libraries: libtenreal; numtext, its\ncompanion for decimal text, which it loads at run time; tenreal_guard,\nwhich catches unmasked x87 exceptions; and tenreal_cr, correctly rounded\nelementary functions under the caller's control word.")
set(detail_dev "This package holds the headers, the static library, the links for\nlinking with the shared one, and the CMake and pkg-config files.")
set(detail_doc "This package holds the reference manual, as HTML and as manual pages\n(man 3 tenreal_sin).")
set(detail_demos "This package holds the programs temari (a thread ball drawn with traps\nunmasked), compound (a compound-interest dialog) and rungekutta (an\nODE solved with a text expression).")
set(detail_python "This package holds the Python 3 module.")

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${TENREAL_DEB_COMPONENTS})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
# The programs' libtenreal is in the runtime package's staging tree (the
# dependency on that package comes from the component dependencies); the
# dependency lookup runs in the component's own staging folder.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ../runtime${CPACK_PACKAGING_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR})
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY "=")
# the runtime libraries are in the linker's cache, refreshed by ldconfig
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${TENREAL_PACKAGING_DIR}/debian/triggers)

set(CPACK_COMPONENT_DEV_DEPENDS runtime)
set(CPACK_COMPONENT_DEMOS_DEPENDS runtime)
set(CPACK_COMPONENT_PYTHON_DEPENDS runtime)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DOC_PACKAGE_SECTION doc)
set(CPACK_DEBIAN_DOC_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_DEMOS_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
# The extension is built for one Python minor version and one numpy ABI,
# both read off the interpreter it was built with and Debian's numpy.
set(python_depends "python3")
if(python IN_LIST TENREAL_DEB_COMPONENTS AND DEFINED CACHE{Python3_EXECUTABLE})
  execute_process(COMMAND ${Python3_EXECUTABLE} -c
      "import sys; print('%d.%d;%d.%d' % (sys.version_info[:2] + (sys.version_info[0], sys.version_info[1] + 1)))"
    OUTPUT_VARIABLE python_range OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE python_rc)
  if(python_rc EQUAL 0)
    list(GET python_range 0 python_lo)
    list(GET python_range 1 python_hi)
    set(python_depends "python3 (>= ${python_lo}), python3 (<< ${python_hi})")
  endif()
  find_program(TENREAL_DPKG_QUERY dpkg-query)
  if(TENREAL_DPKG_QUERY)
    execute_process(COMMAND ${TENREAL_DPKG_QUERY} -W -f=\${Provides} python3-numpy
      OUTPUT_VARIABLE numpy_provides ERROR_QUIET)
    string(REGEX MATCH "python3-numpy-abi[0-9]+" numpy_abi "${numpy_provides}")
    if(numpy_abi)
      string(APPEND python_depends ", python3-numpy, ${numpy_abi}")
    endif()
  endif()
endif()
set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS "${python_depends}")
set(CPACK_DEBIAN_DEV_PACKAGE_SUGGESTS ${deb_doc})

# Each package's /usr/share/doc/<package>: copyright (the licence) and the
# changelog.  EXCLUDE_FROM_ALL keeps them out of a plain cmake --install,
# which installs LICENSE as share/doc/tenreal/LICENSE instead.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence_text)
string(REGEX REPLACE "\n+$" "" licence_text "${licence_text}")
string(REGEX MATCH "Copyright \\(c\\) ([^\n]+)" _ "${licence_text}")
set(DEB_COPYRIGHT_HOLDER ${CMAKE_MATCH_1})
string(REGEX REPLACE "^MIT License\n+Copyright[^\n]*\n+" "" licence_body "${licence_text}")
string(REGEX REPLACE "\n\n" "\n.\n" licence_body "${licence_body}")
string(REGEX REPLACE "\n" "\n " DEB_LICENCE_BODY " ${licence_body}")
string(TIMESTAMP DEB_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
find_program(TENREAL_GZIP gzip REQUIRED)
foreach(component ${TENREAL_DEB_COMPONENTS})
  string(TOUPPER ${component} COMPONENT)
  set(package ${deb_${component}})
  set(CPACK_DEBIAN_${COMPONENT}_PACKAGE_NAME ${package})
  set(CPACK_COMPONENT_${COMPONENT}_DESCRIPTION "${summary_${component}}\n${about}\n\n${detail_${component}}")
  set(doc_dir ${CMAKE_CURRENT_BINARY_DIR}/debian/${package})
  set(DEB_PACKAGE ${package})
  configure_file(${TENREAL_PACKAGING_DIR}/debian/copyright.in ${doc_dir}/copyright @ONLY)
  configure_file(${TENREAL_PACKAGING_DIR}/debian/changelog.in ${doc_dir}/changelog @ONLY)
  execute_process(COMMAND ${TENREAL_GZIP} -9nf ${doc_dir}/changelog)
  install(FILES ${doc_dir}/copyright ${doc_dir}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package}
    COMPONENT ${component} EXCLUDE_FROM_ALL)
endforeach()

include(CPack)
