# Install rules: the program with its help file and icon in one folder of its own, plus a desktop menu entry.
#
# cmake --install BUILD --prefix DIR gives
#   DIR/qim/qim, DIR/qim/RARURI.HLP, DIR/qim/qim.png   the game; it keeps Raruri.ini beside itself
#   DIR/share/applications/qim.desktop                 the menu entry, its Exec naming DIR/qim/qim
#   DIR/share/icons/hicolor/32x32/apps/qim.png         the menu's icon
# Settings are kept only where the player may write, so a prefix of the player's own (~/.local) suits best.
# resources/qim.png is resources/qim.xpm converted once: convert resources/qim.xpm -strip resources/qim.png

set(QIM_INSTALL_DIR qim CACHE STRING
    "Folder for the program, its help file and icon: under the install prefix unless absolute")

install(TARGETS qim RUNTIME DESTINATION ${QIM_INSTALL_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/resources/help.html DESTINATION ${QIM_INSTALL_DIR} RENAME RARURI.HLP)
install(FILES ${PROJECT_SOURCE_DIR}/resources/qim.png DESTINATION ${QIM_INSTALL_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/resources/qim.png DESTINATION share/icons/hicolor/32x32/apps)

# The prefix is known only when installing (cmake --install --prefix DIR), so the entry is written then.
set(QIM_DESKTOP_FILE ${PROJECT_BINARY_DIR}/install/qim.desktop)
install(CODE "
set(QimFolder [[${QIM_INSTALL_DIR}]])
set(QimTemplate [[${PROJECT_SOURCE_DIR}/resources/qim.desktop.in]])
set(QimDesktopFile [[${QIM_DESKTOP_FILE}]])
include([[${CMAKE_CURRENT_LIST_DIR}/desktopentry.cmake]])
")
install(FILES ${QIM_DESKTOP_FILE} DESTINATION share/applications)
