# Warnings for the project's own targets. CI turns them into errors with
# CMAKE_COMPILE_WARNING_AS_ERROR.
function(kargomer_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
endfunction()
