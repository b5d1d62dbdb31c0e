# The libraries a program can link, lowest last (the link order), by the name after
# vantrel_ / vantrel::. Each that is built gets its vantrel:: alias, as the installed
# package names it, so that a parent project links the same names either way. The public
# interface is vantrel::panels (panels, multiple files, errors) and vantrel::screens (the
# terminal session, forms, pick lists, pagers); vantrel::vantrel brings both.
set(vantrel_library_names screens panels startup components fieldvalue runtime panelfile
                          terminal_curses platform)
set(vantrel_built_libraries)
foreach(name ${vantrel_library_names})
  if(TARGET vantrel_${name})
    add_library(vantrel::${name} ALIAS vantrel_${name})
    set_target_properties(vantrel_${name} PROPERTIES EXPORT_NAME ${name})
    list(APPEND vantrel_built_libraries vantrel_${name})
  endif()
endforeach()
# The scripted terminal is for the project's own tests: not installed.
if(TARGET vantrel_terminal_scripted)
  add_library(vantrel::terminal_scripted ALIAS vantrel_terminal_scripted)
endif()

add_library(vantrel_umbrella INTERFACE)
set_target_properties(vantrel_umbrella PROPERTIES EXPORT_NAME vantrel)
target_link_libraries(vantrel_umbrella INTERFACE vantrel_panels)
if(TARGET vantrel_screens)
  target_link_libraries(vantrel_umbrella INTERFACE vantrel_screens)
endif()
add_library(vantrel::vantrel ALIAS vantrel_umbrella)

foreach(target ${vantrel_built_libraries})
  # Shared builds: a SONAME of the major version, the full version on the file.
  # Each finds the others beside it, wherever the prefix.
  set_target_properties(${target} PROPERTIES VERSION ${PROJECT_VERSION}
                                             SOVERSION ${PROJECT_VERSION_MAJOR}
                                             INSTALL_RPATH "$ORIGIN")
  # The installed libraries hold real object code, linkable by any compiler: no
  # link-time optimisation for them, whatever the tools use.
  set_target_properties(${target} PROPERTIES INTERPROCEDURAL_OPTIMIZATION OFF)
endforeach()
