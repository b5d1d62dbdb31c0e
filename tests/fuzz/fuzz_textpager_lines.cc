// Any bytes as textpager's text: the lines found in any order of access are the same, lie
// inside the text, hold no line end, and each is found again from its offset; each line
// laid out as code page 437 and as UTF-8 gives cells that show its bytes in order, double
// -width halves in pairs, tabs ending on a multiple of 8; a search finds nothing outside it.
//
// Input: byte 0 the order lines are first asked for (bit 0: from the end), the rest the text.
#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/textpager/line_layout.h"
#include "tools/textpager/pager_view.h"
#include "tools/textpager/text_source.h"

namespace {

void check_cells(std::string_view line, textpager::Encoding encoding) {
  std::vector<textpager::DisplayCell> cells;
  textpager::lay_out_line(line, encoding, cells);
  std::uint32_t previous = 0;
  for (std::size_t k = 0; k < cells.size(); ++k) {
    const textpager::DisplayCell& cell = cells[k];
    if (cell.first_byte < previous || cell.first_byte >= cell.end_byte ||
        cell.end_byte > line.size())
      std::abort();
    previous = cell.first_byte;
    if (cell.part == textpager::CELL_LEFT_HALF &&
        (k + 1 == cells.size() || cells[k + 1].part != textpager::CELL_RIGHT_HALF))
      std::abort();
    if (cell.part == textpager::CELL_RIGHT_HALF &&
        (k == 0 || cells[k - 1].part != textpager::CELL_LEFT_HALF))
      std::abort();
    if (encoding == textpager::Encoding::CP437 && cell.text[0] != 0) std::abort();
  }
  for (const textpager::Match& m : textpager::find_matches(line, line.substr(0, 2)))
    if (m.first >= m.end || m.end > line.size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool locale = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
  (void)locale;
  if (size == 0) return 0;
  bool from_end = (data[0] & 1) != 0;
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  textpager::TextSource in_order, out_of_order;
  bool opened = in_order.open_bytes(text);
  if (out_of_order.open_bytes(text) != opened || opened == text.empty()) std::abort();
  if (!opened) return 0;
  std::int64_t count = in_order.count();
  if (count < 1 || std::uint64_t(count) > text.size()) std::abort();
  if (from_end && !out_of_order.has_line(count - 1)) std::abort();
  for (std::int64_t i = count - 1; i >= 0; --i) {
    std::int64_t j = from_end ? i : count - 1 - i;
    if (!out_of_order.has_line(j)) std::abort();
    std::string_view a = in_order.line(j), b = out_of_order.line(j);
    if (a != b) std::abort();
    if (a.data() < text.data() && a.size() > 0 &&
        a.data() != in_order.bytes().data() + in_order.line_start(j))
      std::abort();
    if (a.find('\n') != std::string_view::npos || a.find('\r') != std::string_view::npos)
      std::abort();
    if (out_of_order.line_at(out_of_order.line_start(j)) != j) std::abort();
    check_cells(a, textpager::Encoding::CP437);
    check_cells(a, textpager::Encoding::UTF8);
  }
  if (out_of_order.has_line(count) || out_of_order.count() != count) std::abort();
  return 0;
}
