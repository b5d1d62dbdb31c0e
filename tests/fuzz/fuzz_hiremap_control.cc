// Reads any bytes as hiremap's control file (up to the first NUL) and converts, with that
// table, a field whose BD attribute is the rest of the input: no crash, no access outside
// what was allocated, nothing left allocated, a table of at most 256 entries.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "panelfile/panel.h"
#include "platform/memory.h"
#include "tools/hiremap/highlight_remap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vantrel;
  const char* bytes = reinterpret_cast<const char*>(data);
  const std::size_t control_size = strnlen(bytes, size);
  static ConversionTable table;
  table = ConversionTable{};
  FILE* input = fmemopen(const_cast<char*>(bytes), control_size, "r");
  if (control_size == 0 || input == nullptr) {
    if (input) std::fclose(input);
    return 0;
  }
  read_control_file(input, table);
  std::fclose(input);
  if (table.used < 0 || table.used > CONVERSION_TABLE_SIZE) std::abort();

  const long live = mem_live_blocks();
  const std::string border =
      control_size < size ? std::string(bytes + control_size + 1, size - control_size - 1) : "";
  PanelField field{};
  field.highlight_type = static_cast<std::uint8_t>(border.empty() ? 0 : border.back());
  field.flags = HAS_XA;
  field.xa = mem_alloc_array<XaDetails>(1);
  char* text = static_cast<char*>(mem_alloc(border.size() + 1));
  if (field.xa == nullptr || text == nullptr) std::abort();
  std::memcpy(text, border.c_str(), border.size() + 1);
  field.xa->items[XA_BD_ATTRIBUTE] = text;
  static Panel panel;
  panel.field_count = 1;
  panel.fields[1] = &field;
  const int conversions = convert_modifiers(panel, table);
  if (conversions < 0 || conversions > 3) std::abort();
  mem_free(field.xa->items[XA_BD_ATTRIBUTE]);
  mem_free(field.xa);
  if (mem_live_blocks() != live) std::abort();
  return 0;
}
