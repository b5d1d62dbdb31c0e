// Loads any bytes as a panel, rewrites it into a temporary directory and loads it again:
// the second load gives the same records (the writer may reorder fields within a level),
// and rewriting that again gives the same file. Nothing is left allocated or open.
#include <unistd.h>

#include <algorithm>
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
#include "platform/files.h"
#include "platform/memory.h"

namespace {

using vantrel::fuzzing::fuzz_directory;
using vantrel::fuzzing::read_all;

using namespace vantrel;

// Every member of each field, with its sequence number, data and XA items, as one text.
std::vector<std::string> describe(const Panel& p, const std::uint16_t* sequence) {
  std::vector<std::string> fields;
  for (int i = 1; i <= p.field_count; ++i) {
    const PanelField& f = *p.fields[i];
    std::string d(reinterpret_cast<const char*>(&f), offsetof(PanelField, data));
    d += '|' + std::string(f.data, field_data_size(f));
    d += '|' + std::to_string(f.entry_type) + ',' + std::to_string(f.check_type);
    d += '|' + std::to_string(sequence[i]) + '|';
    d.append(reinterpret_cast<const char*>(f.extension), sizeof f.extension);
    if (f.xa != nullptr) {
      d += '|' + std::to_string(f.xa->presence);
      for (int k = 0; k < xa::ITEM_COUNT; ++k)
        d += '|' + (f.xa->items[k] ? std::to_string(k) + '=' + f.xa->items[k] : std::string());
    }
    fields.push_back(d);
  }
  return fields;
}

bool load(Panel& panel, std::uint16_t** sequence, const std::string& name) {
  panel.field_count = PANEL_MAX_FIELDS;
  std::snprintf(panel.file_name, sizeof panel.file_name, "%s", name.c_str());
  return panel_load(panel, FULL_FORM, sequence) == LOAD_OK;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string name = fuzz_directory() + "/FUZZ";
  const std::string path = name + ".PNL";
  std::remove((name + ".PNB").c_str());
  if (!vantrel::fuzzing::write_all(path, data, size)) return 0;

  static Panel panel;
  std::uint16_t* sequence = nullptr;
  const long live = mem_live_blocks();
  if (load(panel, &sequence, name)) {
    std::vector<std::string> before = describe(panel, sequence);
    const std::string title = panel.title;
    const int result = panel_rewrite(panel, ORDER_STORED, &sequence);
    panel_free(panel, &sequence);
    if (result == REWRITE_BACKUP_KEPT) {
      if (read_all(name + ".PNB") != std::string(reinterpret_cast<const char*>(data), size))
        std::abort();
      if (!load(panel, &sequence, name)) std::abort();
      std::vector<std::string> after = describe(panel, sequence);
      if (title != panel.title) std::abort();
      const std::string written = read_all(path);
      // Grouped once, the order stays: a second rewrite gives the same bytes.
      if (panel_rewrite(panel, ORDER_STORED, &sequence) != REWRITE_BACKUP_KEPT) std::abort();
      if (read_all(path) != written) std::abort();
      panel_free(panel, &sequence);
      std::sort(before.begin(), before.end());
      std::sort(after.begin(), after.end());
      if (before != after) std::abort();
    } else if (result != REWRITE_TOO_LARGE) {
      std::abort();
    }
  }
  if (mem_live_blocks() != live || file_open_handles() != 0) std::abort();
  return 0;
}
