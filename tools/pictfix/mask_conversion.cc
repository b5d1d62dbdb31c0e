/*
 * Turns each masked field of a panel into one with an entry picture, and runs that over the panel
 * files named on the command line. For each loaded panel the callback converts in memory first,
 * and rewrites the file only if at least one field changed. Its outcome goes into the report text,
 * and a false return marks the file as failed.
 */
#include "tools/pictfix/mask_conversion.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "panelfile/panel_loader.h"
#include "panelfile/panel_writer.h"
#include "platform/memory.h"
#include "tools/common/file_arguments.h"
#include "tools/common/panel_file_loop.h"

namespace vantrel {

int convert_masks(Panel& panel) {
  int converted = 0;
  // Fields are numbered from 1, so field_count itself is a valid index.
  for (int i = 1; i <= panel.field_count; ++i) {
    PanelField& f = *panel.fields[i];
    if (!(f.flags & MASK)) continue;
    if (!(f.flags & HAS_XA) || f.xa == nullptr) {
      f.xa = mem_alloc_array<XaDetails>(1);
      if (f.xa == nullptr) return -1;
      f.flags |= HAS_XA;
    }
    auto* picture = static_cast<char*>(mem_alloc(static_cast<std::size_t>(f.element_size) + 1));
    if (picture == nullptr) return -1;
    // The old picture is freed only once its replacement exists, so a failed allocation leaves it
    // in place.
    mem_free(f.xa->items[XA_PICTURE]);
    f.xa->items[XA_PICTURE] = picture;
    // A field without occurrences has no data to take literals from: its fill shows there.
    const unsigned data_size = field_data_size(f);
    // Entry positions become ^, the others keep their literal: with entry positions 0 and 1 and
    // data "  /", the picture is "^^/".
    for (int k = 0; k < f.element_size; ++k) {
      const unsigned position = static_cast<unsigned>(k);
      picture[k] = mask_entry_position(f.mask_bits, k) ? '^'
                   : position < data_size              ? f.data[k]
                                                       : static_cast<char>(f.fill);
    }
    f.xa->presence = static_cast<std::uint16_t>(f.xa->presence | (1u << XA_PICTURE));
    // Clearing MASK makes a second run skip the field. mask_bits may go only now, as the loop
    // above reads it.
    f.flags = static_cast<std::uint16_t>(f.flags & ~(MASK | TEXT_STORED));
    f.mask_bits = 0;
    ++converted;
  }
  return converted;
}

int pictfix_main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs(PICTFIX_USAGE, stderr);
    return 1;
  }
  report_stream_setup();
  std::fputs("\nVantrel field entry mask conversion utility [March 1990]\n\n", stderr);

  static Panel panel;
  char** files = expand_file_arguments(argv, FILE_LIST_CAPACITY);
  const int failed = for_each_panel_file(
      files, panel,
      [](Panel& loaded, std::uint16_t*& sequence, std::string& report) {
        const int m = convert_masks(loaded);
        // Fields converted before the failure are not written, so the file stays as it was.
        if (m == -1) {
          report += "no memory to create XA details\n";
          return false;
        }
        if (m == 0) {
          report += "unchanged (no mask fields)\n";
          return true;
        }
        const int result = panel_rewrite(loaded, ORDER_STORED, &sequence);
        if (result < 0) {
          append_rewrite_failure(report, errno);
          return false;
        }
        char text[80];
        std::snprintf(text, sizeof text,
                      result == REWRITE_BACKUP_KEPT
                          ? "converted %d mask field(s) (original file renamed to .pnb)\n"
                          : "converted %d mask fields\n",
                      m);
        report += text;
        return true;
      },
      LOCK_FOR_REWRITE);
  return failed > 0 ? 1 : 0;
}

}  // namespace vantrel
