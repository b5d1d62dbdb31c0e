// Writes COUNT panel files of 1 to 20 KB into DIRECTORY for the benchmarks: fields with
// stored data, borders and XA items, some with highlight modifiers. Deterministic. With
// BYTES, the panels are small ones of about that size: one-record fields with a border
// text each, as many as fit.
//   generate_panels DIRECTORY COUNT [BYTES]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "panelfile/panel.h"
#include "panelfile/record_format.h"

using namespace vantrel;

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: generate_panels DIRECTORY COUNT [BYTES]\n");
    return 2;
  }
  const std::string directory = argv[1];
  const int count = std::atoi(argv[2]);
  // Zero stands for no BYTES, and then a size is drawn for each file.
  const std::size_t small = argc == 4 ? static_cast<std::size_t>(std::atol(argv[3])) : 0;
  // A small panel's field: its record, one data record and a two-record border text.
  constexpr std::size_t SMALL_FIELD = 4 * RECORD_SIZE;
  // The seed is fixed, so adding, dropping or reordering a random() call changes the panels that
  // follow.
  std::mt19937 random(12345);
  std::vector<std::uint8_t> out;
  std::uint8_t r[RECORD_SIZE];
  for (int n = 0; n < count; ++n) {
    const std::size_t target = small != 0 ? small : 1024 + random() % (19 * 1024);
    out.clear();
    out.resize(2 * RECORD_SIZE);  // header and title, filled in at the end
    unsigned fields = 0, total = 0, entry_total = 0;
    // A small panel takes a field only while a whole SMALL_FIELD still fits, but at least one: at
    // ten records, with two used by header and title, two fields of four fit. A drawn size is a
    // lower bound, which the last field may pass.
    while (small != 0 ? out.size() + SMALL_FIELD <= target || fields == 0 : out.size() < target) {
      FieldRecord f{};
      f.column = static_cast<std::uint8_t>(1 + random() % 60);
      f.row = static_cast<std::uint8_t>(1 + random() % 20);
      f.width = f.element_size = static_cast<std::uint8_t>(1 + random() % (small ? 32 : 40));
      f.height = f.occurrences = static_cast<std::uint8_t>(small ? 1 : 1 + random() % 3);
      f.fill = '_';
      f.level = static_cast<std::uint8_t>(random() % 4);
      f.flags = static_cast<std::uint16_t>(TEXT_STORED | HAS_XA | (random() % 2 ? ENTRY : 0) |
                                           (random() % 3 == 0 ? BORDER : 0));
      f.highlight_type = static_cast<std::uint8_t>(random() % 8);
      f.highlight_modifier = static_cast<std::uint8_t>(random() % 4 == 0 ? 8 : 0);
      f.size_valid = 0x4C56;
      unsigned size = f.element_size * f.occurrences;
      total += size;
      if (f.flags & ENTRY) entry_total += size;
      encode_field(f, r);
      out.insert(out.end(), r, r + RECORD_SIZE);
      // Data fills whole records: a size of RECORD_SIZE + 1 gives two, the second with one letter
      // and zeros. The alphabet runs on from record to record.
      for (unsigned j = 0; j < size; j += RECORD_SIZE) {
        std::memset(r, 0, RECORD_SIZE);
        for (unsigned k = 0; k < RECORD_SIZE && j + k < size; ++k)
          r[k] = static_cast<std::uint8_t>('a' + (j + k) % 26);
        out.insert(out.end(), r, r + RECORD_SIZE);
      }
      const std::string items[2] = {"Help text for this field, long enough to continue.",
                                    "|" + std::to_string(f.highlight_type) + "|8|A|Title|2|16|"};
      // Small panels skip the help line. The border item comes last either way, so TAG_LAST closes
      // the list.
      for (int i = small ? 1 : 0; i < 2; ++i) {
        // The text starts after 4 bytes and runs straight on into the continuation records, so
        // continuation_count must leave room for those 4 as well.
        std::vector<std::uint8_t> group((xa::continuation_count(items[i].size()) + 1) * 32, 0);
        group[0] = i == 1 ? xa::TAG_LAST : xa::TAG_MORE;
        group[1] = static_cast<std::uint8_t>(xa::continuation_count(items[i].size()));
        group[2] = i == 0 ? XA_HELP_LINE : XA_BD_ATTRIBUTE;
        std::memcpy(group.data() + 4, items[i].data(), items[i].size());
        out.insert(out.end(), group.begin(), group.end());
      }
      ++fields;
    }
    char name[32];
    std::snprintf(name, sizeof name, "p%05d.pnl", n);
    HeaderRecord head{};
    head.field_count = static_cast<std::uint16_t>(fields);
    head.total_data_size = static_cast<std::uint16_t>(total);
    head.entry_data_size = static_cast<std::uint16_t>(entry_total);
    std::snprintf(head.panel_name, sizeof head.panel_name, "P%05d  ", n);
    // snprintf ends the text with a null; in an 8-byte name that lands at index 7, where the blank
    // replaces it.
    head.panel_name[7] = ' ';
    // The counts are known only now, and out.data() is taken after the last insert, since an
    // insert may move the buffer.
    encode_header(head, out.data());
    TitleRecord title{};
    title.length = 5;
    std::memcpy(title.text, "Bench", 5);
    encode_title(title, out.data() + RECORD_SIZE);
    FILE* file = std::fopen((directory + "/" + name).c_str(), "wb");
    if (file == nullptr || std::fwrite(out.data(), 1, out.size(), file) != out.size()) return 1;
    std::fclose(file);
  }
  return 0;
}
