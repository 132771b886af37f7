# Installation and packaging.
#
#   cmake --install build --prefix DIR
#
# installs DIR/bin/pakto and its manual page DIR/share/man/man1/pakto.1.gz
# (pakto.1 when gzip is missing), and
#
#   cmake --build build --target package      (or: cd build && cpack -G DEB)
#
# builds the Debian package pakto_VERSION_ARCH.deb, installing under /usr.

include(GNUInstallDirs)

set(PAKTO_PACKAGE_MAINTAINER "pakto developers <pakto@example.org>"
  CACHE STRING "Maintainer field of the Debian package")

# Directories made by the install keep the usual modes whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE
  GROUP_READ GROUP_EXECUTE
  WORLD_READ WORLD_EXECUTE)

install(TARGETS pakto RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The manual page is installed compressed, as Debian expects of manual pages
# (gzip -9n: no name and no time stamp in the header, so the file is the
# same on every build).
set(pakto_manpage "${PROJECT_SOURCE_DIR}/pakto.1")
find_program(PAKTO_GZIP gzip)
mark_as_advanced(PAKTO_GZIP)
if(PAKTO_GZIP)
  set(pakto_manpage_dir "${PROJECT_BINARY_DIR}/man")
  set(pakto_manpage_gz "${pakto_manpage_dir}/pakto.1.gz")
  add_custom_command(OUTPUT "${pakto_manpage_gz}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${pakto_manpage_dir}"
    COMMAND ${CMAKE_COMMAND} -E copy "${pakto_manpage}" "${pakto_manpage_dir}/pakto.1"
    COMMAND "${PAKTO_GZIP}" -9 -n -f "${pakto_manpage_dir}/pakto.1"
    DEPENDS "${pakto_manpage}"
    COMMENT "Compressing the manual page"
    VERBATIM)
  add_custom_target(pakto_manpage ALL DEPENDS "${pakto_manpage_gz}")
  install(FILES "${pakto_manpage_gz}" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  install(FILES "${pakto_manpage}" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# CPack: one Debian package with the program and its manual page.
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
byte for byte; a comment that spans several lines keeps its line breaks.")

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
