# Cross-builds for Windows with Debian's mingw-w64 (the POSIX thread model,
# which std::thread and friends need). KARGOMER_MINGW_TARGET names the
# target: x86_64-w64-mingw32 (64-bit, the default) or i686-w64-mingw32
# (32-bit).
set(KARGOMER_MINGW_TARGET x86_64-w64-mingw32 CACHE STRING "The mingw-w64 target: x86_64-w64-mingw32 or i686-w64-mingw32")
# CMake reads this file again for its test projects, which see only the
# variables named here.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KARGOMER_MINGW_TARGET)

set(CMAKE_SYSTEM_NAME Windows)
string(REGEX REPLACE "-.*" "" CMAKE_SYSTEM_PROCESSOR ${KARGOMER_MINGW_TARGET})

set(mingw_prefix ${KARGOMER_MINGW_TARGET})
set(CMAKE_C_COMPILER ${mingw_prefix}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_prefix}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_prefix}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${mingw_prefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every program runs alone: the compiler's own runtime (libstdc++, libgcc,
# winpthread) is linked in, so only Windows' DLLs are imported.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# The program's numbers are IEEE-754 doubles on every processor. 32-bit x86
# would compute them in the x87 unit's 80 bits, which round and overflow
# elsewhere; SSE2, which every Windows from 8 on requires of the processor,
# computes them as x64 does.
if(KARGOMER_MINGW_TARGET MATCHES "^i686-")
  set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
  set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
endif()
