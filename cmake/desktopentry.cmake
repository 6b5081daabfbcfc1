# Run while installing: writes the desktop entry with the installed program's full path in its Exec line.
# In: QimFolder (the program's folder, under CMAKE_INSTALL_PREFIX unless absolute), QimTemplate, QimDesktopFile.

# A relative prefix (cmake --install --prefix dir) is taken from the current folder, as the files are.
file(REAL_PATH . Here)
cmake_path(ABSOLUTE_PATH CMAKE_INSTALL_PREFIX BASE_DIRECTORY "${Here}" NORMALIZE OUTPUT_VARIABLE Prefix)
cmake_path(ABSOLUTE_PATH QimFolder BASE_DIRECTORY "${Prefix}" NORMALIZE OUTPUT_VARIABLE Folder)
cmake_path(APPEND Folder qim OUTPUT_VARIABLE Program)

# An Exec line is split at blanks and its quotes and backslashes are read twice, so a path with anything
# beyond plain characters goes in double quotes with ", `, $ and \ escaped; % is doubled in any case.
string(REPLACE "%" "%%" Exec "${Program}")
if(NOT Exec MATCHES "^[A-Za-z0-9/._+,:@=-]+$")
    string(REPLACE "\\" "\\\\\\\\" Exec "${Exec}")
    string(REPLACE "\"" "\\\\\"" Exec "${Exec}")
    string(REPLACE "`" "\\\\`" Exec "${Exec}")
    string(REPLACE "$" "\\\\$" Exec "${Exec}")
    set(Exec "\"${Exec}\"")
endif()
set(QIM_DESKTOP_EXEC "${Exec}")
configure_file("${QimTemplate}" "${QimDesktopFile}" @ONLY)
