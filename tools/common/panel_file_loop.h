// The loop the panel file utilities share: load each file of the list, hand the panel to
// the tool's work, release it, and report one line per file on standard error.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "panelfile/panel_loader.h"

namespace vantrel {

// The report lines go to a terminal a line at a time, elsewhere in large blocks.
inline void report_stream_setup() {
  static char buffer[1 << 16];
  std::setvbuf(stderr, buffer, isatty(STDERR_FILENO) ? _IOLBF : _IOFBF, sizeof buffer);
}

// For each name from files[1] on: writes "%s : ", loads the panel (full form, with its
// sequence numbers) and calls work(panel, sequence), which writes the rest of the line;
// then releases the panel. A file that cannot be loaded is reported as such, and so is a
// name too long for the panel's file name (cutting it would open another file).
template <typename Work>
void for_each_panel_file(char** files, Panel& panel, Work&& work) {
  std::uint16_t* sequence = nullptr;
  for (int i = 1; files[i] != nullptr; ++i) {
    const char* name = files[i];
    std::fprintf(stderr, "%s : ", name);
    if (std::strlen(name) >= sizeof panel.file_name) {
      std::fputs("unable to load screen details\n", stderr);
      continue;
    }
    panel.field_count = PANEL_MAX_FIELDS;
    std::strcpy(panel.file_name, name);
    if (panel_load(panel, FULL_FORM, &sequence) != LOAD_OK) {
      std::fputs("unable to load screen details\n", stderr);
      continue;
    }
    work(panel, sequence);
    panel_free(panel, &sequence);
  }
}

}  // namespace vantrel
