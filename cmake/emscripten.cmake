# Builds the web edition with Debian's emscripten: WebAssembly and the
# JavaScript that loads it. Programs, the suites among them, run under node.

# Node 18 and later have fetch, which the loader of emscripten 3.1.6 then
# takes for the way to read the module's file; without it the loader reads
# the file. Set before the platform file, which would name node alone.
find_program(KARGOMER_NODE NAMES node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${KARGOMER_NODE} --no-experimental-fetch)

include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# A failing entry is reported by a C++ exception; without them the first
# one would abort the module. Every first visit fetches the module, so it is
# made for size, across the libraries too (link-time optimisation): 1.2 KB
# less gzipped than -O3. Set as the cache entry: CMake would put its own -O3
# after a _INIT value.
set(CMAKE_CXX_FLAGS_INIT "-fexceptions -flto")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions -flto")
set(CMAKE_CXX_FLAGS_RELEASE "-Oz -DNDEBUG" CACHE STRING "Flags of the web edition's release build")

# emscripten's JavaScript optimizer runs under node at link time and needs
# the acorn parser that Debian keeps in /usr/share/nodejs; NodeSource's node
# does not look there by itself.
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
