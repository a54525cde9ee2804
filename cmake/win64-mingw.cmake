# Cross build for 64-bit Windows with Debian's MinGW-w64 compilers, against the SDL 2 libraries
# that scripts/win64-libs.sh builds statically:
#   scripts/win64-libs.sh
#   cmake -S . -B build-win64 -DCMAKE_TOOLCHAIN_FILE=cmake/win64-mingw.cmake
# Settings, each of which may also come from the environment variable of the same name:
#   QUILLVEX_WIN64_PREFIX    the libraries' prefix (as scripts/win64-libs.sh puts it)
#   QUILLVEX_CROSS_PREFIX    the compilers' prefix (x86_64-w64-mingw32-)
#   QUILLVEX_WIN64_EMULATOR  the wine loader that runs the generators and tests (wine64)
#   QUILLVEX_WINEPREFIX      the wine prefix it runs them in
# The program is linked statically, so that it needs only the DLLs every Windows has.

# CMake reads this file again for every compiler check, in a project that sees only the
# cache and the variables named here.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUILLVEX_WIN64_PREFIX QUILLVEX_CROSS_PREFIX
     QUILLVEX_WIN64_EMULATOR QUILLVEX_WINEPREFIX)

function(quillvex_win64_setting name default)
  if(NOT DEFINED ${name})
    if(DEFINED ENV{${name}})
      set(${name} "$ENV{${name}}" PARENT_SCOPE)
    else()
      set(${name} "${default}" PARENT_SCOPE)
    endif()
  endif()
endfunction()

if(DEFINED ENV{XDG_CACHE_HOME})
  set(cache_home "$ENV{XDG_CACHE_HOME}")
else()
  set(cache_home "$ENV{HOME}/.cache")
endif()
set(win64_triplet x86_64-w64-mingw32)
quillvex_win64_setting(QUILLVEX_WIN64_PREFIX ${cache_home}/quillvex-win64/${win64_triplet})
quillvex_win64_setting(QUILLVEX_CROSS_PREFIX ${win64_triplet}-)
quillvex_win64_setting(QUILLVEX_WIN64_EMULATOR wine64)
quillvex_win64_setting(QUILLVEX_WINEPREFIX ${cache_home}/quillvex-win64/wine)
set(QUILLVEX_WIN64_PREFIX "${QUILLVEX_WIN64_PREFIX}" CACHE PATH "Prefix of the Windows libraries")
set(QUILLVEX_CROSS_PREFIX "${QUILLVEX_CROSS_PREFIX}" CACHE STRING "Cross compilers' prefix")
set(QUILLVEX_WIN64_EMULATOR "${QUILLVEX_WIN64_EMULATOR}" CACHE STRING "Wine loader")
set(QUILLVEX_WINEPREFIX "${QUILLVEX_WINEPREFIX}" CACHE PATH "Wine prefix for the build's programs")

if(NOT IS_DIRECTORY "${QUILLVEX_WIN64_PREFIX}/lib")
  message(FATAL_ERROR "No Windows libraries in ${QUILLVEX_WIN64_PREFIX}: build them with "
                      "scripts/win64-libs.sh, or name a prefix with -DQUILLVEX_WIN64_PREFIX=...")
endif()

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
# The posix builds of the compilers: the win32 ones of GCC 12 have no std::thread or std::mutex.
set(CMAKE_C_COMPILER ${QUILLVEX_CROSS_PREFIX}gcc-posix)
set(CMAKE_CXX_COMPILER ${QUILLVEX_CROSS_PREFIX}g++-posix)
set(CMAKE_RC_COMPILER ${QUILLVEX_CROSS_PREFIX}windres)

# As GCC on Linux: the GNU extensions of the C library (vasprintf), and its printf family
# formatting as C99 says rather than as the old Windows runtime does. GCC still checks a
# format(printf) attribute against the old runtime's formats (no %zu); the native build checks
# the same formats against C99's.
set(CMAKE_C_FLAGS_INIT "-D_GNU_SOURCE -D__USE_MINGW_ANSI_STDIO=1 -Wno-format")
set(CMAKE_CXX_FLAGS_INIT "-D_GNU_SOURCE -D__USE_MINGW_ANSI_STDIO=1 -Wno-format")

# No C or C++ runtime DLL of GCC's, nor winpthread's, travels with the program.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)

set(CMAKE_FIND_ROOT_PATH ${QUILLVEX_WIN64_PREFIX} /usr/${win64_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads only the prefix's .pc files, and every library there is static, so it
# always answers with the private dependencies too.
set(ENV{PKG_CONFIG_LIBDIR} "${QUILLVEX_WIN64_PREFIX}/lib/pkgconfig")
unset(ENV{PKG_CONFIG_PATH})
unset(ENV{PKG_CONFIG_SYSROOT_DIR})
set(PKG_CONFIG_ARGN --static CACHE STRING "Arguments to supply to pkg-config")

# Build-time generators, test discovery and the tests themselves run under wine, in a prefix
# of the build's own and without wine's chatter on standard error. Debian keeps wine64 out of
# PATH; Gecko and Mono, which wine offers to install into a new prefix, are not wanted.
find_program(QUILLVEX_EMULATOR_PROGRAM ${QUILLVEX_WIN64_EMULATOR} PATHS /usr/lib/wine)
if(NOT QUILLVEX_EMULATOR_PROGRAM)
  message(FATAL_ERROR "No ${QUILLVEX_WIN64_EMULATOR}: the build runs its asset generators "
                      "through it (Debian package wine64)")
endif()
find_program(QUILLVEX_ENV_PROGRAM env)
if(DEFINED ENV{WINEDEBUG})
  set(win64_winedebug "$ENV{WINEDEBUG}")
else()
  set(win64_winedebug -all)
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${QUILLVEX_ENV_PROGRAM} WINEPREFIX=${QUILLVEX_WINEPREFIX} WINEDEBUG=${win64_winedebug}
    WINEDLLOVERRIDES=mscoree,mshtml= ${QUILLVEX_EMULATOR_PROGRAM})
