# The Windows module as it is released: the same bytes from the same sources
# wherever and whenever it is built, no symbol table, and its debug
# information in a file of its own beside it (Tovrin.dll.debug), which the
# DLL names in its debug link for whoever analyses a crash.
#
# The only time in the image is the file header's time stamp: the linker
# writes none (the export directory's stays 0), and every binutils step after
# it writes SOURCE_DATE_EPOCH, which they read for it, into the DLL's header
# and the debug file's (whose CRC the debug link carries). That is the
# environment's SOURCE_DATE_EPOCH when set, else the date of the commit the
# sources are at; build/<preset>/SOURCE_DATE_EPOCH keeps it for the zip's
# entry times (scripts/package.sh).

function(tovrin_source_date_epoch out)
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(epoch "$ENV{SOURCE_DATE_EPOCH}")
  else()
    execute_process(COMMAND git log -1 --format=%ct
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE failed ERROR_QUIET)
    if(failed OR NOT epoch MATCHES "^[0-9]+$")
      # Sources without their history: 1980-01-01, the earliest time a zip
      # entry can carry.
      set(epoch 315532800)
    endif()
  endif()
  set(${out} ${epoch} PARENT_SCOPE)
endfunction()

# Debug information for our own code, with the same fixed folder names in
# every build: the sources under /tovrin, the build folder /tovrin/build
# (the later map wins where both match). A debugger finds the sources of a
# clone with a path substitution: gdb's set substitute-path /tovrin CLONE.
# GCC's -g leaves the generated code as it is.
function(tovrin_release_compile_options)
  add_compile_options(-g
    -ffile-prefix-map=${PROJECT_SOURCE_DIR}=/tovrin
    -ffile-prefix-map=${CMAKE_BINARY_DIR}=/tovrin/build)
endfunction()

function(tovrin_release_image target)
  tovrin_source_date_epoch(epoch)
  set(epoch_file ${CMAKE_BINARY_DIR}/SOURCE_DATE_EPOCH)
  file(CONFIGURE OUTPUT ${epoch_file} CONTENT "${epoch}\n")
  # A new commit date links the image again, so that its stamp follows.
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${epoch_file})
  target_link_options(${target} PRIVATE -Wl,--no-insert-timestamp)

  set(image $<TARGET_FILE:${target}>)
  set(debug_file $<TARGET_FILE:${target}>.debug)
  set(with_epoch ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${epoch})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${with_epoch} ${CMAKE_OBJCOPY} --only-keep-debug ${image} ${debug_file}
    COMMAND ${with_epoch} ${CMAKE_STRIP} --strip-all ${image}
    COMMAND ${with_epoch} ${CMAKE_OBJCOPY} --add-gnu-debuglink=${debug_file} ${image}
    WORKING_DIRECTORY $<TARGET_FILE_DIR:${target}>
    COMMENT "Stripping ${target}: debug information to its .debug file"
    VERBATIM)
endfunction()
