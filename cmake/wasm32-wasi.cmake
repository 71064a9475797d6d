# Toolchain for the web page's module: Debian's clang 14 for wasm32-wasi with wasm-ld, wasi-libc
# and the wasm32 libc++ (packages clang-14, lld-14, wasi-libc, libc++-14-dev-wasm32,
# libclang-rt-14-dev-wasm32). Debian puts the WASI headers and libraries where clang looks for
# this target, so no sysroot is named.
# No platform file for WASI ships with CMake 3.25: a generic system, as for bare targets.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(CMAKE_CXX_COMPILER clang++-14)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
set(CMAKE_EXECUTABLE_SUFFIX .wasm)
# A trial program would need the page's imports; a library is enough to test the compiler.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
