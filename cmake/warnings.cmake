# Our own code builds warning-free with these; third-party code never sees them.
# The GCC builds (native, native-release, windows) treat warnings as errors;
# the clang fuzz build only reports them, so that a warning only clang knows
# cannot stop a fuzzing run.
option(TOVRIN_WERROR "Treat warnings in our own code as errors" ON)
set(TOVRIN_WARNINGS -Wall -Wextra -Wpedantic -Wconversion -Wshadow)
if(TOVRIN_WERROR)
  list(APPEND TOVRIN_WARNINGS -Werror)
endif()

function(tovrin_warnings target)
  target_compile_options(${target} PRIVATE ${TOVRIN_WARNINGS})
endfunction()
