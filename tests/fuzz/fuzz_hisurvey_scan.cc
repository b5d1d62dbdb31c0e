// Loads any bytes as a panel and runs hisurvey's survey over it: the scan of its pairs and
// BD attributes, the new types, the table in frequency order. No crash, no read outside the
// panel, and a table whose counts add up.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/fuzz_scratch.h"
#include "panelfile/panel_loader.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "tools/hisurvey/highlight_survey.h"

namespace {

using vantrel::fuzzing::fuzz_directory;

std::string fuzz_file() {
  return fuzz_directory() + "/FUZZ.PNL";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vantrel;
  // The last 16 bytes double as the PAIATT attribute list, written out as hexadecimal.
  char paiatt[2 * PAIATT_MAX_BYTES + 1] = {};
  for (std::size_t i = 0; i < PAIATT_MAX_BYTES && i < size; ++i)
    std::snprintf(paiatt + 2 * i, 3, "%02X", data[size - 1 - i]);

  const std::string name = fuzz_file();
  if (!vantrel::fuzzing::write_all(name, data, size)) return 0;

  static Panel panel;
  static PairTable table;
  table = PairTable{};
  const long live = mem_live_blocks();
  std::uint16_t* sequence = nullptr;
  panel.field_count = PANEL_MAX_FIELDS;
  std::snprintf(panel.file_name, sizeof panel.file_name, "%s", name.c_str());
  if (panel_load(panel, FULL_FORM, &sequence) != LOAD_OK) return 0;
  // Twice over the same panel: the second scan meets only pairs the first one counted.
  const bool scanned = scan_pairs(table, panel) == 0;
  const int used = table.used;
  if (scanned && scan_pairs(table, panel) == 0 && table.used != used) std::abort();
  panel_free(panel, &sequence);
  if (mem_live_blocks() != live || file_open_handles() != 0) std::abort();
  if (table.used < 0 || table.used > PAIR_TABLE_SIZE) std::abort();

  AttributeList list;
  parse_hex_bytes(paiatt, list);
  if (list.length > PAIATT_MAX_BYTES) std::abort();
  const bool assigned = assign_new_types(table, list) == 0;
  for (int i = 0; i < table.used; ++i) {
    const PairEntry& e = table.entries[i];
    if (e.count <= 0) std::abort();
    if (assigned && (e.new_type < 0 || e.new_type >= list.length ||
                     list.bytes[e.new_type] != (e.physical_attribute & 0xFF)))
      std::abort();
  }
  // Each pair is taken once, none more often than the one before it.
  int taken = 0;
  std::int16_t previous = INT16_MAX;
  for (;;) {
    std::int16_t most = 0;
    for (int i = 0; i < table.used; ++i)
      if (table.entries[i].count > most) most = table.entries[i].count;
    if (take_most_frequent(table) == nullptr) break;
    if (++taken > table.used || most > previous) std::abort();
    previous = most;
  }
  if (taken != table.used) std::abort();
  return 0;
}
