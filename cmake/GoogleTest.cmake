# GoogleTest for the project's suites. Natively it is Debian's libgtest-dev;
# a cross build compiles it from Debian's googletest sources, so nothing is
# downloaded. A cross-built suite runs as one test through the emulator,
# which saves starting Wine once for every case.
if(CMAKE_CROSSCOMPILING)
  set(KARGOMER_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources for the target")
  if(NOT TARGET gtest_main)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    add_subdirectory(${KARGOMER_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  endif()
  set(kargomer_gtest_main gtest_main)
  # A suite under Wine that hangs (on a message box that nothing closes,
  # say) fails after this many seconds instead of holding CI up: several
  # times the slowest, the first in a new prefix, which takes under a minute.
  set(KARGOMER_WINE_TEST_TIMEOUT 300)
else()
  find_package(GTest REQUIRED)
  include(GoogleTest)
  set(kargomer_gtest_main GTest::gtest_main)
endif()

# A suite's executable, linked with GoogleTest's main.
function(kargomer_gtest_executable target)
  add_executable(${target} ${ARGN})
  target_link_libraries(${target} PRIVATE ${kargomer_gtest_main})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  kargomer_warnings(${target})
  if(EMSCRIPTEN)
    # Under node a suite reads files where they lie, as a native one does,
    # and takes the memory it needs.
    target_link_options(${target} PRIVATE -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1)
  endif()
endfunction()

# A suite, registered with CTest.
function(kargomer_add_gtest target)
  kargomer_gtest_executable(${target} ${ARGN})
  if(CMAKE_CROSSCOMPILING)
    add_test(NAME ${target} COMMAND ${target})
    set_tests_properties(${target} PROPERTIES TIMEOUT ${KARGOMER_WINE_TEST_TIMEOUT})
  else()
    gtest_discover_tests(${target})
  endif()
endfunction()
