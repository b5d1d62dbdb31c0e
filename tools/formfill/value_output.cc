/*
 * Turns the raw data of panel fields into printable text in two stages. collect_values makes one
 * record per requested field number and has read_values fill in the values, which may be called
 * again on the same records to refresh just the values. The texts stay in code page 437 until
 * format_lines or format_json converts them byte by byte into the encoding the caller passes,
 * which locale_encoding can supply. That query and wcrtomb both depend on the current LC_CTYPE
 * locale, so setlocale has to run before them.
 */
#include "tools/formfill/value_output.h"

#include <langinfo.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <cwchar>

#include "platform/code_page.h"

using namespace vantrel;

namespace formfill {

namespace {

// The field's entry picture, when it has one that entry uses (no numeric layout).
const char* usable_picture(const PanelField& field) {
  if (field.xa == nullptr || !(field.xa->presence & (1u << XA_PICTURE))) return nullptr;
  if (field.flags & (AMOUNT | INTEGER | RIGHT_JUSTIFY)) return nullptr;
  return field.xa->items[XA_PICTURE];
}

bool blank_or_fill(char c, char fill) {
  return c == ' ' || c == fill;
}

}  // namespace

std::string occurrence_value(const PanelField& field, int occurrence) {
  // The occurrence number is not checked here: the caller keeps it from 0 to occurrences - 1, as
  // read_values does.
  if (field.data == nullptr || field.element_size == 0) return {};
  const std::size_t size = field.element_size;
  // Occurrences lie back to back: with an element size of 10, occurrence 2 starts at byte 20.
  const char* slot = field.data + static_cast<std::size_t>(occurrence) * size;
  // A full slot may hold no NUL, so the search for one stops at the slot's size.
  std::string text(slot, strnlen(slot, size));
  const char fill = static_cast<char>(field.fill);

  if (const char* picture = usable_picture(field)) {
    // The text can be shorter than the picture or longer, so only positions both have are
    // compared. With picture "^^/^^", the text "  /  " counts as empty because its slash is not at
    // a '^', while "1 /  " counts as typed and ends up as "1 /".
    const std::size_t positions = std::min(text.size(), std::strlen(picture));
    bool typed = false;
    for (std::size_t p = 0; p < positions && !typed; ++p)
      typed = picture[p] == '^' && !blank_or_fill(text[p], fill);
    if (!typed) return {};
  } else if (field.flags & MASK) {
    // An old-style mask: its literals are in the data itself.
    bool typed = false;
    for (std::size_t p = 0; p < text.size() && !typed; ++p)
      typed = mask_entry_position(field.mask_bits, static_cast<int>(p)) &&
              !blank_or_fill(text[p], fill);
    if (!typed) return {};
  }
  // Blanks and fill characters may be mixed at the end: with fill '_', "AB_ _" becomes "AB".
  std::size_t end = text.size();
  while (end > 0 && blank_or_fill(text[end - 1], fill)) --end;
  std::size_t begin = 0;
  // Only blanks go at the front, so a leading fill character of another kind stays. The begin <
  // end test keeps an all-blank text from running past its end.
  if (field.flags & RIGHT_JUSTIFY)
    while (begin < end && text[begin] == ' ') ++begin;
  return text.substr(begin, end - begin);
}

std::vector<FieldOutput> collect_values(const Panel& panel, const std::vector<int>& numbers) {
  std::vector<FieldOutput> fields;
  fields.reserve(numbers.size());
  for (int number : numbers) {
    // Each number must be that of an existing field, since the table entry is used without a null
    // test.
    const PanelField& field = *panel.fields[number];
    FieldOutput out;
    out.number = number;
    out.row = field.row;
    out.column = field.column;
    out.level = field.level;
    out.several = field.occurrences > 1;
    fields.push_back(std::move(out));
  }
  read_values(panel, fields);
  return fields;
}

void read_values(const Panel& panel, std::vector<FieldOutput>& fields) {
  for (FieldOutput& out : fields) {
    const PanelField& field = *panel.fields[out.number];
    // Old values are dropped first, so a second call replaces them instead of adding to them.
    out.values.clear();
    for (int k = 0; k < field.occurrences; ++k) out.values.push_back(occurrence_value(field, k));
  }
}

OutputEncoding locale_encoding() {
  const char* codeset = nl_langinfo(CODESET);
  // The match is exact; a codeset under another name goes through wcrtomb instead.
  if (codeset != nullptr &&
      (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0))
    return OutputEncoding::UTF8;
  return OutputEncoding::LOCALE;
}

std::string encode_text(std::string_view cp437, OutputEncoding encoding) {
  std::string out;
  out.reserve(cp437.size());
  // Kept across the whole text, because a locale's encoding may have shift states that carry over
  // from one character to the next.
  std::mbstate_t state{};
  char bytes[MB_LEN_MAX > 4 ? MB_LEN_MAX : 4];
  for (char byte : cp437) {
    // Plain char may be signed; without the cast, bytes from 0x80 up could give a negative index.
    const char32_t c = cp437_to_unicode[static_cast<unsigned char>(byte)];
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (encoding == OutputEncoding::UTF8) {
      out.append(bytes, static_cast<std::size_t>(utf8_encode(c, bytes)));
    } else {
      const std::size_t n = std::wcrtomb(bytes, static_cast<wchar_t>(c), &state);
      if (n == static_cast<std::size_t>(-1)) {
        out += '?';
        // After a failed conversion the state is unspecified, so the next character starts from a
        // fresh one.
        state = std::mbstate_t{};
      } else {
        out.append(bytes, n);
      }
    }
  }
  return out;
}

std::string format_lines(const std::vector<FieldOutput>& fields, OutputEncoding encoding) {
  std::string out;
  for (const FieldOutput& field : fields) {
    for (std::size_t k = 0; k < field.values.size(); ++k) {
      out += std::to_string(field.number);
      if (field.several) out += "." + std::to_string(k + 1);
      out += '\t';
      out += encode_text(field.values[k], encoding);
      out += '\n';
    }
  }
  return out;
}

namespace {

void append_escape(std::string& out, unsigned c) {
  static const char digits[] = "0123456789abcdef";
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += digits[(c >> shift) & 0xF];
}

// A JSON string of code page 437 text.
void append_json_string(std::string& out, std::string_view cp437, OutputEncoding encoding) {
  out += '"';
  char bytes[4];
  for (char byte : cp437) {
    const char16_t c = cp437_to_unicode[static_cast<unsigned char>(byte)];
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          append_escape(out, c);
        } else if (c < 0x80) {
          out += static_cast<char>(c);
        } else if (encoding == OutputEncoding::UTF8) {
          out.append(bytes, static_cast<std::size_t>(utf8_encode(c, bytes)));
        } else {
          append_escape(out, c);
        }
    }
  }
  out += '"';
}

}  // namespace

std::string format_json(const std::vector<FieldOutput>& fields, OutputEncoding encoding) {
  std::string out = "[";
  // The first object gets a line break alone; the loop then switches to a comma and break for
  // those that follow.
  const char* separator = "\n  ";
  for (const FieldOutput& field : fields) {
    out += separator;
    separator = ",\n  ";
    out += "{\"field\": " + std::to_string(field.number) +
           ", \"row\": " + std::to_string(field.row) +
           ", \"column\": " + std::to_string(field.column) +
           ", \"level\": " + std::to_string(field.level) + ", \"value\": ";
    if (field.several) {
      out += '[';
      for (std::size_t k = 0; k < field.values.size(); ++k) {
        if (k != 0) out += ", ";
        append_json_string(out, field.values[k], encoding);
      }
      out += ']';
    } else {
      append_json_string(out, field.values.empty() ? std::string() : field.values[0], encoding);
    }
    out += '}';
  }
  // With no fields the result is "[]" on one line; otherwise the closing bracket gets a line of
  // its own.
  out += fields.empty() ? "]\n" : "\n]\n";
  return out;
}

}  // namespace formfill
