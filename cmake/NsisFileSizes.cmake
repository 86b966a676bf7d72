# cmake -P NsisFileSizes.cmake OUTPUT NAME=FILE...
# Run at build time, once the files are made: writes into OUTPUT an NSIS
# header that defines each NAME as the size of its FILE in KB, rounded up,
# as NSIS counts a file of a section.
set(output "${CMAKE_ARGV3}")
set(header "; Written at build time by cmake/NsisFileSizes.cmake.\n")
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE 4 ${last})
  if(NOT CMAKE_ARGV${i} MATCHES "^([A-Z0-9_]+)=(.+)$")
    message(FATAL_ERROR "Not NAME=FILE: ${CMAKE_ARGV${i}}")
  endif()
  file(SIZE "${CMAKE_MATCH_2}" bytes)
  math(EXPR kb "(${bytes} + 1023) / 1024")
  string(APPEND header "!define ${CMAKE_MATCH_1} ${kb}\n")
endforeach()
file(WRITE "${output}" "${header}")
