# Cross build for 64-bit Windows with Debian's MinGW-w64 (packages
# g++-mingw-w64-x86-64-posix, binutils-mingw-w64-x86-64, mingw-w64-x86-64-dev).
# scripts/build-windows.sh configures build-win/ with it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(LORVANE_MINGW_TRIPLE x86_64-w64-mingw32)
# The POSIX thread model: only with it does this GCC's std::thread exist.
set(CMAKE_C_COMPILER ${LORVANE_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${LORVANE_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${LORVANE_MINGW_TRIPLE}-windres)
set(CMAKE_DLLTOOL ${LORVANE_MINGW_TRIPLE}-dlltool)

# Libraries and headers only from the cross toolchain's own tree; programs
# (glslc) from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${LORVANE_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C and C++ runtimes and winpthreads linked in: the programs need no DLL
# but Windows' own and the Vulkan loader that comes with the GPU driver.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Where Wine is installed, the cross-built tests run under it.
find_program(LORVANE_WINE NAMES wine wine64)
if(LORVANE_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${LORVANE_WINE})
endif()
