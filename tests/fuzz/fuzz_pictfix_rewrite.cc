// Loads any bytes as a panel the way pictfix does (locked for the rewrite), converts its
// masks and writes it through the safe writer, then loads the result: the earlier file is
// the backup byte for byte, no mask field is left, every converted field has its picture,
// and nothing is left allocated, open, locked or behind in the directory.
#include <dirent.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_scratch.h"
#include "panelfile/panel_loader.h"
#include "panelfile/panel_writer.h"
#include "panelfile/record_io.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "tools/pictfix/mask_conversion.h"

namespace {

using vantrel::fuzzing::fuzz_directory;
using vantrel::fuzzing::read_all;

using namespace vantrel;

int directory_entries() {
  int count = 0;
  if (DIR* dir = opendir(fuzz_directory().c_str())) {
    while (struct dirent* entry = readdir(dir))
      count += entry->d_name[0] != '.' || entry->d_name[1] > '.';
    closedir(dir);
  }
  return count;
}

bool load(Panel& panel, std::uint16_t** sequence, const std::string& name, int options) {
  panel.field_count = PANEL_MAX_FIELDS;
  std::snprintf(panel.file_name, sizeof panel.file_name, "%s", name.c_str());
  return panel_load(panel, FULL_FORM | options, sequence) == LOAD_OK;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string name = fuzz_directory() + "/Fuzz.Form.pnl";
  const std::string backup = fuzz_directory() + "/Fuzz.Form.pnb";
  std::remove(backup.c_str());
  if (!vantrel::fuzzing::write_all(name, data, size)) return 0;
  const std::string input(reinterpret_cast<const char*>(data), size);

  static Panel panel;
  std::uint16_t* sequence = nullptr;
  const long live = mem_live_blocks();
  if (load(panel, &sequence, name, LOCK_FOR_REWRITE)) {
    const int converted = convert_masks(panel);
    int result = 0;
    if (converted > 0) result = panel_rewrite(panel, ORDER_STORED, &sequence);
    panel_free(panel, &sequence);
    if (converted > 0 && result == REWRITE_BACKUP_KEPT) {
      if (read_all(backup) != input) std::abort();
      if (!load(panel, &sequence, name, 0)) std::abort();
      int pictures = 0;
      for (int i = 1; i <= panel.field_count; ++i) {
        const PanelField& f = *panel.fields[i];
        if (f.flags & MASK) std::abort();
        if (f.xa != nullptr && f.xa->items[XA_PICTURE] != nullptr) ++pictures;
      }
      if (pictures < converted) std::abort();
      panel_free(panel, &sequence);
    } else if (converted > 0 && result != REWRITE_TOO_LARGE && result != REWRITE_WRITE_FAILED) {
      std::abort();
    }
    // Unless written, the file is as it was.
    if ((converted <= 0 || result < 0) && read_all(name) != input) std::abort();
  }
  if (mem_live_blocks() != live || file_open_handles() != 0) std::abort();
  if (panel_file_state().lock != -1) std::abort();
  if (directory_entries() > 2) std::abort();  // the panel and its backup, nothing else
  return 0;
}
