#include "tools/formfill/entry_loop.h"

#include <algorithm>

#include "components/field_entry.h"
#include "components/messages.h"
#include "runtime/field_view.h"
#include "runtime/input.h"
#include "runtime/key_table.h"
#include "runtime/screen_buffer.h"
#include "tools/formfill/form_view.h"

using namespace vantrel;

namespace formfill {

namespace {

// The options of every entry run; sideways scrolling is added where the line is longer
// than the field is wide.
constexpr std::uint16_t ENTRY_OPTIONS =
    ENTRY_UNDO | ENTRY_HELP_LINE | ENTRY_HIGHLIGHT | ENTRY_SCROLL_OCCURRENCES;

// One entry run on the field, as enter_field does it, with the panel's field table as the
// view's list: a left press on another ENTRY field then ends the run instead of acting as
// Enter.
std::uint16_t enter_form_field(Screen* screen, Panel& panel, PanelField& field,
                               std::uint16_t mode) {
  FieldView view;
  make_field_view(screen, view, field);
  view.mode = mode;
  view.list = &panel.fields[1];
  show_field_area(screen, field);
  field_entry(screen, view);
  store_field_view(field, view);
  return view.key_code;
}

int index_of(const std::vector<int>& numbers, int number) {
  auto found = std::find(numbers.begin(), numbers.end(), number);
  return found == numbers.end() ? -1 : static_cast<int>(found - numbers.begin());
}

// The number of the field under the mouse (the item map holds field numbers), or 0.
int clicked_field(const Screen* screen) {
  if (screen->input == nullptr) return 0;
  return item_at(screen, screen->input->mouse_column, screen->input->mouse_row);
}

}  // namespace

namespace {

struct StepBinding {
  std::uint16_t key_code;
  Step step;
};

// The key that ended an entry run and where it leads; any other key (Home, End, Shift-F3,
// the page keys) enters the same field again.
constexpr StepBinding STEPS[] = {
    {KEY_ENTER_UNCHANGED, Step::NEXT_OR_FINISH},
    {FN_ENTER, Step::NEXT_OR_FINISH},
    {FN_TAB, Step::NEXT_OR_FINISH},
    {FN_PAD_ENTER, Step::NEXT_OR_FINISH},
    {FN_DOWN, Step::NEXT},
    {FN_F4, Step::NEXT},
    {0, Step::NEXT},  // a field hook took the field over
    {FN_UP, Step::PREVIOUS},
    {FN_LEFT, Step::PREVIOUS},  // Left on the first position leaves towards the row above
    {FN_SHIFT_TAB, Step::PREVIOUS},
    {FN_CTRL_HOME, Step::FIRST},
    {FN_CTRL_END, Step::LAST},
    {MOUSE_LEFT_PRESS, Step::CLICKED},
    {FN_F3, Step::FINISH},
    {FN_ESC, Step::CANCEL},
    {FN_F12, Step::CANCEL},
    {MOUSE_RIGHT_PRESS, Step::CANCEL},
};

}  // namespace

Step step_for_key(std::uint16_t key_code) {
  for (const StepBinding& b : STEPS)
    if (b.key_code == key_code) return b.step;
  return Step::AGAIN;
}

int position_after(Step step, int position, int count) {
  switch (step) {
    case Step::NEXT:
      return std::min(position + 1, count - 1);
    case Step::NEXT_OR_FINISH:
      return position + 1 < count ? position + 1 : -1;
    case Step::PREVIOUS:
      return std::max(position - 1, 0);
    case Step::FIRST:
      return 0;
    case Step::LAST:
      return count - 1;
    default:
      return position;
  }
}

FormResult run_entry_loop(Screen* screen, Panel& panel, const std::vector<int>& numbers) {
  const int count = static_cast<int>(numbers.size());
  int position = 0;
  bool resume = false;
  bool message_shown = false;
  while (count > 0) {
    PanelField& field = *panel.fields[numbers[static_cast<std::size_t>(position)]];
    std::uint16_t mode = ENTRY_OPTIONS;
    // The message stays in view while the field it is about is entered.
    if (message_shown) mode &= static_cast<std::uint16_t>(~ENTRY_HELP_LINE);
    if (field.element_size > field.width) mode |= ENTRY_LONG_LINES;
    if (resume) mode |= ENTRY_RESUME;
    const std::uint16_t key = enter_form_field(screen, panel, field, mode);
    if (key == FN_RESIZE) {
      lay_out_again(screen, panel);
      resume = true;
      continue;
    }
    if (message_shown) {
      show_message(screen, "");
      message_shown = false;
    }
    resume = false;

    const Step step = step_for_key(key);
    if (step == Step::CANCEL) return FormResult::CANCELLED;
    if (step == Step::AGAIN) {
      resume = true;
      continue;
    }
    if (step == Step::CLICKED) {
      const int target = index_of(numbers, clicked_field(screen));
      if (target < 0) {
        resume = true;
      } else {
        position = target;
      }
      continue;
    }
    const int next = step == Step::FINISH ? -1 : position_after(step, position, count);
    if (next >= 0) {
      position = next;
      continue;
    }
    const int incomplete = index_of(numbers, first_incomplete_field(screen, panel, 0, 0));
    if (incomplete < 0) return FormResult::FINISHED;
    show_message(screen, INCOMPLETE_TEXT);
    message_shown = true;
    position = incomplete;
  }
  return FormResult::FINISHED;
}

}  // namespace formfill
