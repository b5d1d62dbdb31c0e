// Form: a panel level shown and its entry fields entered, with the caller's checks and
// hooks.
#include <algorithm>
#include <cstring>

#include "api/core.h"
#include "api/panel_internals.h"
#include "api/session_internals.h"
#include "vantrel/form.h"
#include "vantrel/text.h"

namespace vantrel {
inline namespace v1 {

namespace {

constexpr int HIGHEST_LEVEL = 127;
constexpr const char* INCOMPLETE_TEXT = "Please complete this field";
constexpr std::uint16_t ENTRY_OPTIONS =
    ENTRY_UNDO | ENTRY_HELP_LINE | ENTRY_HIGHLIGHT | ENTRY_SCROLL_OCCURRENCES;

// Where the key that ended an entry run leads.
enum class Step { next, next_or_finish, previous, first, last, clicked, again, finish, cancel };

Step step_for(std::uint16_t key_code) {
  if (key_code == KEY_ENTER_UNCHANGED) return Step::next_or_finish;
  switch (key_code) {
    case FN_ENTER:
    case FN_TAB:
    case FN_PAD_ENTER:
      return Step::next_or_finish;
    case FN_DOWN:
    case FN_F4:
    case 0:
      return Step::next;
    case FN_UP:
    case FN_LEFT:
    case FN_SHIFT_TAB:
      return Step::previous;
    case FN_CTRL_HOME:
      return Step::first;
    case FN_CTRL_END:
      return Step::last;
    case MOUSE_LEFT_PRESS:
      return Step::clicked;
    case FN_F3:
      return Step::finish;
    case FN_ESC:
    case FN_F12:
    case MOUSE_RIGHT_PRESS:
      return Step::cancel;
    default:
      return Step::again;
  }
}

// An entry picture the value does not show yet is laid out when the form is prepared.
bool keeps_contents(const PanelField& field) {
  if (field.xa == nullptr || field.xa->items[XA_PICTURE] == nullptr ||
      (field.flags & (AMOUNT | INTEGER | RIGHT_JUSTIFY)) || field.data == nullptr)
    return true;
  const char* picture = field.xa->items[XA_PICTURE];
  for (std::size_t p = 0; picture[p] != '\0' && p < field.element_size; ++p)
    if (picture[p] != '^' && field.data[p] != picture[p]) return false;
  return true;
}

void show_levels(Screen* screen, core::Panel& panel, int level) {
  screen->lowest_level = 0;
  screen->highest_level = static_cast<std::int16_t>(level);
  for (int i = 1; i <= panel.field_count && panel.fields[i] != nullptr; ++i)
    prepare_one_field(screen, panel.fields[i],
                      keeps_contents(*panel.fields[i]) ? KEEP_CONTENTS : 0);
  for (int shown = 0; shown <= level; ++shown) {
    screen->lowest_level = screen->highest_level = static_cast<std::int16_t>(shown);
    screen->item_map_enable = 1;
    draw_panel_fields(screen, panel, 0, 0);
  }
  screen->lowest_level = screen->highest_level = static_cast<std::int16_t>(level);
}

void show_text(Screen* screen, const std::string& utf8) {
  show_message(screen, shown_cp437(utf8).c_str());
}

}  // namespace

const std::string& FormResult::text(int number) const {
  for (const FieldValue& value : values)
    if (value.field == number && !value.texts.empty()) return value.texts.front();
  throw Error(errc::no_such_field, "field " + std::to_string(number));
}

Form::Form(Session& session, Panel& panel) : session_(session), panel_(panel) {}

Form& Form::level(int level) {
  level_ = level;
  return *this;
}
Form& Form::prefill(int field, std::string_view utf8) {
  panel_.set_text(field, utf8);
  return *this;
}
Form& Form::check(int field, FieldCheck check) {
  checks_[field] = std::move(check);
  return *this;
}
Form& Form::on_change(ChangeHook hook) {
  on_change_ = std::move(hook);
  return *this;
}
Form& Form::on_key(KeyHook hook) {
  on_key_ = std::move(hook);
  return *this;
}

namespace {

// The level a form enters and its entry fields: all of them, and those entry can work on.
struct EntryFields {
  int level = -1;
  std::vector<int> fields;
  std::vector<int> entered;
};

EntryFields entry_fields(const Panel& panel, int level) {
  EntryFields entry;
  entry.level = level;
  if (entry.level < 0) {
    for (const Field& f : panel.fields())
      if (f.is_entry() && f.level() <= HIGHEST_LEVEL &&
          (entry.level < 0 || f.level() < entry.level))
        entry.level = f.level();
  }
  for (const Field& f : panel.fields()) {
    if (!f.is_entry() || f.level() != entry.level) continue;
    entry.fields.push_back(f.number());
    const Rect r = f.rect();
    if (f.element_size() >= r.width && f.occurrences() >= r.height)
      entry.entered.push_back(f.number());
  }
  return entry;
}

// Entry over the fields of a shown form, field after field as the keys lead, with the
// caller's checks and change hook, until the form is done or cancelled.
class EntryRun {
 public:
  EntryRun(Screen* screen, Panel& panel, const std::vector<int>& entered,
           const std::map<int, FieldCheck>& checks, const ChangeHook& on_change,
           KeyHookFilter& hook)
      : screen_(screen),
        panel_(panel),
        record_(panel.impl().record),
        entered_(entered),
        count_(static_cast<int>(entered.size())),
        checks_(checks),
        on_change_(on_change),
        hook_(hook) {}

  FormEnd run() {
    int position = 0;
    for (;;) {
      const Step step = enter(position);
      if (step == Step::cancel) return FormEnd::cancelled;
      if (step == Step::again) {
        resume_ = true;
        continue;
      }
      // Leaving the field: its check first.
      if (refused(position, position + 1) >= 0) {
        message_shown_ = true;
        continue;
      }
      const int next = next_position(step, position);
      if (next >= 0) {
        position = next;
        continue;
      }
      const int stop = finish_refused();
      if (stop < 0) return FormEnd::done;
      message_shown_ = true;
      position = stop;
    }
  }

 private:
  int index_of(int number) const {
    auto found = std::find(entered_.begin(), entered_.end(), number);
    return found == entered_.end() ? -1 : static_cast<int>(found - entered_.begin());
  }

  // The first field (from the start) that is incomplete or whose check refuses, with
  // its message shown; -1 when there is none.
  int refused(int from, int to) {
    for (int k = from; k < to; ++k) {
      const int number = entered_[static_cast<std::size_t>(k)];
      auto check = checks_.find(number);
      if (check == checks_.end() || !check->second) continue;
      if (std::optional<std::string> message = check->second(panel_.field(number).text())) {
        show_text(screen_, *message);
        return k;
      }
    }
    return -1;
  }

  // Field entry on one field; the step its ending key leads to. A changed value is marked
  // to be saved and told to the change hook, unless the form is cancelled.
  Step enter(int position) {
    const int number = entered_[static_cast<std::size_t>(position)];
    PanelField& field = *record_.fields[number];
    const std::string before = panel_.field(number).text();
    std::uint16_t mode = ENTRY_OPTIONS;
    if (message_shown_) mode &= static_cast<std::uint16_t>(~ENTRY_HELP_LINE);
    if (field.element_size > field.width) mode |= ENTRY_LONG_LINES;
    if (resume_) mode |= ENTRY_RESUME;
    FieldView view;
    make_field_view(screen_, view, field);
    view.mode = mode;
    view.list = &record_.fields[1];
    field_entry(screen_, view);
    store_field_view(field, view);
    hook_.rethrow();
    if (message_shown_) {
      show_message(screen_, "");
      message_shown_ = false;
    }
    resume_ = false;
    const Step step = step_for(view.key_code);
    if (step == Step::cancel) return step;
    const std::string after = panel_.field(number).text();
    if (after != before) {
      field.flags |= TEXT_STORED;  // what was entered is saved with the panel
      if (on_change_) on_change_(number, after);
    }
    return step;
  }

  // The field a step leads to from position; -1 to finish.
  int next_position(Step step, int position) {
    switch (step) {
      case Step::next:
        return std::min(position + 1, count_ - 1);
      case Step::next_or_finish:
        return position + 1 < count_ ? position + 1 : -1;
      case Step::previous:
        return std::max(position - 1, 0);
      case Step::first:
        return 0;
      case Step::last:
        return count_ - 1;
      case Step::clicked: {
        const int target = screen_->input != nullptr
                               ? index_of(item_at(screen_, screen_->input->mouse_column,
                                                  screen_->input->mouse_row))
                               : -1;
        if (target < 0) resume_ = true;
        return target < 0 ? position : target;
      }
      default:
        return -1;  // finish
    }
  }

  // Finishing: every field complete, every check passed. The field to go back to, its
  // message shown, or -1.
  int finish_refused() {
    const int incomplete = index_of(first_incomplete_field(screen_, record_, 0, 0));
    if (incomplete >= 0) {
      show_message(screen_, INCOMPLETE_TEXT);
      return incomplete;
    }
    return refused(0, count_);
  }

  Screen* screen_;
  Panel& panel_;
  core::Panel& record_;
  const std::vector<int>& entered_;
  const int count_;
  const std::map<int, FieldCheck>& checks_;
  const ChangeHook& on_change_;
  KeyHookFilter& hook_;
  bool resume_ = false;
  bool message_shown_ = false;
};

}  // namespace

FormResult Form::run() {
  Screen* screen = session_.impl().screen;
  const EntryFields entry = entry_fields(panel_, level_);
  FormResult result;
  result.end = FormEnd::done;
  if (!entry.entered.empty()) {
    show_levels(screen, panel_.impl().record, entry.level);
    KeyHookFilter hook(screen, on_key_, FN_F3, FN_ESC);
    result.end = EntryRun(screen, panel_, entry.entered, checks_, on_change_, hook).run();
  }
  for (int number : entry.fields) {
    FieldValue value;
    value.field = number;
    const Field& f = panel_.field(number);
    for (int k = 0; k < f.occurrences(); ++k) value.texts.push_back(f.text(k));
    if (value.texts.empty()) value.texts.emplace_back();
    result.values.push_back(std::move(value));
  }
  return result;
}

}  // namespace v1
}  // namespace vantrel
