/*
 * Turns the panel text form into the bytes of a panel file. panel_text_read passes the text to
 * read_all, which cuts it into lines and hands each one to statement. Field statements collect in
 * the one Field of the Reader, xa statements in its one Group; close_group and close_field check
 * and encode them when the next one starts or the text ends. The output begins with two zero
 * records that finish fills in last, because counts and totals are known only then. A mistake
 * stops the reading and leaves its message in the error.
 */
#include "panelfile/panel_text_reader.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "panelfile/panel.h"
#include "panelfile/panel_text_flags.h"
#include "panelfile/record_format.h"
#include "platform/code_page.h"

namespace vantrel {
namespace {

constexpr std::size_t HEADER_RAW_FIRST = header::BLANKS;
constexpr std::size_t HEADER_RAW_END = header::PANEL_NAME;
constexpr std::size_t FIELD_RAW_FIRST = field::CHECK_TYPE + 1;
constexpr std::size_t FIELD_RAW_END = field::EXTENSION;
constexpr std::size_t RAW_MAX = RECORD_SIZE;
// Not zero, so that data_size works from element size and occurrences unless a marker statement
// stores 0.
constexpr std::uint16_t DEFAULT_MARKER = 0x4C56;

// Raw bytes waiting for the layout of their data area or XA group to be known.
struct PendingRaw {
  std::uint32_t offset;
  // Kept with the bytes, because the offset is judged when the group or field closes, perhaps many
  // lines later, and the message must name this statement.
  int line;
  std::uint8_t length;
  std::uint8_t bytes[RAW_MAX];
};

// One record's worth of raw bytes known at once (header, title, field record).
struct RecordRaw {
  std::uint8_t bytes[RECORD_SIZE];
  // Tells a byte given as 00, which must replace the encoded one, from a byte not given at all.
  bool set[RECORD_SIZE];
};

struct Group {
  bool open = false;
  int line = 0;
  std::uint8_t item = 0;
  int continuations = -1;  // -1: as the text needs
  int continuations_line = 0;
  TextBuffer text;
  TextBuffer raw;  // PendingRaw entries
};

// The field being collected, reused from field to field: open_field empties the buffers but keeps
// their memory. Its records are not written before close_field, since a later statement can still
// change the size, fill or flags.
struct Field {
  bool open = false;
  int line = 0;
  FieldRecord record{};
  bool size_given = false;
  RecordRaw raw{};
  bool has_data = false;
  int data_line = 0;
  TextBuffer data;
  TextBuffer data_raw;  // PendingRaw entries
  TextBuffer groups;    // encoded XA groups
  // Offset in groups, not a pointer, because groups may move when it grows.
  std::size_t last_group = 0;
  int group_count = 0;
  Group group;
};

struct Reader {
  Reader(TextBuffer& output, PanelTextError& failure) : out(output), error(failure) {}
  TextBuffer& out;
  PanelTextError& error;
  int line = 0;
  // Panel.
  std::uint16_t word_0 = 0, word_2 = 0;
  bool named = false;
  std::uint8_t name[header::PANEL_NAME_SIZE] = {};
  std::uint8_t title[title::MAX_LENGTH] = {};
  std::size_t title_length = 0;
  // -1 stands for not given: finish then writes the number counted here. A 0 in the text is a
  // given value.
  long count = -1, total = -1, entry_total = -1;
  RecordRaw header_raw{}, title_raw{};
  int title_raw_line = 0;
  TextBuffer trailing;
  std::uint32_t fields = 0;
  // 64 bits wide, so that sums past 65535 can be seen and reported by finish instead of wrapping.
  std::uint64_t data_total = 0, entry_data_total = 0;
  int overflow_line = 0;
  Field f;
  // Overwritten by the next quoted text or decoded word, so each statement copies it out before
  // going on.
  TextBuffer scratch;  // decoded quoted text
};

// Returns false in every case, so that a caller can report and stop in one return statement. Words
// of a line have no NUL, hence the %.*s with a length in the formats.
bool fail(Reader& r, int line, const char* format, ...) {
  r.error.line = line;
  va_list args;
  va_start(args, format);
  std::vsnprintf(r.error.message, sizeof r.error.message, format, args);
  va_end(args);
  return false;
}

// Appends report no failure themselves, they leave a mark in the buffer. read_all looks at the
// marks after each statement and panel_text_read once more at the end.
bool out_of_memory(const Reader& r) {
  return r.out.failed || r.trailing.failed || r.f.data.failed || r.f.data_raw.failed ||
         r.f.groups.failed || r.f.group.text.failed || r.f.group.raw.failed || r.scratch.failed;
}

// A statement's words: a cursor over one line.
struct Line {
  const char* text;
  std::size_t length;
  std::size_t pos = 0;
};

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

void skip_blanks(Line& l) {
  while (l.pos < l.length && is_blank(l.text[l.pos])) ++l.pos;
}

bool at_end(Line& l) {
  skip_blanks(l);
  return l.pos >= l.length;
}

// The next blank-separated word (empty at the end of the line).
void next_word(Line& l, const char*& word, std::size_t& size) {
  skip_blanks(l);
  word = l.text + l.pos;
  std::size_t start = l.pos;
  while (l.pos < l.length && !is_blank(l.text[l.pos])) ++l.pos;
  size = l.pos - start;
}

bool word_is(const char* word, std::size_t size, const char* keyword) {
  return std::strlen(keyword) == size && std::memcmp(word, keyword, size) == 0;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decimal or 0x hex, no sign.
bool parse_number(const char* word, std::size_t size, unsigned long& value) {
  if (size == 0) return false;
  value = 0;
  if (size > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
    // At most 8 hex digits here and 9 decimal ones below, so that the value fits 32 bits and
    // cannot wrap. A bare 0x has size 2, falls to the decimal loop and is refused at the x.
    if (size > 10) return false;
    for (std::size_t i = 2; i < size; ++i) {
      int d = hex_digit(word[i]);
      if (d < 0) return false;
      value = value * 16 + static_cast<unsigned>(d);
    }
    return true;
  }
  if (size > 9) return false;
  for (std::size_t i = 0; i < size; ++i) {
    if (word[i] < '0' || word[i] > '9') return false;
    value = value * 10 + static_cast<unsigned>(word[i] - '0');
  }
  return true;
}

// Reads the next word as a number up to `maximum`; `what` names it in the message.
bool read_number(Reader& r, Line& l, unsigned long maximum, const char* what,
                 unsigned long& value) {
  const char* word;
  std::size_t size;
  next_word(l, word, size);
  if (size == 0) return fail(r, r.line, "%s missing", what);
  if (!parse_number(word, size, value))
    return fail(r, r.line, "%s: \"%.*s\" is not a number", what, static_cast<int>(size), word);
  if (value > maximum) return fail(r, r.line, "%s: %lu is more than %lu", what, value, maximum);
  return true;
}

bool read_u8(Reader& r, Line& l, const char* what, std::uint8_t& value) {
  unsigned long v;
  if (!read_number(r, l, 0xFF, what, v)) return false;
  value = static_cast<std::uint8_t>(v);
  return true;
}

bool read_u16(Reader& r, Line& l, const char* what, std::uint16_t& value) {
  unsigned long v;
  if (!read_number(r, l, 0xFFFF, what, v)) return false;
  value = static_cast<std::uint16_t>(v);
  return true;
}

bool end_of_statement(Reader& r, Line& l) {
  if (at_end(l)) return true;
  return fail(r, r.line, "unexpected \"%.*s\" at the end", static_cast<int>(l.length - l.pos),
              l.text + l.pos);
}

// Appends the code page 437 form of the UTF-8 text at text[0..size) to the scratch buffer.
bool decode_characters(Reader& r, const char* text, std::size_t size) {
  for (std::size_t i = 0; i < size;) {
    auto byte = static_cast<std::uint8_t>(text[i]);
    if (byte < 0x80) {
      text_buffer_append_byte(r.scratch, byte);
      ++i;
      continue;
    }
    char32_t c;
    // The decoder gets at most 8 bytes and tells how many it used. The two UTF-8 bytes C3 A9 (é)
    // become the one code page byte 0x82, so lengths checked later are in panel bytes.
    int used = utf8_decode(text + i, static_cast<int>(size - i > 8 ? 8 : size - i), &c);
    int code = c == 0xFFFD ? -1 : unicode_to_cp437(c);
    if (code < 0) {
      if (c == 0xFFFD) return fail(r, r.line, "the text is not valid UTF-8");
      return fail(r, r.line, "U+%04X has no code page 437 character; write it as \\xHH",
                  static_cast<unsigned>(c));
    }
    text_buffer_append_byte(r.scratch, static_cast<std::uint8_t>(code));
    i += static_cast<std::size_t>(used);
  }
  return true;
}

// Reads a quoted text into the scratch buffer.
bool read_quoted(Reader& r, Line& l, const char* what) {
  text_buffer_clear(r.scratch);
  skip_blanks(l);
  if (l.pos >= l.length || l.text[l.pos] != '"')
    return fail(r, r.line, "%s needs a quoted text", what);
  // Plain characters are not decoded one by one: `run` marks where the pending stretch begins, and
  // it is decoded when a quote or backslash ends it.
  std::size_t run = ++l.pos;  // start of the characters not yet decoded
  while (l.pos < l.length) {
    char c = l.text[l.pos];
    if (c != '"' && c != '\\') {
      ++l.pos;
      continue;
    }
    // Before the escape is handled, or its byte would land ahead of the characters in front of it.
    if (!decode_characters(r, l.text + run, l.pos - run)) return false;
    if (c == '"') {
      ++l.pos;
      if (l.pos < l.length && !is_blank(l.text[l.pos]))
        return fail(r, r.line, "a blank must follow the closing quote");
      return true;
    }
    if (++l.pos >= l.length) break;
    char e = l.text[l.pos++];
    switch (e) {
      case 'n':
        text_buffer_append_byte(r.scratch, '\n');
        break;
      case 't':
        text_buffer_append_byte(r.scratch, '\t');
        break;
      case 'r':
        text_buffer_append_byte(r.scratch, '\r');
        break;
      case '"':
        text_buffer_append_byte(r.scratch, '"');
        break;
      case '\\':
        text_buffer_append_byte(r.scratch, '\\');
        break;
      case '0':
        text_buffer_append_byte(r.scratch, 0);
        break;
      case 'x': {
        // Exactly two digits are taken: \x415 gives the byte 0x41 and then the character 5. The
        // byte goes in as it is, past the code page conversion, so that each of the 256 values can
        // be written.
        int high = l.pos < l.length ? hex_digit(l.text[l.pos]) : -1;
        int low = l.pos + 1 < l.length ? hex_digit(l.text[l.pos + 1]) : -1;
        if (high < 0 || low < 0) return fail(r, r.line, "\\x needs two hex digits");
        text_buffer_append_byte(r.scratch, static_cast<std::uint8_t>(high * 16 + low));
        l.pos += 2;
        break;
      }
      default:
        return fail(r, r.line, "unknown escape \\%c", e);
    }
    run = l.pos;
  }
  return fail(r, r.line, "the quoted text has no closing quote");
}

// Reads an unquoted rest of line or a quoted text into the scratch buffer.
bool read_text_or_quoted(Reader& r, Line& l, const char* what) {
  skip_blanks(l);
  if (l.pos < l.length && l.text[l.pos] == '"') {
    if (!read_quoted(r, l, what)) return false;
    return end_of_statement(r, l);
  }
  // Unquoted text runs to the end of the line: blanks at its end count and a backslash is an
  // ordinary character, so text that needs escapes has to be quoted.
  text_buffer_clear(r.scratch);
  bool decoded = decode_characters(r, l.text + l.pos, l.length - l.pos);
  l.pos = l.length;
  return decoded;
}

// Reads OFFSET HEX of a raw statement.
bool read_raw(Reader& r, Line& l, std::uint32_t& offset, std::uint8_t* bytes, std::size_t& size) {
  unsigned long value;
  // The limit keeps offset plus length far from wrapping and bounds what a raw trailing statement
  // can make its buffer grow to.
  if (!read_number(r, l, 0xFFFFFF, "raw offset", value)) return false;
  offset = static_cast<std::uint32_t>(value);
  const char* word;
  std::size_t length;
  next_word(l, word, length);
  if (length == 0 || length % 2 != 0 || length > 2 * RAW_MAX)
    return fail(r, r.line, "raw needs 1 to 32 bytes as pairs of hex digits");
  for (std::size_t i = 0; i < length; i += 2) {
    int high = hex_digit(word[i]), low = hex_digit(word[i + 1]);
    if (high < 0 || low < 0)
      return fail(r, r.line, "raw needs 1 to 32 bytes as pairs of hex digits");
    bytes[i / 2] = static_cast<std::uint8_t>(high * 16 + low);
  }
  size = length / 2;
  return end_of_statement(r, l);
}

// Puts raw bytes into a record's raw set, allowed only in [first, end).
bool set_record_raw(Reader& r, RecordRaw& raw, std::uint32_t offset, const std::uint8_t* bytes,
                    std::size_t size, std::size_t first, std::size_t end, const char* what) {
  if (offset < first || offset + size > end)
    return fail(r, r.line, "raw %s bytes must lie in bytes %zu to %zu", what, first, end - 1);
  for (std::size_t i = 0; i < size; ++i) {
    raw.bytes[offset + i] = bytes[i];
    raw.set[offset + i] = true;
  }
  return true;
}

void apply_record_raw(const RecordRaw& raw, std::uint8_t* record) {
  for (std::size_t i = 0; i < RECORD_SIZE; ++i)
    if (raw.set[i]) record[i] = raw.bytes[i];
}

void add_pending(TextBuffer& list, std::uint32_t offset, int line, const std::uint8_t* bytes,
                 std::size_t size) {
  // The list is a byte buffer, so the entry goes in as the plain bytes of the struct, and
  // pending_at copies it out again rather than rely on alignment. size must be at most RAW_MAX,
  // which read_raw ensures.
  PendingRaw raw{};
  raw.offset = offset;
  raw.line = line;
  raw.length = static_cast<std::uint8_t>(size);
  std::memcpy(raw.bytes, bytes, size);
  text_buffer_append(list, &raw, sizeof raw);
}

std::size_t pending_count(const TextBuffer& list) {
  return list.size / sizeof(PendingRaw);
}

PendingRaw pending_at(const TextBuffer& list, std::size_t i) {
  PendingRaw raw;
  std::memcpy(&raw, list.data + i * sizeof raw, sizeof raw);
  return raw;
}

// Finishes the open XA group: its block goes to the field's groups.
bool close_group(Reader& r) {
  Group& g = r.f.group;
  if (!g.open) return true;
  g.open = false;
  std::size_t length = g.text.size;
  if (length > xa::MAX_TEXT_LENGTH)
    return fail(r, g.line, "the xa text has %zu bytes, more than %zu", length, xa::MAX_TEXT_LENGTH);
  // A zero ends the text for readers, so the bytes behind one would be lost.
  for (std::size_t i = 0; i < length; ++i)
    if (g.text.data[i] == 0) return fail(r, g.line, "an xa text cannot hold a zero byte");
  unsigned needed = xa::continuation_count(length);
  unsigned continuations = needed;
  if (g.continuations >= 0) {
    // A given number may exceed what the text needs, the surplus records staying zero; a smaller
    // one would cut the text.
    if (static_cast<unsigned>(g.continuations) < needed)
      return fail(r, g.continuations_line, "the xa text needs %u continuations", needed);
    continuations = static_cast<unsigned>(g.continuations);
  }
  std::size_t block = (continuations + 1) * RECORD_SIZE;
  std::size_t start = r.f.groups.size;
  // The zero bytes supply the end of the text and the padding behind it, so just the tag, the
  // count, the item and the text are stored below. With 2 continuations the block is 3 * 32 = 96
  // bytes.
  text_buffer_append_zeros(r.f.groups, block);
  if (r.f.groups.failed) return true;
  std::uint8_t* head = r.f.groups.data + start;
  // Marked as having a successor; close_field changes the tag of the last block, as it is not
  // known here which one that is.
  head[xa::TAG] = xa::TAG_MORE;
  head[xa::CONTINUATIONS] = static_cast<std::uint8_t>(continuations);
  head[xa::ITEM] = g.item;
  if (length > 0) std::memcpy(head + xa::TEXT, g.text.data, length);
  // Readers skip byte 3 and what follows the zero that ends the text.
  std::size_t text_end = xa::TEXT + length;
  for (std::size_t i = 0; i < pending_count(g.raw); ++i) {
    PendingRaw raw = pending_at(g.raw, i);
    std::size_t end = raw.offset + raw.length;
    bool in_byte_3 = raw.offset == 3 && end == 4;
    // Strictly after text_end, because that byte is the zero that ends the text: with text_end 10
    // and a single record, bytes 11 to 31 may be set.
    bool after_text = raw.offset > text_end && end <= block;
    if (!in_byte_3 && !after_text)
      return fail(r, raw.line, "raw xa bytes must be byte 3 or lie in bytes %zu to %zu",
                  text_end + 1, block - 1);
    std::memcpy(head + raw.offset, raw.bytes, raw.length);
  }
  r.f.last_group = start;
  ++r.f.group_count;
  return true;
}

// A product of two bytes, so at most 255 * 255 = 65025. With width 10, height 2, element size 8
// and 3 occurrences, a marker of 0 gives 20 bytes and another marker 24.
unsigned data_size(const FieldRecord& record) {
  if (record.size_valid == 0) return static_cast<unsigned>(record.width) * record.height;
  return static_cast<unsigned>(record.element_size) * record.occurrences;
}

// Finishes the open field: its records go to the output.
bool close_field(Reader& r) {
  Field& f = r.f;
  if (!f.open) return true;
  // First, because the open item adds to groups and group_count, which decide HAS_XA and the bytes
  // written below.
  if (!close_group(r)) return false;
  f.open = false;
  FieldRecord& record = f.record;
  // Without a size statement there is one element per row, as wide as the field: width 10 and
  // height 2 give 20 bytes.
  if (!f.size_given) {
    record.element_size = record.width;
    record.occurrences = record.height;
  }
  // Flags are added here, not cleared: TEXT_STORED named by a flags statement without data still
  // stores an area made up of fill characters.
  if (f.has_data) record.flags |= TEXT_STORED;
  if (f.group_count > 0) record.flags |= HAS_XA;
  unsigned size = data_size(record);
  if (f.data.size > size)
    return fail(r, f.data_line, "the data has %zu bytes, the field holds %u", f.data.size, size);

  std::uint8_t bytes[RECORD_SIZE];
  encode_field(record, bytes);
  apply_record_raw(f.raw, bytes);
  text_buffer_append(r.out, bytes, RECORD_SIZE);

  if (record.flags & TEXT_STORED) {
    std::size_t start = r.out.size;
    // The data takes whole records: a size of 40 needs 2, an area of 64. Text of 30 bytes is then
    // followed by 10 fill characters and 24 zeros.
    std::size_t area = data_record_count(size) * RECORD_SIZE;
    text_buffer_append(r.out, f.data.data, f.data.size);
    for (std::size_t i = f.data.size; i < size; ++i) text_buffer_append_byte(r.out, record.fill);
    text_buffer_append_zeros(r.out, area - size);
    for (std::size_t i = 0; i < pending_count(f.data_raw); ++i) {
      PendingRaw raw = pending_at(f.data_raw, i);
      // Raw bytes may go just in the unused tail of the last record, 40 to 63 in that example, so
      // they cannot contradict the data statement. A size of 32 leaves no tail at all.
      if (raw.offset < size || raw.offset + raw.length > area) {
        if (area == size) return fail(r, raw.line, "the data fills its last record");
        return fail(r, raw.line, "raw data bytes must lie in bytes %u to %zu", size, area - 1);
      }
      // After a failed append the area may be missing from the buffer, and the copy would write
      // outside it.
      if (!r.out.failed) std::memcpy(r.out.data + start + raw.offset, raw.bytes, raw.length);
    }
  } else if (pending_count(f.data_raw) > 0) {
    return fail(r, pending_at(f.data_raw, 0).line, "raw data without stored text");
  }
  if (f.group_count > 0 && !f.groups.failed) {
    // The loader stops reading items at this tag; without it, it would take the next field's
    // record for another item.
    f.groups.data[f.last_group + xa::TAG] = xa::TAG_LAST;
    text_buffer_append(r.out, f.groups.data, f.groups.size);
  }
  r.data_total += size;
  if (record.flags & ENTRY) r.entry_data_total += size;
  // Noted but not refused yet: a total statement, which may come later, takes the place of the
  // sum.
  if (r.overflow_line == 0 && r.data_total > 0xFFFF) r.overflow_line = f.line;
  return true;
}

// The caller closes the earlier field first, since its contents are dropped here. The Group is
// left alone: close_field has closed it, and xa_statement sets it up again.
void open_field(Reader& r) {
  Field& f = r.f;
  f.open = true;
  f.line = r.line;
  f.record = FieldRecord{};
  f.record.fill = ' ';
  f.record.size_valid = DEFAULT_MARKER;
  f.size_given = false;
  f.raw = RecordRaw{};
  f.has_data = false;
  f.data_line = 0;
  text_buffer_clear(f.data);
  text_buffer_clear(f.data_raw);
  text_buffer_clear(f.groups);
  f.group_count = 0;
  f.last_group = 0;
  ++r.fields;
}

// fill: a character, a number, or a character written as the text form's escapes; none is
// a blank.
bool fill_statement(Reader& r, Line& l) {
  FieldRecord& record = r.f.record;
  const char* fill;
  std::size_t length;
  Line copy = l;
  next_word(copy, fill, length);
  unsigned long value;
  if (length == 0) {
    record.fill = ' ';
  } else if (length == 1) {
    // Tested before the number: fill 0 is the character 0 (0x30), while fill 00 gives the byte 0
    // and fill 48 the byte 0x30.
    record.fill = static_cast<std::uint8_t>(fill[0]);
    l = copy;
  } else if (parse_number(fill, length, value) && value <= 0xFF) {
    record.fill = static_cast<std::uint8_t>(value);
    l = copy;
  } else {
    text_buffer_clear(r.scratch);
    if (!decode_characters(r, fill, length)) return false;
    if (r.scratch.size != 1) return fail(r, r.line, "fill needs one character or a number");
    record.fill = r.scratch.data[0];
    l = copy;
  }
  return true;
}

// flags: the names of the flags set.
bool flags_statement(Reader& r, Line& l) {
  FieldRecord& record = r.f.record;
  for (;;) {
    const char* name;
    std::size_t length;
    next_word(l, name, length);
    if (length == 0) break;
    int bit = flag_by_name(name, length);
    if (bit < 0) return fail(r, r.line, "unknown flag %.*s", static_cast<int>(length), name);
    // Added to those already set, so flags may be spread over several statements and a name given
    // twice changes nothing.
    record.flags = static_cast<std::uint16_t>(record.flags | bit);
  }
  return true;
}

// xa: the item number and the first text of an extension item; continuations may follow.
bool xa_statement(Reader& r, Line& l) {
  // The previous item must be encoded before g.item and the buffers are reused for the new one.
  if (!close_group(r)) return false;
  Group& g = r.f.group;
  if (!read_u8(r, l, "xa item", g.item) || !read_quoted(r, l, "xa")) return false;
  g.open = true;
  g.line = r.line;
  g.continuations = -1;
  text_buffer_clear(g.text);
  text_buffer_clear(g.raw);
  text_buffer_append(g.text, r.scratch.data, r.scratch.size);
  return true;
}

bool field_statement(Reader& r, Line& l, const char* word, std::size_t size) {
  Field& f = r.f;
  FieldRecord& record = f.record;
  if (word_is(word, size, "fill")) {
    if (!fill_statement(r, l)) return false;
  } else if (word_is(word, size, "level")) {
    if (!read_u8(r, l, "level", record.level)) return false;
  } else if (word_is(word, size, "flags")) {
    if (!flags_statement(r, l)) return false;
  } else if (word_is(word, size, "highlight")) {
    if (!read_u8(r, l, "highlight type", record.highlight_type) ||
        !read_u8(r, l, "highlight modifier", record.highlight_modifier))
      return false;
  } else if (word_is(word, size, "types")) {
    if (!read_u8(r, l, "entry type", record.entry_type) ||
        !read_u8(r, l, "check type", record.check_type))
      return false;
  } else if (word_is(word, size, "size")) {
    if (!read_u8(r, l, "element size", record.element_size) ||
        !read_u8(r, l, "occurrences", record.occurrences))
      return false;
    // Keeps close_field from replacing both numbers with the width and height, even when 0 was
    // given.
    f.size_given = true;
  } else if (word_is(word, size, "marker")) {
    if (!read_u16(r, l, "marker", record.size_valid)) return false;
  } else if (word_is(word, size, "mask")) {
    if (!read_u16(r, l, "mask", record.mask_bits)) return false;
  } else if (word_is(word, size, "sequence")) {
    if (!read_u16(r, l, "sequence", record.sequence)) return false;
  } else if (word_is(word, size, "extension")) {
    for (std::uint8_t& byte : record.extension)
      if (!read_u8(r, l, "extension byte", byte)) return false;
  } else if (word_is(word, size, "data")) {
    if (!read_quoted(r, l, "data")) return false;
    // A second data statement replaces the first. An empty text still sets has_data, so the field
    // gets a stored area filled with its fill character.
    text_buffer_clear(f.data);
    text_buffer_append(f.data, r.scratch.data, r.scratch.size);
    f.has_data = true;
    f.data_line = r.line;
  } else if (word_is(word, size, "xa")) {
    if (!xa_statement(r, l)) return false;
  } else if (word_is(word, size, "continuations")) {
    if (!f.group.open) return fail(r, r.line, "continuations without an xa statement");
    std::uint8_t value;
    if (!read_u8(r, l, "continuations", value)) return false;
    f.group.continuations = value;
    f.group.continuations_line = r.line;
  } else {
    return fail(r, r.line, "unknown statement %.*s", static_cast<int>(size), word);
  }
  // Shared by all the statements above, so a new branch has to leave the cursor behind its last
  // word.
  return end_of_statement(r, l);
}

bool raw_statement(Reader& r, Line& l) {
  const char* place;
  std::size_t size;
  next_word(l, place, size);
  std::uint32_t offset;
  std::uint8_t bytes[RAW_MAX];
  std::size_t length;
  if (word_is(place, size, "header")) {
    return read_raw(r, l, offset, bytes, length) &&
           set_record_raw(r, r.header_raw, offset, bytes, length, HEADER_RAW_FIRST, HEADER_RAW_END,
                          "header");
  }
  if (word_is(place, size, "title")) {
    // Any byte is accepted for now, because a title statement may still follow; finish compares
    // the bytes with the final title.
    if (!read_raw(r, l, offset, bytes, length) ||
        !set_record_raw(r, r.title_raw, offset, bytes, length, 0, RECORD_SIZE, "title"))
      return false;
    r.title_raw_line = r.line;
    return true;
  }
  if (word_is(place, size, "trailing")) {
    if (!read_raw(r, l, offset, bytes, length)) return false;
    // Grows to the end of these bytes, with zeros in gaps: offset 4 with the byte FF alone makes 5
    // bytes, four zeros first.
    if (r.trailing.size < offset + length)
      text_buffer_append_zeros(r.trailing, offset + length - r.trailing.size);
    if (!r.trailing.failed) std::memcpy(r.trailing.data + offset, bytes, length);
    return true;
  }
  bool field_place =
      word_is(place, size, "field") || word_is(place, size, "data") || word_is(place, size, "xa");
  if (!field_place) return fail(r, r.line, "raw needs header, title, trailing, field, data or xa");
  if (!r.f.open) return fail(r, r.line, "raw %.*s outside a field", static_cast<int>(size), place);
  if (word_is(place, size, "field")) {
    return read_raw(r, l, offset, bytes, length) &&
           set_record_raw(r, r.f.raw, offset, bytes, length, FIELD_RAW_FIRST, FIELD_RAW_END,
                          "field");
  }
  if (word_is(place, size, "data")) {
    if (!read_raw(r, l, offset, bytes, length)) return false;
    add_pending(r.f.data_raw, offset, r.line, bytes, length);
    return true;
  }
  if (word_is(place, size, "xa")) {
    if (!r.f.group.open) return fail(r, r.line, "raw xa without an xa statement");
    if (!read_raw(r, l, offset, bytes, length)) return false;
    add_pending(r.f.group.raw, offset, r.line, bytes, length);
    return true;
  }
  return true;
}

bool statement(Reader& r, Line& l) {
  const char* word;
  std::size_t size;
  next_word(l, word, size);
  if (size == 0 || word[0] == '#') return true;
  if (word_is(word, size, "field")) {
    // The earlier field ends here, there being no closing statement for it; its records are
    // written before open_field clears the shared Field.
    if (!close_field(r)) return false;
    open_field(r);
    FieldRecord& record = r.f.record;
    return read_u8(r, l, "column", record.column) && read_u8(r, l, "row", record.row) &&
           read_u8(r, l, "width", record.width) && read_u8(r, l, "height", record.height) &&
           end_of_statement(r, l);
  }
  if (word_is(word, size, "name")) {
    skip_blanks(l);
    if (l.pos < l.length && l.text[l.pos] == '"') {
      if (!read_quoted(r, l, "name")) return false;
    } else {
      const char* name;
      std::size_t length;
      next_word(l, name, length);
      if (length == 0) return fail(r, r.line, "name needs a name");
      text_buffer_clear(r.scratch);
      if (!decode_characters(r, name, length)) return false;
    }
    if (r.scratch.size > header::PANEL_NAME_SIZE)
      return fail(r, r.line, "the name has %zu bytes, more than 8", r.scratch.size);
    std::memset(r.name, ' ', sizeof r.name);
    if (r.scratch.size > 0) std::memcpy(r.name, r.scratch.data, r.scratch.size);
    r.named = true;
    return end_of_statement(r, l);
  }
  if (word_is(word, size, "title")) {
    if (!read_text_or_quoted(r, l, "title")) return false;
    if (r.scratch.size > title::MAX_LENGTH)
      return fail(r, r.line, "the title has %zu bytes, more than 31", r.scratch.size);
    std::memset(r.title, 0, sizeof r.title);
    if (r.scratch.size > 0) std::memcpy(r.title, r.scratch.data, r.scratch.size);
    r.title_length = r.scratch.size;
    return true;
  }
  if (word_is(word, size, "header")) {
    return read_u16(r, l, "header word 0", r.word_0) && read_u16(r, l, "header word 2", r.word_2) &&
           end_of_statement(r, l);
  }
  if (word_is(word, size, "count") || word_is(word, size, "total") ||
      word_is(word, size, "entry_total")) {
    long& target = word[0] == 'c' ? r.count : word[0] == 't' ? r.total : r.entry_total;
    std::uint16_t value;
    if (!read_u16(r, l, word[0] == 'c' ? "count" : word[0] == 't' ? "total" : "entry_total", value))
      return false;
    target = value;
    return end_of_statement(r, l);
  }
  if (word_is(word, size, "raw")) return raw_statement(r, l);
  // Outside a field, known field words get their own message, so a misplaced statement is not
  // reported as unknown. A word added to field_statement belongs in this list too.
  if (!r.f.open) {
    static const char* const field_words[] = {
        "fill", "level",    "flags",     "highlight", "types", "size",         "marker",
        "mask", "sequence", "extension", "data",      "xa",    "continuations"};
    for (const char* known : field_words)
      if (word_is(word, size, known))
        return fail(r, r.line, "%.*s outside a field", static_cast<int>(size), word);
    return fail(r, r.line, "unknown statement %.*s", static_cast<int>(size), word);
  }
  return field_statement(r, l, word, size);
}

// Writes the header and title records in front of the fields.
bool finish(Reader& r) {
  // The limits apply to counted numbers; a number given by count, total or entry_total is 16 bits
  // wide already and is written as given, even when it differs from the fields.
  if (r.count < 0 && r.fields > 0xFFFF)
    return fail(r, 0, "%u fields, more than 65535", static_cast<unsigned>(r.fields));
  if (r.total < 0 && r.data_total > 0xFFFF)
    return fail(r, r.overflow_line, "the data sizes add up to %llu, more than 65535",
                static_cast<unsigned long long>(r.data_total));
  if (r.entry_total < 0 && r.entry_data_total > 0xFFFF)
    return fail(r, 0, "the entry data sizes add up to %llu, more than 65535",
                static_cast<unsigned long long>(r.entry_data_total));
  if (r.out.failed) return true;
  HeaderRecord head{};
  head.header_word_0 = r.word_0;
  head.header_word_2 = r.word_2;
  head.field_count = static_cast<std::uint16_t>(r.count >= 0 ? r.count : r.fields);
  head.total_data_size = static_cast<std::uint16_t>(r.total >= 0 ? r.total : r.data_total);
  head.entry_data_size =
      static_cast<std::uint16_t>(r.entry_total >= 0 ? r.entry_total : r.entry_data_total);
  std::memcpy(head.panel_name, r.name, sizeof head.panel_name);
  encode_header(head, r.out.data);
  apply_record_raw(r.header_raw, r.out.data);

  TitleRecord title{};
  title.length = static_cast<std::uint8_t>(r.title_length);
  std::memcpy(title.text, r.title, sizeof title.text);
  std::uint8_t* record = r.out.data + RECORD_SIZE;
  encode_title(title, record);
  for (std::size_t i = 1 + r.title_length; i < RECORD_SIZE; ++i) record[i] = 0;
  // Bits of byte 0 outside LENGTH_MASK may be changed, but the length must agree with the title,
  // or the loader would read a longer or shorter one.
  if (r.title_raw.set[0] && (r.title_raw.bytes[0] & title::LENGTH_MASK) != r.title_length)
    return fail(r, r.title_raw_line, "raw title byte 0 must keep the title's length %zu",
                r.title_length);
  for (std::size_t i = 1; i <= r.title_length; ++i)
    if (r.title_raw.set[i])
      return fail(r, r.title_raw_line, "raw title bytes must lie after the title (byte %zu on)",
                  r.title_length + 1);
  apply_record_raw(r.title_raw, record);
  text_buffer_append(r.out, r.trailing.data, r.trailing.size);
  return true;
}

// Leaves r.out alone, which belongs to the caller and carries the result.
void release(Reader& r) {
  text_buffer_release(r.trailing);
  text_buffer_release(r.scratch);
  text_buffer_release(r.f.data);
  text_buffer_release(r.f.data_raw);
  text_buffer_release(r.f.groups);
  text_buffer_release(r.f.group.text);
  text_buffer_release(r.f.group.raw);
}

bool read_all(Reader& r, const char* text, std::size_t length, const char* default_name) {
  std::size_t default_length = std::strlen(default_name);
  std::memset(r.name, ' ', sizeof r.name);
  // A longer default name is cut here without complaint, since a name statement anywhere in the
  // text may replace it; the check comes after the last line.
  std::memcpy(r.name, default_name,
              default_length < sizeof r.name ? default_length : sizeof r.name);
  text_buffer_append_zeros(r.out, 2 * RECORD_SIZE);  // header and title, written last
  for (std::size_t start = 0; start < length;) {
    const char* end = static_cast<const char*>(std::memchr(text + start, '\n', length - start));
    std::size_t stop = end == nullptr ? length : static_cast<std::size_t>(end - text);
    Line l{text + start, stop - start};
    if (l.length > 0 && l.text[l.length - 1] == '\r') --l.length;
    ++r.line;
    if (!statement(r, l)) return false;
    // True although the text is unfinished: panel_text_read tests the memory marks before this
    // result.
    if (out_of_memory(r)) return true;
    start = stop + 1;
  }
  // No field statement follows the last field, so it is closed here, before finish uses the
  // totals.
  if (!close_field(r)) return false;
  if (!r.named && default_length > sizeof r.name)
    return fail(r, 0, "the panel name %s is longer than 8 characters; give a name statement",
                default_name);
  return finish(r);
}

}  // namespace

int panel_text_read(const char* text, std::size_t length, const char* default_name, TextBuffer& out,
                    PanelTextError& error, PanelTextSummary* summary) {
  text_buffer_clear(out);
  error = PanelTextError{};
  Reader r(out, error);
  bool ok = read_all(r, text, length, default_name);
  // Taken before release, which resets the marks. It goes ahead of `ok` because a failed append
  // can also look like a mistake: in fill_statement an empty scratch buffer gives the message
  // about one character.
  bool no_memory = out_of_memory(r);
  // Filled in on failure too, with what had been read up to then.
  if (summary != nullptr) {
    summary->named = r.named;
    summary->fields = static_cast<int>(r.fields);
  }
  release(r);
  if (no_memory) {
    text_buffer_clear(out);
    error = PanelTextError{};
    std::snprintf(error.message, sizeof error.message, "out of memory");
    return PANEL_TEXT_NO_MEMORY;
  }
  if (!ok) {
    text_buffer_clear(out);  // nothing of a text with a mistake is kept
    return PANEL_TEXT_BAD;
  }
  return PANEL_TEXT_OK;
}

}  // namespace vantrel
