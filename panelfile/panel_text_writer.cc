/*
 * Turns the bytes of a panel file into the text form that builds back to the same bytes. Loading
 * is first simulated over the whole file, and a file that would not load yields no text. One walk
 * over the fields then gathers totals, because the header statements come first and depend on
 * them, and a second walk prints each field from the offsets the walk worked out. Values equal to
 * the reader's defaults are left out, and bytes no statement covers go into raw statements. All
 * output goes to one TextBuffer, whose failed flag is looked at once at the end.
 */
#include "panelfile/panel_text_writer.h"

#include <cstdio>
#include <cstring>

#include "panelfile/byte_order.h"
#include "panelfile/panel.h"
#include "panelfile/panel_text_flags.h"
#include "panelfile/record_format.h"
#include "platform/code_page.h"

namespace vantrel {
namespace {

// Matches the limit of 32 bytes that one raw statement may hold.
constexpr std::size_t HEX_LINE = RECORD_SIZE;  // bytes per raw statement
constexpr std::uint16_t DEFAULT_MARKER = 0x4C56;

// Takes one or two unsigned values, so longer statements are built from several calls. The formats
// used here all fit in 64 bytes; a longer one would make n exceed the buffer, as snprintf returns
// the full length.
void print(TextBuffer& out, const char* format, unsigned a, unsigned b = 0) {
  char line[64];
  int n = std::snprintf(line, sizeof line, format, a, b);
  if (n > 0) text_buffer_append(out, line, static_cast<std::size_t>(n));
}

// A quoted text: code page 437 as UTF-8, escapes for the quote, the backslash, controls
// and the invisible 0xFF.
void print_quoted(TextBuffer& out, const std::uint8_t* text, std::size_t length) {
  text_buffer_append_byte(out, '"');
  for (std::size_t i = 0; i < length; ++i) {
    std::uint8_t c = text[i];
    if (c == '"' || c == '\\') {
      text_buffer_append_byte(out, '\\');
      text_buffer_append_byte(out, c);
    } else if (c == '\n') {
      text_buffer_append_text(out, "\\n");
    } else if (c == '\t') {
      text_buffer_append_text(out, "\\t");
    } else if (c == '\r') {
      text_buffer_append_text(out, "\\r");
    } else if (c < 0x20 || c == 0x7F || c == 0xFF) {
      // Always two hex digits, so a digit that follows in the text is not taken into the escape:
      // byte 0x07 before "1" gives \x071.
      print(out, "\\x%02X", c);
    } else if (c < 0x80) {
      text_buffer_append_byte(out, c);
    } else {
      char utf8[4];
      // For example byte 0x82 is é (U+00E9) and becomes the two bytes C3 A9. Code page 437
      // characters need at most three bytes in UTF-8.
      int n = utf8_encode(cp437_to_unicode[c], utf8);
      text_buffer_append(out, utf8, static_cast<std::size_t>(n));
    }
  }
  text_buffer_append_byte(out, '"');
}

// True when the text can stand unquoted after its keyword: printable ASCII, no blank at
// either end, not starting with a quote.
bool plain(const std::uint8_t* text, std::size_t length) {
  // The empty text is refused first, which also keeps length - 1 from wrapping; callers then print
  // it as "". Blanks inside the text pass.
  if (length == 0 || text[0] == ' ' || text[0] == '"' || text[length - 1] == ' ') return false;
  for (std::size_t i = 0; i < length; ++i)
    if (text[i] < 0x20 || text[i] > 0x7E) return false;
  return true;
}

// raw statements for bytes[first..end) of a place, HEX_LINE bytes a line; `keep_zeros`
// prints every byte, otherwise only the span from the first to the last byte that differs
// from `usual`.
void print_raw(TextBuffer& out, const char* indent, const char* place, const std::uint8_t* bytes,
               std::size_t first, std::size_t end, std::uint8_t usual, bool every_byte) {
  // Only the ends are trimmed, so usual bytes between others stay. Field bytes 20-23 holding 00 00
  // AB 00 give "raw field 22 AB"; if all are usual, nothing is printed.
  if (!every_byte) {
    while (first < end && bytes[first] == usual) ++first;
    while (end > first && bytes[end - 1] == usual) --end;
  }
  // Offsets count from `bytes`, not from `first`. Forty bytes from 0 give two statements, at 0
  // with 32 bytes and at 32 with the last 8.
  for (std::size_t at = first; at < end; at += HEX_LINE) {
    std::size_t stop = end - at < HEX_LINE ? end : at + HEX_LINE;
    text_buffer_append_text(out, indent);
    text_buffer_append_text(out, "raw ");
    text_buffer_append_text(out, place);
    print(out, " %u ", static_cast<unsigned>(at));
    for (std::size_t i = at; i < stop; ++i) print(out, "%02X", bytes[i]);
    text_buffer_append_byte(out, '\n');
  }
}

// The layout of one field as the loader reads it.
struct FieldLayout {
  std::size_t record;  // offset of the field record
  // Without the padding that fills up the last data record.
  unsigned size;       // data size
  // Equals groups when the field stores no data.
  std::size_t data;    // offset of the data records
  std::size_t groups;  // offset of the first XA group
  // The next field record starts here, or the trailing bytes after the last field.
  std::size_t end;     // offset after the field's last record
};

// Lays out the field whose record starts at `at` as the loader reads it; false where the
// loader would fail. `position` is the loader's place in the text area of text_size bytes.
bool walk_field(const std::uint8_t* bytes, std::size_t size, std::size_t at, unsigned& position,
                unsigned text_size, FieldLayout& layout) {
  layout = FieldLayout{};
  layout.record = at;
  // `at` never passes `size`, since each step forward is checked first; otherwise this unsigned
  // subtraction would wrap.
  if (size - at < RECORD_SIZE) return false;
  FieldRecord record;
  decode_field(bytes + at, record);
  at += RECORD_SIZE;
  // A zero marker means the element size and occurrences are not to be used, so the size comes
  // from the width and height.
  unsigned data = record.size_valid == 0
                      ? static_cast<unsigned>(record.width) * record.height
                      : static_cast<unsigned>(record.element_size) * record.occurrences;
  // Each field takes its data plus one byte of the text area, whether or not its data is stored.
  // With a total of 10 and two fields the area is 12: sizes 6 and 4 move the position from 0 to 7
  // to 12.
  if (position + data > text_size) return false;
  position += data + 1;
  layout.size = data;
  layout.data = at;
  if (record.flags & TEXT_STORED) {
    std::size_t records = data_record_count(data) * RECORD_SIZE;
    if (size - at < records) return false;
    at += records;
  }
  layout.groups = at;
  if (record.flags & HAS_XA) {
    // The groups have no count; the one tagged as last ends them. Every turn moves on by at least
    // one record, so a missing last tag runs into the size check.
    for (;;) {
      if (size - at < RECORD_SIZE) return false;
      XaHeadRecord head;
      decode_xa_head(bytes + at, head);
      if (head.tag != xa::TAG_MORE && head.tag != xa::TAG_LAST) return false;
      if (head.item >= xa::ITEM_COUNT) return false;
      // The head record counts too: 2 continuations make a block of 3 records, 96 bytes.
      std::size_t block = (static_cast<std::size_t>(head.continuations) + 1) * RECORD_SIZE;
      if (size - at < block) return false;
      at += block;
      if (head.tag == xa::TAG_LAST) break;
    }
  }
  layout.end = at;
  return true;
}

// Needs a layout from a successful walk_field, as it reads the data and XA records without
// checking bounds.
void print_field(TextBuffer& out, const std::uint8_t* bytes, const FieldLayout& layout) {
  const std::uint8_t* r = bytes + layout.record;
  FieldRecord f;
  decode_field(r, f);
  print(out, "\nfield %u %u", f.column, f.row);
  print(out, " %u %u\n", f.width, f.height);
  if (f.level != 0) print(out, "  level %u\n", f.level);
  // These two bits are implied by the data and xa statements below.
  auto shown = static_cast<std::uint16_t>(f.flags & ~(TEXT_STORED | HAS_XA));
  if (shown != 0) {
    text_buffer_append_text(out, "  flags");
    for (const PanelFlagName& flag : panel_flag_names) {
      if (!(shown & flag.bit)) continue;
      text_buffer_append_byte(out, ' ');
      text_buffer_append_text(out, flag.name);
    }
    text_buffer_append_byte(out, '\n');
  }
  if (f.fill > 0x20 && f.fill < 0x7F) {
    print(out, "  fill %c\n", f.fill);
  } else if (f.fill != ' ') {
    print(out, "  fill 0x%02X\n", f.fill);
  }
  if (f.highlight_type != 0 || f.highlight_modifier != 0)
    print(out, "  highlight %u %u\n", f.highlight_type, f.highlight_modifier);
  if (f.entry_type != 0 || f.check_type != 0)
    print(out, "  types %u %u\n", f.entry_type, f.check_type);
  // Without a size statement the element size is the width and the occurrences are the height.
  if (f.element_size != f.width || f.occurrences != f.height)
    print(out, "  size %u %u\n", f.element_size, f.occurrences);
  if (f.size_valid != DEFAULT_MARKER) print(out, "  marker 0x%04X\n", f.size_valid);
  if (f.mask_bits != 0) print(out, "  mask 0x%04X\n", f.mask_bits);
  if (f.sequence != 0) print(out, "  sequence %u\n", f.sequence);
  bool extension = false;
  for (std::uint8_t byte : f.extension) extension = extension || byte != 0;
  if (extension) {
    text_buffer_append_text(out, "  extension");
    for (std::uint8_t byte : f.extension) print(out, " 0x%02X", byte);
    text_buffer_append_byte(out, '\n');
  }
  print_raw(out, "  ", "field", r, field::CHECK_TYPE + 1, field::EXTENSION, 0, false);

  if (f.flags & TEXT_STORED) {
    const std::uint8_t* data = bytes + layout.data;
    std::size_t length = layout.size;
    while (length > 0 && data[length - 1] == f.fill) --length;  // the reader pads with it
    // Printed even when trimming leaves "", because the statement itself is what sets TEXT_STORED.
    text_buffer_append_text(out, "  data ");
    print_quoted(out, data, length);
    text_buffer_append_byte(out, '\n');
    // The unused end of the last data record, from the data size to the record boundary.
    print_raw(out, "  ", "data", data, layout.size, data_record_count(layout.size) * RECORD_SIZE, 0,
              false);
  }
  if (f.flags & HAS_XA) {
    for (std::size_t at = layout.groups; at < layout.end;) {
      const std::uint8_t* head = bytes + at;
      std::size_t block = (static_cast<std::size_t>(head[xa::CONTINUATIONS]) + 1) * RECORD_SIZE;
      // The text ends at the first zero or, without one, at the end of the block.
      std::size_t length = 0;
      while (xa::TEXT + length < block && head[xa::TEXT + length] != 0) ++length;
      print(out, "  xa %u ", head[xa::ITEM]);
      print_quoted(out, head + xa::TEXT, length);
      text_buffer_append_byte(out, '\n');
      if (head[xa::CONTINUATIONS] != xa::continuation_count(length))
        print(out, "  continuations %u\n", head[xa::CONTINUATIONS]);
      // These raw statements apply to the latest xa group, so they must follow its xa statement
      // directly.
      print_raw(out, "  ", "xa", head, 3, 4, 0, false);
      if (xa::TEXT + length + 1 < block)
        print_raw(out, "  ", "xa", head, xa::TEXT + length + 1, block, 0, false);
      at += block;
    }
  }
}

}  // namespace

// Walks the fields as a load would, without output. The size check comes first because the header
// and title records are read unconditionally.
bool panel_bytes_loadable(const std::uint8_t* bytes, std::size_t size) {
  if (size < 2 * RECORD_SIZE) return false;
  HeaderRecord head;
  decode_header(bytes, head);
  // The count is taken as signed, so 0x8000 and above are refused as negative.
  const auto file_count = static_cast<std::int16_t>(head.field_count);
  if (file_count < 0) return false;
  // The text area must fit in 16 bits: a total of 65530 with 10 fields makes 65540 and is refused.
  if (static_cast<unsigned>(head.total_data_size) + head.field_count > 0xFFFF) return false;
  const int n = file_count < PANEL_TEXT_MAX_FIELDS ? file_count : PANEL_TEXT_MAX_FIELDS;
  const unsigned text_size = static_cast<unsigned>(head.total_data_size) + head.field_count;
  std::size_t at = 2 * RECORD_SIZE;
  unsigned position = 0;
  FieldLayout layout;
  for (int i = 0; i < n; ++i) {
    if (!walk_field(bytes, size, at, position, text_size, layout)) return false;
    at = layout.end;
  }
  return true;
}

// `out` is emptied first, so it stays empty when the file is not loadable.
int panel_text_write(const std::uint8_t* bytes, std::size_t size, TextBuffer& out) {
  text_buffer_clear(out);
  if (!panel_bytes_loadable(bytes, size)) return PANEL_TEXT_NOT_LOADABLE;
  HeaderRecord head;
  decode_header(bytes, head);
  const auto file_count = static_cast<std::int16_t>(head.field_count);
  const int n = file_count < PANEL_TEXT_MAX_FIELDS ? file_count : PANEL_TEXT_MAX_FIELDS;
  const unsigned text_size = static_cast<unsigned>(head.total_data_size) + head.field_count;
  unsigned long total = 0, entry_total = 0;
  std::size_t end = 2 * RECORD_SIZE;
  unsigned position = 0;
  FieldLayout layout;
  for (int i = 0; i < n; ++i) {
    // The result can be ignored: panel_bytes_loadable has passed the same walk with the same
    // limits.
    walk_field(bytes, size, end, position, text_size, layout);
    total += layout.size;
    if (get_u16(bytes + layout.record + field::FLAGS) & ENTRY) entry_total += layout.size;
    end = layout.end;
  }

  // The panel.
  auto name = reinterpret_cast<const std::uint8_t*>(bytes + header::PANEL_NAME);
  std::size_t name_length = header::PANEL_NAME_SIZE;
  while (name_length > 0 && name[name_length - 1] == ' ') --name_length;
  text_buffer_append_text(out, "name ");
  // A name is a single word, so an inner blank needs quotes, and a leading '#' would read as a
  // comment. plain has ruled out the empty name before name[0] is read.
  if (plain(name, name_length) && std::memchr(name, ' ', name_length) == nullptr &&
      name[0] != '#') {
    text_buffer_append(out, name, name_length);
  } else {
    print_quoted(out, name, name_length);
  }
  text_buffer_append_byte(out, '\n');
  const std::uint8_t* title = bytes + RECORD_SIZE;
  std::size_t title_length = title[title::LENGTH] & title::LENGTH_MASK;
  text_buffer_append_text(out, "title ");
  // Inner blanks need no quotes here, since an unquoted title runs to the end of the line.
  if (plain(title + title::TEXT, title_length)) {
    text_buffer_append(out, title + title::TEXT, title_length);
  } else {
    print_quoted(out, title + title::TEXT, title_length);
  }
  text_buffer_append_byte(out, '\n');
  if (head.header_word_0 != 0 || head.header_word_2 != 0)
    print(out, "header 0x%04X 0x%04X\n", head.header_word_0, head.header_word_2);

  // They differ only when the file has more fields than PANEL_TEXT_MAX_FIELDS. The records of the
  // fields beyond that come out as raw trailing bytes.
  if (head.field_count != static_cast<unsigned>(n)) print(out, "count %u\n", head.field_count);
  if (head.total_data_size != total) print(out, "total %u\n", head.total_data_size);
  if (head.entry_data_size != entry_total) print(out, "entry_total %u\n", head.entry_data_size);
  print_raw(out, "", "header", bytes, header::BLANKS, header::PANEL_NAME, ' ', false);
  // The title text gives only the low five bits. A five-character title with byte 0xE5 needs "raw
  // title 0 E5" to keep the upper ones.
  if (title[title::LENGTH] & ~title::LENGTH_MASK) print_raw(out, "", "title", title, 0, 1, 0, true);
  print_raw(out, "", "title", title, 1 + title_length, RECORD_SIZE, 0, false);
  std::size_t at = 2 * RECORD_SIZE;
  // The second walk must start from zero again, or the fields would no longer fit the text area.
  position = 0;
  for (int i = 0; i < n; ++i) {
    walk_field(bytes, size, at, position, text_size, layout);
    print_field(out, bytes, layout);
    at = layout.end;
  }
  if (end < size) {
    text_buffer_append_byte(out, '\n');
    // Zeros are kept here, because dropping them would shorten the rebuilt file.
    print_raw(out, "", "trailing", bytes + end, 0, size - end, 0, true);
  }
  if (out.failed) return PANEL_TEXT_OUT_OF_MEMORY;
  return PANEL_TEXT_WRITTEN;
}

}  // namespace vantrel
