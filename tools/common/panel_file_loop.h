// The loop the panel file utilities share: load each file of the list, hand the panel to
// the tool's work, release it, and report one line per file on standard error.
#pragma once

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "panelfile/panel_file_batch.h"
#include "panelfile/panel_loader.h"
#include "panelfile/record_io.h"
#include "panelfile/stale_temporaries.h"
#include "platform/safe_replace.h"

namespace vantrel {

// Each report line reaches standard error as soon as its file is done, so that the log of
// a run that is stopped says what was done up to then.
inline void report_stream_setup() {
  static char buffer[1 << 12];
  std::setvbuf(stderr, buffer, _IOLBF, sizeof buffer);
}

// The report of a failed rewrite: the line, then the cause (errno) on a line of its own.
inline void append_rewrite_failure(std::string& report, int error) {
  report += "unable to rewrite screen details\n";
  if (error != 0) {
    report += "    (";
    report += replace_error_text(error);
    report += ")\n";
  }
}

// The report lines of a batched run wait for their files' rewrites to be put in place.
class PanelReportLines {
 public:
  // A file's line: its text, and the batch's number of the file's rewrite, or -1.
  void add(std::string text, int staged) { lines_.push_back({std::move(text), staged}); }

  // Writes the lines whose rewrites are settled, in order, up to the first one still
  // waiting; a failed rewrite's line says so. The number of such failures.
  int write_done() {
    int failed = 0;
    std::size_t done = 0;
    for (; done < lines_.size(); ++done) {
      Line& line = lines_[done];
      if (line.staged >= 0) {
        const int result = panel_file_staged_result(line.staged);
        if (result == 1) break;
        if (result < 0) {
          line.text.erase(line.text.rfind(" : ") + 3);
          append_rewrite_failure(line.text, panel_file_staged_error(line.staged));
          ++failed;
        }
      }
      std::fputs(line.text.c_str(), stderr);
    }
    lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(done));
    return failed;
  }

  bool empty() const { return lines_.empty(); }

 private:
  struct Line {
    std::string text;
    int staged;
  };
  std::vector<Line> lines_;
};

// The stale temporary files of each directory are looked for once a run.
class StaleSweep {
 public:
  void once(const char* path) {
    // A linked panel's temporary files are beside the file the link leads to, which
    // panel_file_remove_stale finds (and looks at once).
    struct stat st;
    if (::lstat(path, &st) != 0 || !S_ISLNK(st.st_mode)) {
      const char* slash = std::strrchr(path, '/');
      std::string directory = slash == nullptr ? std::string() : std::string(path, slash);
      for (const std::string& seen : directories_) {
        if (seen == directory) return;
      }
      directories_.push_back(directory);
    }
    panel_file_remove_stale(path);
  }

 private:
  std::vector<std::string> directories_;
};

// The files worked on (device and inode), as loaded and as rewritten, with the name they
// were done by.
class FilesDone {
 public:
  const std::string* done_as(const FileVersion& file) const {
    auto found = done_.find(key(file));
    return found == done_.end() ? nullptr : &found->second;
  }
  void add(const FileVersion& file, const char* name) { done_.emplace(key(file), name); }

 private:
  using Key = std::pair<unsigned long long, unsigned long long>;
  static Key key(const FileVersion& file) { return std::make_pair(file.device, file.inode); }
  std::map<Key, std::string> done_;
};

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
// fails at that point is reported "unable to rewrite screen details". Each file (device
// and inode) is then worked on once, at its first name: a later name of it (a link, another
// spelling, a second pattern) is reported as such, so that nothing is converted twice and
// the backup stays the file as it was before the run.
template <typename Work>
int for_each_panel_file(char** files, Panel& panel, Work&& work, int options = 0) {
  const bool batched = (options & LOCK_FOR_REWRITE) != 0;
  PanelReportLines lines;
  StaleSweep sweep;
  FilesDone done;
  int failed = 0;
  if (batched) panel_file_batch(true);
  std::uint16_t* sequence = nullptr;
  for (int i = 1; files[i] != nullptr; ++i) {
    const char* name = files[i];
    std::string text = std::string(name) + " : ";
    int line_staged = -1;
    if (std::snprintf(panel.file_name, sizeof panel.file_name, "%s", name) >=
        static_cast<int>(sizeof panel.file_name)) {
      // Longer than any path the system accepts: cutting it would open another file.
      text += "unable to load screen details\n";
      ++failed;
    } else {
      panel.field_count = PANEL_MAX_FIELDS;
      const int staged = panel_file_staged();
      if (panel_load(panel, FULL_FORM | options, &sequence) != LOAD_OK) {
        text += "unable to load screen details\n";
        ++failed;
      } else if (const std::string* first =
                     batched ? done.done_as(panel_file_state().locked_version) : nullptr) {
        text += "the same file as " + *first + ", not done twice\n";
        panel_free(panel, &sequence);
      } else {
        if (batched) {
          sweep.once(panel.found_name);
          done.add(panel_file_state().locked_version, name);
          panel_file_state().has_written = false;
        }
        if (!work(panel, sequence, text)) ++failed;
        if (batched && panel_file_state().has_written)
          done.add(panel_file_state().written_version, name);
        panel_free(panel, &sequence);
        if (panel_file_staged() > staged) line_staged = staged;
      }
    }
    lines.add(std::move(text), line_staged);
    const bool full = batched && panel_file_batch_full();
    if (full) panel_file_complete();
    failed += lines.write_done();
    if (full && lines.empty()) panel_file_batch_reset();
  }
  if (batched) panel_file_complete();
  failed += lines.write_done();
  if (batched) panel_file_batch(false);
  return failed;
}

}  // namespace vantrel
