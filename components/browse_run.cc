// The key loop of the browse window: moves, paging, sideways scrolling, mouse handling and
// the endings of a run.
#include <algorithm>

#include "components/browse_columns.h"
#include "components/browse_marks.h"
#include "components/browse_requests.h"
#include "components/browse_window.h"
#include "components/field_help.h"
#include "components/messages.h"
#include "platform/clock.h"
#include "runtime/input.h"
#include "runtime/key_table.h"
#include "runtime/panel_display.h"
#include "runtime/screen_buffer.h"

namespace vantrel {

namespace {

constexpr std::uint32_t DOUBLE_CLICK_TIME = 150;  // hundredths
// Character keys have the character in the high byte and a zero low byte, while function and mouse
// codes have a zero high byte. Backslash is 0x5C in ASCII, hence 0x5C00.
constexpr std::uint16_t KEY_BACKSLASH = 0x5C00;
constexpr std::uint16_t KEY_SPACE = 0x2000;
constexpr std::uint16_t FIELD_HELP_BOX = 2;
constexpr std::uint16_t REMOVE_MESSAGE_AND_HELP = 3;
constexpr std::uint16_t VIEW_FLAG_NO_CHOOSE_ON_MOVE = 0x0020;

// The per-run state.
struct Run {
  Screen* screen;
  BrowseWindow* browse;
  // The loop sets this to true before each event, so a handler that changed nothing, or has
  // already drawn what changed, must clear it to avoid a full repaint.
  bool redraw = true;
  bool done = false;
  int result = 0;
  bool mark_all_next = true;  // F2 marks all first
  bool have_click = false;
  std::uint32_t click_time = 0;
  int anchor = 0;  // drag anchor on a bar track, 0 none
  bool have_repeat = false;
  std::uint32_t repeat_time = 0;
};

void alert(Screen* screen) {
  screen_control(screen, CONTROL_ALERT);
}

// Only records the outcome. The loop in browse_run tests done after the handler has returned, so
// code after a call to end() still runs, and a later call replaces the result.
void end(Run& run, int result) {
  run.done = true;
  run.result = result;
}

void cancel(Run& run) {
  if (run.browse->options & BROWSE_ESC_RESTORES) browse_restore_marks(run.screen, run.browse);
  end(run, 0);
}

int data_rows(const BrowseWindow* b) {
  return b->view->height - b->has_hbar;
}

// The callback, with the cursor-hidden bit cleared while it runs.
std::uint16_t call_back(Run& run) {
  Screen* screen = run.screen;
  screen->cursor_state &= static_cast<std::uint16_t>(~CURSOR_TO_HIDE);
  std::uint16_t answer = run.browse->callback(screen, run.browse, run.browse->context);
  // The bit is set whatever it was before the call. A window with a text cursor depends on
  // browse_run clearing it on the next pass.
  screen->cursor_state |= CURSOR_TO_HIDE;
  hide_cursor(screen);
  return answer;
}

void note_move(Run& run, int moved) {
  // MOVE_DRAWN means the step has repainted its two rows itself and MOVE_NONE that nothing
  // changed, so only MOVE_REDRAW asks for the whole window.
  run.redraw = moved == MOVE_REDRAW;
}

// A step that keeps a partial redraw only when nothing else needs the whole window.
int step(Run& run, bool up, bool beep) {
  return up ? browse_up(run.screen, run.browse, beep) : browse_down(run.screen, run.browse, beep);
}

// Moves step by step until item i is current.
void move_to(Run& run, int i) {
  bool scrolled = false;
  while (run.browse->current != i) {
    int moved = step(run, i < run.browse->current, false);
    // Without this exit, an item that the steps cannot reach would keep the loop running forever.
    if (moved == MOVE_NONE) break;
    if (moved == MOVE_REDRAW) scrolled = true;
  }
  run.redraw = scrolled;
}

// A plain choice ends the run with the item number counted from 1, so index 4 gives 5 and an empty
// list gives 0. A marking window toggles or ends, and a column window edits the current column.
// settle_options does not leave BROWSE_MULTI and BROWSE_CHOICE set together, so the order of the
// tests loses no case.
void choose(Run& run, bool from_press) {
  BrowseWindow* b = run.browse;
  if ((b->options & BROWSE_CHOICE) && !(b->options & BROWSE_COLUMNS)) {
    end(run, b->found == 0 ? 0 : b->current + 1);
  } else if (b->options & BROWSE_MULTI) {
    if (b->options & BROWSE_ENTER_TOGGLES) {
      browse_toggle(run.screen, b, b->current);
      run.redraw = false;
    } else {
      end(run, 0);
    }
  } else if (b->options & BROWSE_COLUMNS) {
    if (from_press) {
      // Only the second of two quick presses edits; a slow one starts a new pair.
      std::uint32_t now = run.screen->input->last_mouse_time;
      // The difference is unsigned, so a clock that went back gives a huge gap and starts a new
      // pair. After a first press at 1000, one at 1120 edits, while one at 1151 becomes the first
      // press of the next pair.
      if (!run.have_click || now - run.click_time > DOUBLE_CLICK_TIME) {
        run.have_click = true;
        run.click_time = now;
        return;
      }
      run.have_click = false;
    }
    int answer = browse_edit_column(run.screen, b, from_press);
    if (answer < 0) end(run, answer);
    if (from_press) read_function_key(run.screen);  // the event after a quick press is dropped
  }
}

void default_handling(Run& run) {
  BrowseWindow* b = run.browse;
  if (b->options & BROWSE_HOTKEYS) {
    int hot = browse_hot_key(run.screen, b);
    if (hot == HOT_KEY_DONE) return;
    if (hot == HOT_KEY_CHOOSE) {
      choose(run, false);
      return;
    }
  }
  if (b->callback != nullptr) {
    std::uint16_t answer = call_back(run);
    if (answer & (CALLBACK_END | CALLBACK_CANCEL)) end(run, 0);
  } else {
    alert(run.screen);
    run.redraw = false;
  }
}

void page_down(Run& run) {
  BrowseWindow* b = run.browse;
  if (b->current >= b->last) {
    alert(run.screen);
    run.redraw = false;
    return;
  }
  // The step is one less than the rows below the header, so one line of the old page stays in
  // view: height 10 with one header row and a horizontal bar has 8 such rows and moves by 7.
  b->current =
      static_cast<std::int16_t>(b->current + b->view->height - 1 - b->header_rows - b->has_hbar);
  if (b->current >= b->last) {
    b->current = b->last;
    while (browse_down(run.screen, b, false) != MOVE_NONE) {
    }
  }
  // Closes the gap that a jump near the end would leave. With 8 rows, 20 items, cursor_row 0 and
  // current moved from 10 to 17, free_below is 5, and cursor_row 5 puts items 12 to 19 on the
  // screen. A centred window keeps its cursor row and shows the blank rows.
  browse_free_rows(b);
  if (!(b->options & BROWSE_CENTRED))
    b->cursor_row = static_cast<std::int16_t>(b->cursor_row + b->free_below);
}

void page_up(Run& run) {
  BrowseWindow* b = run.browse;
  if (b->current <= b->header_rows) {
    alert(run.screen);
    run.redraw = false;
    return;
  }
  b->current = static_cast<std::int16_t>(std::max<int>(
      b->header_rows, b->current - (b->view->height - 1 - b->header_rows - b->has_hbar)));
  // The same correction at the other end: cursor_row 5 with current 2 would leave 3 blank rows on
  // top, so cursor_row becomes 2.
  browse_free_rows(b);
  if (!(b->options & BROWSE_CENTRED))
    b->cursor_row = static_cast<std::int16_t>(b->cursor_row - b->free_above);
}

void first(Run& run) {
  BrowseWindow* b = run.browse;
  bool changed = b->current > 0 || b->h_offset > 0;
  b->h_offset = 0;
  b->current = b->header_rows;
  if (b->options & BROWSE_COLUMNS) {
    b->column = 0;
    browse_show_column(run.screen, b);
  }
  while (browse_up(run.screen, b, false) != MOVE_NONE) changed = true;
  if (!changed) alert(run.screen);
  run.redraw = true;
}

void last(Run& run) {
  BrowseWindow* b = run.browse;
  bool changed = b->current < b->last || b->h_offset > 0;
  b->h_offset = 0;
  // last is -1 for an empty list, and negative when a window that is no list has fewer items than
  // rows; current must not follow it there.
  if (b->last >= b->header_rows) b->current = b->last;
  if (b->options & BROWSE_COLUMNS) {
    b->column = 0;
    browse_show_column(run.screen, b);
  }
  while (browse_down(run.screen, b, false) != MOVE_NONE) changed = true;
  if (!changed) alert(run.screen);
  run.redraw = true;
}

bool scroll_left(Run& run) {
  BrowseWindow* b = run.browse;
  if (b->h_offset <= 0) {
    alert(run.screen);
    run.redraw = false;
    return false;
  }
  --b->h_offset;
  // A smaller offset shifts the text right, which could push the text cursor out of the window.
  // With width 20 and no vertical bar, column 24 at offset 5 stands at 19; offset 4 would put it
  // at 20, so the column becomes 23.
  if ((b->more_options & MORE_TEXT_CURSOR) &&
      b->column - b->h_offset >= b->view->width - b->has_vbar)
    --b->column;
  browse_hbar_geometry(b);
  run.redraw = true;
  return true;
}

bool scroll_right(Run& run) {
  BrowseWindow* b = run.browse;
  // The largest offset puts the end of the longest item in the last visible column: longest 30,
  // width 20 and a vertical bar give 11, which shows columns 11 to 29.
  if (b->h_offset >= b->longest - b->view->width + b->has_vbar) {
    alert(run.screen);
    run.redraw = false;
    return false;
  }
  ++b->h_offset;
  if ((b->more_options & MORE_TEXT_CURSOR) && b->column < b->h_offset) ++b->column;
  browse_hbar_geometry(b);
  run.redraw = true;
  return true;
}

void column_move(Run& run, int by) {
  BrowseWindow* b = run.browse;
  if (!(b->options & BROWSE_COLUMNS)) return;
  int column = std::clamp(b->column + by, 0, std::max(0, b->column_count - 1));
  b->column = static_cast<std::int16_t>(column);
  browse_show_column(run.screen, b);
}

// A click on a bar track: moves toward the click, or drags the thumb.
void track_click(Run& run, bool vertical, std::uint8_t event) {
  BrowseWindow* b = run.browse;
  int position = vertical ? b->vbar_click : b->hbar_click;
  std::int16_t& before = vertical ? b->vbar_before : b->hbar_before;
  std::int16_t& after = vertical ? b->vbar_after : b->hbar_after;
  int track = vertical ? b->vbar_before + b->vbar_thumb + b->vbar_after
                       : b->hbar_before + b->hbar_thumb + b->hbar_after;
  auto geometry = [&] {
    if (vertical) {
      browse_free_rows(b);
      browse_vbar_geometry(b);
    } else {
      browse_hbar_geometry(b);
    }
  };
  auto back = [&] {
    if (vertical) return browse_up(run.screen, b, false) != MOVE_NONE;
    if (b->h_offset <= 0) return false;
    --b->h_offset;
    return true;
  };
  auto on = [&] {
    if (vertical) return browse_down(run.screen, b, false) != MOVE_NONE;
    if (b->h_offset >= b->longest - b->view->width + b->has_vbar) return false;
    ++b->h_offset;
    return true;
  };
  bool moved = false;
  geometry();
  if (event == MOUSE_LEFT_PRESS) {
    run.anchor = position;
    // Positions count from 1 just after the first arrow. The first and last cells jump to the ends
    // of the list; another cell outside the thumb moves step by step until the thumb reaches it.
    // With before 3, thumb 2 and after 5, the thumb covers cells 4 and 5; position 6 gives 10 - 6
    // = 4, which is below 5, so the list moves on.
    if (position == 1) {
      while (back()) moved = true;
    } else if (position <= before) {
      while (position <= before && back()) {
        moved = true;
        geometry();
      }
    } else if (position == track) {
      while (on()) moved = true;
    } else if (track - position < after) {
      while (track - position < after && on()) {
        moved = true;
        geometry();
      }
    }
  } else if (event == MOUSE_DRAG && run.anchor != 0 && position != run.anchor) {
    // Each cell the pointer passed is one drag step (the thumb moves until its place
    // changes), also when one report skips cells: the thumb follows the pointer.
    bool forward = position > run.anchor;
    for (int cell = run.anchor; cell != position; cell += forward ? 1 : -1) {
      int was = before;
      bool stepped = false;
      while (before == was && (forward ? on() : back())) {
        moved = stepped = true;
        geometry();
      }
      if (!stepped) break;  // at the end of the list
    }
    run.anchor = position;
  }
  run.redraw = moved;
}

void mouse(Run& run, std::uint8_t event) {
  Screen* screen = run.screen;
  BrowseWindow* b = run.browse;
  InputState* input = screen->input;
  int hit = browse_hit_test(b, input->mouse_column, input->mouse_row);
  run.redraw = false;
  // Once a drag has started on a track, slipping off it must not act on what lies under the
  // pointer. forget_mouse_sequences clears the anchor when an event other than a repeat or drag
  // comes.
  if (run.anchor != 0 && hit != HIT_VBAR_TRACK && hit != HIT_HBAR_TRACK) return;
  switch (hit) {
    case HIT_UP_ARROW:
      note_move(run, browse_up(screen, b, true));
      return;
    case HIT_DOWN_ARROW:
      note_move(run, browse_down(screen, b, true));
      return;
    case HIT_LEFT_ARROW:
      scroll_left(run);
      return;
    case HIT_RIGHT_ARROW:
      scroll_right(run);
      return;
    case HIT_HEADER:
      if (event == MOUSE_LEFT_PRESS) alert(screen);
      return;
    case HIT_NOTHING:
      // A click on nothing beeps; holding the button there is no new click (the alert
      // discards type-ahead, so beeping on every repeat would lose what is typed).
      if (event == MOUSE_LEFT_PRESS) alert(screen);
      return;
    case HIT_OUTSIDE:
      if (event == MOUSE_DRAG) return;
      // With MORE_CALLBACK_FIRST the callback has already seen this event and passed it on, so it
      // is not asked twice.
      if ((b->more_options & MORE_CALLBACK_FIRST) || b->callback == nullptr) {
        alert(screen);
      } else {
        std::uint16_t answer = call_back(run);
        if (answer & CALLBACK_END)
          end(run, 0);
        else if (answer & CALLBACK_CANCEL)
          cancel(run);
      }
      return;
    case HIT_VBAR_TRACK:
    case HIT_HBAR_TRACK:
      if (event != MOUSE_REPEAT) track_click(run, hit == HIT_VBAR_TRACK, event);
      return;
    default:
      break;
  }
  if (event == MOUSE_REPEAT) return;
  if (b->options & BROWSE_MOUSE_SELECT) {
    // browse_run hides the current item at the start of such a run. The first press or drag over
    // an item shows it, which needs a full repaint whatever move_to reports.
    b->options |= BROWSE_SHOW_CURRENT;
    run.redraw = true;
  }
  int was = b->current;
  move_to(run, hit);
  if (b->options & BROWSE_MOUSE_SELECT) run.redraw = true;
  if (event != MOUSE_LEFT_PRESS) return;
  // With VIEW_FLAG_NO_CHOOSE_ON_MOVE a press on another item only makes it current, and a further
  // press on it chooses.
  if (b->options & BROWSE_MULTI)
    browse_toggle(screen, b, b->current);
  else if (!(b->current != was && (b->view->flags & VIEW_FLAG_NO_CHOOSE_ON_MOVE)))
    choose(run, true);
}

// Moves off a disabled current item; false when no item is enabled.
bool leave_disabled(Run& run) {
  BrowseWindow* b = run.browse;
  if (b->found == 0) return false;
  int low = b->header_rows;
  int high = browse_is_list(b) ? b->last : b->found - 1;
  auto enabled = [&](int i) { return !(b->item_flags[i] & ITEM_DISABLED); };
  std::uint8_t code = static_cast<std::uint8_t>(b->last_event & 0xFF);
  // The search first goes the way the last key was heading. FN_END counts as upward because it
  // lands on the last item, with nothing beyond it. If item 3 is disabled, moving up from 4
  // continues to 2; if nothing above is enabled, the second pass looks below.
  bool upward =
      (b->last_event & 0xFF00) == 0 && (code == FN_UP || code == FN_END || code == FN_PGUP);
  int target = -1;
  for (int pass = 0; pass < 2 && target < 0; ++pass) {
    bool up = pass == 0 ? upward : !upward;
    for (int i = b->current; i >= low && i <= high; i += up ? -1 : 1)
      if (enabled(i)) {
        target = i;
        break;
      }
  }
  if (target < 0) return false;
  move_to(run, target);
  if (run.redraw) browse_redraw(run.screen, b);
  run.redraw = true;
  return true;
}

// Choosing, cancelling, help and marking keys; false for any other code.
bool choice_key(Run& run, std::uint16_t code, bool alternate) {
  Screen* screen = run.screen;
  BrowseWindow* b = run.browse;
  switch (code) {
    case FN_F3:
    case FN_SHIFT_F3:
      if (!alternate) return false;
      [[fallthrough]];
    case FN_ENTER:
      // A choice window that does not show its current item has nothing visibly selected, as in a
      // mouse select run before the pointer has touched an item, so Enter ends it with 0.
      if ((b->options & BROWSE_CHOICE) && !(b->options & BROWSE_SHOW_CURRENT))
        end(run, 0);
      else
        choose(run, false);
      return true;
    case FN_F12:
      if (!alternate) return false;
      [[fallthrough]];
    case FN_ESC:
    case MOUSE_RIGHT_PRESS:
      cancel(run);
      return true;
    case FN_HELP:
      field_help(screen, *b->view, FIELD_HELP_BOX);
      run.redraw = false;
      return true;
    case FN_F2:
      if (!(b->more_options & MORE_MARK_ALL)) return false;
      if (run.mark_all_next)
        browse_mark_all(screen, b);
      else
        browse_unmark_all(screen, b);
      run.mark_all_next = !run.mark_all_next;
      run.redraw = false;
      return true;
    default:
      return false;
  }
}

// Moves by item, page, end, column and sideways; false for any other code.
bool move_key(Run& run, std::uint16_t code, bool alternate) {
  Screen* screen = run.screen;
  BrowseWindow* b = run.browse;
  switch (browse_move_request(code, alternate)) {
    case BrowseMove::NONE:
      return false;
    case BrowseMove::LEFT:
      if (b->options & BROWSE_SIDE_EXIT)
        end(run, BROWSE_LEFT_EXIT);
      else
        scroll_left(run);
      return true;
    case BrowseMove::RIGHT:
      if (b->options & BROWSE_SIDE_EXIT)
        end(run, BROWSE_RIGHT_EXIT);
      else
        scroll_right(run);
      return true;
    case BrowseMove::UP:
      note_move(run, browse_up(screen, b, true));
      return true;
    case BrowseMove::DOWN:
      note_move(run, browse_down(screen, b, true));
      return true;
    case BrowseMove::PAGE_UP:
      page_up(run);
      return true;
    case BrowseMove::PAGE_DOWN:
      page_down(run);
      return true;
    case BrowseMove::FIRST:
      first(run);
      return true;
    case BrowseMove::LAST:
      last(run);
      return true;
    case BrowseMove::NEXT_COLUMN:
      column_move(run, 1);
      return true;
    case BrowseMove::PREVIOUS_COLUMN:
      column_move(run, -1);
      return true;
  }
  return false;
}

// Mouse events; false for any other code.
bool mouse_event(Run& run, std::uint16_t code) {
  Screen* screen = run.screen;
  BrowseWindow* b = run.browse;
  switch (code) {
    case MOUSE_REPEAT:
      // Repeats that come too soon are dropped but reported as handled, so they do not reach the
      // default handling. With an interval of 10 and a repeat handled at 100, one at 105 is
      // dropped and one at 110 acts.
      if (run.have_repeat && clock_hundredths() - run.repeat_time < b->repeat_interval) {
        run.redraw = false;
        return true;
      }
      run.have_repeat = true;
      run.repeat_time = clock_hundredths();
      mouse(run, MOUSE_REPEAT);
      return true;
    case MOUSE_DRAG:
    case MOUSE_LEFT_PRESS:
      mouse(run, static_cast<std::uint8_t>(code));
      return true;
    case MOUSE_RELEASE:
      // In a mouse select run, releasing the button is the choice: over an item it chooses without
      // waiting for a double click, elsewhere it ends the run with 0.
      if (b->options & BROWSE_MOUSE_SELECT) {
        int hit = browse_hit_test(b, screen->input->mouse_column, screen->input->mouse_row);
        if (hit >= 0) {
          move_to(run, hit);
          choose(run, false);
        } else {
          end(run, 0);
        }
      } else {
        run.redraw = false;
      }
      return true;
    default:
      return false;
  }
}

// The event just read: backslash and Space first, then the keys and mouse events of the
// window; everything else goes to the default handling (hot keys, the callback).
void dispatch_event(Run& run) {
  Screen* screen = run.screen;
  BrowseWindow* b = run.browse;
  std::uint16_t code = b->last_event;
  bool alternate = (screen->option_flags & OPTION_ALTERNATE_KEYS) != 0;
  if (code == KEY_BACKSLASH) {
    if (b->options & BROWSE_ENTER_TOGGLES) browse_restore_marks(screen, b);
    end(run, 0);
    return;
  }
  if (code == KEY_SPACE) {
    if (b->options & BROWSE_MULTI) {
      browse_toggle(screen, b, b->current);
      run.redraw = false;
    } else {
      default_handling(run);
    }
    return;
  }
  // Character keys have a nonzero high byte and skip these handlers. The calls short-circuit, so
  // the first handler that knows the code ends the search.
  if (code <= 0xFF && (choice_key(run, code, alternate) || move_key(run, code, alternate) ||
                       mouse_event(run, code)))
    return;
  default_handling(run);
}

// The callback sees the event before the window does: true when it consumed the event
// or ended the run.
bool callback_first(Run& run) {
  const std::uint16_t answer = call_back(run);
  if (answer & CALLBACK_END) {
    end(run, 0);
    return true;
  }
  if (answer & CALLBACK_CANCEL) {
    cancel(run);
    return true;
  }
  if (answer & CALLBACK_CONSUMED) run.redraw = false;
  if (answer & CALLBACK_REDRAW) run.redraw = true;
  if (answer & CALLBACK_REDRAW_ROW) {
    browse_draw_row(run.screen, run.browse, run.browse->cursor_row, false, false);
    screen_refresh(run.screen, REFRESH_FIELD);
  }
  return (answer & CALLBACK_CONSUMED) != 0;
}

// An event other than a press or release ends a double click, other than a repeat or drag
// ends a bar drag, other than a repeat ends the repeat timing.
void forget_mouse_sequences(Run& run) {
  // Has to run before dispatch_event: a press on a track clears the old anchor here, and
  // track_click then sets the new one. A release keeps the click pair alive, as it comes between
  // the two presses.
  const std::uint16_t event = run.browse->last_event;
  const std::uint8_t low = static_cast<std::uint8_t>(event & 0xFF);
  const bool is_function = (event & 0xFF00) == 0;
  if (!(is_function && (low == MOUSE_LEFT_PRESS || low == MOUSE_RELEASE))) run.have_click = false;
  if (!(is_function && (low == MOUSE_REPEAT || low == MOUSE_DRAG))) run.anchor = 0;
  if (!(is_function && low == MOUSE_REPEAT)) run.have_repeat = false;
}

}  // namespace

// Goes back one item. In a list that is not centred the cursor row moves up while the items stand
// still, until it reaches the top row; otherwise the items scroll. MOVE_NONE means the start was
// reached, MOVE_DRAWN that the two affected rows are already repainted, and MOVE_REDRAW that the
// caller has to repaint.
int browse_up(Screen* screen, BrowseWindow* b, bool beep) {
  bool cursor_moves =
      browse_is_list(b) && !(b->options & BROWSE_CENTRED) && b->cursor_row > b->header_rows;
  if (b->current <= b->header_rows) {
    if (cursor_moves) {
      --b->cursor_row;
      return MOVE_REDRAW;
    }
    if (beep) screen_control(screen, CONTROL_ALERT);
    return MOVE_NONE;
  }
  browse_free_rows(b);
  browse_vbar_geometry(b);
  std::int16_t thumb = b->vbar_before;
  --b->current;
  if (!cursor_moves) return MOVE_REDRAW;
  --b->cursor_row;
  browse_free_rows(b);
  browse_vbar_geometry(b);
  // Two rows are enough only while the scroll bar looks the same. The thumb can shift even when
  // the items stand still, because browse_split_track treats the last item specially.
  if (!b->has_vbar || thumb == b->vbar_before) {
    browse_draw_row(screen, b, b->cursor_row + 1, false, true);
    browse_draw_row(screen, b, b->cursor_row, false, false);
    screen_refresh(screen, REFRESH_FIELD);
    return MOVE_DRAWN;
  }
  return MOVE_REDRAW;
}

int browse_down(Screen* screen, BrowseWindow* b, bool beep) {
  // The list may be shorter than the window: with 8 rows and 5 items the cursor row stops at 4.
  int lowest_row = std::min<int>(data_rows(b), b->found) - 1;
  bool cursor_moves =
      browse_is_list(b) && !(b->options & BROWSE_CENTRED) && b->cursor_row < lowest_row;
  if (b->current >= b->last) {
    if (cursor_moves) {
      ++b->cursor_row;
      return MOVE_REDRAW;
    }
    if (beep) screen_control(screen, CONTROL_ALERT);
    return MOVE_NONE;
  }
  browse_free_rows(b);
  browse_vbar_geometry(b);
  std::int16_t thumb = b->vbar_before;
  ++b->current;
  if (!cursor_moves) return MOVE_REDRAW;
  ++b->cursor_row;
  browse_free_rows(b);
  browse_vbar_geometry(b);
  if (!b->has_vbar || thumb == b->vbar_before) {
    browse_draw_row(screen, b, b->cursor_row - 1, false, true);
    browse_draw_row(screen, b, b->cursor_row, false, false);
    screen_refresh(screen, REFRESH_FIELD);
    return MOVE_DRAWN;
  }
  return MOVE_REDRAW;
}

// Saves the update mask, the mouse mask and the cursor bit, handles events until a handler calls
// end(), and puts them back. Leaving the loop without end() returns 0.
int browse_run(Screen* screen, BrowseWindow* b) {
  FieldView& v = *b->view;
  std::uint16_t mask = screen->display_update_mask;
  if (b->options & BROWSE_OPEN_WINDOW) {
    v.mode = DRAW_POPUP;
    // Holding back REFRESH_FIELD leaves that update to the first browse_redraw, which refreshes
    // after the rows are drawn. The mask is put back before the failure check, so the early return
    // does not leave it changed.
    screen->display_update_mask = static_cast<std::uint16_t>(mask & ~REFRESH_FIELD);
    std::uint16_t drawn = draw_field(screen, &v);
    screen->display_update_mask = mask;
    if (drawn != 0) return BROWSE_DRAW_FAILED;
  }
  // The kept position is current, cursor_row and column; last follows from the items and is
  // set on every run, the first one with BROWSE_KEEP_POSITION included.
  if (!(b->options & BROWSE_KEEP_POSITION)) {
    b->cursor_row = static_cast<std::int16_t>((b->options & BROWSE_CENTRED) ? (v.height - 1) / 2
                                                                            : b->header_rows);
    b->column = 0;
  }
  if (b->current < b->header_rows) b->current = b->header_rows;
  // In a list this is the last item. Otherwise current is the top item shown, and last is the top
  // item of the final page: without header rows, 30 items in 10 rows give 20.
  b->last = static_cast<std::int16_t>(browse_is_list(b) ? b->found - 1
                                                        : b->found - (v.height - b->has_hbar));
  if (b->options & BROWSE_COLUMNS) browse_show_column(screen, b);
  InputState* input = screen->input;
  std::uint16_t mouse_mask = input != nullptr ? input->mouse_event_mask : 0;
  // The mask is replaced for the run and restored at the end. A mask of 0 is left alone, so the
  // run does not turn on mouse events that were off.
  if (mouse_mask != 0) input->mouse_event_mask = 0x37;
  std::uint16_t hidden = screen->cursor_state & CURSOR_TO_HIDE;
  bool text_cursor = (b->more_options & MORE_TEXT_CURSOR) != 0;
  if (!text_cursor) {
    screen->cursor_state |= CURSOR_TO_HIDE;
    hide_cursor(screen);
  }
  if (b->options & BROWSE_MOUSE_SELECT)
    b->options &= static_cast<std::uint16_t>(~BROWSE_SHOW_CURRENT);

  Run run{screen, b};
  while (!run.done) {
    browse_free_rows(b);
    if (run.redraw) browse_redraw(screen, b);
    run.redraw = true;
    if (b->more_options & MORE_DISPLAY_ONLY) break;
    // A move may land on a disabled item, so it is left before the next key is read. With no
    // enabled item the run ends with 0.
    if (b->found > 0 && b->current < b->found && (b->item_flags[b->current] & ITEM_DISABLED)) {
      if (!leave_disabled(run)) break;
      continue;
    }
    if (text_cursor) {
      screen->cursor_state &= static_cast<std::uint16_t>(~CURSOR_TO_HIDE);
      set_cursor(screen, v.column + b->column - b->h_offset, v.row + b->cursor_row, true);
      keep_cursor_visible(screen);
    }
    b->last_event = read_function_key(screen);
    screen->hook_drawing = 0;
    if ((b->more_options & MORE_CALLBACK_FIRST) && b->callback != nullptr && callback_first(run))
      continue;
    // Messages are cleared only after the next event is read, so they stay in view until then; an
    // event consumed by callback_first leaves them standing.
    clear_messages(screen, REMOVE_MESSAGE_AND_HELP);
    forget_mouse_sequences(run);
    dispatch_event(run);
  }

  if (b->options & BROWSE_CLOSE_WINDOW) remove_field_window(screen, &v, true);
  b->window->level = static_cast<std::uint8_t>(v.level);
  screen->display_update_mask = mask;
  if (input != nullptr) input->mouse_event_mask = mouse_mask;
  // Only the cursor bit is put back; other bits changed during the run are kept.
  screen->cursor_state =
      static_cast<std::uint16_t>((screen->cursor_state & ~CURSOR_TO_HIDE) | hidden);
  if (hidden) hide_cursor(screen);
  return run.result;
}

}  // namespace vantrel
