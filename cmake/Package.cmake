# `cpack -G DEB` in the build directory makes the Debian package of what Install.cmake installs,
# and beside it the package of the programs' debug symbols (cmake/PackageDebug.cmake). Its
# dependencies are what dpkg-shlibdeps finds the two programs linked against; what SDL loads by
# itself on a Wayland desktop is recommended, since on X11 the program does without it.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME wormfall)
set(CPACK_PACKAGE_VENDOR "wormfall")
set(CPACK_PACKAGE_CONTACT "wormfall maintainers <maintainers@wormfall.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "self-running animation of wriggling worms that fall, and a rising figure")
# Debian's checker wants the long description's lines under 80 characters.
set(CPACK_PACKAGE_DESCRIPTION
  "Fifty worms wriggle, turn and jitter on a black 640x480, 16-colour screen
until a key is pressed. Then they hop, fall faster and faster and land on a
ground line; a short low tone sounds and a small white figure with two black
eyes rises up the screen. Also holds wormfall-record, which runs the same
animation headless and writes PNG snapshots, a trace, the tone as WAV and the
run as an animated GIF.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Everything `cmake --install` installs, and the component that only the package holds.
set(CPACK_INSTALL_CMAKE_PROJECTS
  "${CMAKE_BINARY_DIR};${PROJECT_NAME};ALL;/" "${CMAKE_BINARY_DIR};${PROJECT_NAME};debian;/")
# On Wayland the window's picture goes through SDL's renderer, which opens EGL and Mesa's
# drivers at run time (libegl1 brings Mesa's EGL), and libdecor draws the title bar through its
# plugin: none of them is linked, and on X11 none is needed. The screensaver hosts run it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libegl1, libgl1-mesa-dri, libdecor-0-plugin-1-cairo")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xscreensaver | mate-screensaver | xsecurelock")

# The programs are stripped as Debian's debhelper strips them (the compiler's .comment too),
# their debug information kept by build ID for the debug package: CPack's own strip keeps
# .comment, and its own debug package is neither reproducible nor clean.
set(CPACK_STRIP_FILES OFF)
set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/PackageDebug.cmake")
set(CPACK_POST_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/PackageDebug.cmake")
find_program(WORMFALL_OBJCOPY NAMES objcopy)
find_program(WORMFALL_DPKG_DEB NAMES dpkg-deb)
set(CPACK_WORMFALL_OBJCOPY "${WORMFALL_OBJCOPY}")
set(CPACK_WORMFALL_STRIP "${CMAKE_STRIP}")
set(CPACK_WORMFALL_DPKG_DEB "${WORMFALL_DPKG_DEB}")

# Every member of the packages is dated by the changelog's newest entry, as Debian's own
# builds date theirs (SOURCE_DATE_EPOCH), unless the environment names a time already.
find_program(WORMFALL_PARSECHANGELOG dpkg-parsechangelog)
set(CPACK_WORMFALL_SOURCE_DATE_EPOCH "")
if(WORMFALL_PARSECHANGELOG)
  execute_process(COMMAND "${WORMFALL_PARSECHANGELOG}" -l "${PROJECT_SOURCE_DIR}/data/changelog"
    -S Timestamp OUTPUT_VARIABLE CPACK_WORMFALL_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
endif()
set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_SOURCE_DIR}/cmake/PackageConfig.cmake")
include(CPack)
