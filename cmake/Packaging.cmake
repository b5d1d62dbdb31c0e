# Debian packages from CPack (cpack -G DEB in a release build): "vantrel" with the tools,
# their manual pages and shell completions, its dependencies found by dpkg-shlibdeps, and
# "vantrel-dev" with the headers, static libraries, CMake package and pkg-config files.
# Both are lintian --pedantic clean: stripped programs, manual pages compressed with
# gzip -9n, a machine-readable copyright file and a changelog in each package.

# The address in the packages' Maintainer field and changelog.
set(VANTREL_MAINTAINER "Vantrel for Linux developers <vantrel@vantrel-for-linux.org>"
    CACHE STRING "Maintainer of the Debian packages: Name <address>")
set(VANTREL_CHANGELOG_DATE "Fri, 25 Dec 2026 12:00:00 +0000"
    CACHE STRING "Date of the packages' changelog entry, as date -R prints it")

# Manual pages: the source pages (readable as they are with man ./docs/man/NAME.1) carry
# no version; the installed ones get the project's version on their title line and are
# compressed as Debian wants them.
file(GLOB vantrel_manual_pages ${PROJECT_SOURCE_DIR}/docs/man/*.[157])
set(vantrel_compressed_pages)
foreach(page ${vantrel_manual_pages})
  get_filename_component(page_name ${page} NAME)
  string(REGEX REPLACE ".*\\." "" section ${page_name})
  set(versioned ${PROJECT_BINARY_DIR}/man/${page_name})
  add_custom_command(
    OUTPUT ${versioned}.gz
    COMMAND ${CMAKE_COMMAND} -DPAGE=${page} -DOUT=${versioned} -DVERSION=${PROJECT_VERSION}
            -P ${CMAKE_CURRENT_LIST_DIR}/VersionManualPage.cmake
    COMMAND gzip -9nf ${versioned}
    DEPENDS ${page} ${CMAKE_CURRENT_LIST_DIR}/VersionManualPage.cmake
    COMMENT "Manual page ${page_name}"
    VERBATIM)
  list(APPEND vantrel_compressed_pages ${versioned}.gz)
  install(FILES ${versioned}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section}
          COMPONENT tools)
endforeach()
add_custom_target(manual_pages ALL DEPENDS ${vantrel_compressed_pages})

# Shell completions: one bash script, loaded under each tool's name, and one zsh function.
set(vantrel_completion_dir ${PROJECT_BINARY_DIR}/completions)
file(MAKE_DIRECTORY ${vantrel_completion_dir})
file(COPY ${PROJECT_SOURCE_DIR}/completions/vantrel.bash DESTINATION ${vantrel_completion_dir})
set(vantrel_bash_completions ${vantrel_completion_dir}/vantrel.bash)
foreach(tool ${vantrel_installed_tools})
  file(CREATE_LINK vantrel.bash ${vantrel_completion_dir}/${tool} SYMBOLIC)
  list(APPEND vantrel_bash_completions ${vantrel_completion_dir}/${tool})
endforeach()
install(FILES ${vantrel_bash_completions}
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions COMPONENT tools)
install(FILES ${PROJECT_SOURCE_DIR}/completions/_vantrel
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/zsh/site-functions COMPONENT tools)

# Copyright and changelog, in each package's documentation directory.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE vantrel_license)
string(REGEX REPLACE "^MIT License\n\n[^\n]*\n\n" "" vantrel_license "${vantrel_license}")
string(REGEX REPLACE "\n+$" "" vantrel_license "${vantrel_license}")
string(REGEX REPLACE "\n\n" "\n.\n" vantrel_license "${vantrel_license}")
string(REGEX REPLACE "\n" "\n " vantrel_license " ${vantrel_license}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian-copyright.in ${PROJECT_BINARY_DIR}/debian/copyright
               @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian-changelog.in ${PROJECT_BINARY_DIR}/debian/changelog
               @ONLY)
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/debian/changelog.gz
  COMMAND gzip -9nkf ${PROJECT_BINARY_DIR}/debian/changelog
  DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog
  VERBATIM)
add_custom_target(debian_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog.gz)
foreach(package_component tools dev)
  set(package vantrel)
  if(package_component STREQUAL "dev")
    set(package vantrel-dev)
  endif()
  install(FILES ${PROJECT_BINARY_DIR}/debian/copyright ${PROJECT_BINARY_DIR}/debian/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${package_component})
endforeach()

set(CPACK_PACKAGE_NAME vantrel)
set(CPACK_PACKAGE_VENDOR "Vantrel for Linux")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${VANTREL_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/StripPackageFiles.cmake)
# Tools with curses linked in are for ./run and local installs; a package built from them
# would carry a copy of the library, which Debian forbids. The script refuses it.
get_property(CPACK_VANTREL_EMBEDDED_CURSES GLOBAL PROPERTY VANTREL_TOOLS_EMBED_CURSES)
set(CPACK_COMPONENTS_ALL tools dev)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME vantrel)
set(CPACK_DEBIAN_TOOLS_DESCRIPTION
    "screen panel tools for text terminals
Tools for the panel files of a DOS-era screen-panel library: show text
files full screen (textpager), print a panel's layout (formprint), survey
and remap highlight types (hisurvey, hiremap), convert entry masks to
pictures (pictfix), index multiple files (libcat), list panel references
in sources (reflist), fill in a panel as a form (formfill), convert
panels to and from an editable text (paneltext) and pick lines from a
list (picklist). With manual pages and bash and zsh completions.")
set(CPACK_DEBIAN_DEV_PACKAGE_NAME vantrel-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "libncurses-dev")
set(CPACK_DEBIAN_DEV_DESCRIPTION
    "screen panel libraries for text terminals (development files)
Static libraries and headers of the screen-panel libraries: panel files,
the display run time, field values and entry, browse, help and message
windows. With a CMake package (find_package(Vantrel)) and pkg-config
files (vantrel, vantrel-curses).")
set(CPACK_COMPONENT_TOOLS_DISPLAY_NAME "Tools and manual pages")
set(CPACK_COMPONENT_DEV_DISPLAY_NAME "Development files")
include(CPack)
