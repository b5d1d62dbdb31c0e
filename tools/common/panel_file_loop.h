// The loop the panel file utilities share: load each file of the list, hand the panel to
// the tool's work, release it, and report one line per file on standard error.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "panelfile/panel_loader.h"
#include "panelfile/record_io.h"

namespace vantrel {

// Each report line reaches standard error as soon as its file is done, so that the log of
// a run that is stopped says what was done up to then.
inline void report_stream_setup() {
  static char buffer[1 << 12];
  std::setvbuf(stderr, buffer, _IOLBF, sizeof buffer);
}

// For each name from files[1] on: loads the panel (full form, with its sequence numbers,
// and the given further load options) and calls work(panel, sequence, report), which
// appends the rest of the file's report line and returns false when the file could not be
// converted or rewritten; then releases the panel. A file that cannot be loaded is
// reported as such. Each line, "%s : " and the report, is written when its file is done.
// Returns the number of files that failed.
//
// With LOCK_FOR_REWRITE the rewrites are batched: the files of a batch are written and
// synced together, then put in place, so that durable rewrites cost one sync per batch.
// A file's line then waits for its batch (and for the lines before it); a rewrite that
// fails at that point is reported "unable to rewrite screen details".
template <typename Work>
int for_each_panel_file(char** files, Panel& panel, Work&& work, int options = 0) {
  struct Line {
    std::string text;
    int staged;  // the batch's number of the file's rewrite, or -1
  };
  const bool batched = (options & LOCK_FOR_REWRITE) != 0;
  std::vector<Line> lines;
  int failed = 0;
  auto write_done_lines = [&] {
    std::size_t done = 0;
    for (; done < lines.size(); ++done) {
      Line& line = lines[done];
      if (line.staged >= 0) {
        const int result = panel_file_staged_result(line.staged);
        if (result == 1) break;
        if (result < 0) {
          line.text.erase(line.text.rfind(" : ") + 3);
          line.text += "unable to rewrite screen details\n";
          ++failed;
        }
      }
      std::fputs(line.text.c_str(), stderr);
    }
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(done));
  };
  std::vector<std::string> directories;  // where this run looked for stale temporary files
  auto remove_stale_once = [&](const char* path) {
    const char* slash = std::strrchr(path, '/');
    std::string directory = slash == nullptr ? std::string() : std::string(path, slash);
    for (const std::string& seen : directories) {
      if (seen == directory) return;
    }
    directories.push_back(directory);
    panel_file_remove_stale(path);
  };
  if (batched) panel_file_batch(true);
  std::uint16_t* sequence = nullptr;
  for (int i = 1; files[i] != nullptr; ++i) {
    const char* name = files[i];
    Line line{std::string(name) + " : ", -1};
    if (std::snprintf(panel.file_name, sizeof panel.file_name, "%s", name) >=
        static_cast<int>(sizeof panel.file_name)) {
      // Longer than any path the system accepts: cutting it would open another file.
      line.text += "unable to load screen details\n";
      ++failed;
    } else {
      panel.field_count = PANEL_MAX_FIELDS;
      const int staged = panel_file_staged();
      if (panel_load(panel, FULL_FORM | options, &sequence) != LOAD_OK) {
        line.text += "unable to load screen details\n";
        ++failed;
      } else {
        if (batched) remove_stale_once(panel.found_name);
        if (!work(panel, sequence, line.text)) ++failed;
        panel_free(panel, &sequence);
        if (panel_file_staged() > staged) line.staged = staged;
      }
    }
    lines.push_back(std::move(line));
    const bool full = batched && panel_file_batch_full();
    if (full) panel_file_complete();
    write_done_lines();
    if (full && lines.empty()) panel_file_batch_reset();
  }
  if (batched) panel_file_complete();
  write_done_lines();
  if (batched) panel_file_batch(false);
  return failed;
}

}  // namespace vantrel
