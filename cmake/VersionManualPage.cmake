# Writes a manual page with the project's version added to the source of its title line:
#   cmake -DPAGE=docs/man/NAME.1 -DOUT=build/man/NAME.1 -DVERSION=X.Y.Z -P VersionManualPage.cmake
file(READ ${PAGE} text)
string(REGEX REPLACE "(\n|^)(\\.TH [^\n]*)\"Vantrel for Linux\"" "\\1\\2\"Vantrel for Linux ${VERSION}\""
       versioned "${text}")
if(versioned STREQUAL text)
  message(FATAL_ERROR "${PAGE}: no \"Vantrel for Linux\" on its .TH line")
endif()
file(WRITE ${OUT} "${versioned}")
