/*
 * Converts lines between the locale's encoding and code page 437 screen positions, and puts edited
 * cells back without disturbing the rest. decode_line builds the shown text together with starts,
 * the map from position to byte offset. merge_edits copies unchanged stretches from the original
 * bytes through that map and sends only changed cells through encode_text. Both conversions follow
 * LC_CTYPE, so the locale must be set before decoding and stay the same until the edits are
 * merged.
 */
#include "tools/picklist/line_text.h"

#include <climits>
#include <cwchar>

#include "platform/code_page.h"

namespace picklist {

std::vector<std::string> split_lines(std::string_view text, char separator) {
  std::vector<std::string> lines;
  std::size_t begin = 0;
  // "a\n\nb\n" gives "a", "" and "b": a separator at the very end leaves begin at the size and
  // adds no empty line, and empty text gives no lines.
  while (begin < text.size()) {
    std::size_t end = text.find(separator, begin);
    if (end == std::string_view::npos) end = text.size();
    lines.emplace_back(text.substr(begin, end - begin));
    begin = end + 1;
  }
  return lines;
}

namespace {

char shown_code(char32_t c) {
  if (c < 0x20 || c == 0x7F) return UNSHOWN;
  const int code = vantrel::unicode_to_cp437(c);
  return code <= 0 ? UNSHOWN : static_cast<char>(static_cast<unsigned char>(code));
}

}  // namespace

SourceLine decode_line(std::string bytes, bool dos_ending) {
  SourceLine line;
  line.bytes = std::move(bytes);
  if (dos_ending && !line.bytes.empty() && line.bytes.back() == '\r') {
    line.bytes.pop_back();
    line.ending = "\r";
  }
  std::mbstate_t state{};
  std::size_t at = 0;
  const std::size_t size = line.bytes.size();
  while (at < size) {
    wchar_t wide = 0;
    std::size_t used = std::mbrtowc(&wide, line.bytes.data() + at, size - at, &state);
    char code;
    if (used == static_cast<std::size_t>(-1) || used == static_cast<std::size_t>(-2)) {
      // A byte that is no character of the locale: shown as unknown, kept as read.
      state = std::mbstate_t{};
      // Stepping over a single byte lets decoding pick up again at the next one, so one bad byte
      // does not hide the rest of the line.
      used = 1;
      code = UNSHOWN;
    } else {
      if (used == 0) used = 1;  // a zero byte
      code = wide == L'\t' ? '\t' : shown_code(static_cast<char32_t>(wide));
    }
    if (code == '\t') {
      const std::size_t first = line.shown.size();
      // A tab at position 3 runs to (3 / 8 + 1) * 8 = 8, five blanks; one at position 8 runs to
      // 16.
      const std::size_t stop = (first / TAB_STOP + 1) * TAB_STOP;
      for (std::size_t p = first; p < stop; ++p) {
        line.shown.push_back(' ');
        // Only the first blank maps to the tab itself, so a copy that starts inside the tab leaves
        // it out and one that ends inside it takes it whole.
        line.starts.push_back(p == first ? at : at + used);
      }
    } else {
      line.shown.push_back(code);
      line.starts.push_back(at);
    }
    at += used;
  }
  line.starts.push_back(size);
  return line;
}

std::string encode_text(std::string_view shown) {
  std::string out;
  std::mbstate_t state{};
  char buffer[MB_LEN_MAX];
  for (char c : shown) {
    const char16_t u = vantrel::cp437_to_unicode[static_cast<unsigned char>(c)];
    std::size_t n = std::wcrtomb(buffer, static_cast<wchar_t>(u), &state);
    if (n == static_cast<std::size_t>(-1)) {
      // After a failed conversion the state is unspecified, so it starts afresh for the next
      // character.
      state = std::mbstate_t{};
      out.push_back(UNSHOWN);
    } else {
      out.append(buffer, n);
    }
  }
  return out;
}

std::string merge_edits(const SourceLine& line, std::string_view edited,
                        const std::vector<CellRange>& cells) {
  const int shown_size = static_cast<int>(line.shown.size());
  const int edited_size = static_cast<int>(edited.size());
  // Positions past both the line and the last non-blank edited character are dropped.
  int keep = edited_size;
  while (keep > shown_size && edited[static_cast<std::size_t>(keep - 1)] == ' ') --keep;
  auto original = [&](int p) { return p < shown_size ? line.shown[std::size_t(p)] : ' '; };
  // Positions left as they were: the bytes read, then blanks up to what is kept.
  auto bytes_of = [&](int a, int b) {
    std::string part;
    const int a_in = a < shown_size ? a : shown_size;
    const int b_in = b < shown_size ? b : shown_size;
    if (b_in > a_in) {
      const std::size_t from = line.starts[std::size_t(a_in)];
      const std::size_t to = line.starts[std::size_t(b_in)];
      if (to > from) part = line.bytes.substr(from, to - from);
    }
    const int a_out = a > shown_size ? a : shown_size;
    const int b_out = b < keep ? b : keep;
    if (b_out > a_out) part.append(std::size_t(b_out - a_out), ' ');
    return part;
  };

  std::string out;
  int at = 0;
  for (const CellRange& cell : cells) {
    // Starting no earlier than at keeps overlapping cells from writing a position twice.
    int begin = cell.begin > at ? cell.begin : at;
    int end = cell.end < edited_size ? cell.end : edited_size;
    if (end <= begin) continue;
    out += bytes_of(at, begin);
    bool changed = false;
    for (int p = begin; p < end && !changed; ++p) changed = edited[std::size_t(p)] != original(p);
    if (changed) {
      // With "ab" shown and "abcd" plus four blanks edited in a cell 0 to 8, keep is 4, so "abcd"
      // is written without the padding.
      const int stop = end < keep ? end : keep;
      if (stop > begin)
        out += encode_text(edited.substr(std::size_t(begin), std::size_t(stop - begin)));
    } else {
      out += bytes_of(begin, end);
    }
    at = end;
  }
  // Whatever follows the last cell, up to the line's real end (also past edited_size).
  out += bytes_of(at, shown_size > edited_size ? shown_size : edited_size);
  return out;
}

}  // namespace picklist
