# The core's sources and number flags, included by the desktop build (CMakeLists.txt) and by the
# web page's build (web/CMakeLists.txt), so that a new folder of the core is named once.
get_filename_component(wormfall_root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)

# The system's own code: services, worm, figure and driver, with the presentation helpers and
# the keyboard's rules. No backend and no way out of a run: each build adds its own.
file(GLOB wormfall_core_sources CONFIGURE_DEPENDS
  ${wormfall_root}/src/screen/*.cpp ${wormfall_root}/src/worm/*.cpp
  ${wormfall_root}/src/figure/*.cpp ${wormfall_root}/src/driver/*.cpp
  ${wormfall_root}/src/platform/present/*.cpp ${wormfall_root}/src/platform/keyboard/*.cpp)
# The in-memory backend of the tests and the recorder.
file(GLOB wormfall_memory_sources CONFIGURE_DEPENDS ${wormfall_root}/src/platform/memory/*.cpp)

# Every real-valued quantity is single precision with each operation rounded, and no fused
# multiply-add, so that a run repeats exactly with every compiler and in the browser.
set(wormfall_number_flags -ffp-contract=off -fno-math-errno)
set(wormfall_warning_flags -Wall -Wextra -Wpedantic $<$<BOOL:${WORMFALL_WERROR}>:-Werror>)
