# What `cmake --install` puts in place: the program and the recorder, the desktop entry, the
# icons (drawn at build time by tools/icon from the program's own figure) and the manual pages.
include(GNUInstallDirs)

add_executable(wormfall-icon tools/icon/main.cpp)
target_link_libraries(wormfall-icon PRIVATE wormfall_core PNG::PNG)

set(WORMFALL_ICON_SIZES 32 64 128)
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
add_custom_target(wormfall_icons ALL DEPENDS ${wormfall_icons})

foreach(program wormfall wormfall-record)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
  endif()
endforeach()
install(FILES data/wormfall.desktop DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES data/wormfall.6 DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")
install(FILES data/wormfall-record.1 DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")

if(BUILD_TESTING)
  add_subdirectory(tests/install)
endif()
