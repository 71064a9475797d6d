# The saver's files, where the screensaver hosts that Debian ships look for them: for
# xscreensaver the program reachable in its hacks' directory and a settings file, for MATE's
# screensaver a desktop entry in applications/screensavers, for xsecurelock a saver module in
# its helpers' directory. The entry and the module name the program by its installed path,
# which is known only when installing (the package installs under /usr whatever the build's
# prefix), so they are made then; the entry names it by xscreensaver's link, since MATE's
# screensaver runs only what lies in its own list of folders, which holds xscreensaver's.
set(wormfall_program_dir "${WORMFALL_INSTALL_GAMESDIR}")
set(wormfall_hacks_dir "${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver")

file(RELATIVE_PATH wormfall_hack_link "/${wormfall_hacks_dir}" "/${wormfall_program_dir}/wormfall")
file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/saver")
file(CREATE_LINK "${wormfall_hack_link}" "${CMAKE_BINARY_DIR}/saver/wormfall" SYMBOLIC)
install(FILES "${CMAKE_BINARY_DIR}/saver/wormfall" DESTINATION "${wormfall_hacks_dir}")
install(FILES data/saver/wormfall.xml DESTINATION "${CMAKE_INSTALL_DATADIR}/xscreensaver/config")

install(CODE "
  set(WORMFALL_SAVER_PROGRAM \"\${CMAKE_INSTALL_PREFIX}/${wormfall_program_dir}/wormfall\")
  set(WORMFALL_SAVER_HACK \"\${CMAKE_INSTALL_PREFIX}/${wormfall_hacks_dir}/wormfall\")
  # One directory per prefix, so that installs to different prefixes never share a file.
  string(MD5 made \"\${CMAKE_INSTALL_PREFIX}\")
  set(made \"${CMAKE_BINARY_DIR}/saver/\${made}\")
  configure_file(\"${PROJECT_SOURCE_DIR}/data/saver/wormfall.desktop.in\"
    \"\${made}/wormfall.desktop\" @ONLY)
  configure_file(\"${PROJECT_SOURCE_DIR}/data/saver/saver_wormfall.in\"
    \"\${made}/saver_wormfall\" @ONLY)
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications/screensavers\"
    TYPE FILE FILES \"\${made}/wormfall.desktop\")
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBEXECDIR}/xsecurelock\"
    TYPE PROGRAM FILES \"\${made}/saver_wormfall\")
")
