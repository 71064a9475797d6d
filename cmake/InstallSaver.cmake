# The saver's files, where the screensaver hosts that Debian ships look for them: for
# xscreensaver the program reachable in its hacks' directory and a settings file, for MATE's
# screensaver a desktop entry in applications/screensavers, for xsecurelock a saver module in
# its helpers' directory. The link, the entry and the module depend on the installed paths,
# which are known only when installing (the package installs under /usr whatever the build's
# prefix, and `cmake --install --prefix` may name another), so they are made then: each folder
# in its full form (an absolute value as it is, a relative one under the prefix), and the link
# relative, from the hacks' folder to the program's. The entry names the program by that link,
# since MATE's screensaver runs only what lies in its own list of folders, which holds
# xscreensaver's.
install(FILES data/saver/wormfall.xml DESTINATION "${CMAKE_INSTALL_DATADIR}/xscreensaver/config")

install(CODE "
  function(wormfall_full var dir)
    if(IS_ABSOLUTE \"\${dir}\")
      set(\${var} \"\${dir}\" PARENT_SCOPE)
    else()
      set(\${var} \"\${CMAKE_INSTALL_PREFIX}/\${dir}\" PARENT_SCOPE)
    endif()
  endfunction()
  wormfall_full(games \"${WORMFALL_INSTALL_GAMESDIR}\")
  wormfall_full(libexec \"${CMAKE_INSTALL_LIBEXECDIR}\")
  wormfall_full(data \"${CMAKE_INSTALL_DATADIR}\")
  set(WORMFALL_SAVER_PROGRAM \"\${games}/wormfall\")
  set(WORMFALL_SAVER_HACK \"\${libexec}/xscreensaver/wormfall\")
  # One directory per prefix and folders, so that installs to different places never share a file.
  string(MD5 made \"\${games};\${libexec};\${data}\")
  set(made \"${CMAKE_BINARY_DIR}/saver/\${made}\")
  configure_file(\"${PROJECT_SOURCE_DIR}/data/saver/wormfall.desktop.in\"
    \"\${made}/wormfall.desktop\" @ONLY)
  configure_file(\"${PROJECT_SOURCE_DIR}/data/saver/saver_wormfall.in\"
    \"\${made}/saver_wormfall\" @ONLY)
  file(RELATIVE_PATH link \"\${libexec}/xscreensaver\" \"\${WORMFALL_SAVER_PROGRAM}\")
  file(REMOVE \"\${made}/wormfall\")
  file(CREATE_LINK \"\${link}\" \"\${made}/wormfall\" SYMBOLIC)
  file(INSTALL DESTINATION \"\${libexec}/xscreensaver\" TYPE FILE FILES \"\${made}/wormfall\")
  file(INSTALL DESTINATION \"\${data}/applications/screensavers\"
    TYPE FILE FILES \"\${made}/wormfall.desktop\")
  file(INSTALL DESTINATION \"\${libexec}/xsecurelock\" TYPE PROGRAM FILES \"\${made}/saver_wormfall\")
")
