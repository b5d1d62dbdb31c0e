/*
 * Copies a field record into a wider working view and writes the changeable part back. Position
 * and size are not stored back: the view's position includes the screen's origin, which would be
 * added again on the next trip. The data pointer is shared, so text edited through the view
 * changes the field at once.
 */
#include "runtime/field_view.h"

#include <cstring>

#include "runtime/screen_record.h"

namespace vantrel {

void make_field_view(const Screen* screen, FieldView& view, const PanelField& field) {
  std::memset(&view, 0, sizeof view);
  view.column = static_cast<std::int16_t>(field.column + screen->field_origin_column);
  view.row = static_cast<std::int16_t>(field.row + screen->field_origin_row);
  view.width = field.width;
  view.height = field.height;
  view.fill = field.fill;
  view.level = field.level;
  view.flags = field.flags;
  view.highlight = field.highlight_type;
  view.alt_highlight = field.highlight_modifier;
  view.element_size = field.element_size;
  view.occurrences = field.occurrences;
  view.entry_type = field.entry_type;
  view.check_type = field.check_type;
  // A short-form field keeps the zeros from the memset, so its text is shown from the first
  // occurrence and column.
  if (!(field.flags & SHORT_FORM)) {
    view.cursor_column = field.cursor_column;
    view.cursor_row = field.cursor_row;
    view.scroll_column = field.scroll_column;
    view.top_occurrence = field.top_occurrence;
  }
  view.data = field.data;
  view.xa = field.xa;
}

void store_field_view(PanelField& field, const FieldView& view) {
  // Narrowing to a byte keeps the pop-up bit 7.
  field.level = static_cast<std::uint8_t>(view.level);
  field.highlight_modifier = static_cast<std::uint8_t>(view.alt_highlight);
  if (!(field.flags & SHORT_FORM)) {
    field.cursor_column = static_cast<std::uint8_t>(view.cursor_column);
    field.cursor_row = static_cast<std::uint8_t>(view.cursor_row);
    field.scroll_column = static_cast<std::uint8_t>(view.scroll_column);
    field.top_occurrence = static_cast<std::uint8_t>(view.top_occurrence);
  }
}

}  // namespace vantrel
