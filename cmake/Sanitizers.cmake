# Checked builds. Both options apply to every target configured after this
# file is included, so whatever tests exist run instrumented.

# AddressSanitizer (with leak checking) and UndefinedBehaviorSanitizer.
# Any report ends the process with an error, so a test that triggers one
# fails. float-cast-overflow is named apart because GCC leaves it out of
# "undefined", and a double that does not fit an integer is exactly what
# the rounding of entries must never convert.
option(KARGOMER_SANITIZE "Build everything with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

# libFuzzer targets under fuzz/; clang only. Implies the sanitizers.
option(KARGOMER_BUILD_FUZZERS "Build the libFuzzer targets (needs clang)" OFF)

if(KARGOMER_SANITIZE OR KARGOMER_BUILD_FUZZERS)
  set(kargomer_sanitizers -fsanitize=address,undefined,float-cast-overflow)
  add_compile_options(${kargomer_sanitizers} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(${kargomer_sanitizers})
endif()

if(KARGOMER_BUILD_FUZZERS)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "KARGOMER_BUILD_FUZZERS needs clang (libFuzzer); configure with the fuzz preset")
  endif()
  # Coverage feedback for the code under test; the fuzz targets themselves
  # link libFuzzer's main with -fsanitize=fuzzer.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
