/*
 * Replaces highlight type and modifier pairs in panel files by single types, following a table
 * read from standard input. The table is filled once, before the first panel is loaded;
 * convert_modifiers then changes each loaded panel in memory, and the file is rewritten only if
 * something was converted. Lookups stop at the first match, so the earlier of two control lines
 * for the same pair wins. Each field's own pair is converted before its border, which takes its
 * default values from the field as it then stands.
 */
#include "tools/hiremap/highlight_remap.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <string>

#include "panelfile/panel_loader.h"
#include "panelfile/panel_writer.h"
#include "panelfile/text_split.h"
#include "platform/memory.h"
#include "tools/common/file_arguments.h"
#include "tools/common/panel_file_loop.h"

namespace vantrel {
namespace {

bool is_space(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// Reads one "%d" conversion into a 16-bit value: blanks skipped, an optional sign, digits.
// False (value untouched) when no digit follows.
bool scan_int(const char*& p, std::int16_t& value) {
  while (is_space(*p)) ++p;
  // Digits are read through q, so after a failure p is past the blanks but still before any sign.
  const char* q = p;
  bool negative = false;
  if (*q == '+' || *q == '-') negative = *q++ == '-';
  if (*q < '0' || *q > '9') return false;
  // Unsigned 16-bit arithmetic makes large numbers wrap: 65537 is read as 1 and 65535 as -1.
  std::uint16_t v = 0;
  while (*q >= '0' && *q <= '9') v = static_cast<std::uint16_t>(v * 10 + (*q++ - '0'));
  if (negative) v = static_cast<std::uint16_t>(-v);
  value = static_cast<std::int16_t>(v);
  p = q;
  return true;
}

// The first entry converting (type, modifier), or null.
const ConversionEntry* find_pair(const ConversionTable& table, std::int16_t type,
                                 std::int16_t modifier) {
  // Compares all 16 bits, unlike find_field_pair: an entry with old type 257 matches a field of
  // type 1 there, but not a border type of 1 here.
  for (int i = 0; i < table.used; ++i) {
    const ConversionEntry& e = table.entries[i];
    if (e.old_type == type && e.old_modifier == modifier) return &e;
  }
  return nullptr;
}

// The field's own pair: entries compare by their low bytes.
const ConversionEntry* find_field_pair(const ConversionTable& table, const PanelField& f) {
  for (int i = 0; i < table.used; ++i) {
    const ConversionEntry& e = table.entries[i];
    if ((e.old_type & 0xFF) == f.highlight_type && (e.old_modifier & 0xFF) == f.highlight_modifier)
      return &e;
  }
  return nullptr;
}

// Converts the pairs of one BD attribute. Returns the conversions made, or -1 out of memory.
int convert_border(PanelField& f, const ConversionTable& table) {
  // A reference to the panel's own pointer, so assigning the rebuilt text below updates the field.
  char*& text = f.xa->items[XA_BD_ATTRIBUTE];
  TextSplit split{};
  split.source = text;
  if (text_split(split) < 0) return -1;
  // The attribute's first character is its separator, and the rebuilt text uses the same one.
  const char sep = text[0];
  const char* part[6];
  for (int k = 0; k < 6; ++k) part[k] = text_split_part(split, k);

  std::int16_t t1 = f.highlight_type;
  std::int16_t m1 = f.highlight_modifier;
  // A leading '-' is a marker and not a sign: it is skipped before the number is parsed and put
  // back if the pair is converted.
  const bool marker = part[0][0] == '-';
  parse_int_field(marker ? part[0] + 1 : part[0], t1);
  parse_int_field(part[1], m1);
  // The second pair defaults to the first as read, before any conversion, so t2 and m2 must be set
  // ahead of the lookups.
  std::int16_t t2 = t1;
  std::int16_t m2 = m1;
  parse_int_field(part[4], t2);
  parse_int_field(part[5], m2);

  int conversions = 0;
  bool first_changed = false;
  bool second_changed = false;
  // A pair with both parts empty is inherited, so it is not looked up and its text stays empty.
  if (part[0][0] != '\0' || part[1][0] != '\0') {
    if (const ConversionEntry* e = find_pair(table, t1, m1)) {
      t1 = e->new_type;
      first_changed = true;
      ++conversions;
    }
  }
  if (part[4][0] != '\0' || part[5][0] != '\0') {
    if (const ConversionEntry* e = find_pair(table, t2, m2)) {
      t2 = e->new_type;
      second_changed = true;
      ++conversions;
    }
  }

  int result = conversions;
  if (first_changed || second_changed) {
    // sep, the first pair, sep, part 2, sep, part 3, sep, the second pair, sep; a converted
    // pair is its new type ("%d", after the marker) and sep, an unchanged one its two parts.
    std::string built(1, sep);
    // With ',' as separator and an entry 5 2 9, the parts 5, 2, a, b, 7, 1 become ",9,,a,b,7,1,":
    // the type is replaced, the modifier left empty and the second pair copied.
    auto add_pair = [&](bool changed, bool with_marker, std::int16_t type, const char* a,
                        const char* b) {
      if (changed) {
        if (with_marker) built += '-';
        // Room for the longest value, "-32768"; no NUL is needed because the length comes from the
        // returned pointer.
        char digits[8];
        built.append(digits, std::to_chars(digits, digits + sizeof digits, type).ptr);
        built += sep;
      } else {
        built.append(a).append(1, sep).append(b);
      }
    };
    add_pair(first_changed, marker, t1, part[0], part[1]);
    built.append(1, sep).append(part[2]).append(1, sep).append(part[3]).append(1, sep);
    add_pair(second_changed, false, t2, part[4], part[5]);
    built += sep;
    auto* rebuilt = static_cast<char*>(mem_alloc(built.size() + 1));
    if (rebuilt == nullptr) {
      result = -1;
    } else {
      std::memcpy(rebuilt, built.c_str(), built.size() + 1);
      // The old text is freed only once its replacement is complete, so running out of memory
      // leaves the attribute as it was.
      mem_free(text);
      text = rebuilt;
    }
  }
  text_split_release(split);
  return result;
}

}  // namespace

void add_control_line(ConversionTable& table, const char* line) {
  // A line without numbers that is not a comment still takes an entry, all zeros.
  if (line[0] == '/' || table.used == CONVERSION_TABLE_SIZE) return;
  ConversionEntry& e = table.entries[table.used++];
  e = ConversionEntry{};
  const char* p = line;
  // Reading stops at the first value that fails: "5 x 9" gives 5, 0, 0.
  if (scan_int(p, e.old_type) && scan_int(p, e.old_modifier)) scan_int(p, e.new_type);
}

void read_control_file(std::FILE* input, ConversionTable& table) {
  std::string line;
  int c;
  bool pending = false;
  while ((c = std::getc(input)) != EOF) {
    pending = true;
    if (c == '\n') {
      add_control_line(table, line.c_str());
      line.clear();
      pending = false;
    } else {
      line += static_cast<char>(c);
    }
  }
  // Handles a last line without a line break; an empty input adds no entry.
  if (pending) add_control_line(table, line.c_str());
}

int convert_modifiers(Panel& panel, const ConversionTable& table) {
  int conversions = 0;
  for (int i = 1; i <= panel.field_count; ++i) {
    PanelField& f = *panel.fields[i];
    if (const ConversionEntry* e = find_field_pair(table, f)) {
      // The field holds its type in one byte, so only the low byte of the new type is kept. The
      // new type stands for the whole pair, hence the modifier of 0.
      f.highlight_type = static_cast<std::uint8_t>(e->new_type & 0xFF);
      f.highlight_modifier = 0;
      ++conversions;
    }
    if ((f.flags & HAS_XA) && f.xa != nullptr && f.xa->items[XA_BD_ATTRIBUTE] != nullptr) {
      int border = convert_border(f, table);
      // Earlier fields may already be converted at this point, so after -1 the caller must not
      // write the panel.
      if (border < 0) return -1;
      conversions += border;
    }
  }
  return conversions;
}

int hiremap_main(int argc, char** argv) {
  // A terminal on standard input means no control file was redirected; the program shows its usage
  // instead of waiting for typed lines.
  if (isatty(STDIN_FILENO) || argc < 2) {
    std::fputs(HIREMAP_USAGE, stderr);
    return 0;
  }
  report_stream_setup();
  std::fputs("\nVantrel highlight modifier conversion utility [March 1990]\n\n", stderr);
  char** files = expand_file_arguments(argv, FILE_LIST_CAPACITY);

  // Static storage starts zeroed, which gives used the 0 that add_control_line counts from.
  static ConversionTable table;
  read_control_file(stdin, table);
  if (table.used == 0) {
    std::fputs("no conversions requested\n", stderr);
    return 0;
  }

  static Panel panel;
  const int failed = for_each_panel_file(
      files, panel,
      [](Panel& loaded, std::uint16_t*& sequence, std::string& report) {
        // Failure is tested before the rewrite, so a partly converted panel never reaches the
        // disk.
        const int m = convert_modifiers(loaded, table);
        if (m == -1) {
          report += "no memory to rebuild BD attribute\n";
          return false;
        }
        if (m == 0) {
          report += "unchanged (no matching type/modifier pair)\n";
        } else if (panel_rewrite(loaded, ORDER_STORED, &sequence) < 0) {
          append_rewrite_failure(report, errno);
          return false;
        } else {
          char text[80];
          std::snprintf(text, sizeof text,
                        "converted %d modifier(s) (original file renamed to .pnb)\n", m);
          report += text;
        }
        return true;
      },
      LOCK_FOR_REWRITE);
  return failed > 0 ? 1 : 0;
}

}  // namespace vantrel
