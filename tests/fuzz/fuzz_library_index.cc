// Reads any bytes as an index and a multiple file, then selects and loads panels in library
// mode: no crash, no read outside the multiple file's records, nothing left allocated or open.
// Input: one byte giving the number of 32-byte index records, those records, then the
// multiple file.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/fuzz_scratch.h"
#include "panelfile/library_index.h"
#include "panelfile/panel_loader.h"
#include "panelfile/record_io.h"
#include "platform/files.h"
#include "platform/memory.h"

namespace {

using vantrel::fuzzing::fuzz_directory;
using vantrel::fuzzing::write_all;

// Selects the panel by name and loads it from the multiple file, checking what was loaded.
void select_and_load(const char* name, std::size_t length) {
  using namespace vantrel;
  static Panel panel;
  std::memset(panel.file_name, 0, sizeof panel.file_name);
  std::memcpy(panel.file_name, name, length < sizeof panel.file_name ? length : 0);
  if (library_select(panel) != 0) return;
  for (int options : {FULL_FORM, ONE_BLOCK | SIZE_FROM_DISPLAY}) {
    std::uint16_t* sequence = nullptr;
    panel.field_count = 1000;
    if (panel_load(panel, options, options == FULL_FORM ? &sequence : nullptr) != LOAD_OK) continue;
    for (int i = 1; i <= panel.field_count; ++i) {
      const PanelField& f = *panel.fields[i];
      if (std::strlen(f.data) > field_data_size(f)) std::abort();
    }
    panel_free(panel, &sequence);
    library_select(panel);  // back to the panel's first record for the next load
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vantrel;
  if (size == 0) return 0;
  std::size_t index_size = std::size_t{data[0]} * 32;
  if (index_size > size - 1) index_size = (size - 1) / 32 * 32;
  const std::string multiple = fuzz_directory() + "/MULTI.LIB";
  const std::string index = fuzz_directory() + "/MULTI.IDX";
  if (!write_all(index, data + 1, index_size) ||
      !write_all(multiple, data + 1 + index_size, size - 1 - index_size))
    return 0;

  const long live = mem_live_blocks();
  const int opened = library_open(multiple.c_str(), index.c_str());
  if (opened == LIBRARY_OK) {
    int nodes = 0;
    for (const IndexNode* node = library_index_first(); node != nullptr && nodes < 64;
         node = node->next, ++nodes) {
      if (std::strlen(node->name) >= sizeof node->name) std::abort();
      select_and_load(node->name, std::strlen(node->name));
    }
    select_and_load("NOSUCH", 6);
    library_close();
  }
  if (panel_file_state().library_mode) std::abort();
  if (mem_live_blocks() != live || file_open_handles() != 0) std::abort();
  return 0;
}
