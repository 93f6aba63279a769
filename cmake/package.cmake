# The Debian package (scripts/package.sh): cpack -G DEB in the build folder
# writes ferrovane_<version>_amd64.deb, its dependencies read off the
# installed programs by dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME ferrovane)
set(CPACK_PACKAGE_VENDOR "The Ferrovane developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Design ray and beam weapons for a tabletop role-playing game")
set(FERROVANE_PACKAGE_MAINTAINER "The Ferrovane developers <ferrovane@ferrovane.example>"
    CACHE STRING "The Maintainer field of the Debian package")
set(CPACK_PACKAGE_CONTACT "${FERROVANE_PACKAGE_MAINTAINER}")
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# A calculator, as the desktop entry's categories say.
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Beside the libraries the programs link: Qt's platform plugins, without which
# the window cannot open on any display, the font the form is laid out in, and
# zlib, which the design codes load only when a code is read or written.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation2, zlib1g")
set(CPACK_PACKAGE_DESCRIPTION
    "A single-window calculator: set the beam type, configuration, damage, tech
level, focal array, generator, power cells and accessories, press Design, and
the weapon's statblock appears. Randomize fills the form with a plausible
random weapon. Designs are small text files (*.design) that the desktop opens
in the window, and ferrovane-cli designs them from the command line.")
# The licence, where Debian looks for it (machine-readable copyright format)
# and where CPack's other generators do.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/ferrovane)
# The changes of each version, in Debian's changelog format, where Debian
# looks for the changelog of a package that is its own upstream.
ferrovane_install_gzipped(ferrovane-changelog ${CMAKE_CURRENT_LIST_DIR}/changelog
                          ${CMAKE_INSTALL_DATADIR}/doc/ferrovane)
# A stripped install (the package's, or cmake --install --strip) strips as
# Debian's packages are stripped: the .comment section goes too, the
# compilers' version strings that every object linked brings along.
set(programs ${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:ferrovane-cli>
             ${FERROVANE_PRIVATE_DIR}/$<TARGET_FILE_NAME:ferrovane-pdf>)
if(FERROVANE_WINDOW)
  list(APPEND programs ${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:ferrovane>
       ${FERROVANE_PRIVATE_DIR}/$<TARGET_FILE_NAME:ferrovane_charts>)
endif()
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program ${programs})
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                              \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${program}\"
                      COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RPM_PACKAGE_LICENSE ${FERROVANE_LICENSE})
include(CPack)
