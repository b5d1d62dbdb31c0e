// The pager's key loop: lines, pages, ends and sideways scrolling as the browse window's
// viewer has them, its scroll bar and mouse handling, and searching with / and ?.
#include "tools/textpager/pager_view.h"

#include <algorithm>
#include <cstring>

#include "components/browse_window.h"
#include "components/field_help.h"
#include "components/messages.h"
#include "platform/cell_renderer.h"
#include "platform/clock.h"
#include "platform/code_page.h"
#include "platform/video.h"
#include "runtime/input.h"
#include "runtime/key_table.h"
#include "runtime/panel_display.h"
#include "runtime/screen_buffer.h"

using namespace vantrel;

namespace textpager {

namespace {

// A character key has its code in the high byte. Function and mouse codes have a zero high byte,
// which is how run() and dispatch() tell the two apart.
constexpr std::uint16_t KEY_BACKSLASH = 0x5C00;
constexpr std::uint16_t KEY_SPACE = 0x2000;
constexpr std::uint16_t KEY_SLASH = 0x2F00;
constexpr std::uint16_t KEY_QUESTION = 0x3F00;
constexpr std::uint16_t FIELD_HELP_BOX = 2;
constexpr std::uint16_t REMOVE_MESSAGE_AND_HELP = 3;
constexpr std::uint16_t VIEWER_MOUSE_EVENTS = 0x37;
// Lines of files up to this size are all measured at the start, so that the sideways
// scroll reaches the longest line from anywhere, as it always has.
constexpr std::uint64_t MEASURE_ALL_LIMIT = std::uint64_t(4) << 20;

enum Hit { UP_ARROW, DOWN_ARROW, OUTSIDE, NOTHING, TRACK };

// Shows a window of text at top_ and h_offset_ and moves it by keys and mouse. run() repeats one
// cycle: redraw, read a code, dispatch it. Handlers change the position and clear redraw_ when the
// picture stays as it is. done_ and size_changed_ are never reset, so an object serves for one
// run.
class Pager {
 public:
  Pager(Screen* screen, TextSource& text, Encoding encoding, const PagerOptions& options,
        PagerSearch& search)
      : screen_(screen), text_(text), encoding_(encoding), options_(options), search_(search) {}

  int run(PanelField& window, PagerPosition& position);

 private:
  int rows() const { return view_.height; }
  // The columns left for text: the scroll bar takes the window's last column when there is one.
  int room() const { return view_.width - has_vbar_; }
  // True when no line follows the bottom row. The question can make the text index further lines,
  // so total() may differ before and after it.
  bool at_last() { return !text_.has_line(top_ + rows()); }
  // An estimate until the text is completely indexed. It serves the proportions of the scroll bar,
  // while movement asks has_line() or count().
  std::int64_t total() const {
    return text_.complete() ? text_.indexed() : text_.estimated_count();
  }
  void alert() { screen_control(screen_, CONTROL_ALERT); }
  void end() { done_ = true; }

  void measure(const std::vector<DisplayCell>& cells) {
    longest_ = std::max<std::int64_t>(longest_, std::int64_t(cells.size()));
  }
  void vbar_geometry();
  void draw_row(int r);
  void show_glyphs(int r);
  void redraw();

  bool up(bool beep);
  bool down(bool beep);
  void page_down();
  void page_up();
  void first();
  void last();
  void scroll_left();
  void scroll_right();
  Hit hit_test(int column, int row);
  void track_click(std::uint8_t event);
  void mouse(std::uint8_t event);
  bool mouse_event(std::uint16_t code);
  void callback();
  void dispatch(std::uint16_t code);
  bool search_key(std::uint16_t code);
  bool view_key(std::uint16_t code);

  // Searching.
  bool prompt(char lead);
  void search(bool backward, bool again);
  void show_bottom_line(const std::string& text);
  void restore_bottom_line();

  Screen* screen_;
  TextSource& text_;
  Encoding encoding_;
  const PagerOptions& options_;
  PagerSearch& search_;
  FieldView view_{};
  int has_vbar_ = 0;
  int vbar_x_ = -1, vbar_y_[2] = {-1, -1};
  std::int16_t vbar_before_ = 0, vbar_thumb_ = 0, vbar_after_ = 0;
  // The track row last hit, counted from 1 just below the up arrow. hit_test() sets it for
  // track_click().
  int vbar_click_ = 0;
  std::int64_t top_ = 0;       // the first line shown
  std::int64_t h_offset_ = 0;  // the first cell shown of every line
  std::int64_t longest_ = 0;   // the widest line measured
  std::uint16_t event_ = 0;
  // Set to true before a code is read, so a handler that changes nothing visible has to clear it.
  bool redraw_ = true;
  bool done_ = false;
  // The track row where the press or the last drag step was, or 0 when no drag is under way.
  int anchor_ = 0;
  bool have_repeat_ = false;
  std::uint32_t repeat_time_ = 0;
  std::string matched_;                     // the pattern highlighted, as bytes of the text
  std::vector<std::uint8_t> saved_bottom_;  // the border under a prompt or message
  std::vector<DisplayCell> cells_;
  bool size_changed_ = false;  // the terminal changed its size
};

void Pager::vbar_geometry() {
  int h = rows();
  int track = std::max(1, h - 2);
  bool at_end = at_last();  // indexes the lines on screen and the one below them
  std::int64_t n = total();
  if (n < 1) {
    vbar_before_ = vbar_after_ = 0;
    vbar_thumb_ = static_cast<std::int16_t>(track);
    return;
  }
  // Blank rows below the last line make the thumb shorter: with 20 rows, 30 lines and top_ 15,
  // five rows are blank and the thumb is 15 * 18 / 30 = 9. A text that fits the window skips this,
  // and the cap at track makes its thumb fill the track.
  std::int64_t free_below = n > h ? std::max<std::int64_t>(0, h - (n - top_)) : 0;
  std::int64_t thumb = (h - free_below) * track / n;
  std::int64_t before = top_ * track / n;
  browse_split_track(track, int(std::min<std::int64_t>(thumb, track)),
                     int(std::min<std::int64_t>(before, track)), at_end, vbar_before_, vbar_thumb_,
                     vbar_after_);
}

void Pager::draw_row(int r) {
  std::int64_t i = top_ + r;
  int width = room();
  int y = view_.row + r;
  select_attribute(screen_, view_.highlight);
  set_cursor(screen_, view_.column, y, false);
  int count = 0;
  if (text_.has_line(i)) {
    lay_out_line(text_.line(i), encoding_, cells_);
    measure(cells_);
    // The clamp covers lines that end left of the view: a line of 10 cells at offset 4 shows 6, at
    // offset 12 none, and the fill character takes the rest of the row.
    std::int64_t shown =
        std::clamp<std::int64_t>(std::int64_t(cells_.size()) - h_offset_, 0, width);
    count = int(shown);
    if (count > 0) {
      std::string codes(std::size_t(count), ' ');
      for (int k = 0; k < count; ++k)
        codes[std::size_t(k)] = char(cells_[std::size_t(h_offset_ + k)].code);
      put_text(screen_, codes.data(), count);
    }
  }
  if (width - count > 0) put_repeat(screen_, static_cast<std::uint8_t>(view_.fill), width - count);
}

// After the rows are in video memory: the cells that show more than their byte says.
void Pager::show_glyphs(int r) {
  std::int64_t i = top_ + r;
  int width = room();
  // From buffer coordinates to those of the display: column 12 with the view's origin at 10 and
  // its position at 5 lands on column 7.
  int x0 = view_.column - screen_->view_origin_column + screen_->view_position_column;
  int y = view_.row + r - screen_->view_origin_row + screen_->view_position_row;
  std::vector<Match> matches;
  int count = 0;
  if (text_.has_line(i)) {
    std::string_view line = text_.line(i);
    lay_out_line(line, encoding_, cells_);
    if (!matched_.empty()) matches = find_matches(line, matched_);
    count = int(std::clamp<std::int64_t>(std::int64_t(cells_.size()) - h_offset_, 0, width));
  }
  // Matches and cells both run left to right, so m only moves forward. Matches that end before the
  // first visible cell are passed over, and a cell is reversed when its bytes overlap the current
  // match.
  std::size_t m = 0;
  for (int k = 0; k < width; ++k) {
    VideoGlyph glyph{};
    if (k < count) {
      const DisplayCell& cell = cells_[std::size_t(h_offset_ + k)];
      // A double-width character cut by either edge of the view has just one half inside. That
      // half is shown as a blank, since it cannot be drawn alone.
      bool cut = (k == 0 && cell.part == CELL_RIGHT_HALF) ||
                 (k == count - 1 && cell.part == CELL_LEFT_HALF);
      glyph.flags = cell.flags;
      if (encoding_ == Encoding::UTF8 && !cut) {
        std::memcpy(glyph.text, cell.text, sizeof glyph.text);
        glyph.part = cell.part;
      } else if (cut) {
        glyph.text[0] = ' ';
      }
      while (m < matches.size() && matches[m].end <= cell.first_byte) ++m;
      if (m < matches.size() && matches[m].first < cell.end_byte) glyph.flags |= CELL_REVERSE;
    }
    video_set_glyph(x0 + k, y, glyph);
  }
}

void Pager::redraw() {
  std::uint16_t mask = screen_->display_update_mask;
  // Without REFRESH_STRING the rows and the bar gather in the buffer and go out together with the
  // REFRESH_FIELD refresh below. The glyphs must come after that refresh, as they refine cells
  // already in video memory.
  screen_->display_update_mask = static_cast<std::uint16_t>(mask & ~REFRESH_STRING);
  if (has_vbar_) {
    vbar_geometry();
    select_attribute(screen_, options_.attr_bars);
    draw_scroll_bar(screen_, 0, vbar_x_, vbar_y_[0], vbar_before_, vbar_thumb_, vbar_after_);
  }
  for (int r = 0; r < rows(); ++r) draw_row(r);
  screen_->display_update_mask = mask;
  hide_cursor(screen_);
  keep_cursor_visible(screen_);
  screen_refresh(screen_, REFRESH_FIELD);
  for (int r = 0; r < rows(); ++r) show_glyphs(r);
}

// Returns whether the view moved. The loops in track_click() pass false for beep, because running
// into the first line is their normal end.
bool Pager::up(bool beep) {
  if (top_ <= 0) {
    if (beep) alert();
    return false;
  }
  --top_;
  return true;
}

bool Pager::down(bool beep) {
  if (at_last()) {
    if (beep) alert();
    return false;
  }
  ++top_;
  return true;
}

void Pager::page_down() {
  if (at_last()) {
    alert();
    redraw_ = false;
    return;
  }
  std::int64_t target = top_ + rows() - 1;
  if (!text_.has_line(target + rows() - 1))
    target = std::max<std::int64_t>(0, text_.count() - rows());
  top_ = std::max(top_, target);
}

void Pager::page_up() {
  if (top_ <= 0) {
    alert();
    redraw_ = false;
    return;
  }
  top_ = std::max<std::int64_t>(0, top_ - (rows() - 1));
}

void Pager::first() {
  bool changed = top_ > 0 || h_offset_ > 0;
  h_offset_ = 0;
  top_ = 0;
  if (!changed) alert();
}

void Pager::last() {
  // Negative when the text is shorter than the window: 5 lines in 20 rows give -15. top_ then
  // stays where it is.
  std::int64_t last = text_.count() - rows();
  bool changed = top_ < last || h_offset_ > 0;
  h_offset_ = 0;
  if (last >= 0) top_ = last;
  if (!changed) alert();
}

void Pager::scroll_left() {
  if (h_offset_ <= 0) {
    alert();
    redraw_ = false;
    return;
  }
  --h_offset_;
}

void Pager::scroll_right() {
  // The limit puts the end of the longest line in the last text column. For 100 cells, width 80
  // and a bar, it is 21, and the 79 text columns show cells 21 to 99.
  if (h_offset_ >= longest_ - view_.width + has_vbar_) {
    alert();
    redraw_ = false;
    return;
  }
  ++h_offset_;
}

// The arrows are tested first because they lie inside the window's own bounds. A window of two
// rows has arrows and no track, so TRACK cannot come up there.
Hit Pager::hit_test(int column, int row) {
  if (has_vbar_ && column == vbar_x_) {
    if (row == vbar_y_[0]) return UP_ARROW;
    if (row == vbar_y_[1]) return DOWN_ARROW;
  }
  if (column < view_.column || column >= view_.column + view_.width || row < view_.row ||
      row >= view_.row + view_.height)
    return OUTSIDE;
  if (has_vbar_ && column == vbar_x_ && row > vbar_y_[0] && row < vbar_y_[1]) {
    vbar_click_ = row - vbar_y_[0];
    return TRACK;
  }
  return NOTHING;
}

// A click on the track moves toward it; a drag moves the thumb with the pointer.
void Pager::track_click(std::uint8_t event) {
  int position = vbar_click_;
  int track = vbar_before_ + vbar_thumb_ + vbar_after_;
  bool moved = false;
  vbar_geometry();
  // The first and last track cells jump to the ends of the text. Elsewhere lines are stepped until
  // the thumb reaches the pointer: with parts 7, 3 and 8, a click on cell 4 goes up until before
  // is 3, and one on cell 14 goes down until after is 4. A press on the thumb itself moves nothing
  // and just sets the anchor for a drag.
  if (event == MOUSE_LEFT_PRESS) {
    anchor_ = position;
    if (position == 1) {
      while (up(false)) moved = true;
    } else if (position <= vbar_before_) {
      while (position <= vbar_before_ && up(false)) {
        moved = true;
        vbar_geometry();
      }
    } else if (position == track) {
      while (down(false)) moved = true;
    } else if (track - position < vbar_after_) {
      while (track - position < vbar_after_ && down(false)) {
        moved = true;
        vbar_geometry();
      }
    }
  } else if (event == MOUSE_DRAG && anchor_ != 0 && position != anchor_) {
    bool forward = position > anchor_;
    for (int cell = anchor_; cell != position; cell += forward ? 1 : -1) {
      int was = vbar_before_;
      bool stepped = false;
      // One cell of pointer travel stands for as many lines as it takes to change vbar_before_, so
      // the geometry is worked out again after each line. A cell that yields no step means an end
      // of the text was reached, and the drag stops there.
      while (vbar_before_ == was && (forward ? down(false) : up(false))) {
        moved = stepped = true;
        vbar_geometry();
      }
      if (!stepped) break;
    }
    anchor_ = position;
  }
  redraw_ = moved;
}

void Pager::callback() {
  if (options_.hook == nullptr) {
    alert();
    redraw_ = false;
    return;
  }
  // The hook runs with the hide flag off, so it may show a cursor of its own. The flag goes back
  // on afterwards for the pager's loop.
  screen_->cursor_state &= static_cast<std::uint16_t>(~CURSOR_TO_HIDE);
  std::uint16_t answer = options_.hook(screen_, event_);
  screen_->cursor_state |= CURSOR_TO_HIDE;
  hide_cursor(screen_);
  if (answer & (CALLBACK_END | CALLBACK_CANCEL)) end();
}

void Pager::mouse(std::uint8_t event) {
  InputState* input = screen_->input;
  Hit hit = hit_test(input->mouse_column, input->mouse_row);
  redraw_ = false;
  // A drag that slips off the track is ignored, not taken for a click elsewhere. The anchor stays,
  // so the drag goes on when the pointer returns.
  if (anchor_ != 0 && hit != TRACK) return;
  switch (hit) {
    case UP_ARROW:
      redraw_ = up(true);
      return;
    case DOWN_ARROW:
      redraw_ = down(true);
      return;
    case NOTHING:
      if (event == MOUSE_LEFT_PRESS) alert();
      return;
    case OUTSIDE:
      if (event != MOUSE_DRAG) callback();
      return;
    case TRACK:
      if (event != MOUSE_REPEAT) track_click(event);
      return;
  }
}

bool Pager::mouse_event(std::uint16_t code) {
  switch (code) {
    case MOUSE_REPEAT:
      // The first repeat after another event acts at once; later ones are dropped until
      // repeat_interval hundredths have passed since the last one that acted.
      if (have_repeat_ && clock_hundredths() - repeat_time_ < options_.repeat_interval) {
        redraw_ = false;
        return true;
      }
      have_repeat_ = true;
      repeat_time_ = clock_hundredths();
      mouse(MOUSE_REPEAT);
      return true;
    case MOUSE_DRAG:
    case MOUSE_LEFT_PRESS:
      mouse(static_cast<std::uint8_t>(code));
      return true;
    case MOUSE_RELEASE:
      redraw_ = false;
      return true;
    default:
      return false;
  }
}

// The search keys: / and ? ask for a pattern, F3 and Shift-F3 search again. True when code
// is one of them.
bool Pager::search_key(std::uint16_t code) {
  InputState* input = screen_->input;
  // ? may be bound to help; the window has none, so it searches backward all the same.
  bool question_mark = code == KEY_QUESTION ||
                       (code == FN_HELP && input != nullptr && (input->last_key & 0xFF) == '?');
  if (code == KEY_SLASH || question_mark) {
    if (prompt(code == KEY_SLASH ? '/' : '?')) search(!(code == KEY_SLASH), false);
    return true;
  }
  if (code == FN_F3 || code == FN_SHIFT_F3) {
    // Shift-F3 searches against the remembered direction without changing it, so a following F3
    // still goes the original way.
    search(code == FN_SHIFT_F3 ? !search_.backward : search_.backward, true);
    return true;
  }
  return false;
}

// The keys that end the view, show its help, scroll and move, and the mouse. True when code
// is one of them; the others go to the program's callback.
bool Pager::view_key(std::uint16_t code) {
  // F7, F8, F12 and Ctrl with the left or right arrow act as paging, leaving and end keys under
  // this option. Without it they return false and reach the callback.
  bool alternate = (screen_->option_flags & OPTION_ALTERNATE_KEYS) != 0;
  switch (code) {
    case FN_ENTER:
      return true;
    case FN_F12:
      if (!alternate) return false;
      [[fallthrough]];
    case FN_ESC:
    case MOUSE_RIGHT_PRESS:
      end();
      return true;
    case FN_HELP:
      field_help(screen_, view_, FIELD_HELP_BOX);
      redraw_ = false;
      return true;
    case FN_LEFT:
      scroll_left();
      return true;
    case FN_RIGHT:
      scroll_right();
      return true;
    case FN_UP:
      redraw_ = up(true);
      return true;
    case FN_DOWN:
      redraw_ = down(true);
      return true;
    case FN_F7:
      if (!alternate) return false;
      [[fallthrough]];
    case FN_PGUP:
      page_up();
      return true;
    case FN_F8:
      if (!alternate) return false;
      [[fallthrough]];
    case FN_PGDN:
      page_down();
      return true;
    case FN_CTRL_LEFT:
      if (!alternate) return false;
      [[fallthrough]];
    case FN_HOME:
      first();
      return true;
    case FN_CTRL_RIGHT:
      if (!alternate) return false;
      [[fallthrough]];
    case FN_END:
      last();
      return true;
    case FN_TAB:
    case FN_SHIFT_TAB:
      return true;
    case FN_CTRL_PGDN:
    case FN_CTRL_PGUP:
      return alternate;
    default:
      return mouse_event(code);
  }
}

void Pager::dispatch(std::uint16_t code) {
  // Comes before view_key(), which would take a ? bound to FN_HELP as a request for help.
  if (search_key(code)) return;
  if (code == KEY_BACKSLASH) {
    end();
    return;
  }
  if (code == KEY_SPACE || code > 0xFF || !view_key(code)) callback();
}

// The bottom border row of the window, kept while a prompt or message covers it.
void Pager::show_bottom_line(const std::string& text) {
  int y = view_.row + view_.height;
  int columns = screen_->virtual_last_column + 1;
  if (y > screen_->virtual_last_row) return;
  // Saved once, when the border is still uncovered. The prompt calls this again after each
  // character, and a second save would keep the prompt's own text as the border. A cell is two
  // bytes.
  if (saved_bottom_.empty()) {
    const std::uint8_t* row = screen_->cells + std::size_t(y) * std::size_t(columns) * 2;
    saved_bottom_.assign(row, row + std::size_t(columns) * 2);
  }
  int width = std::max<int>(0, view_.width);
  std::string shown = text.substr(0, std::size_t(width));
  select_attribute(screen_, options_.attr_prompt);
  set_cursor(screen_, view_.column, y, false);
  put_text(screen_, shown.data(), int(shown.size()));
  if (width > int(shown.size())) put_repeat(screen_, ' ', width - int(shown.size()));
  screen_refresh(screen_, REFRESH_FIELD);
}

void Pager::restore_bottom_line() {
  if (saved_bottom_.empty()) return;
  int y = view_.row + view_.height;
  set_cursor(screen_, 0, y, false);
  int columns = int(saved_bottom_.size() / 2);
  put_cells(screen_, saved_bottom_.data(), -int(saved_bottom_.size()), columns);
  saved_bottom_.clear();
  screen_refresh(screen_, REFRESH_FIELD);
}

// Reads a pattern on the bottom border; false when Esc abandons it. An empty pattern
// repeats the last one.
bool Pager::prompt(char lead) {
  InputState* input = screen_->input;
  if (input == nullptr) return false;
  std::string typed;
  // The pager's own key bindings (j, k, g, ...) are characters of the pattern here.
  std::vector<KeySlot> saved(input->key_table, input->key_table + input->slots_in_use);
  // A slot of length 0 is out of use, so single printable keys arrive as characters while the
  // prompt is open. The loop below is left by break alone, which makes sure the saved slots are
  // copied back.
  for (int i = 0; i < input->slots_in_use; ++i) {
    KeySlot& slot = input->key_table[i];
    if (slot.length == 1 && slot.key2 == 0 && slot.key1 >= 0x20 && slot.key1 < 0x7F)
      slot.length = 0;
  }
  bool accepted = false;
  for (;;) {
    show_bottom_line(std::string(1, lead) + typed);
    std::uint16_t code = read_function_key(screen_);
    if (code == FN_RESIZE) {  // abandoned: the window is laid out again
      size_changed_ = true;
      break;
    }
    if (code >= MOUSE_REPEAT && code <= MOUSE_RELEASE) continue;
    std::uint8_t c = static_cast<std::uint8_t>(input->last_key & 0xFF);
    if (code == FN_ESC || c == 0x1B) break;
    if (code == FN_ENTER || c == 0x0D) {
      accepted = true;
      break;
    }
    if (code == FN_BACKSPACE || c == 0x08 || c == 0x7F) {
      // Backspace on an empty pattern abandons the prompt, as Esc does.
      if (typed.empty()) break;
      // One byte is one character here, since typed holds code page bytes. pattern_bytes()
      // converts them later for UTF-8 text.
      typed.pop_back();
      continue;
    }
    if ((input->last_key >> 8) == 0 && c >= 0x20 && c != 0x7F) {  // a character typed
      typed += char(c);
    } else {
      alert();
    }
  }
  std::copy(saved.begin(), saved.end(), input->key_table);
  restore_bottom_line();
  if (!accepted) return false;
  // An empty pattern keeps the last one, but the direction is taken from the new prompt.
  if (!typed.empty()) search_.pattern = typed;
  search_.backward = lead == '?';
  return true;
}

// Looks through whole lines, starting next to the top line and stopping at the end of the text
// without wrapping round. The pattern is kept as typed and turned into the text's encoding for
// each search.
void Pager::search(bool backward, bool again) {
  (void)again;
  if (search_.pattern.empty()) {
    alert();
    redraw_ = false;
    return;
  }
  std::string bytes = pattern_bytes(search_.pattern, encoding_);
  std::int64_t found = -1;
  if (backward) {
    for (std::int64_t i = top_ - 1; i >= 0 && found < 0; --i)
      if (!find_matches(text_.line(i), bytes).empty()) found = i;
  } else {
    for (std::int64_t i = top_ + 1; text_.has_line(i) && found < 0; ++i)
      if (!find_matches(text_.line(i), bytes).empty()) found = i;
  }
  if (found < 0) {
    alert();
    matched_ = bytes;
    // Drawn here and not left to the loop, because the message has to go on after the rows. It
    // stays until the next code is read, when run() restores the border.
    redraw();
    show_bottom_line("Not found: " + search_.pattern);
    redraw_ = false;
    return;
  }
  matched_ = bytes;
  std::int64_t last = text_.has_line(found + rows() - 1)
                          ? found
                          : std::max<std::int64_t>(0, text_.count() - rows());
  top_ = std::min(found, last);
  // The first match on its line in view, sideways too.
  std::string_view line = text_.line(found);
  lay_out_line(line, encoding_, cells_);
  measure(cells_);
  std::vector<Match> matches = find_matches(line, bytes);
  std::int64_t column = 0, end_column = 0;
  // Turns the first match's bytes into cells: column is the first cell not wholly before it,
  // end_column one past the last cell it touches. The line was chosen for having a match, so
  // matches[0] exists.
  for (std::size_t k = 0; k < cells_.size(); ++k) {
    if (cells_[k].end_byte <= matches[0].first) column = std::int64_t(k) + 1;
    if (cells_[k].first_byte < matches[0].end) end_column = std::int64_t(k) + 1;
  }
  int width = room();
  if (column < h_offset_ || end_column > h_offset_ + width) {
    // A match outside the view is placed a quarter of the width from the left, to show some text
    // before it. With 79 text columns, a match at cell 200 gives 200 - 19 = 181, as long as the
    // longest line allows it.
    std::int64_t most = std::max<std::int64_t>(0, longest_ - view_.width + has_vbar_);
    h_offset_ = std::clamp<std::int64_t>(column - width / 4, 0, most);
  }
}

int Pager::run(PanelField& window, PagerPosition& position) {
  make_field_view(screen_, view_, window);
  if (view_.level == 0) return PAGER_BAD_WINDOW;
  std::uint16_t mask = screen_->display_update_mask;
  view_.mode = DRAW_POPUP;
  // The window is drawn without being refreshed; the first redraw() brings it out together with
  // its text.
  screen_->display_update_mask = static_cast<std::uint16_t>(mask & ~REFRESH_FIELD);
  std::uint16_t drawn = draw_field(screen_, &view_);
  screen_->display_update_mask = mask;
  if (drawn != 0) return PAGER_DRAW_FAILED;
  // The two arrows need a row each, so a window of one row has no bar.
  has_vbar_ = options_.scroll_bar && view_.height >= 2 ? 1 : 0;
  if (has_vbar_) {
    vbar_x_ = view_.column + view_.width - 1;
    vbar_y_[0] = view_.row;
    vbar_y_[1] = view_.row + view_.height - 1;
  }
  if (text_.bytes().size() <= MEASURE_ALL_LIMIT) {
    for (std::int64_t i = 0; text_.has_line(i); ++i) {
      lay_out_line(text_.line(i), encoding_, cells_);
      measure(cells_);
    }
  }
  top_ = std::max<std::int64_t>(0, position.top);
  h_offset_ = std::clamp<std::int64_t>(
      position.h_offset, 0, std::max<std::int64_t>(0, longest_ - view_.width + has_vbar_));
  InputState* input = screen_->input;
  std::uint16_t mouse_mask = input != nullptr ? input->mouse_event_mask : 0;
  // A zero mask is left alone. A changed one is put back when the loop ends, like the cursor's
  // hide flag and the update mask.
  if (mouse_mask != 0) input->mouse_event_mask = VIEWER_MOUSE_EVENTS;

  std::uint16_t hidden = screen_->cursor_state & CURSOR_TO_HIDE;
  screen_->cursor_state |= CURSOR_TO_HIDE;
  hide_cursor(screen_);

  while (!done_ && !size_changed_) {
    if (redraw_) redraw();
    redraw_ = true;
    event_ = read_function_key(screen_);
    // Takes away a "Not found" message before the code is handled, so that a new prompt saves the
    // real border. It does nothing when no row is saved.
    restore_bottom_line();
    if (event_ == FN_RESIZE) {  // the window is laid out again by the caller
      size_changed_ = true;
      break;
    }
    screen_->hook_drawing = 0;
    clear_messages(screen_, REMOVE_MESSAGE_AND_HELP);
    bool function = (event_ & 0xFF00) == 0;
    std::uint8_t low = static_cast<std::uint8_t>(event_ & 0xFF);
    // A drag lasts through repeat and drag events; any other code ends it, a release included.
    if (!(function && (low == MOUSE_REPEAT || low == MOUSE_DRAG))) anchor_ = 0;
    if (!(function && low == MOUSE_REPEAT)) have_repeat_ = false;
    dispatch(event_);
  }

  window.level = static_cast<std::uint8_t>(view_.level);
  screen_->display_update_mask = mask;
  if (input != nullptr) input->mouse_event_mask = mouse_mask;
  // Written after a resize too, so the caller can lay out the window anew and go on from the same
  // place.
  position.top = top_;
  position.h_offset = h_offset_;
  screen_->cursor_state =
      static_cast<std::uint16_t>((screen_->cursor_state & ~CURSOR_TO_HIDE) | hidden);
  if (hidden) hide_cursor(screen_);
  return size_changed_ ? PAGER_RESIZED : PAGER_ENDED;
}

}  // namespace

int pager_view_run(Screen* screen, PanelField& window, TextSource& text, Encoding encoding,
                   const PagerOptions& options, PagerSearch& search, PagerPosition& position) {
  Pager pager(screen, text, encoding, options, search);
  return pager.run(window, position);
}

// Returns byte ranges in ascending order, without overlap: "aa" in "aaa" matches once, at 0 to 2.
// An empty pattern matches nothing. In a line with backspaces the shown characters are searched
// and a match covers the overstrike bytes too: "ab" in a, backspace, a, b gives 0 to 4.
std::vector<Match> find_matches(std::string_view line, std::string_view pattern) {
  std::vector<Match> matches;
  if (pattern.empty()) return matches;
  if (line.find('\b') == std::string_view::npos) {  // shown as it is: its bytes will do
    for (std::size_t at = line.find(pattern); at != std::string_view::npos;
         at = line.find(pattern, at + pattern.size()))
      matches.push_back(Match{std::uint32_t(at), std::uint32_t(at + pattern.size())});
    return matches;
  }
  // The line as shown, character by character (a lead byte and the continuation bytes
  // after it): an overstruck character counts once, at the bytes that show it.
  struct Unit {
    std::uint32_t first, end;  // the bytes of the line that show it
    std::uint32_t at, length;  // the bytes of the character itself
  };
  std::vector<Unit> units;
  auto unit_length = [&](std::size_t at) {
    std::size_t k = at + 1;
    if (static_cast<unsigned char>(line[at]) >= 0xC0)
      while (k < line.size() && (static_cast<unsigned char>(line[k]) & 0xC0) == 0x80) ++k;
    return k - at;
  };
  for (std::size_t at = 0; at < line.size();) {
    std::size_t length = unit_length(at);
    // A backspace with nothing before it or nothing after it is no overstrike and stays a unit of
    // its own.
    if (line[at] == '\b' && !units.empty() && at + 1 < line.size()) {
      std::size_t next = at + 1, next_length = unit_length(next);
      Unit& before = units.back();
      // An underscore struck over a character leaves that character to be searched, and a
      // character struck over an underscore replaces it. Two underscores still count as one.
      bool underline_after =
          next_length == 1 && line[next] == '_' && !(before.length == 1 && line[before.at] == '_');
      if (!underline_after) {
        before.at = std::uint32_t(next);
        before.length = std::uint32_t(next_length);
      }
      before.end = std::uint32_t(next + next_length);
      at = next + next_length;
      continue;
    }
    units.push_back(Unit{std::uint32_t(at), std::uint32_t(at + length), std::uint32_t(at),
                         std::uint32_t(length)});
    at += length;
  }
  std::string shown;
  std::vector<std::uint32_t> owner;  // the unit of each byte of shown
  for (std::size_t u = 0; u < units.size(); ++u) {
    shown.append(line.substr(units[u].at, units[u].length));
    owner.insert(owner.end(), units[u].length, std::uint32_t(u));
  }
  for (std::size_t from = 0;;) {
    std::size_t at = shown.find(pattern, from);
    if (at == std::string::npos) break;
    // The match's first and last bytes lead through owner to their units, whose ranges give the
    // place in the original line.
    matches.push_back(Match{units[owner[at]].first, units[owner[at + pattern.size() - 1]].end});
    from = at + pattern.size();
  }
  return matches;
}

// Typed characters are code page 437 bytes, which CP437 text can be searched for directly. For
// UTF-8 those from 0x80 up are mapped through the table: 0x82, an e with acute accent, becomes the
// bytes C3 A9.
std::string pattern_bytes(const std::string& typed, Encoding encoding) {
  if (encoding == Encoding::CP437) return typed;
  std::string bytes;
  for (char c : typed) {
    auto code = static_cast<std::uint8_t>(c);
    char encoded[4];
    int length =
        utf8_encode(code < 0x80 ? char32_t(code) : char32_t(cp437_to_unicode[code]), encoded);
    bytes.append(encoded, std::size_t(length));
  }
  return bytes;
}

}  // namespace textpager
