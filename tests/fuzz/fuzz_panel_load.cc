// Loads any bytes as a panel file, with each set of options, and releases it again:
// no crash, no read or write outside what was allocated, nothing left allocated or open.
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

namespace {

using vantrel::fuzzing::fuzz_directory;

std::string fuzz_file() {
  return fuzz_directory() + "/FUZZ.PNL";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vantrel;
  const std::string name = fuzz_file();
  if (!vantrel::fuzzing::write_all(name, data, size)) return 0;

  static Panel panel;
  const long live = mem_live_blocks();
  for (int options : {FULL_FORM, ONE_BLOCK | SIZE_FROM_DISPLAY, 0}) {
    std::uint16_t* sequence = nullptr;
    panel.field_count = options == 0 ? 0 : 1000;
    std::snprintf(panel.file_name, sizeof panel.file_name, "%s", name.c_str());
    if (panel_load(panel, options, options == FULL_FORM ? &sequence : nullptr) == LOAD_OK) {
      for (int i = 1; i <= panel.field_count; ++i) {
        const PanelField& f = *panel.fields[i];
        if (std::strlen(f.data) > field_data_size(f)) std::abort();
      }
      panel_free(panel, &sequence);
    }
    if (mem_live_blocks() != live || file_open_handles() != 0) std::abort();
  }
  return 0;
}
