# Installation and packaging.
#
#   cmake --install build --prefix DIR
#
# installs DIR/bin/pakto, its manual page DIR/share/man/man1/pakto.1.gz
# (pakto.1 when gzip is missing), and the licence and the changelog in
# DIR/share/doc/pakto (copyright, changelog.gz), and
#
#   cmake --build build --target package      (or: cd build && cpack -G DEB)
#
# builds the Debian package pakto_VERSION_ARCH.deb, installing under /usr.

include(GNUInstallDirs)

# Who answers for the package: its Maintainer field and the signature of the
# changelog entry. A distributor sets it to a name and an address of their
# own; the default names the project at an address of the reserved example
# domain, as no address of the project's own exists.
set(PAKTO_PACKAGE_MAINTAINER "pakto developers <pakto@example.org>"
  CACHE STRING "Maintainer of the Debian package: NAME <ADDRESS>")
# Debian wants a name and an address whose host has a dot and is not local;
# anything else would make a package that lintian rejects.
if(NOT PAKTO_PACKAGE_MAINTAINER MATCHES "^[^<>@]*[^<>@ ] <[^<>@ ]+@[^<>@ ]+[.][^<>@ .]+>$"
   OR PAKTO_PACKAGE_MAINTAINER MATCHES "@localhost[.>]")
  message(FATAL_ERROR "PAKTO_PACKAGE_MAINTAINER is \"${PAKTO_PACKAGE_MAINTAINER}\"; "
    "it must read NAME <USER@HOST.DOMAIN>, for instance "
    "-DPAKTO_PACKAGE_MAINTAINER=\"Jane Doe <jane@example.org>\"")
endif()

# Directories made by the install keep the usual modes whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE
  GROUP_READ GROUP_EXECUTE
  WORLD_READ WORLD_EXECUTE)

install(TARGETS pakto RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# pakto_gzip(TARGET FILE DIR OUTPUT): at build time, TARGET (part of all)
# copies FILE into DIR and compresses it there with gzip -9n, as Debian
# expects of manual pages and changelogs: no name and no time stamp in the
# header, so the file is the same on every build. OUTPUT is set to the
# compressed file, or to FILE itself when gzip is missing.
find_program(PAKTO_GZIP gzip)
mark_as_advanced(PAKTO_GZIP)
function(pakto_gzip target file dir output)
  if(NOT PAKTO_GZIP)
    set(${output} "${file}" PARENT_SCOPE)
    return()
  endif()
  get_filename_component(name "${file}" NAME)
  add_custom_command(OUTPUT "${dir}/${name}.gz"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${dir}"
    COMMAND ${CMAKE_COMMAND} -E copy "${file}" "${dir}/${name}"
    COMMAND "${PAKTO_GZIP}" -9 -n -f "${dir}/${name}"
    DEPENDS "${file}"
    COMMENT "Compressing ${name}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS "${dir}/${name}.gz")
  set(${output} "${dir}/${name}.gz" PARENT_SCOPE)
endfunction()

pakto_gzip(pakto_manpage "${PROJECT_SOURCE_DIR}/pakto.1" "${PROJECT_BINARY_DIR}/man"
  pakto_manpage_file)
install(FILES "${pakto_manpage_file}" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The licence, as Debian wants it in the package: a machine-readable
# copyright file holding the text of LICENSE. The holder is taken from the
# copyright line of LICENSE and the text from what follows that line, so
# LICENSE stays the one place of both.
set(pakto_license "${PROJECT_SOURCE_DIR}/LICENSE")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${pakto_license}")
file(READ "${pakto_license}" pakto_license_text)
if(NOT pakto_license_text MATCHES "(Copyright \\(c\\) ([^\n]+))")
  message(FATAL_ERROR "${pakto_license} has no line Copyright (c) YEAR HOLDER")
endif()
set(pakto_copyright "${CMAKE_MATCH_2}")
string(FIND "${pakto_license_text}" "${CMAKE_MATCH_1}" pakto_at)
string(LENGTH "${CMAKE_MATCH_1}" pakto_length)
math(EXPR pakto_at "${pakto_at} + ${pakto_length}")
string(SUBSTRING "${pakto_license_text}" ${pakto_at} -1 pakto_license_text)
string(STRIP "${pakto_license_text}" pakto_license_text)
# A continuation line of the License field starts with a blank, and an empty
# line of the text is written as " .". Two passes, for a run of empty lines:
# each match takes the line break the next one would have started with.
string(REGEX REPLACE "\n[ \t]*\n" "\n.\n" pakto_license_text "${pakto_license_text}")
string(REGEX REPLACE "\n[ \t]*\n" "\n.\n" pakto_license_text "${pakto_license_text}")
string(REPLACE "\n" "\n " pakto_license_text " ${pakto_license_text}")
configure_file(packaging/copyright.in packaging/copyright @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/packaging/copyright"
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The changelog: its latest entry takes the version of the project and the
# maintainer of the package. The entry of a new version goes on top of
# packaging/changelog.in; the one below it then names its own version in
# plain text.
configure_file(packaging/changelog.in packaging/changelog @ONLY)
pakto_gzip(pakto_changelog "${PROJECT_BINARY_DIR}/packaging/changelog"
  "${PROJECT_BINARY_DIR}/doc" pakto_changelog_file)
install(FILES "${pakto_changelog_file}" DESTINATION ${CMAKE_INSTALL_DOCDIR})

# CPack: one Debian package with the program, its manual page, the copyright
# file and the changelog.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pakto)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "pakto developers")
set(CPACK_PACKAGE_CONTACT "${PAKTO_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "compact Turbo Pascal and Modula-2 source text")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PAKTO_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The summary is the synopsis line of the control file's Description; CPack
# indents the lines of the long text below it.
set(CPACK_PACKAGE_DESCRIPTION
  "pakto is a filter that reads Turbo Pascal source (or, with -m, Modula-2
source), throws its layout away and writes the same tokens packed into
dense, justified lines of a fixed width, joined with the fewest characters
that keep the program valid. Comments and string literals pass through
byte for byte; a comment that spans several lines keeps its line breaks.
With -o DIR it compacts whole source trees on all processors, each file
into its own output under DIR, and with --all copies the rest of the
project beside them, leaving unchanged outputs alone.")

# The program needs the C and C++ runtime libraries only. dpkg-shlibdeps
# (from dpkg-dev) works out their exact versions, with file(1) to find the
# programs among the files; without the two the package names the libraries
# without versions.
find_program(PAKTO_DPKG_SHLIBDEPS dpkg-shlibdeps)
find_program(PAKTO_FILE_COMMAND file)
mark_as_advanced(PAKTO_DPKG_SHLIBDEPS PAKTO_FILE_COMMAND)
if(PAKTO_DPKG_SHLIBDEPS AND PAKTO_FILE_COMMAND)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libgcc-s1, libstdc++6")
endif()

# A source package, should one be made, leaves out build trees and git.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/[.]git/" "/build[^/]*/")

include(CPack)
