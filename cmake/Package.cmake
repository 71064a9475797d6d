# `cpack -G DEB` in the build directory makes the Debian package of what Install.cmake installs.
# Its dependencies are what dpkg-shlibdeps finds the two programs linked against, and what SDL
# loads by itself on a Wayland desktop.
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
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Everything `cmake --install` installs, and the component that only the package holds.
set(CPACK_INSTALL_CMAKE_PROJECTS
  "${CMAKE_BINARY_DIR};${PROJECT_NAME};ALL;/" "${CMAKE_BINARY_DIR};${PROJECT_NAME};debian;/")
# On Wayland the window's picture goes through SDL's renderer, which opens EGL and Mesa's drivers
# at run time, and libdecor draws the title bar through its plugin: none of them is linked.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libegl1, libegl-mesa0, libgl1-mesa-dri, libdecor-0-plugin-1-cairo")
include(CPack)
