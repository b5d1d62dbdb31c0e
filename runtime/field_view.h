// The working copy of one field: drawing, value preparation, field entry and help work on a
// FieldView built from the field record and write it back when they are done.
#pragma once

#include <cstdint>

#include "panelfile/panel.h"

namespace vantrel {

struct Screen;

struct FieldView {
  std::int16_t column, row;  // field position plus the screen's field origin
  std::int16_t width, height;
  std::uint16_t fill;
  std::uint16_t level;  // bit 7: drawn as a pop-up, low 7 bits then the save area number
  std::uint16_t flags;
  std::uint16_t highlight;
  std::uint16_t alt_highlight;  // nonzero: the attribute number used instead of highlight
  std::uint16_t element_size, occurrences;
  std::uint16_t entry_type, check_type;
  std::int16_t cursor_column, cursor_row;
  std::int16_t scroll_column, top_occurrence;
  char* data;
  XaDetails* xa;
  // Ten scratch words, zeroed by make_field_view.
  std::uint16_t entry_word_1, entry_word_2;  // field entry
  std::uint16_t key;
  std::uint16_t shown_char;
  std::uint16_t pending_key;
  std::uint16_t key_code;
  std::uint16_t mode;  // the drawing options
  std::uint16_t row_highlight, row_highlight_row;
  std::uint16_t field_number;
  PanelField** list;  // the field list being walked
};

// Fills the view from the field record (position moved by the screen's field origin).
void make_field_view(const Screen* screen, FieldView& view, const PanelField& field);

// Copies back what drawing and entry change: level, alt_highlight and, unless the field is
// in the short form, the four run-time state bytes.
void store_field_view(PanelField& field, const FieldView& view);

// The text shown on box line k.
inline char* view_line_text(const FieldView& view, int k) {
  return view.data + (view.top_occurrence + k) * view.element_size + view.scroll_column;
}

}  // namespace vantrel
