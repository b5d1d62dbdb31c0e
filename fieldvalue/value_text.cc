/*
 * Reads and writes field text held as consecutive slots of element_size bytes starting at data.
 * Routines that take a record first build a temporary view with record_view. Storing and copying
 * locate one slot through top_occurrence and cursor_row, while the fill and pad routines go
 * through the occurrences from the first one. is_entry_position decides which bytes a picture
 * leaves open for typing. Storing one occurrence does not write the slot's terminator; that is
 * left to terminate_occurrences.
 */
#include "fieldvalue/value_text.h"

#include <cstring>

#include "fieldvalue/xa_item.h"

namespace vantrel {

namespace {

const char* picture(const FieldView* view) {
  // A picture that exists but is switched off by the field's flags counts as none here.
  return field_has_mask(view) ? xa_item(view, XA_PICTURE) : nullptr;
}

char fill_char(const FieldView* view) {
  return static_cast<char>(view->fill);
}

// A view of a record for one of the record forms; occurrence >= 0 selects that occurrence.
bool record_view(Screen* screen, PanelField* field, int occurrence, FieldView* view) {
  make_field_view(screen, *view, *field);
  // The view's own row and scroll position then select the occurrence.
  if (occurrence < 0) return true;
  if (occurrence >= view->occurrences) return false;
  view->cursor_row = static_cast<std::int16_t>(occurrence);
  view->top_occurrence = 0;
  return true;
}

}  // namespace

int usable_length(const FieldView* view) {
  // With element_size 10 and a terminator, 9 bytes hold text.
  return (view->flags & NO_TERMINATOR) ? view->element_size : view->element_size - 1;
}

char* current_occurrence(const FieldView* view) {
  // Row 1 with top occurrence 2 and 10-byte slots starts 30 bytes into data.
  return view->data + (view->top_occurrence + view->cursor_row) * view->element_size;
}

void terminate_occurrences(FieldView* view) {
  // A field as wide as its slots shows the last byte too, so a NUL there would overwrite a visible
  // character.
  if ((view->flags & NO_TERMINATOR) || view->width >= view->element_size) return;
  for (int i = 0; i < view->occurrences; ++i)
    view->data[i * view->element_size + view->element_size - 1] = '\0';
}

int store_occurrence_text(FieldView* view, const char* text) {
  int length = usable_length(view);
  int n = static_cast<int>(std::strlen(text));
  if (n > length) return 1;
  char* slot = current_occurrence(view);
  if (view->flags & RIGHT_JUSTIFY) {
    // With 8 usable bytes, "123" gets 5 blanks and starts at offset 5.
    std::memset(slot, ' ', length - n);
    std::memcpy(slot + length - n, text, n);
  } else {
    std::memcpy(slot, text, n);
    std::memset(slot + n, fill_char(view), length - n);
  }
  return 0;
}

int store_masked_text(Screen* screen, PanelField* field, const char* text) {
  FieldView view;
  record_view(screen, field, -1, &view);
  const char* mask = picture(&view);
  if (mask == nullptr) return store_occurrence_text(&view, text);
  int length = usable_length(&view);
  int literals = 0;
  for (int pos = 0; pos < length; ++pos)
    if (!is_entry_position(&view, pos)) ++literals;
  // Positions past the picture's end count as literals, so ^^/^^ in 6 usable bytes has 2 of them
  // and needs exactly 4 characters.
  if (static_cast<int>(std::strlen(text)) + literals != length) return 1;
  // Written from the start of the occurrence, so that the picture's positions line up with
  // the slot's and nothing is written past it.
  char* slot = current_occurrence(&view);
  int mask_length = static_cast<int>(std::strlen(mask));
  for (int pos = 0; pos < length; ++pos) {
    if (pos >= mask_length) {
      slot[pos] = fill_char(&view);
    } else if (mask[pos] == '^') {
      // The exact count above ensures that text has a character for each '^'.
      slot[pos] = *text++;
    } else {
      slot[pos] = mask[pos];
    }
  }
  return 0;
}

int copy_occurrence_text(const FieldView* view, char* buffer, int size) {
  if (size <= 0) return 0;
  // Zeroing the whole buffer supplies the NUL, since at most size - 1 bytes are copied after it.
  std::memset(buffer, 0, size);
  int length = usable_length(view);
  int n = length < size - 1 ? length : size - 1;
  if (n > 0) std::memcpy(buffer, current_occurrence(view), n);
  return 0;
}

int copy_masked_text(Screen* screen, PanelField* field, char* buffer, int size) {
  FieldView view;
  record_view(screen, field, -1, &view);
  if (picture(&view) == nullptr) return copy_occurrence_text(&view, buffer, size);
  if (size <= 0) return 0;
  const char* slot = current_occurrence(&view);
  int length = usable_length(&view);
  int copied = 0;
  // Under ^^/^^ a slot holding 12/34 yields 1234.
  for (int pos = 0; pos < length && copied < size - 1; ++pos)
    if (is_entry_position(&view, pos)) buffer[copied++] = slot[pos];
  buffer[copied] = '\0';
  return 0;
}

void fill_field(FieldView* view) {
  // This overwrites the terminators as well, hence the call after it.
  std::memset(view->data, fill_char(view),
              static_cast<std::size_t>(view->element_size) * view->occurrences);
  terminate_occurrences(view);
}

void fill_shown_rows(FieldView* view) {
  if (view->element_size < view->width || view->width <= 0) return;
  int rows = view->height < view->occurrences ? view->height : view->occurrences;
  for (int i = 0; i < rows; ++i)
    std::memset(view->data + i * view->element_size, fill_char(view), view->width);
}

void clear_field(FieldView* view) {
  if (picture(view) == nullptr) {
    fill_field(view);
    return;
  }
  for (int i = 0; i < view->occurrences; ++i) {
    char* slot = view->data + i * view->element_size;
    // Literals are skipped, so they must already be in the slot.
    for (int pos = 0; pos < view->element_size; ++pos)
      if (is_entry_position(view, pos)) slot[pos] = fill_char(view);
  }
  terminate_occurrences(view);
}

void pad_field(FieldView* view) {
  const bool masked = picture(view) != nullptr;
  const char fill = fill_char(view);
  for (int i = 0; i < view->occurrences; ++i) {
    char* slot = view->data + i * view->element_size;
    // Runs backwards so that an unmasked field stops at its last real character: AB followed by
    // two blanks, with fill '_', becomes AB__, while blanks inside the text stay. A masked slot is
    // scanned to its start, because blanks may lie between literals.
    for (int pos = view->element_size - 1; pos >= 0; --pos) {
      char c = slot[pos];
      if (masked) {
        if (c == ' ' && is_entry_position(view, pos)) slot[pos] = fill;
      } else if (c == ' ' || c == fill || c == '\0') {
        slot[pos] = fill;
      } else {
        break;
      }
    }
  }
  terminate_occurrences(view);
}

bool field_has_mask(const FieldView* view) {
  return xa_item(view, XA_PICTURE) != nullptr &&
         !(view->flags & (AMOUNT | INTEGER | RIGHT_JUSTIFY));
}

bool is_entry_position(const FieldView* view, int pos) {
  if (pos < 0) return field_has_mask(view);
  if (!field_has_mask(view)) return true;
  const char* mask = xa_item(view, XA_PICTURE);
  return pos < static_cast<int>(std::strlen(mask)) && mask[pos] == '^';
}

int store_field_text(Screen* screen, PanelField* field, const char* text) {
  FieldView view;
  record_view(screen, field, -1, &view);
  return store_occurrence_text(&view, text);
}

int store_field_occurrence_text(Screen* screen, PanelField* field, int occurrence,
                                const char* text) {
  FieldView view;
  if (!record_view(screen, field, occurrence, &view)) return 1;
  return store_occurrence_text(&view, text);
}

int copy_field_text(Screen* screen, PanelField* field, char* buffer, int size) {
  FieldView view;
  record_view(screen, field, -1, &view);
  return copy_occurrence_text(&view, buffer, size);
}

int copy_field_occurrence_text(Screen* screen, PanelField* field, int occurrence, char* buffer,
                               int size) {
  FieldView view;
  if (!record_view(screen, field, occurrence, &view)) {
    // A missing occurrence still gives the caller an empty, terminated string.
    if (size > 0) buffer[0] = '\0';
    return 1;
  }
  return copy_occurrence_text(&view, buffer, size);
}

void fill_field_record(Screen* screen, PanelField* field) {
  FieldView view;
  record_view(screen, field, -1, &view);
  fill_field(&view);
}

}  // namespace vantrel
