# Cross-builds for Windows x64 with Debian's MinGW-w64 (POSIX threads) against the libraries that
# tools/windows/build-deps.sh builds; tests run under Wine.
#   cmake -S . -B build-windows -G Ninja --toolchain cmake/toolchain-windows-x64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# The libraries' prefix: the last complete build unless a build of them names its own.
if(DEFINED ENV{FERIONDA_WINDOWS_DEPS})
  set(_ferionda_deps_root "$ENV{FERIONDA_WINDOWS_DEPS}")
else()
  set(_ferionda_deps_root "$ENV{HOME}/.cache/ferionda/windows-deps")
endif()
set(FERIONDA_WINDOWS_PREFIX "${_ferionda_deps_root}/current"
    CACHE PATH "Prefix holding the Windows builds of the game's libraries")
# try_compile projects read this file again and must see the same prefix.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES FERIONDA_WINDOWS_PREFIX)

set(CMAKE_FIND_ROOT_PATH "${FERIONDA_WINDOWS_PREFIX}" /usr/x86_64-w64-mingw32)
# Libraries, headers and packages come from the Windows side only; programs (pkg-config, wine, the
# game's own generators) from the build machine.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The build machine's pkg-config answers for the prefix alone, never with Linux libraries.
set(ENV{PKG_CONFIG_LIBDIR} "${FERIONDA_WINDOWS_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# Debian's wine64 runs 64-bit programs through the plain wine launcher.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
