# The web page (web/), built as a project of its own with the wasm32-wasi toolchain: the core and
# the browser backend as one WebAssembly module, with the page's static files beside it in
# ${CMAKE_BINARY_DIR}/page. It takes the font source this build generates, since a cross build
# cannot run a font generator of its own.
include(ExternalProject)

set(WORMFALL_PAGE_DIR "${CMAKE_BINARY_DIR}/page")
add_custom_target(wormfall_font_source DEPENDS "${WORMFALL_FONT_SOURCE}")
ExternalProject_Add(wormfall_web
  SOURCE_DIR "${PROJECT_SOURCE_DIR}/web"
  BINARY_DIR "${CMAKE_BINARY_DIR}/wasm"
  CMAKE_GENERATOR "${CMAKE_GENERATOR}"
  CMAKE_ARGS
    "-DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/wasm32-wasi.cmake"
    "-DWORMFALL_FONT_SOURCE=${WORMFALL_FONT_SOURCE}"
    "-DWORMFALL_PAGE_DIR=${WORMFALL_PAGE_DIR}"
    "-DWORMFALL_WERROR=${WORMFALL_WERROR}"
  # Its own build decides what is out of date; the step itself always runs.
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  DEPENDS wormfall_font_source)

# The page's icon: the figure, drawn by tools/icon as the desktop's icons are.
add_custom_command(OUTPUT "${WORMFALL_PAGE_DIR}/wormfall.png"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${WORMFALL_PAGE_DIR}"
  COMMAND wormfall-icon 64 "${WORMFALL_PAGE_DIR}/wormfall.png"
  DEPENDS wormfall-icon
  COMMENT "Drawing the page's icon")
add_custom_target(wormfall_page_icon DEPENDS "${WORMFALL_PAGE_DIR}/wormfall.png")
add_dependencies(wormfall_web wormfall_page_icon)

# The desktop side of the web build's trig check (tools/check/check-web-trig.sh, web.trig).
find_package(Threads REQUIRED)
add_executable(wormfall_trig_digest tools/check/trigDigestMain.cpp tools/check/trigDigest.cpp)
target_link_libraries(wormfall_trig_digest PRIVATE wormfall_core Threads::Threads)

# The desktop side of the crawl's timing (tools/measure/web-crawl-frames.sh).
add_executable(wormfall_crawl_frames tools/measure/crawlFrames.cpp)
target_link_libraries(wormfall_crawl_frames PRIVATE wormfall_core)
