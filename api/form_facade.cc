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

FormResult Form::run() {
  core::Panel& panel = panel_.impl().record;
  Screen* screen = session_.impl().screen;
  int level = level_;
  if (level < 0) {
    for (const Field& f : panel_.fields())
      if (f.is_entry() && f.level() <= HIGHEST_LEVEL && (level < 0 || f.level() < level))
        level = f.level();
  }
  std::vector<int> fields;   // the level's entry fields
  std::vector<int> entered;  // those entry can work on
  for (const Field& f : panel_.fields()) {
    if (!f.is_entry() || f.level() != level) continue;
    fields.push_back(f.number());
    const Rect r = f.rect();
    if (f.element_size() >= r.width && f.occurrences() >= r.height) entered.push_back(f.number());
  }

  const auto index_of = [&](int number) {
    auto found = std::find(entered.begin(), entered.end(), number);
    return found == entered.end() ? -1 : static_cast<int>(found - entered.begin());
  };
  // The first field (from the start) that is incomplete or whose check refuses, with
  // its message shown; -1 when there is none.
  const auto refused = [&](int from, int to) {
    for (int k = from; k < to; ++k) {
      const int number = entered[static_cast<std::size_t>(k)];
      auto check = checks_.find(number);
      if (check == checks_.end() || !check->second) continue;
      if (std::optional<std::string> message = check->second(panel_.field(number).text())) {
        show_text(screen, *message);
        return k;
      }
    }
    return -1;
  };

  FormResult result;
  result.end = FormEnd::done;
  if (!entered.empty()) {
    show_levels(screen, panel, level);
    KeyHookFilter hook(screen, on_key_, FN_F3, FN_ESC);
    const int count = static_cast<int>(entered.size());
    int position = 0;
    bool resume = false;
    bool message_shown = false;
    for (;;) {
      const int number = entered[static_cast<std::size_t>(position)];
      PanelField& field = *panel.fields[number];
      const std::string before = panel_.field(number).text();
      std::uint16_t mode = ENTRY_OPTIONS;
      if (message_shown) mode &= static_cast<std::uint16_t>(~ENTRY_HELP_LINE);
      if (field.element_size > field.width) mode |= ENTRY_LONG_LINES;
      if (resume) mode |= ENTRY_RESUME;
      FieldView view;
      make_field_view(screen, view, field);
      view.mode = mode;
      view.list = &panel.fields[1];
      field_entry(screen, view);
      store_field_view(field, view);
      hook.rethrow();
      if (message_shown) {
        show_message(screen, "");
        message_shown = false;
      }
      resume = false;
      const Step step = step_for(view.key_code);
      if (step == Step::cancel) {
        result.end = FormEnd::cancelled;
        break;
      }
      const std::string after = panel_.field(number).text();
      if (after != before) {
        field.flags |= TEXT_STORED;  // what was entered is saved with the panel
        if (on_change_) on_change_(number, after);
      }
      if (step == Step::again) {
        resume = true;
        continue;
      }
      // Leaving the field: its check first.
      if (refused(position, position + 1) >= 0) {
        message_shown = true;
        continue;
      }
      int next = position;
      switch (step) {
        case Step::next:
          next = std::min(position + 1, count - 1);
          break;
        case Step::next_or_finish:
          next = position + 1 < count ? position + 1 : -1;
          break;
        case Step::previous:
          next = std::max(position - 1, 0);
          break;
        case Step::first:
          next = 0;
          break;
        case Step::last:
          next = count - 1;
          break;
        case Step::clicked: {
          const int target =
              screen->input != nullptr
                  ? index_of(item_at(screen, screen->input->mouse_column, screen->input->mouse_row))
                  : -1;
          if (target < 0) resume = true;
          next = target < 0 ? position : target;
          break;
        }
        default:
          next = -1;  // finish
      }
      if (next >= 0) {
        position = next;
        continue;
      }
      // Finishing: every field complete, every check passed.
      const int incomplete = index_of(first_incomplete_field(screen, panel, 0, 0));
      if (incomplete >= 0) {
        show_message(screen, INCOMPLETE_TEXT);
        message_shown = true;
        position = incomplete;
        continue;
      }
      const int failing = refused(0, count);
      if (failing >= 0) {
        message_shown = true;
        position = failing;
        continue;
      }
      break;
    }
  }
  for (int number : fields) {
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
