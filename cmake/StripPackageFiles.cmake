# Run by CPack after the install into its staging directory: refuses tools with curses
# linked in, then does what Debian's dh_strip does beyond a plain strip. Programs lose the .comment and .note sections, static libraries
# their debugging information and .comment sections (archives written deterministically).
if(CPACK_VANTREL_EMBEDDED_CURSES)
  message(FATAL_ERROR "The tools of this build have curses linked in, which a Debian package "
                      "may not carry. Build the packages with the package preset: cmake --preset "
                      "package && cmake --build --preset package && cd build/package && cpack -G DEB")
endif()
file(GLOB_RECURSE programs LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*/usr/bin/*")
file(GLOB_RECURSE archives LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*.a")
foreach(program ${programs})
  execute_process(COMMAND strip --remove-section=.comment --remove-section=.note ${program}
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
# An archive is replaced only by a copy that strip handled without a word: strip cannot
# read link-time-optimisation objects, and would drop their code.
foreach(archive ${archives})
  set(copy ${archive}.stripped)
  file(COPY_FILE ${archive} ${copy})
  execute_process(COMMAND strip --strip-debug --remove-section=.comment
                          --enable-deterministic-archives ${copy}
                  RESULT_VARIABLE result ERROR_VARIABLE complaint)
  if(result EQUAL 0 AND complaint STREQUAL "")
    file(RENAME ${copy} ${archive})
  else()
    file(REMOVE ${copy})
  endif()
endforeach()
