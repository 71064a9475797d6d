# What `cmake --install` puts in place: the program and the recorder, the desktop entry and the
# catalogue's description of it, the icons (drawn at build time by tools/icon from the program's
# own figure), the manual pages, the copyright file and the changelog.
include(GNUInstallDirs)

# The icon's drawing runs at build time. A cross build runs it through
# CMAKE_CROSSCOMPILING_EMULATOR (as it does the font's generator): CMake puts the emulator in
# front of a target's program in a custom command by itself.
add_executable(wormfall-icon tools/icon/main.cpp)
target_link_libraries(wormfall-icon PRIVATE wormfall_core PNG::PNG)

set(WORMFALL_ICON_SIZES 32 48 64 128)
set(wormfall_icons)
foreach(size IN LISTS WORMFALL_ICON_SIZES)
  set(dir "${CMAKE_BINARY_DIR}/icons/${size}x${size}")
  add_custom_command(OUTPUT "${dir}/wormfall.png"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${dir}"
    COMMAND wormfall-icon ${size} "${dir}/wormfall.png"
    DEPENDS wormfall-icon
    COMMENT "Drawing the ${size}x${size} icon")
  list(APPEND wormfall_icons "${dir}/wormfall.png")
  install(FILES "${dir}/wormfall.png"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps")
endforeach()
set(dir "${CMAKE_BINARY_DIR}/icons/scalable")
add_custom_command(OUTPUT "${dir}/wormfall.svg"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${dir}"
  COMMAND wormfall-icon svg "${dir}/wormfall.svg"
  DEPENDS wormfall-icon
  COMMENT "Drawing the scalable icon")
list(APPEND wormfall_icons "${dir}/wormfall.svg")
install(FILES "${dir}/wormfall.svg" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
add_custom_target(wormfall_icons ALL DEPENDS ${wormfall_icons})

# The program is a game, which Debian's policy puts in /usr/games; the recorder is a tool and
# stays in bin/. A folder of the project's own, as GNUInstallDirs' own are: a relative value,
# given typed or not, stays relative to the prefix (a value given untyped is made a PATH before
# CMake would make it absolute against the working folder), and the full form is the path.
function(wormfall_install_dir name default help)
  get_property(type CACHE WORMFALL_INSTALL_${name} PROPERTY TYPE)
  if(type STREQUAL "UNINITIALIZED")
    set_property(CACHE WORMFALL_INSTALL_${name} PROPERTY TYPE PATH)
  endif()
  set(WORMFALL_INSTALL_${name} "${default}" CACHE PATH "${help}")
  if(IS_ABSOLUTE "${WORMFALL_INSTALL_${name}}")
    set(full "${WORMFALL_INSTALL_${name}}")
  else()
    set(full "${CMAKE_INSTALL_PREFIX}/${WORMFALL_INSTALL_${name}}")
  endif()
  set(WORMFALL_INSTALL_FULL_${name} "${full}" PARENT_SCOPE)
endfunction()
wormfall_install_dir(GAMESDIR games "Games (games)")
if(TARGET wormfall)
  install(TARGETS wormfall RUNTIME DESTINATION "${WORMFALL_INSTALL_GAMESDIR}")
endif()
if(TARGET wormfall-record)
  install(TARGETS wormfall-record RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
endif()
install(FILES data/wormfall.desktop DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES data/invalid.wormfall.wormfall.metainfo.xml
  DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
# The copyright file is in Debian's machine-readable format, whose first line (Format:) gives
# the address of the format's own document. data/copyright holds the rest: the line is taken from the
# copyright file of this machine's dpkg, which is in the same format, so that the sources name
# no address of their own. Without it (not a Debian system) the file goes in as plain text.
set(WORMFALL_COPYRIGHT_FORMAT_FROM /usr/share/doc/dpkg/copyright CACHE FILEPATH
  "A machine-readable copyright file whose Format line the installed copyright file takes")
set(wormfall_format_line "")
if(EXISTS "${WORMFALL_COPYRIGHT_FORMAT_FROM}")
  file(STRINGS "${WORMFALL_COPYRIGHT_FORMAT_FROM}" wormfall_format_line REGEX "^Format: "
    LIMIT_COUNT 1)
endif()
if(wormfall_format_line)
  string(APPEND wormfall_format_line "\n")
else()
  message(WARNING "No Format line in ${WORMFALL_COPYRIGHT_FORMAT_FROM}: the copyright file is "
    "installed as plain text, not in Debian's machine-readable format")
endif()
file(READ data/copyright wormfall_copyright)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS data/copyright)
file(WRITE "${CMAKE_BINARY_DIR}/copyright" "${wormfall_format_line}${wormfall_copyright}")
install(FILES "${CMAKE_BINARY_DIR}/copyright" DESTINATION "${CMAKE_INSTALL_DOCDIR}")

# The completions of both programs' options, where bash-completion looks them up by the
# command's name.
install(FILES data/wormfall.bash-completion DESTINATION "${CMAKE_INSTALL_DATADIR}/bash-completion/completions"
  RENAME wormfall)
install(FILES data/wormfall.bash-completion DESTINATION "${CMAKE_INSTALL_DATADIR}/bash-completion/completions"
  RENAME wormfall-record)

# The manual pages and the changelog go in compressed, as Debian wants them.
find_program(WORMFALL_GZIP gzip REQUIRED)
set(wormfall_compressed)
foreach(entry "wormfall.6;${CMAKE_INSTALL_MANDIR}/man6"
    "wormfall-record.1;${CMAKE_INSTALL_MANDIR}/man1" "changelog;${CMAKE_INSTALL_DOCDIR}")
  list(GET entry 0 name)
  list(GET entry 1 destination)
  set(compressed "${CMAKE_BINARY_DIR}/compressed/${name}.gz")
  add_custom_command(OUTPUT "${compressed}"
    COMMAND ${CMAKE_COMMAND} -DGZIP=${WORMFALL_GZIP} -DIN=${PROJECT_SOURCE_DIR}/data/${name}
      -DOUT=${compressed} -P ${PROJECT_SOURCE_DIR}/cmake/gzip.cmake
    DEPENDS "${PROJECT_SOURCE_DIR}/data/${name}" "${PROJECT_SOURCE_DIR}/cmake/gzip.cmake"
    COMMENT "Compressing ${name}")
  list(APPEND wormfall_compressed "${compressed}")
  install(FILES "${compressed}" DESTINATION "${destination}")
endforeach()
add_custom_target(wormfall_compressed ALL DEPENDS ${wormfall_compressed})

# What only the Debian package holds (Package.cmake adds this component to it): the reason for
# the one thing Debian's checker warns of on purpose.
install(FILES data/wormfall.lintian-overrides
  DESTINATION "${CMAKE_INSTALL_DATADIR}/lintian/overrides" RENAME wormfall
  COMPONENT debian EXCLUDE_FROM_ALL)

# The screensaver hosts' files, in a file of their own.
include(cmake/InstallSaver.cmake)

if(BUILD_TESTING)
  add_subdirectory(tests/install)
endif()
