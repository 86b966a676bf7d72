# The project's facts, from project() and the constants of CMakeLists.txt,
# written into the build tree as kargomer-facts.sh for the scripts to
# source: they read them there instead of out of the CMake files.
set(facts "# Written by CMake from CMakeLists.txt; sourced by the project's scripts.\n")
function(kargomer_add_fact name value)
  # In single quotes the shell takes every character as it is but the
  # quote itself, which is closed, escaped and opened again.
  string(REPLACE "'" "'\\''" value "${value}")
  set(facts "${facts}${name}='${value}'\n" PARENT_SCOPE)
endfunction()
kargomer_add_fact(KARGOMER_VERSION "${PROJECT_VERSION}")
kargomer_add_fact(KARGOMER_RELEASE_DATE "${KARGOMER_RELEASE_DATE}")
kargomer_add_fact(KARGOMER_RELEASE_TIME "${KARGOMER_RELEASE_TIME}")
kargomer_add_fact(KARGOMER_RELEASE_EPOCH "${KARGOMER_RELEASE_EPOCH}")
kargomer_add_fact(KARGOMER_APP_ID "${KARGOMER_APP_ID}")
kargomer_add_fact(KARGOMER_PUBLISHER "${KARGOMER_PUBLISHER}")
kargomer_add_fact(KARGOMER_HOMEPAGE "${KARGOMER_HOMEPAGE}")
kargomer_add_fact(KARGOMER_WINDOWS_BASELINE "${KARGOMER_WINDOWS_BASELINE}")
# One pass of substitution, so nothing in a value is taken for a variable;
# the file is written only when it changes.
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/kargomer-facts.sh CONTENT "@facts@" @ONLY)
