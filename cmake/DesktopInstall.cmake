# What `cmake --install` puts where, in the usual XDG places under the prefix (component
# "game"; scripts/install wraps it):
#   bin/vardelune                                 the program
#   share/vardelune/assets/                       everything it loads at run time
#   share/applications/vardelune.desktop          the desktop entry
#   share/icons/hicolor/NxN/apps/vardelune.png    the icon at 48, 128 and 256 pixels
# The program finds its assets relative to itself (../share/vardelune/assets), so the prefix
# can be chosen at install time: `cmake --install build/release --prefix DIR`.

install(TARGETS vardelune RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT game)
install(DIRECTORY ${VARDELUNE_ASSET_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/vardelune/assets
        COMPONENT game)
foreach(_size 48 128 256)
  install(FILES ${VARDELUNE_ASSET_DIR}/desktop/vardelune-${_size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps
          RENAME vardelune.png COMPONENT game)
endforeach()

# The desktop entry names the program by its full path, which is known only at install time
# (--prefix may differ from the configured prefix). DESTDIR is a staging root, not part of it.
install(CODE "
  set(_bindir \"${CMAKE_INSTALL_BINDIR}\")
  if(NOT IS_ABSOLUTE \"\${_bindir}\")
    set(_bindir \"\${CMAKE_INSTALL_PREFIX}/\${_bindir}\")
  endif()
  set(VARDELUNE_DESKTOP_TRYEXEC \"\${_bindir}/vardelune\")
  # Exec takes a quoted argument: inside the quotes \\\", \\`, \\$ and \\\\ are escaped, and
  # every backslash is doubled once more as a desktop-file string.
  string(REPLACE \"\\\\\" \"\\\\\\\\\\\\\\\\\" _exec \"\${VARDELUNE_DESKTOP_TRYEXEC}\")
  string(REPLACE \"\\\"\" \"\\\\\\\\\\\"\" _exec \"\${_exec}\")
  string(REPLACE \"`\" \"\\\\\\\\`\" _exec \"\${_exec}\")
  string(REPLACE \"\\$\" \"\\\\\\\\\\$\" _exec \"\${_exec}\")
  set(VARDELUNE_DESKTOP_EXEC \"\\\"\${_exec}\\\"\")
  set(_datadir \"${CMAKE_INSTALL_DATADIR}\")
  if(NOT IS_ABSOLUTE \"\${_datadir}\")
    set(_datadir \"\${CMAKE_INSTALL_PREFIX}/\${_datadir}\")
  endif()
  set(_entry \"\$ENV{DESTDIR}\${_datadir}/applications/vardelune.desktop\")
  message(STATUS \"Installing: \${_entry}\")
  configure_file(\"${CMAKE_CURRENT_LIST_DIR}/vardelune.desktop.in\" \"\${_entry}\" @ONLY)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${_entry}\")
" COMPONENT game)
