# Our own code builds warning-free with these; third-party code never sees them.
set(TOVRIN_WARNINGS -Wall -Wextra -Wpedantic -Wconversion -Wshadow -Werror)

function(tovrin_warnings target)
  target_compile_options(${target} PRIVATE ${TOVRIN_WARNINGS})
endfunction()
