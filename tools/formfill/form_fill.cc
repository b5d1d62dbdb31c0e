/*
 * Parses the command line, loads one panel, runs it as a form in the terminal and prints the
 * values of one level's ENTRY fields. standard_option and run_formfill parse the same arguments,
 * and a help or version request ends before a panel is loaded. fill_and_print picks the level, has
 * fill_in open the screen and run the entry loop, and prints only after fill_in has closed the
 * screen again. The one panel passes through all these steps and is released after them.
 */
#include "tools/formfill/form_fill.h"

#include <cstdio>
#include <cstring>

#include "fieldvalue/value_preparation.h"
#include "panelfile/panel_loader.h"
#include "platform/terminal.h"
#include "runtime/input.h"
#include "runtime/panel_display.h"
#include "startup/screen_startup.h"
#include "tools/common/interrupt_key.h"
#include "tools/common/output_check.h"
#include "tools/formfill/entry_loop.h"
#include "tools/formfill/form_view.h"
#include "tools/formfill/value_output.h"

using namespace vantrel;

namespace formfill {

namespace {

// Accepts digits only. The range is checked after every digit, so the sum cannot overflow: "128"
// goes 1, 12, 128 and is refused there. On failure `level` keeps its old value.
bool parse_level(const char* text, int& level) {
  if (*text == '\0') return false;
  int value = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return false;
    value = value * 10 + (*p - '0');
    if (value > HIGHEST_LEVEL) return false;
  }
  level = value;
  return true;
}

// Must hold before picture_laid_out is called, which reads the picture without checking these
// pointers.
bool has_usable_picture(const PanelField& field) {
  return field.xa != nullptr && (field.xa->presence & (1u << XA_PICTURE)) &&
         field.xa->items[XA_PICTURE] != nullptr &&
         !(field.flags & (AMOUNT | INTEGER | RIGHT_JUSTIFY));
}

// True when the value text already shows the literals of the field's picture, so that
// preparing it keeps what it holds; otherwise the picture is laid out afresh.
bool picture_laid_out(const PanelField& field) {
  if (field.data == nullptr) return true;
  const char* picture = field.xa->items[XA_PICTURE];
  const std::size_t length = std::strlen(picture);
  for (std::size_t p = 0; p < length && p < field.element_size; ++p) {
    // '^' matches whatever the value holds; every other picture character must stand in the value
    // as it is. With the picture "^^/^^", "12/34" passes and "12345" fails at index 2.
    if (picture[p] != '^' && field.data[p] != picture[p]) return false;
  }
  return true;
}

// A field that fails this is left out of the entry loop, but its value is still printed.
bool can_enter(const PanelField& field) {
  return field.element_size >= field.width && field.occurrences >= field.height;
}

// Prepares the values of levels 0 to `level` and draws them.
void show_form(Screen* screen, Panel& panel, int level) {
  // All shown levels are in range while the values are prepared; draw_form leaves the range at
  // `level` alone.
  screen->lowest_level = 0;
  screen->highest_level = static_cast<std::int16_t>(level);
  for (int i = 1; i <= panel.field_count && panel.fields[i] != nullptr; ++i) {
    PanelField& field = *panel.fields[i];
    const bool keep = !has_usable_picture(field) || picture_laid_out(field);
    prepare_one_field(screen, &field, keep ? KEEP_CONTENTS : 0);
  }
  draw_form(screen, panel, level);
}

void load_failure(const std::string& name) {
  std::fprintf(stderr, "formfill: %s: %s\n", name.c_str(), LOAD_FAILURE_TEXT);
}

bool write_all(const std::string& text) {
  // Output is buffered, so a write error may only show at the flush; both results count.
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) return false;
  return std::fflush(stdout) == 0;
}

}  // namespace

// The action starts as BAD, so each early return with an error needs no further mark, and only a
// complete scan gives RUN. The first decisive argument wins: "--help -l x" asks for help, "-l x
// --help" is an error.
Arguments parse_arguments(int argc, const char* const* argv) {
  Arguments args;
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (options && std::strcmp(arg, "--") == 0) {
      options = false;
    } else if (options && (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0)) {
      args.action = Arguments::HELP;
      return args;
    } else if (options && std::strcmp(arg, "--version") == 0) {
      args.action = Arguments::VERSION;
      return args;
    } else if (options && std::strcmp(arg, "--json") == 0) {
      args.json = true;
    } else if (options && std::strncmp(arg, "-l", 2) == 0) {
      // Takes "-l5" as well as "-l 5"; the second form uses up the next argument, whatever it
      // looks like.
      const char* value = arg[2] != '\0' ? arg + 2 : (i + 1 < argc ? argv[++i] : nullptr);
      if (value == nullptr) {
        args.error = "-l needs a level";
        return args;
      }
      if (!parse_level(value, args.level)) {
        args.error = std::string("not a level from 0 to 127: ") + value;
        return args;
      }
    } else if (options && arg[0] == '-' && arg[1] != '\0') {
      args.error = std::string("unknown option ") + arg;
      return args;
    } else if (!args.panel_name.empty()) {
      args.error = "only one panel name";
      return args;
    } else if (arg[0] == '\0') {
      // An empty panel_name means that none was given yet, so an empty argument cannot be stored
      // as one.
      args.error = "empty panel name";
      return args;
    } else {
      // A lone "-" also ends up here as a name, as does anything after "--".
      args.panel_name = arg;
    }
  }
  if (args.panel_name.empty()) {
    args.error = "no panel name";
    return args;
  }
  args.action = Arguments::RUN;
  return args;
}

// A requested level is returned even if no ENTRY field has it; the form then has nothing to enter.
// Otherwise ENTRY fields on levels 3, 1 and 200 give 1, since 200 is above HIGHEST_LEVEL.
int entry_level(const Panel& panel, int requested) {
  if (requested != NO_LEVEL) return requested;
  int lowest = NO_LEVEL;
  for (int i = 1; i <= panel.field_count && panel.fields[i] != nullptr; ++i) {
    const PanelField& field = *panel.fields[i];
    if ((field.flags & ENTRY) && field.level <= HIGHEST_LEVEL &&
        (lowest == NO_LEVEL || field.level < lowest))
      lowest = field.level;
  }
  return lowest;
}

std::vector<int> entry_fields(const Panel& panel, int level) {
  std::vector<int> numbers;
  for (int i = 1; i <= panel.field_count && panel.fields[i] != nullptr; ++i) {
    if ((panel.fields[i]->flags & ENTRY) && panel.fields[i]->level == level) numbers.push_back(i);
  }
  return numbers;
}

namespace {

// Loads the named panel; false after the message.
bool load_form(Panel& panel, const std::string& name) {
  // The panel's name buffer holds what the loader opens; a longer name is refused, not cut.
  if (name.size() >= sizeof panel.file_name) {
    load_failure(name);
    return false;
  }
  std::memcpy(panel.file_name, name.c_str(), name.size() + 1);
  panel.field_count = PANEL_MAX_FIELDS;
  if (panel_load(panel, FULL_FORM, nullptr) != LOAD_OK) {
    load_failure(name);
    return false;
  }
  return true;
}

// The form in the terminal until it is finished or cancelled; STATUS_FAILED after the
// message when the terminal cannot be used.
int fill_in(Panel& panel, int level, const std::vector<int>& enterable, FormResult& result) {
  // Each way out closes the screen first, so error messages and the caller's output come after it.
  Screen* screen = nullptr;
  if (screen_open(&screen, nullptr, START_ITEM_MAP | START_RETURN_FAILURE) != 0) {
    screen_close(&screen);
    std::fputs(STARTUP_FAILURE_TEXT, stderr);
    return STATUS_FAILED;
  }
  end_on_interrupt_key(screen);                   // Ctrl-C: nothing printed, status 130
  screen->option_flags |= OPTION_ALTERNATE_KEYS;  // F1 asks for help
  if (!fit_form(screen, panel, level)) {
    screen_close(&screen);
    std::fputs(NO_MEMORY_TEXT, stderr);
    return STATUS_FAILED;
  }
  // With a mouse, the right button reports too: it cancels.
  if (screen->input != nullptr && screen->input->mouse_event_mask != 0)
    screen->input->mouse_event_mask |= MOUSE_REPORT_RIGHT;
  // Drawing needs the buffer that fit_form has sized, and the entry loop expects the form to be on
  // the screen.
  show_form(screen, panel, level);
  // Resizes are reported only while the entry loop runs, which answers them by laying the form out
  // again.
  terminal_report_resizes(true);
  result = run_entry_loop(screen, panel, enterable);
  terminal_report_resizes(false);
  screen_close(&screen);
  return STATUS_FINISHED;
}

// Fills in the loaded form and prints its values. The exit status.
int fill_and_print(Panel& panel, const Arguments& args) {
  const int level = entry_level(panel, args.level);
  const std::vector<int> numbers = entry_fields(panel, level);
  std::vector<int> enterable;
  for (int number : numbers)
    if (can_enter(*panel.fields[number])) enterable.push_back(number);
  // Built from `numbers`, not `enterable`, so that fields the user cannot enter keep their place
  // in the output.
  std::vector<FieldOutput> fields = collect_values(panel, numbers);

  // A form with nothing to enter is finished at once, without taking the terminal.
  FormResult result = FormResult::FINISHED;
  if (!enterable.empty() && fill_in(panel, level, enterable, result) != STATUS_FINISHED)
    return STATUS_FAILED;
  // Cancelling leaves before anything is printed.
  if (result == FormResult::CANCELLED) return STATUS_CANCELLED;
  read_values(panel, fields);
  const OutputEncoding encoding = locale_encoding();
  if (!write_all(args.json ? format_json(fields, encoding) : format_lines(fields, encoding))) {
    std::fputs("formfill: cannot write the values\n", stderr);
    standard_output_loss_reported();
    return STATUS_FAILED;
  }
  return STATUS_FINISHED;
}

}  // namespace

// A bad command line gives NONE here; run_formfill parses it again and reports the error.
StandardOption standard_option(int argc, char** argv) {
  switch (parse_arguments(argc, argv).action) {
    case Arguments::HELP:
      return StandardOption::HELP;
    case Arguments::VERSION:
      return StandardOption::VERSION;
    default:
      return StandardOption::NONE;
  }
}

int run_formfill(int argc, char** argv) {
  const Arguments args = parse_arguments(argc, argv);
  if (args.action == Arguments::BAD) {
    std::fprintf(stderr, "formfill: %s\n", args.error.c_str());
    std::fputs(USAGE_TEXT, stderr);
    return STATUS_FAILED;
  }
  if (args.action != Arguments::RUN) return STATUS_FINISHED;  // answered before the run
  // Static storage keeps the panel off the stack and starts it zeroed.
  static Panel panel;
  if (!load_form(panel, args.panel_name)) return STATUS_FAILED;
  const int status = fill_and_print(panel, args);
  panel_free(panel, nullptr);
  return status;
}

}  // namespace formfill
