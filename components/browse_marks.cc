/*
 * Keeps an item's mark in two places that change together: the ITEM_MARKED bit and a text over the
 * item's own first characters. The bit is changed first, then write_mark changes the text and
 * redraws the rows that show it. Restoring compares the bit with ITEM_MARKED_AT_OPEN, which no
 * function here changes.
 */
#include "components/browse_marks.h"

#include <cstring>

#include "runtime/screen_buffer.h"

namespace vantrel {

namespace {

// Writes text over the item's first mark_length characters when the item is long enough,
// and redraws the mark part of its row when it is shown.
void write_mark(Screen* screen, BrowseWindow* browse, int item, const char* text) {
  // A shorter item keeps its text, though its flag has already changed.
  if (browse->lengths[item] < browse->mark_length) return;
  std::memcpy(browse_item(browse, item), text, std::size_t(browse->mark_length));
  int rows = browse->view->height - browse->has_hbar;
  for (int r = 0; r < rows; ++r) {
    if (browse_row_item(browse, r) == item) {
      browse_draw_row(screen, browse, r, true, false);
      screen_refresh(screen, REFRESH_FIELD);
    }
  }
}

bool valid(const BrowseWindow* browse, int item) {
  return browse->item_flags != nullptr && item >= 0 && item < browse->found;
}

}  // namespace

void browse_mark(Screen* screen, BrowseWindow* browse, int item) {
  if (!valid(browse, item)) return;
  if (browse->more_options & MORE_SINGLE_MARK) browse_unmark_all(screen, browse);
  browse->item_flags[item] |= ITEM_MARKED;
  write_mark(screen, browse, item, browse->mark_text);
}

void browse_unmark(Screen* screen, BrowseWindow* browse, int item) {
  if (!valid(browse, item)) return;
  browse->item_flags[item] &= static_cast<std::uint8_t>(~ITEM_MARKED);
  write_mark(screen, browse, item, browse->unmark_text);
}

// In single-mark mode a marked item is marked again rather than cleared, so a toggle cannot leave
// that item without its mark.
void browse_toggle(Screen* screen, BrowseWindow* browse, int item) {
  if (!valid(browse, item)) return;
  if ((browse->item_flags[item] & ITEM_MARKED) && !(browse->more_options & MORE_SINGLE_MARK))
    browse_unmark(screen, browse, item);
  else
    browse_mark(screen, browse, item);
}

void browse_mark_all(Screen* screen, BrowseWindow* browse) {
  for (int i = browse->header_rows; i < browse->found; ++i)
    if (!(browse->item_flags[i] & ITEM_MARKED)) {
      // Set here and not through browse_mark, which in single-mark mode would clear the items
      // marked before.
      browse->item_flags[i] |= ITEM_MARKED;
      write_mark(screen, browse, i, browse->mark_text);
    }
}

void browse_unmark_all(Screen* screen, BrowseWindow* browse) {
  for (int i = 0; i < browse->found; ++i)
    if (browse->item_flags[i] & ITEM_MARKED) browse_unmark(screen, browse, i);
}

void browse_restore_marks(Screen* screen, BrowseWindow* browse) {
  for (int i = browse->header_rows; browse->item_flags != nullptr && i < browse->found; ++i) {
    // An item whose two bits agree is left alone, so its row is not redrawn.
    std::uint8_t f = browse->item_flags[i];
    if ((f & ITEM_MARKED) && !(f & ITEM_MARKED_AT_OPEN))
      browse_unmark(screen, browse, i);
    else if ((f & ITEM_MARKED_AT_OPEN) && !(f & ITEM_MARKED)) {
      browse->item_flags[i] |= ITEM_MARKED;
      write_mark(screen, browse, i, browse->mark_text);
    }
  }
}

}  // namespace vantrel
