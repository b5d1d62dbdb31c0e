# The libraries a program can link, lowest last (the link order), by the name after
# vantrel_ / vantrel::. Each that is built gets its vantrel:: alias, as the installed
# package names it, so that a parent project links the same names either way.
set(vantrel_library_names startup components fieldvalue runtime panelfile terminal_curses
                          terminal_scripted platform)
set(vantrel_built_libraries)
foreach(name ${vantrel_library_names})
  if(TARGET vantrel_${name})
    add_library(vantrel::${name} ALIAS vantrel_${name})
    set_target_properties(vantrel_${name} PROPERTIES EXPORT_NAME ${name})
    list(APPEND vantrel_built_libraries vantrel_${name})
  endif()
endforeach()
