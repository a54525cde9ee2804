# Cross build for ARM Linux.
#
# By default it uses Debian's cross compilers and a root made by scripts/arm-sysroot.sh:
#   cmake -S . -B build-armel -DCMAKE_TOOLCHAIN_FILE=cmake/arm-linux.cmake
#   cmake ... -DQUILLVEX_ARM_ARCH=armhf            (Debian's hard-float port instead)
# Today's handhelds run firmwares with glibc 2.30 or newer and their own SDL 2: Debian 11's
# own cross compilers (unpacked by scripts/arm-sysroot.sh cross bullseye) build for them
# against Debian 11's libraries, with the C++ runtime inside the game (scripts/handheld-suite.sh):
#   cmake ... -DQUILLVEX_DEBIAN_SUITE=bullseye -DQUILLVEX_ARM_ARCH=arm64 -DQUILLVEX_SDL=2
# and link the static mixer that scripts/handheld-libs.sh builds into a prefix inside the root
# (its .pc files come before the root's):
#   cmake ... -DQUILLVEX_ARM_LIBS=$(scripts/handheld-libs.sh arm64)
# The handheld's own SDK uses the same file with its compilers and its root:
#   cmake ... -DQUILLVEX_CROSS_PREFIX=/opt/sdk/bin/arm-linux- -DQUILLVEX_SYSROOT=/opt/sdk/root \
#             -DQUILLVEX_ARM_FLAGS="-march=armv4t -mtune=arm920t"
# Each setting may also come from the environment variable of the same name.

# CMake reads this file again for every compiler check, in a project that sees only the
# cache and the variables named here.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUILLVEX_ARM_ARCH QUILLVEX_CROSS_PREFIX
     QUILLVEX_SYSROOT QUILLVEX_ARM_FLAGS QUILLVEX_ARM_EMULATOR QUILLVEX_DEBIAN_SUITE
     QUILLVEX_ARM_LINK_FLAGS QUILLVEX_GLIBC_FLOOR QUILLVEX_ARM_LIBS)

function(quillvex_arm_setting name default)
  if(NOT DEFINED ${name})
    if(DEFINED ENV{${name}})
      set(${name} "$ENV{${name}}" PARENT_SCOPE)
    else()
      set(${name} "${default}" PARENT_SCOPE)
    endif()
  endif()
endfunction()

quillvex_arm_setting(QUILLVEX_ARM_ARCH armel)
set(processor arm)
set(emulator qemu-arm)
if(QUILLVEX_ARM_ARCH STREQUAL "armel")
  set(debian_triplet arm-linux-gnueabi)
elseif(QUILLVEX_ARM_ARCH STREQUAL "armhf")
  set(debian_triplet arm-linux-gnueabihf)
elseif(QUILLVEX_ARM_ARCH STREQUAL "arm64")
  set(debian_triplet aarch64-linux-gnu)
  set(processor aarch64)
  set(emulator qemu-aarch64)
else()
  message(FATAL_ERROR "QUILLVEX_ARM_ARCH is '${QUILLVEX_ARM_ARCH}': armel, armhf or arm64")
endif()

if(DEFINED ENV{XDG_CACHE_HOME})
  set(cache_home "$ENV{XDG_CACHE_HOME}")
else()
  set(cache_home "$ENV{HOME}/.cache")
endif()
# Debian 12's roots go with the machine's own cross compilers. Debian 11's go with Debian 11's
# compilers, which link against its glibc 2.31; the firmware has no libstdc++ of that age, so
# the C++ runtime is linked into the programs.
quillvex_arm_setting(QUILLVEX_DEBIAN_SUITE bookworm)
set(roots ${cache_home}/quillvex-sysroot)
if(QUILLVEX_DEBIAN_SUITE STREQUAL "bookworm")
  quillvex_arm_setting(QUILLVEX_CROSS_PREFIX ${debian_triplet}-)
  quillvex_arm_setting(QUILLVEX_SYSROOT ${roots}/${QUILLVEX_ARM_ARCH})
  quillvex_arm_setting(QUILLVEX_ARM_LINK_FLAGS "")
  quillvex_arm_setting(QUILLVEX_GLIBC_FLOOR "")
elseif(QUILLVEX_DEBIAN_SUITE STREQUAL "bullseye")
  quillvex_arm_setting(QUILLVEX_CROSS_PREFIX ${roots}/cross-bullseye/quillvex-bin/${debian_triplet}-)
  quillvex_arm_setting(QUILLVEX_SYSROOT ${roots}/${QUILLVEX_ARM_ARCH}-bullseye)
  quillvex_arm_setting(QUILLVEX_ARM_LINK_FLAGS "-static-libstdc++ -static-libgcc")
  # The oldest glibc of the firmwares the game is for (tests/cross checks the game's needs).
  quillvex_arm_setting(QUILLVEX_GLIBC_FLOOR 2.30)
else()
  message(FATAL_ERROR "QUILLVEX_DEBIAN_SUITE is '${QUILLVEX_DEBIAN_SUITE}': bookworm or bullseye")
endif()
quillvex_arm_setting(QUILLVEX_ARM_FLAGS "")
quillvex_arm_setting(QUILLVEX_ARM_LIBS "")
quillvex_arm_setting(QUILLVEX_ARM_EMULATOR ${emulator})
set(QUILLVEX_ARM_ARCH "${QUILLVEX_ARM_ARCH}" CACHE STRING "Debian ARM port: armel, armhf or arm64")
set(QUILLVEX_DEBIAN_SUITE "${QUILLVEX_DEBIAN_SUITE}" CACHE STRING "Debian release of the root")
set(QUILLVEX_CROSS_PREFIX "${QUILLVEX_CROSS_PREFIX}" CACHE STRING "Cross compilers' prefix")
set(QUILLVEX_SYSROOT "${QUILLVEX_SYSROOT}" CACHE PATH "Root holding the ARM headers and libraries")
set(QUILLVEX_ARM_FLAGS "${QUILLVEX_ARM_FLAGS}" CACHE STRING "Extra flags, such as -march")
set(QUILLVEX_ARM_LINK_FLAGS "${QUILLVEX_ARM_LINK_FLAGS}" CACHE STRING "Extra flags for programs' links")
set(QUILLVEX_GLIBC_FLOOR "${QUILLVEX_GLIBC_FLOOR}" CACHE STRING "Newest glibc version the game may ask for")
set(QUILLVEX_ARM_EMULATOR "${QUILLVEX_ARM_EMULATOR}" CACHE STRING "User-mode emulator")
set(QUILLVEX_ARM_LIBS "${QUILLVEX_ARM_LIBS}" CACHE PATH "Prefix inside the root of libraries built for the game")

if(NOT EXISTS "${QUILLVEX_SYSROOT}/usr/include")
  message(FATAL_ERROR "No ARM root at ${QUILLVEX_SYSROOT}: make it with scripts/arm-sysroot.sh "
                      "${QUILLVEX_ARM_ARCH} ${QUILLVEX_DEBIAN_SUITE}, or name one with -DQUILLVEX_SYSROOT=...")
endif()
# Its .pc files name their paths inside the root, as the root's own do.
set(arm_libs_pc "")
if(QUILLVEX_ARM_LIBS)
  string(FIND "${QUILLVEX_ARM_LIBS}" "${QUILLVEX_SYSROOT}/" at)
  if(NOT at EQUAL 0 OR NOT EXISTS "${QUILLVEX_ARM_LIBS}/lib/pkgconfig")
    message(FATAL_ERROR "QUILLVEX_ARM_LIBS is '${QUILLVEX_ARM_LIBS}', no prefix inside "
                        "${QUILLVEX_SYSROOT}: make it with scripts/handheld-libs.sh ${QUILLVEX_ARM_ARCH}")
  endif()
  set(arm_libs_pc "${QUILLVEX_ARM_LIBS}/lib/pkgconfig:")
  list(APPEND CMAKE_PREFIX_PATH ${QUILLVEX_ARM_LIBS})
endif()

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${processor})
set(CMAKE_C_COMPILER ${QUILLVEX_CROSS_PREFIX}gcc)
set(CMAKE_CXX_COMPILER ${QUILLVEX_CROSS_PREFIX}g++)
set(CMAKE_SYSROOT ${QUILLVEX_SYSROOT})

# A 32-bit program's readdir fails with EOVERFLOW under emulation on a 64-bit kernel unless
# its file offsets and inode numbers are 64 bits wide.
set(CMAKE_C_FLAGS_INIT "-D_FILE_OFFSET_BITS=64 ${QUILLVEX_ARM_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "-D_FILE_OFFSET_BITS=64 ${QUILLVEX_ARM_FLAGS}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${QUILLVEX_ARM_LINK_FLAGS}")

# Debian's roots keep libraries in multiarch folders; an SDK's root keeps them in usr/lib.
if(EXISTS "${QUILLVEX_SYSROOT}/usr/lib/${debian_triplet}")
  set(CMAKE_LIBRARY_ARCHITECTURE ${debian_triplet})
endif()
set(CMAKE_FIND_ROOT_PATH ${QUILLVEX_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads the root's .pc files (after the prefix's) and prefixes their paths with the root.
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${QUILLVEX_SYSROOT})
set(ENV{PKG_CONFIG_LIBDIR}
    "${arm_libs_pc}${QUILLVEX_SYSROOT}/usr/lib/${debian_triplet}/pkgconfig:${QUILLVEX_SYSROOT}/usr/lib/pkgconfig:${QUILLVEX_SYSROOT}/usr/share/pkgconfig")
unset(ENV{PKG_CONFIG_PATH})

# Build-time generators, test discovery and the tests themselves run through the emulator,
# which finds the ARM loader and libraries in the root.
find_program(QUILLVEX_EMULATOR_PROGRAM ${QUILLVEX_ARM_EMULATOR})
if(NOT QUILLVEX_EMULATOR_PROGRAM)
  message(FATAL_ERROR "No ${QUILLVEX_ARM_EMULATOR}: the build runs its asset generators through "
                      "it (Debian package qemu-user)")
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${QUILLVEX_EMULATOR_PROGRAM} -L ${QUILLVEX_SYSROOT})
