# Writes and installs the menu entry at install time, once the prefix is known, so that Exec
# and TryExec name the launcher by its full path. The install rules set DESKTOP_TEMPLATE,
# DESKTOP_NAME, WORK_DIR, LAUNCHER_DIR and APPLICATIONS_DIR before this runs.
set(TRY_EXEC "${CMAKE_INSTALL_PREFIX}/${LAUNCHER_DIR}/quillvex")
set(EXEC "${TRY_EXEC}")
# Exec is split into words like a command line: a path with spaces or reserved characters is
# quoted, with the quoting's own escapes; the file's string escapes then apply to all values.
if(EXEC MATCHES "[^-A-Za-z0-9_./+,=@]")
  foreach(special "\\" "\"" "`" "$")
    string(REPLACE "${special}" "\\${special}" EXEC "${EXEC}")
  endforeach()
  set(EXEC "\"${EXEC}\"")
endif()
string(REPLACE "%" "%%" EXEC "${EXEC}")
string(REPLACE "\\" "\\\\" EXEC "${EXEC}")
string(REPLACE "\\" "\\\\" TRY_EXEC "${TRY_EXEC}")
# A folder of its own for each destination: installs to two places may run at once.
string(MD5 destination "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(DESKTOP_FILE "${WORK_DIR}/${destination}/${DESKTOP_NAME}")
configure_file("${DESKTOP_TEMPLATE}" "${DESKTOP_FILE}" @ONLY)
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${APPLICATIONS_DIR}" TYPE FILE
  FILES "${DESKTOP_FILE}")
