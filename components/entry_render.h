// How field entry shows the field it edits: the rows of the field's box, the cursor, and
// the cells an edit changed. The line editing itself never draws.
#pragma once

#include "components/edit_line.h"
#include "runtime/field_view.h"
#include "runtime/screen_record.h"

namespace vantrel {

struct EntryRenderer {
  Screen* screen;
  FieldView& view;
  int type;  // the entry type as the tables are indexed

  // The field's attribute while entered.
  int attribute() const { return view.alt_highlight != 0 ? view.alt_highlight : view.highlight; }
  // The screen cursor on the view's cursor, brought inside the box.
  void place_cursor() const;
  // Writes count cells of box row k from box column `from`, as the field shows its text.
  void show_span(int k, int from, int count) const;
  // The rows from the cursor row (every row under ENTRY_REDRAW_ALL) to the last.
  void draw_rows();
  void draw_all_rows();
  // The cursor's row, when it is inside the box.
  void draw_line();
  // The cells a typed character changed: the cell under the cursor when it was written
  // over, the rest of the row when it was put in.
  void draw_typed(const Damage& damage, bool insert);
};

}  // namespace vantrel
