// The loop the panel file utilities share: load each file of the list, hand the panel to
// the tool's work, release it, and report one line per file on standard error.
#pragma once

#include <cstdint>
#include <cstdio>

#include "panelfile/panel_loader.h"

namespace vantrel {

// Each report line reaches standard error as soon as its file is done, so that the log of
// a run that is stopped says what was done up to then.
inline void report_stream_setup() {
  static char buffer[1 << 12];
  std::setvbuf(stderr, buffer, _IOLBF, sizeof buffer);
}

// For each name from files[1] on: writes "%s : ", loads the panel (full form, with its
// sequence numbers, and the given further load options) and calls work(panel, sequence),
// which writes the rest of the line and returns false when the file could not be
// converted or rewritten; then releases the panel. A file that cannot be loaded is
// reported as such. Returns the number of files that failed.
template <typename Work>
int for_each_panel_file(char** files, Panel& panel, Work&& work, int options = 0) {
  std::uint16_t* sequence = nullptr;
  int failed = 0;
  for (int i = 1; files[i] != nullptr; ++i) {
    const char* name = files[i];
    std::fprintf(stderr, "%s : ", name);
    if (std::snprintf(panel.file_name, sizeof panel.file_name, "%s", name) >=
        static_cast<int>(sizeof panel.file_name)) {
      // Longer than any path the system accepts: cutting it would open another file.
      std::fputs("unable to load screen details\n", stderr);
      ++failed;
      continue;
    }
    panel.field_count = PANEL_MAX_FIELDS;
    if (panel_load(panel, FULL_FORM | options, &sequence) != LOAD_OK) {
      std::fputs("unable to load screen details\n", stderr);
      ++failed;
      continue;
    }
    if (!work(panel, sequence)) ++failed;
    panel_free(panel, &sequence);
  }
  return failed;
}

}  // namespace vantrel
