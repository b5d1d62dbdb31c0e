#include "tools/hisurvey/highlight_survey.h"

#include <cstdio>
#include <cstring>

#include "panelfile/panel_loader.h"
#include "panelfile/text_split.h"
#include "platform/environment.h"
#include "tools/common/file_arguments.h"
#include "tools/common/panel_file_loop.h"

namespace vantrel {
namespace {

// The BD attribute parts the survey reads: types and modifiers of the field (0, 1) and of
// its title (4, 5).
constexpr int BD_PARTS_READ = 6;
// Texts this long or longer were always split in an allocated copy.
constexpr std::size_t LONG_BORDER_TEXT = 256;

}  // namespace

int count_pair(PairTable& table, std::int16_t type, std::int16_t modifier) {
  for (int i = 0; i < table.used; ++i) {
    PairEntry& e = table.entries[i];
    if (e.type == type && e.modifier == modifier) {
      // The count stays at its 16-bit maximum instead of wrapping to a negative number,
      // which would drop the most used pair from the translation table.
      if (e.count < INT16_MAX) ++e.count;
      return 0;
    }
  }
  if (table.used == PAIR_TABLE_SIZE) return -1;
  table.entries[table.used++] = PairEntry{type, modifier, 1, 0, 0};
  return 0;
}

int scan_pairs(PairTable& table, const Panel& panel) {
  for (int i = 1; i <= panel.field_count; ++i) {
    const PanelField& f = *panel.fields[i];
    if (f.highlight_modifier != 0 && count_pair(table, f.highlight_type, f.highlight_modifier))
      return -1;
    if (f.xa == nullptr || f.xa->items[XA_BD_ATTRIBUTE] == nullptr) continue;

    // The parts are read in place; a long text is split into a copy of its own first, as
    // always, so that a lack of memory for it is still reported.
    const char* source = f.xa->items[XA_BD_ATTRIBUTE];
    TextSpan parts[BD_PARTS_READ];
    TextSplit split;  // set up for long texts only: clearing its part table costs more
    const bool allocated = strnlen(source, LONG_BORDER_TEXT) == LONG_BORDER_TEXT;
    int count;
    if (allocated) {
      split = TextSplit{};
      split.source = source;
      if (text_split(split) < 0) return -1;
      count = split.count < BD_PARTS_READ ? split.count : BD_PARTS_READ;
      for (int k = 0; k < count; ++k) {
        parts[k].begin = split.parts[k];
        parts[k].end = split.parts[k] + std::strlen(split.parts[k]);
      }
    } else {
      count = text_split_spans(source, parts, BD_PARTS_READ);
    }
    // A part the text does not have leaves the value as it was.
    auto read_part = [&](int k, std::int16_t& value) {
      if (k < count) parse_int_span(parts[k], value);
    };
    std::int16_t type = f.highlight_type;
    std::int16_t modifier = f.highlight_modifier;
    read_part(0, type);
    read_part(1, modifier);
    if (type < 0) type = static_cast<std::int16_t>(-type);
    int result = 0;
    if (modifier != 0) result = count_pair(table, type, modifier);
    std::int16_t title_type = type;
    std::int16_t title_modifier = modifier;
    read_part(4, title_type);
    read_part(5, title_modifier);
    if (result == 0 && title_modifier != 0) result = count_pair(table, title_type, title_modifier);
    if (allocated) text_split_release(split);
    if (result != 0) return -1;
  }
  return 0;
}

void parse_hex_bytes(const char* text, AttributeList& list) {
  std::memset(&list, 0, sizeof list);
  int stored = 0;
  int half = -1;  // the high nibble waiting for its low one
  for (; text != nullptr && *text != '\0' && stored < PAIATT_MAX_BYTES; ++text) {
    int digit;
    char c = *text;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else {
      continue;
    }
    if (half < 0) {
      half = digit;
    } else {
      list.bytes[stored++] = static_cast<std::uint8_t>(half << 4 | digit);
      half = -1;
    }
  }
  while (list.length < ATTRIBUTE_LIST_SIZE && list.bytes[list.length] != 0) ++list.length;
  // Bytes after a zero are not part of the list.
  std::memset(list.bytes + list.length, 0, ATTRIBUTE_LIST_SIZE - list.length);
}

int assign_new_types(PairTable& table, AttributeList& list) {
  for (int i = 0; i < table.used; ++i) {
    PairEntry& e = table.entries[i];
    // A type outside the list (or outside 0 to 255) has no attribute of its own.
    int base = (e.type >= 0 && e.type < list.length) ? list.bytes[e.type] : 0;
    e.physical_attribute = static_cast<std::int16_t>(base | e.modifier);
  }
  for (int i = 0; i < table.used; ++i) {
    PairEntry& e = table.entries[i];
    auto wanted = static_cast<std::uint8_t>(e.physical_attribute & 0xFF);
    int index = 0;
    while (index < list.length && list.bytes[index] != wanted) ++index;
    if (index == list.length) {
      if (list.length == ATTRIBUTE_LIST_SIZE) return -1;
      list.bytes[list.length++] = wanted;
    }
    e.new_type = static_cast<std::int16_t>(index);
  }
  return 0;
}

const PairEntry* take_most_frequent(PairTable& table) {
  PairEntry* best = nullptr;
  for (int i = 0; i < table.used; ++i) {
    if (best == nullptr || table.entries[i].count > best->count) best = &table.entries[i];
  }
  if (best == nullptr || best->count <= 0) return nullptr;
  best->count = 0;
  return best;
}

int hisurvey_main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs(HISURVEY_USAGE, stderr);
    return 0;
  }
  report_stream_setup();
  std::fputs("\nVantrel highlight modifier scan utility [March 1990]\n\n", stderr);

  static Panel panel;
  static PairTable table;
  const int failed = for_each_panel_file(
      expand_file_arguments(argv, FILE_LIST_CAPACITY), panel,
      [](Panel& loaded, std::uint16_t*&, std::string& report) {
        const bool scanned = scan_pairs(table, loaded) != -1;
        report += scanned ? "scanned\n" : "no memory to scan BD attribute\n";
        return scanned;
      },
      ONE_BLOCK);  // only read: the field records in one block spare an allocation each

  AttributeList list;
  parse_hex_bytes(env_get("PAIATT"), list);
  assign_new_types(table, list);

  std::fputs("//\n//  HISURVEY:  New list of highlight types and attributes\n", stdout);
  std::fputs("//\n//  HIGH  PHYS\n//  TYPE  ATTR\n//\n", stdout);
  for (int t = 0; t < list.length; ++t) std::printf("// %5d   %02XH\n", t, list.bytes[t]);
  std::fputs("//\n//  HISURVEY:  Translation table for HIREMAP\n", stdout);
  std::fputs("//\n//  OLD  OLD  NEW\n// TYPE MODI TYPE\n//\n", stdout);
  while (const PairEntry* e = take_most_frequent(table))
    std::printf("%7d%5d%5d\n", e->type, e->modifier, e->new_type);
  return failed > 0 ? 1 : 0;
}

}  // namespace vantrel
