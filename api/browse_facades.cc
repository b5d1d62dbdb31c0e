// PickList and Pager: the browse window over the caller's lines, as a chooser and as a
// viewer.
#include <algorithm>

#include "api/core.h"
#include "api/session_internals.h"
#include "components/framed_window.h"
#include "vantrel/error.h"
#include "vantrel/pager.h"
#include "vantrel/pick_list.h"

namespace vantrel {
inline namespace v1 {

namespace {

constexpr int MIN_BAR_CELLS = 3;
constexpr std::size_t MOST_LINES = 32767;  // the window counts its items in 16 bits

// The lines in code page 437, and the window field that shows them.
struct Window {
  // Owns the bytes that items and browse point into, so it must not grow or change once the
  // constructor has taken the pointers.
  std::vector<std::string> texts;
  std::vector<char*> items;
  std::string border;
  XaDetails xa{};
  char value[2] = " ";
  PanelField field{};
  BrowseWindow browse{};

  Window(const std::vector<std::string>& lines, const std::string& title) {
    if (lines.size() > MOST_LINES) throw Error(errc::draw_failed, "");
    for (const std::string& line : lines) texts.push_back(shown_cp437(line));
    // Pointers are taken in a second pass, after the last push_back: a growing vector moves its
    // strings, and a short string can keep its characters inside the object, so an earlier pointer
    // could dangle.
    for (std::string& t : texts) items.push_back(t.data());
    items.push_back(nullptr);
    border = framed_window_title(shown_cp437(title));
    if (!border.empty()) {
      xa.presence = 1u << XA_BD_ATTRIBUTE;
      xa.items[XA_BD_ATTRIBUTE] = border.data();
    }
    frame_window(field, value, xa);
    browse.window = &field;
    browse.items = items.data();
    // Counts texts, not items, so the closing null pointer is left out; the MOST_LINES check keeps
    // the cast from overflowing.
    browse.item_count = static_cast<std::int16_t>(texts.size());
    browse.repeat_interval = FRAMED_WINDOW_REPEAT;
    browse.attr_bars = FRAMED_WINDOW_BARS;
  }
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Opens and runs the window; the browse result.
  int run(Screen* screen) {
    // The window is closed even when opening or running it failed; a negative result is thrown
    // after that.
    int result = browse_open(screen, &browse);
    if (result >= 0) result = browse_run(screen, &browse);
    browse_close(&browse);
    if (result < 0) throw Error(errc::draw_failed, "");
    return result;
  }
};

}  // namespace

PickList::PickList(Session& session, std::vector<std::string> items)
    : session_(session), lines_(std::move(items)) {}

PickList& PickList::title(std::string utf8) {
  title_ = std::move(utf8);
  return *this;
}
PickList& PickList::on_key(KeyHook hook) {
  on_key_ = std::move(hook);
  return *this;
}
PickList& PickList::on_move(std::function<void(std::size_t)> hook) {
  on_move_ = std::move(hook);
  return *this;
}

std::optional<std::size_t> PickList::run() {
  Screen* screen = session_.impl().screen;
  Window window(lines_, title_);
  // As large as the lines and the title need, centred on the screen.
  const int screen_columns = screen->virtual_last_column - 1;
  const int screen_rows = screen->virtual_last_row - 1;
  int longest = 0;
  for (const std::string& t : window.texts) longest = std::max(longest, static_cast<int>(t.size()));
  // With 80 columns, screen_columns is 78: a longest line of 20 and a short title give a width of
  // 21 and a column of 1 + 57 / 2 = 29. A width beyond 78 is cut, and wide remembers that, so that
  // a row is added for the horizontal bar.
  int width = std::max({longest + 1, static_cast<int>(window.border.size()), 12});
  const bool wide = width > screen_columns;
  width = std::min(width, screen_columns);
  int height = static_cast<int>(window.texts.size()) + (wide ? 1 : 0);
  // An empty list still gets one row.
  height = std::max(std::min(height, screen_rows), 1);
  window.field.column = static_cast<std::uint8_t>(1 + (screen_columns - width) / 2);
  window.field.row = static_cast<std::uint8_t>(1 + (screen_rows - height) / 2);
  window.field.width = static_cast<std::uint8_t>(width);
  window.field.height = static_cast<std::uint8_t>(height);
  BrowseWindow& browse = window.browse;
  browse.options = BROWSE_OPEN_WINDOW | BROWSE_CLOSE_WINDOW | BROWSE_SHOW_CURRENT | BROWSE_CHOICE;
  if (height - (wide ? 1 : 0) >= MIN_BAR_CELLS) browse.options |= BROWSE_VBAR;
  if (wide) browse.options |= BROWSE_HBAR;

  // Declared after window, so it is destroyed first and puts back the earlier event filter while
  // the window's data still exists.
  KeyHookFilter hook(screen, on_key_, FN_ENTER, FN_ESC);
  int seen = -1;
  // Called by the hook filter ahead of the caller's key hook. It reports a row only when it
  // differs from the last one reported; seen starts at -1 so that row 0 counts as a move too.
  hook.before_hook = [&] {
    if (on_move_ && browse.current != seen && browse.current >= 0 &&
        browse.current < static_cast<int>(lines_.size())) {
      seen = browse.current;
      on_move_(static_cast<std::size_t>(seen));
    }
  };
  const int result = window.run(screen);
  // An exception from either hook was held while the browse loop was told to cancel; it must come
  // out before the result is read as a plain cancel.
  hook.rethrow();
  // Results count from 1: 3 gives index 2, and 0 means nothing was chosen.
  if (result <= 0 || result > static_cast<int>(lines_.size())) return std::nullopt;
  return static_cast<std::size_t>(result - 1);
}

Pager::Pager(Session& session, std::vector<std::string> items)
    : session_(session), lines_(std::move(items)) {}

Pager& Pager::title(std::string utf8) {
  title_ = std::move(utf8);
  return *this;
}
Pager& Pager::on_key(KeyHook hook) {
  on_key_ = std::move(hook);
  return *this;
}

void Pager::run() {
  Screen* screen = session_.impl().screen;
  Window window(lines_, title_);
  // The whole screen, inside its border.
  window.field.column = 1;
  window.field.row = 1;
  window.field.width = static_cast<std::uint8_t>(screen->virtual_last_column - 1);
  window.field.height = static_cast<std::uint8_t>(screen->virtual_last_row - 1);
  window.browse.options = BROWSE_OPEN_WINDOW | BROWSE_CLOSE_WINDOW;
  if (screen->input != nullptr && screen->input->mouse_event_mask != 0)
    window.browse.options |= BROWSE_VBAR;
  // A viewer has nothing to choose, so finish and cancel both turn into Escape.
  KeyHookFilter hook(screen, on_key_, FN_ESC, FN_ESC);
  (void)window.run(screen);
  hook.rethrow();
}

}  // namespace v1
}  // namespace vantrel
