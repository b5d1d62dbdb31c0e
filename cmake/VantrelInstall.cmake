# Installation: the tools and their manual pages (component "tools"), and for developers
# the libraries, the public headers under include/vantrel/, a CMake package with vantrel::
# targets and pkg-config files (component "dev").

# Debian's multiarch library directory (lib/x86_64-linux-gnu) whatever the prefix, as the
# packages install under /usr: GNUInstallDirs itself picks it only for the prefix /usr.
if(NOT DEFINED CMAKE_INSTALL_LIBDIR AND CMAKE_LIBRARY_ARCHITECTURE AND EXISTS /etc/debian_version)
  set(CMAKE_INSTALL_LIBDIR lib/${CMAKE_LIBRARY_ARCHITECTURE}
      CACHE PATH "Object code libraries (LIBDIR)")
endif()
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(VANTREL_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Vantrel)

install(TARGETS ${vantrel_built_libraries} vantrel_umbrella
  EXPORT VantrelTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev NAMELINK_COMPONENT dev
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT dev
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

# Only the public headers: #include <vantrel/...> with -I<prefix>/include.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/vantrel/
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/vantrel
  COMPONENT dev
  FILES_MATCHING PATTERN "*.h")
install(FILES ${PROJECT_BINARY_DIR}/include/vantrel/version.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/vantrel
  COMPONENT dev)

install(EXPORT VantrelTargets
  NAMESPACE vantrel::
  DESTINATION ${VANTREL_CMAKE_DIR}
  COMPONENT dev)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/VantrelConfig.cmake.in
  ${PROJECT_BINARY_DIR}/VantrelConfig.cmake
  INSTALL_DESTINATION ${VANTREL_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/VantrelConfigVersion.cmake
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/VantrelConfig.cmake
              ${PROJECT_BINARY_DIR}/VantrelConfigVersion.cmake
  DESTINATION ${VANTREL_CMAKE_DIR}
  COMPONENT dev)

# pkg-config: the prefix is found from the file's own place, so that any install prefix
# (cmake --install --prefix) gives a working file.
set(vantrel_pc_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH vantrel_pc_to_prefix /${vantrel_pc_dir} /)
string(REGEX REPLACE "/$" "" vantrel_pc_to_prefix "${vantrel_pc_to_prefix}")
set(vantrel_pc_libs)
foreach(target ${vantrel_built_libraries})
  if(NOT target MATCHES "terminal_|screens")
    string(APPEND vantrel_pc_libs " -l${target}")
  endif()
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/vantrel.pc.in ${PROJECT_BINARY_DIR}/vantrel.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/vantrel.pc DESTINATION ${vantrel_pc_dir} COMPONENT dev)
if(TARGET vantrel_terminal_curses)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/vantrel-curses.pc.in
    ${PROJECT_BINARY_DIR}/vantrel-curses.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/vantrel-curses.pc DESTINATION ${vantrel_pc_dir}
    COMPONENT dev)
endif()

# The tools: every executable named after its directory under tools/ (their manual pages
# and completions: Packaging.cmake).
file(GLOB vantrel_tool_dirs LIST_DIRECTORIES true RELATIVE ${PROJECT_SOURCE_DIR}/tools
     ${PROJECT_SOURCE_DIR}/tools/*)
set(vantrel_installed_tools)
foreach(tool ${vantrel_tool_dirs})
  if(TARGET ${tool})
    get_target_property(type ${tool} TYPE)
    if(type STREQUAL "EXECUTABLE")
      install(TARGETS ${tool} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tools)
      list(APPEND vantrel_installed_tools ${tool})
    endif()
  endif()
endforeach()
