# The Debian package (cpack -G DEB in the build folder): the game installed for every user of the machine.
#
# Layout, by where Debian puts a game's files:
#   /usr/lib/games/qim/qim          the program, in a folder of its own since it finds its files beside itself
#   /usr/lib/games/qim/RARURI.HLP   -> /usr/share/games/qim/RARURI.HLP, the help text (the same on every machine)
#   /usr/games/qim                  -> /usr/lib/games/qim/qim, the qim command on the path
#   /usr/share/applications/qim.desktop, the icons under /usr/share/icons/hicolor, the AppStream metainfo,
#   the manual page qim(6), and copyright and changelog.gz under /usr/share/doc/qim.
# Its folder may not be written by the players, so each keeps Raruri.ini in ~/.config/qim (storage/settingsplace.h).
#
# These rules belong to the component "deb", left out of a plain cmake --install, which still makes the portable
# folder of install.cmake; CPack installs this component alone.

# Who answers for the package and where it lives. The game has no home page yet: the package and its metadata
# name one only when it is given here.
set(QIM_HOMEPAGE "" CACHE STRING "The game's home page, for the package and its metadata; none when empty")
# Build folders configured before kept a placeholder address in their cache; it goes.
if(QIM_HOMEPAGE STREQUAL "https://qim.example.org")
  set_property(CACHE QIM_HOMEPAGE PROPERTY VALUE "")
endif()
set(QIM_MAINTAINER "QIM developers <qim@example.org>" CACHE STRING "The package's maintainer, name <address>")
set(QIM_APPSTREAM_ID "org.example.qim" CACHE STRING "The AppStream component id")

set(QimDeb ${PROJECT_BINARY_DIR}/deb)
set(QimPackaging ${PROJECT_SOURCE_DIR}/packaging)
# Folders the install makes on its way are 0755 whatever the umask of whoever builds the package.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The full path, since root and some desktop sessions leave /usr/games out of their PATH.
set(QIM_DESKTOP_EXEC /usr/games/qim)
configure_file(${PROJECT_SOURCE_DIR}/resources/qim.desktop.in ${QimDeb}/qim.desktop @ONLY)
if(QIM_HOMEPAGE)
  set(QIM_APPSTREAM_HOMEPAGE "  <url type=\"homepage\">${QIM_HOMEPAGE}</url>\n")
  set(QIM_COPYRIGHT_SOURCE "Source: ${QIM_HOMEPAGE}\n")
  else()
  set(QIM_APPSTREAM_HOMEPAGE "")
  set(QIM_COPYRIGHT_SOURCE "")
endif()
configure_file(${QimPackaging}/metainfo.xml.in ${QimDeb}/${QIM_APPSTREAM_ID}.metainfo.xml @ONLY)
configure_file(${QimPackaging}/copyright.in ${QimDeb}/copyright @ONLY)
configure_file(${QimPackaging}/changelog.in ${QimDeb}/changelog @ONLY)
file(CREATE_LINK ../../../share/games/qim/RARURI.HLP ${QimDeb}/RARURI.HLP SYMBOLIC)
file(CREATE_LINK ../lib/games/qim/qim ${QimDeb}/qim SYMBOLIC)

# Debian wants these two compressed, with no name or time stamp in the gzip header (-n) so that the package
# comes out the same at every build.
find_program(QIM_GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${QimDeb}/changelog.gz ${QimDeb}/qim.6.gz
  COMMAND ${QIM_GZIP} -9nc ${QimDeb}/changelog > ${QimDeb}/changelog.gz
  COMMAND ${QIM_GZIP} -9nc ${QimPackaging}/qim.6 > ${QimDeb}/qim.6.gz
  DEPENDS ${QimDeb}/changelog ${QimPackaging}/qim.6
  VERBATIM)
add_custom_target(debfiles ALL DEPENDS ${QimDeb}/changelog.gz ${QimDeb}/qim.6.gz)

# Relocations made read-only once the program is loaded, as Debian builds its programs.
target_link_options(qim PRIVATE LINKER:-z,relro LINKER:-z,now)

set(QimDebRule COMPONENT deb EXCLUDE_FROM_ALL)
install(TARGETS qim RUNTIME DESTINATION lib/games/qim ${QimDebRule})
# Stripping leaves the compiler's notes, which Debian's own packaging tools take out as well.
install(CODE "
if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND [[${CMAKE_STRIP}]] --remove-section=.comment --remove-section=.note
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/lib/games/qim/qim\" COMMAND_ERROR_IS_FATAL ANY)
endif()
" ${QimDebRule})
install(FILES ${QimDeb}/RARURI.HLP DESTINATION lib/games/qim ${QimDebRule})
install(FILES ${PROJECT_SOURCE_DIR}/resources/help.html DESTINATION share/games/qim RENAME RARURI.HLP ${QimDebRule})
install(FILES ${QimDeb}/qim DESTINATION games ${QimDebRule})
install(FILES ${QimDeb}/qim.desktop DESTINATION share/applications ${QimDebRule})
install(FILES ${PROJECT_SOURCE_DIR}/resources/qim.png DESTINATION share/icons/hicolor/32x32/apps ${QimDebRule})
install(FILES ${PROJECT_SOURCE_DIR}/resources/qim-128.png DESTINATION share/icons/hicolor/128x128/apps
        RENAME qim.png ${QimDebRule})
install(FILES ${PROJECT_SOURCE_DIR}/resources/qim.svg DESTINATION share/icons/hicolor/scalable/apps ${QimDebRule})
install(FILES ${QimDeb}/${QIM_APPSTREAM_ID}.metainfo.xml DESTINATION share/metainfo ${QimDebRule})
install(FILES ${QimDeb}/qim.6.gz DESTINATION share/man/man6 ${QimDebRule})
install(FILES ${QimDeb}/copyright ${QimDeb}/changelog.gz DESTINATION share/doc/qim ${QimDebRule})

set(CPACK_PACKAGE_NAME qim)
set(CPACK_PACKAGE_VENDOR "The QIM developers")
set(CPACK_PACKAGE_CONTACT "${QIM_MAINTAINER}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "jump puzzle with boards generated at random")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};deb;/")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QIM_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# CPack writes the summary above as the first line; this is the text under it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "QIM is a jump puzzle for one player. The board is a field of square cells in
an irregular shape, and some cells hold chips. A move jumps a chip left,
right, up or down over a neighbouring chip into the empty cell behind it,
and the jumped chip is taken off.

Every puzzle is generated at random and always has a solution; the title bar
counts your jumps against the solution's. Moves can be taken back, the rest
of the solution can be watched, and puzzles can be saved and opened again.")
include(CPack)
