/*
 * Fills a field's text in a fixed order: the initial value first, then the choice list of a cycle
 * field, and last one of picture, number layout, padding or clearing. prepare_field_value does
 * this on a copy of the view, moving cursor_row to pick the occurrence that the store and format
 * routines write. Single records call it directly; panels and lists reach it through
 * for_each_field. An initial value that cannot be split ends the work on that field.
 */
#include "fieldvalue/value_preparation.h"

#include <cstring>

#include "fieldvalue/field_checks.h"
#include "fieldvalue/numeric_field.h"
#include "fieldvalue/today.h"
#include "fieldvalue/value_text.h"
#include "fieldvalue/xa_item.h"
#include "panelfile/text_split.h"
#include "runtime/field_walk.h"

namespace vantrel {

namespace {

constexpr std::uint16_t NUMERIC = AMOUNT | INTEGER;

// Check type 0 through the screen's table, or the library's when the screen has none.
void run_standard_check(Screen* screen, FieldView* view) {
  const FieldTypeTables& tables = screen->field_types;
  // A table with last_check below 0 counts as having no checks, so check_standard runs.
  if (tables.checks != nullptr && tables.last_check >= 0 &&
      tables.checks[CHECK_TYPE_STANDARD] != nullptr) {
    tables.checks[CHECK_TYPE_STANDARD](screen, view);
  } else {
    check_standard(screen, view);
  }
}

// Writes the initial value (XA item 8). False when the list cannot be split: the field is
// then left as it is.
bool store_initial_value(Screen* screen, FieldView* view, const char* initial) {
  char date[TODAY_BUFFER_SIZE];
  if (std::strcmp(initial, "SPACES") == 0) {
    fill_field(view);
    return true;
  }
  if (view->occurrences == 1) {
    store_occurrence_text(view, expand_today(initial, date));
  } else {
    TextSplit split{};
    split.source = initial;
    if (text_split(split) < 0) return false;
    // The shorter of list and field decides: three values in five occurrences leave the last two
    // as they were.
    const int count = split.count < view->occurrences ? split.count : view->occurrences;
    for (int i = 0; i < count; ++i) {
      view->cursor_row = static_cast<std::int16_t>(i);
      store_occurrence_text(view, expand_today(text_split_part(split, i), date));
    }
    text_split_release(split);
  }
  if ((view->mode & CHECK_AFTER_INIT) && (view->flags & NUMERIC)) run_standard_check(screen, view);
  return true;
}

// A choice list (XA item 2, part 0 the selection letter): an empty field shows the selected
// part; a field that already holds one of the parts gets that part selected.
void prepare_choice(FieldView* view, char* list) {
  TextSplit split{};
  split.source = list;
  if (text_split(split) < 0) return;
  const int count = split.count;
  if (count > 2) {
    // ASCII letters count from 'A' = 65, so 'B' gives 66 - 64 = 2 and selects part 2; a letter
    // outside the list leaves both field and list alone.
    const int selected = static_cast<unsigned char>(text_split_part(split, 0)[0]) - 64;
    if (selected >= 1 && selected < count) {
      char* first = view->data;
      const int shown = view->width < view->element_size ? view->width : view->element_size;
      bool empty = true;
      for (int i = 0; i < shown; ++i)
        if (static_cast<unsigned char>(first[i]) != view->fill) empty = false;
      if (empty) {
        const char* part = text_split_part(split, selected);
        const int length = static_cast<int>(std::strlen(part));
        // The rest of the shown bytes already hold the fill character, so a short part needs no
        // padding.
        std::memcpy(first, part, length < shown ? length : shown);
      } else {
        for (int i = 1; i < count; ++i) {
          const char* part = text_split_part(split, i);
          const std::size_t length = std::strlen(part);
          // Parts are compared over their own length, so trailing fill in the field does not
          // matter; the first match wins.
          if (length <= view->element_size && std::memcmp(first, part, length) == 0) {
            // The letter is changed in the XA item's own text, so the selection outlives this
            // view: a match on part 3 writes 'C'.
            list[1] = static_cast<char>(64 + i);
            break;
          }
        }
      }
    }
  }
  text_split_release(split);
}

}  // namespace

std::uint16_t prepare_field_value(Screen* screen, FieldView* caller) {
  // Cursor and scroll changes stay in this copy, but data still points at the field's text, so
  // stores do reach the field.
  FieldView local = *caller;
  FieldView* view = &local;
  view->scroll_column = view->top_occurrence = 0;
  view->cursor_column = view->cursor_row = 0;
  int entry_type = view->entry_type;
  if (screen->option_flags & OPTION_LOW_TYPES) entry_type &= 0x0F;

  if (const char* initial = xa_item(view, XA_INITIAL_VALUE)) {
    if (!store_initial_value(screen, view, initial)) return 0;
  }

  if (entry_type == ENTRY_TYPE_CYCLE) {
    if (char* list = xa_item(view, XA_VALUE_LIST)) prepare_choice(view, list);
  }

  const char* picture = xa_item(view, XA_PICTURE);
  if (picture != nullptr && !(view->mode & KEEP_CONTENTS)) {
    for (int i = 0; i < view->occurrences; ++i) {
      view->cursor_row = static_cast<std::int16_t>(i);
      store_occurrence_text(view, picture);
    }
    const std::size_t size = static_cast<std::size_t>(view->element_size) * view->occurrences;
    // With fill '_' the picture ^^-^^ becomes __-__, leaving the literals in place.
    for (std::size_t i = 0; i < size; ++i)
      if (view->data[i] == '^') view->data[i] = static_cast<char>(view->fill);
  } else if (view->flags & NUMERIC) {
    for (int i = view->cursor_row; i < view->occurrences; ++i) {
      view->cursor_row = static_cast<std::int16_t>(i);
      format_number(screen, view);
    }
    // The layout ran on the copy, so its highlight must be handed back for the caller to store.
    caller->alt_highlight = view->alt_highlight;
  } else if (view->flags & ENTRY) {
    if (view->mode & KEEP_CONTENTS) {
      pad_field(view);
    } else {
      clear_field(view);
    }
  }
  return 0;
}

int prepare_one_field(Screen* screen, PanelField* field, std::uint16_t mode) {
  FieldView view;
  make_field_view(screen, view, *field);
  view.mode = mode;
  const int result = prepare_field_value(screen, &view);
  if (field->flags & NUMERIC) store_field_view(*field, view);
  return result;
}

int prepare_panel_values(Screen* screen, Panel* panel, std::uint16_t mode,
                         std::uint16_t selection) {
  // Entry 0 of the field table is left out; the walk starts at index 1.
  return for_each_field(screen, &panel->fields[1], prepare_field_value, mode,
                        WALK_STORE_NUMERIC | WALK_ENTRY, selection, panel->field_count);
}

int prepare_field_list_values(Screen* screen, PanelField** list, std::uint16_t mode,
                              std::uint16_t selection) {
  return for_each_field(screen, list, prepare_field_value, mode, WALK_STORE_NUMERIC | WALK_ENTRY,
                        selection, 0);
}

}  // namespace vantrel
