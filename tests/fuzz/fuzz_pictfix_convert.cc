// Loads any bytes as a panel, converts its entry masks as pictfix does, rewrites it and loads
// it again: no mask field is left, every converted field's picture is back as built, the
// pictures of other fields are unchanged, and nothing is left allocated or open.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_scratch.h"
#include "panelfile/panel_loader.h"
#include "panelfile/panel_writer.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "tools/pictfix/mask_conversion.h"

namespace {

using vantrel::fuzzing::fuzz_directory;

using namespace vantrel;

bool load(Panel& panel, std::uint16_t** sequence, const std::string& name) {
  panel.field_count = PANEL_MAX_FIELDS;
  std::snprintf(panel.file_name, sizeof panel.file_name, "%s", name.c_str());
  return panel_load(panel, FULL_FORM, sequence) == LOAD_OK;
}

// The picture texts of the fields (a NUL byte ends one) and their mask words, each sorted:
// the writer may reorder the fields of a level.
struct Pictures {
  std::vector<std::string> texts;
  std::vector<std::uint16_t> mask_bits;
  bool operator==(const Pictures&) const = default;
};

Pictures pictures(const Panel& panel) {
  Pictures found;
  for (int i = 1; i <= panel.field_count; ++i) {
    const PanelField& f = *panel.fields[i];
    if (f.xa != nullptr && f.xa->items[XA_PICTURE] != nullptr)
      found.texts.emplace_back(f.xa->items[XA_PICTURE]);
    found.mask_bits.push_back(f.mask_bits);
  }
  std::sort(found.texts.begin(), found.texts.end());
  std::sort(found.mask_bits.begin(), found.mask_bits.end());
  return found;
}

// The picture a mask field should get, built from the old form: '^' at the entry positions
// of the mask (bits 7..0 of its first byte for positions 0..7, then of its second byte),
// the data byte elsewhere, the fill character beyond the data.
std::string expected_picture(const PanelField& f) {
  std::string picture;
  const unsigned data_size = field_data_size(f);
  for (unsigned k = 0; k < f.element_size; ++k) {
    const bool entry = k < 16 && ((f.mask_bits >> (k < 8 ? 7 - k : 23 - k)) & 1) != 0;
    picture += entry ? '^' : k < data_size ? f.data[k] : static_cast<char>(f.fill);
  }
  return std::string(picture.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string name = fuzz_directory() + "/FUZZ";
  std::remove((name + ".PNB").c_str());
  if (!vantrel::fuzzing::write_all(name + ".PNL", data, size)) return 0;

  static Panel panel;
  std::uint16_t* sequence = nullptr;
  const long live = mem_live_blocks();
  if (load(panel, &sequence, name)) {
    // Mask fields get their picture and a mask word of 0; the others keep both.
    Pictures wanted;
    int masks = 0;
    for (int i = 1; i <= panel.field_count; ++i) {
      const PanelField& f = *panel.fields[i];
      if (f.flags & MASK) {
        wanted.texts.push_back(expected_picture(f));
        wanted.mask_bits.push_back(0);
        ++masks;
      } else {
        if (f.xa != nullptr && f.xa->items[XA_PICTURE] != nullptr)
          wanted.texts.emplace_back(f.xa->items[XA_PICTURE]);
        wanted.mask_bits.push_back(f.mask_bits);
      }
    }
    std::sort(wanted.texts.begin(), wanted.texts.end());
    std::sort(wanted.mask_bits.begin(), wanted.mask_bits.end());
    const int converted = convert_masks(panel);
    if (converted != masks) std::abort();
    const int result = converted > 0 ? panel_rewrite(panel, ORDER_STORED, &sequence) : 0;
    panel_free(panel, &sequence);
    if (result == REWRITE_BACKUP_KEPT) {
      if (!load(panel, &sequence, name)) std::abort();
      for (int i = 1; i <= panel.field_count; ++i) {
        const PanelField& f = *panel.fields[i];
        if (f.flags & MASK) std::abort();
      }
      if (pictures(panel) != wanted) std::abort();
      panel_free(panel, &sequence);
    } else if (result != 0 && result != REWRITE_TOO_LARGE) {
      std::abort();
    }
  }
  if (mem_live_blocks() != live || file_open_handles() != 0) std::abort();
  return 0;
}
