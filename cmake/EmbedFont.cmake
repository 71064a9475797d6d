# The standard VGA 8x16 glyphs come from Debian's console font and are compiled into the program,
# so that it reads no file at run time. Nothing of the font is kept in the repository.
set(WORMFALL_FONT_FILE "/usr/share/consolefonts/Lat15-VGA16.psf.gz" CACHE FILEPATH
  "PSF console font with the VGA 8x16 glyphs")
if(NOT EXISTS "${WORMFALL_FONT_FILE}")
  message(FATAL_ERROR "The VGA font ${WORMFALL_FONT_FILE} is missing: install the Debian "
    "package console-setup-linux (./scripts/install-deps does).")
endif()

# The generator runs at build time, as does the icon's (Install.cmake). A cross build runs both
# through CMAKE_CROSSCOMPILING_EMULATOR (qemu-user, say), which CMake puts in front of a target's
# program in a custom command by itself; without one they cannot run, so it stops here.
if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  message(FATAL_ERROR "A cross build runs the font's and the icon's generators at build time: "
    "set CMAKE_CROSSCOMPILING_EMULATOR to a program that runs the target's executables "
    "(such as qemu-user's qemu-<arch>).")
endif()
add_executable(wormfall_fontgen cmake/fontgen.cpp)
target_link_libraries(wormfall_fontgen PRIVATE ZLIB::ZLIB)
set(WORMFALL_FONT_SOURCE "${CMAKE_BINARY_DIR}/generated/vgaFont.cpp")
add_custom_command(OUTPUT "${WORMFALL_FONT_SOURCE}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/generated"
  COMMAND wormfall_fontgen "${WORMFALL_FONT_FILE}" "${WORMFALL_FONT_SOURCE}"
  DEPENDS wormfall_fontgen "${WORMFALL_FONT_FILE}"
  COMMENT "Embedding the VGA 8x16 font")
