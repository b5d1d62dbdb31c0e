// Any bytes the loader accepts as a panel are printed as panel text, and reading that text
// gives back the same bytes; bytes the loader refuses are refused by the printer too.
// Nothing is left allocated or open.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/fuzz_scratch.h"
#include "panelfile/panel_loader.h"
#include "panelfile/panel_text_reader.h"
#include "panelfile/panel_text_writer.h"
#include "platform/files.h"
#include "platform/memory.h"

namespace {

using vantrel::fuzzing::fuzz_directory;

using namespace vantrel;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string name = fuzz_directory() + "/FUZZ";
  if (!vantrel::fuzzing::write_all(name + ".PNL", data, size)) return 0;

  const long live = mem_live_blocks();
  static Panel panel;
  panel.field_count = PANEL_TEXT_MAX_FIELDS;
  std::snprintf(panel.file_name, sizeof panel.file_name, "%s", name.c_str());
  const int loaded = panel_load(panel, FULL_FORM, nullptr);
  if (loaded == LOAD_OK) panel_free(panel, nullptr);

  TextBuffer text, bytes;
  const int printed = panel_text_write(data, size, text);
  if ((loaded == LOAD_OK) != (printed == PANEL_TEXT_WRITTEN)) std::abort();
  if (printed == PANEL_TEXT_WRITTEN) {
    PanelTextError error;
    const char* chars = reinterpret_cast<const char*>(text.data);
    if (panel_text_read(chars, text.size, "", bytes, error) != PANEL_TEXT_OK) {
      std::fprintf(stderr, "line %d: %s\n%.*s", error.line, error.message,
                   static_cast<int>(text.size), chars);
      std::abort();
    }
    if (bytes.size != size || (size > 0 && std::memcmp(bytes.data, data, size) != 0)) std::abort();
  }
  text_buffer_release(text);
  text_buffer_release(bytes);
  if (mem_live_blocks() != live || file_open_handles() != 0) std::abort();
  return 0;
}
