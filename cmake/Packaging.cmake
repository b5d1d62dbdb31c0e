# Debian packages from CPack (cpack -G DEB in a release build): "vantrel" with the tools
# and their manual pages, its dependencies found by dpkg-shlibdeps, and "vantrel-dev" with
# the headers, static libraries, CMake package and pkg-config files.
set(CPACK_PACKAGE_NAME vantrel)
set(CPACK_PACKAGE_VENDOR "Vantrel for Linux")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Vantrel for Linux maintainers <vantrel@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_COMPONENTS_ALL tools dev)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME vantrel)
list(JOIN vantrel_installed_tools ", " vantrel_tool_list)
set(CPACK_DEBIAN_TOOLS_DESCRIPTION
    "Screen panel tools for text terminals\nThe tools ${vantrel_tool_list}, with their manual pages.")
set(CPACK_DEBIAN_DEV_PACKAGE_NAME vantrel-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "libncurses-dev")
set(CPACK_DEBIAN_DEV_DESCRIPTION
    "Screen panel libraries for text terminals (development files)\nStatic libraries, headers, a CMake package (find_package(Vantrel)) and pkg-config files (vantrel, vantrel-curses) of the screen panel libraries.")
set(CPACK_COMPONENT_TOOLS_DISPLAY_NAME "Tools and manual pages")
set(CPACK_COMPONENT_DEV_DISPLAY_NAME "Development files")
include(CPack)
