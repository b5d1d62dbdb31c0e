/*
 * Shows help for a field in one of three ways, trying the field's one-line text first, then its
 * boxed text, then the screen's help hook, with one way used per call. Both built-in ways clear
 * their own earlier display first and set their bit in the screen's shown_bits once the new one is
 * drawn. They work on window records owned by the screen, so there is one help line and one help
 * box per screen. A box without a position of its own is placed around the field from the two
 * sizes.
 */
#include "components/field_help.h"

#include <cstring>

#include "components/messages.h"
#include "components/window_records.h"
#include "panelfile/text_split.h"
#include "platform/memory.h"
#include "runtime/panel_display.h"
#include "runtime/screen_buffer.h"

namespace vantrel {

namespace {

bool has_item(const FieldView& view, int item) {
  return view.xa != nullptr && (view.xa->presence & (1u << item)) &&
         view.xa->items[item] != nullptr;
}

// A box column or row: a decimal number, 0 when the part holds anything else.
std::int16_t position_part(const char* part) {
  std::int16_t value = 0;
  if (parse_int_field(part, value) == 0) value = 0;
  return value;
}

// The record keeps a pointer to the caller's text, not a copy.
int show_help_line(Screen* screen, const char* text) {
  clear_messages(screen, SHOWN_HELP_LINE);
  WindowRecord& record = *screen->help_message_window;
  const std::size_t length = std::strlen(text);
  record.data = const_cast<char*>(text);
  record.element_size = static_cast<std::uint8_t>(length);
  record.width = static_cast<std::uint8_t>(length);
  record.row = static_cast<std::uint8_t>(screen->message_row);
  set_cursor(screen, 0, screen->message_row, false);
  screen_control(screen, CONTROL_CLEAR_ROW);
  show_field(screen, record, 0);
  screen->shown_bits |= SHOWN_HELP_LINE;
  return 1;
}

// The item splits into column, row and then the text lines, so fewer than three parts leave
// nothing to show. The old box is already cleared by then, even when 0 is returned.
int show_help_box(Screen* screen, const FieldView& field) {
  clear_messages(screen, SHOWN_HELP_BOX);
  TextSplit split{};
  split.source = field.xa->items[XA_HELP_BOX];
  if (text_split(split) < 0) return 0;
  if (split.count < 3) {
    text_split_release(split);
    return 0;
  }
  WindowRecord& record = *screen->help_box_window;
  FieldView box;
  make_field_view(screen, box, record);
  box.column = position_part(text_split_part(split, 0));
  box.row = position_part(text_split_part(split, 1));
  const int lines = split.count - 2;
  int width = 0;
  for (int i = 0; i < lines; ++i) {
    int length = static_cast<int>(std::strlen(text_split_part(split, i + 2)));
    if (length > width) width = length;
  }
  box.height = static_cast<std::int16_t>(lines);
  box.width = static_cast<std::int16_t>(width);
  box.element_size = static_cast<std::uint16_t>(width);
  box.occurrences = static_cast<std::uint16_t>(lines);
  // Needs the final width and height, so it follows the measuring loop.
  place_help_box(box, field, screen->screen_last_column + 1, screen->screen_last_row + 1, 0);

  char* text = static_cast<char*>(mem_alloc(static_cast<std::size_t>(lines) * width));
  if (text == nullptr) {
    text_split_release(split);
    return 0;
  }
  // Rows are fixed width without terminators, so short lines need the blanks: "AB" and "WXYZ"
  // become the eight characters "AB  WXYZ".
  std::memset(text, ' ', static_cast<std::size_t>(lines) * width);
  for (int i = 0; i < lines; ++i) {
    const char* line = text_split_part(split, i + 2);
    std::memcpy(text + static_cast<std::size_t>(i) * width, line, std::strlen(line));
  }
  XaDetails border{};
  border.presence = 1u << XA_BD_ATTRIBUTE;
  border.items[XA_BD_ATTRIBUTE] = const_cast<char*>(HELP_BOX_BORDER);
  box.xa = &border;
  box.data = text;
  box.mode = DRAW_POPUP;
  draw_field(screen, &box);
  // The box is a local view, so its level is copied to the record, which outlives this call.
  record.level = static_cast<std::uint8_t>(box.level);
  mem_free(text);
  text_split_release(split);
  screen->shown_bits |= SHOWN_HELP_BOX;
  return 1;
}

}  // namespace

int field_help(Screen* screen, FieldView& field, std::uint16_t mode) {
  if ((mode & HELP_LINE) && has_item(field, XA_HELP_LINE))
    return show_help_line(screen, field.xa->items[XA_HELP_LINE]);
  // A box that cannot be built returns 0 here; the hook is not tried.
  if ((mode & HELP_BOX) && has_item(field, XA_HELP_BOX)) return show_help_box(screen, field);
  const FieldTypeTables& types = screen->field_types;
  if (const FieldRoutine hook = field_hook(types, FIELD_HOOK_HELP); hook != nullptr) {
    hook(screen, &field);
    return 1;
  }
  return 0;
}

void place_help_box(FieldView& box, const FieldView& field, int columns, int rows, int extra) {
  // Only 0,0 asks for automatic placement; one nonzero coordinate keeps both as given.
  if (box.column != 0 || box.row != 0) return;
  // Unsigned 16-bit arithmetic throughout, as the comparisons are unsigned.
  using u16 = std::uint16_t;
  const u16 nc = static_cast<u16>(columns), nr = static_cast<u16>(rows);
  // Outer size: the 2 covers the box's border, while the resulting column and row are those of the
  // text inside it.
  const u16 w = static_cast<u16>(box.width + 2 + 2 * extra);
  const u16 h = static_cast<u16>(box.height + 2 + extra);
  const int f = (field.flags & BORDER) ? 1 : 0;
  const u16 fx = static_cast<u16>(field.column - f), fy = static_cast<u16>(field.row - f);
  const u16 fw = static_cast<u16>(field.width + 2 * f), fh = static_cast<u16>(field.height + 2 * f);
  auto sum = [](int a) { return static_cast<u16>(a); };
  bool column_set = false, row_set = false;
  u16 column = 0, row = 0;
  // With 25 rows and a three-line box, h is 5. An unbordered one-row field at row 5 gives 11 <=
  // 25, so text starts at row 7 under a border at row 6. At row 20 the sum is 26, so the box goes
  // above, with text from row 16.
  if (sum(fy + fh + h) <= nr) {
    row = sum(fy + fh + 1), row_set = true;  // below the field
  } else if (h <= fy) {
    row = sum(fy - h + 1), row_set = true;  // above
  } else if (w <= fx) {
    column = sum(fx - w + 1), column_set = true;  // left of it
  } else if (sum(fx + fw + w) <= nc) {
    column = sum(fx + fw + 1), column_set = true;  // right of it
  } else {
    column = sum(sum(nc - w) / 2 + 1), row = sum(sum(nr - h) / 2 + 1);  // centred
    column_set = row_set = true;
  }
  // The free axis lines up with the field's left edge, else its right edge, else is centred.
  if (!column_set) {
    if (sum(fx + w) <= nc) {
      column = sum(fx + 1);
    } else if (sum(fx + fw) >= w) {
      column = sum(fx + fw - w + 1);
    } else {
      column = sum(sum(nc - w) / 2 + 1);
    }
  }
  if (!row_set) {
    if (sum(fy + h) <= nr) {
      row = sum(fy + 1);
    } else if (sum(fy + fh) >= h) {
      row = sum(fy + fh - h + 1);
    } else {
      row = sum(sum(nr - h) / 2 + 1);
    }
  }
  box.column = static_cast<std::int16_t>(column);
  box.row = static_cast<std::int16_t>(row);
}

}  // namespace vantrel
