// formfill in tmux (80 x 25) on the example membership form: typing into every kind of
// field, the editing keys, moving between fields by key and mouse, finishing with a
// required field left empty, help, the level-1 pop-up, the output as lines and as JSON,
// cancelling, and the terminal given back; a terminal smaller than the form, and one that
// changes its size. The command-line failures need no terminal.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tmux_session.h"

namespace {

using vantrel::testing::have_tmux;
using vantrel::testing::read_file;
using vantrel::testing::run;
using vantrel::testing::Tmux;

// The help lines of the example's fields, shown on the bottom row while a field is entered.
constexpr const char* NAME_HELP = "Your full name (required; F1 for help)";
constexpr const char* DATE_HELP = "Date joined, MM-DD-YY";
constexpr const char* PHONE_HELP = "Telephone number, ten digits";
constexpr const char* CONTACT_HELP = "How to reach you";
constexpr const char* FEE_HELP = "Yearly fee in the local currency";
constexpr const char* AGE_HELP = "Age in years, up to 150";
constexpr const char* CHILDREN_HELP = "Names of children, up to four";
constexpr const char* REMARKS_HELP = "Remarks, up to 80 characters";
constexpr const char* CARD_HELP = "Card number, sixteen digits";

// Today as the form's date field shows it (month-day-year).
std::string today() {
  std::time_t now = std::time(nullptr);
  char text[16];
  std::strftime(text, sizeof text, "%m-%d-%y", std::localtime(&now));
  return text;
}

// A mouse report (SGR): button 0 left, 2 right; column and row 0-based.
std::string mouse(int button, int column, int row, bool press) {
  std::string sequence = "\x1b[<" + std::to_string(button) + ";" + std::to_string(column + 1) +
                         ";" + std::to_string(row + 1) + (press ? "M" : "m");
  std::string keys = "-H";
  char hex[4];
  for (char c : sequence) {
    std::snprintf(hex, sizeof hex, " %02x", static_cast<unsigned>(static_cast<unsigned char>(c)));
    keys += hex;
  }
  return keys;
}

class FormfillTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
    tmux_ = std::make_unique<Tmux>();
    directory_ = tmux_->directory();
    ASSERT_EQ(system(("cp " + std::string(EXAMPLE_FORM) + " " + directory_).c_str()), 0);
  }

  // Runs formfill on the arguments in the test's directory, its output kept in a file.
  void start(const std::string& arguments, int columns = 80, int rows = 25) {
    tmux_->start(
        "cd " + directory_ + "; LC_ALL=C.UTF-8 " + FORMFILL + " " + arguments + " > out 2> err",
        columns, rows);
    ASSERT_TRUE(wait_for("MEMBERSHIP")) << screen();
  }
  std::string screen() { return tmux_->screen(); }
  void send(const std::string& keys) { tmux_->send(keys); }
  // Literal text, typed as it is.
  void type(const std::string& text) { send("-l '" + text + "'"); }
  bool wait_for(const std::string& text) { return tmux_->wait_for_text(text); }
  std::string row(int r) {
    std::istringstream lines(screen());
    std::string line;
    for (int i = 0; i <= r && std::getline(lines, line); ++i) {
    }
    return line;
  }
  // After a refused key, what is typed next still arrives.
  void type_after_beep(const std::string& text, const std::string& shown) {
    type(text);
    EXPECT_TRUE(wait_for(shown)) << "never shown: " << shown << "\n" << screen();
  }
  // Waits until the field whose help line this is is entered.
  void expect_in(const char* help) { EXPECT_TRUE(wait_for(help)) << help << "\n" << screen(); }
  std::string finish() {
    send("F3");
    EXPECT_EQ(tmux_->wait_exit(), "0\n") << screen();
    return output();
  }
  std::string output() { return read_file(directory_ + "/out"); }
  void expect_terminal_given_back() {
    EXPECT_EQ(tmux_->modes_after(), tmux_->modes_before());
    EXPECT_EQ(screen().find("MEMBERSHIP"), std::string::npos);  // the alternate screen is gone
  }

  std::unique_ptr<Tmux> tmux_;
  std::string directory_;
};

TEST_F(FormfillTest, EveryKindOfFieldThenTheLines) {
  start("MEMBER");
  EXPECT_NE(row(7).find("(___) ___-____"), std::string::npos) << row(7);
  EXPECT_NE(row(5).find(today()), std::string::npos) << row(5);
  EXPECT_NE(row(13).find("$0.00"), std::string::npos) << row(13);
  expect_in(NAME_HELP);
  type("Ann Lee");
  send("Tab");
  expect_in(DATE_HELP);
  type("07-04-90");  // over today's date; full, it moves on
  expect_in(PHONE_HELP);
  type("5551234567");  // the picture's literals are stepped over; full, it moves on
  ASSERT_TRUE(wait_for("(555) 123-4567")) << screen();
  type("f");  // a choice by its first letter types itself out and moves on
  expect_in(CONTACT_HELP);
  EXPECT_NE(row(9).find("Family"), std::string::npos) << row(9);
  type(" ");  // the next entry of the cycling list
  ASSERT_TRUE(wait_for("Phone ")) << screen();
  send("Tab");
  expect_in(FEE_HELP);
  type("1234.5");
  send("Tab");  // read back and laid out in the country's format
  expect_in(AGE_HELP);
  EXPECT_NE(row(13).find("   $1,234.50 "), std::string::npos) << row(13);
  type("42");
  send("Tab");
  expect_in(CHILDREN_HELP);
  // Enter goes to the next occurrence; below the second row the occurrences scroll.
  type("Bo");
  send("Enter");
  type("Cy");
  send("Enter");
  type("Di");
  ASSERT_TRUE(wait_for("Di..")) << screen();
  EXPECT_NE(row(17).find("Cy.."), std::string::npos) << row(17);
  send("PPage");  // the first two again, in the same field
  ASSERT_TRUE(wait_for("Bo..")) << screen();
  EXPECT_NE(row(18).find("Cy.."), std::string::npos) << row(18);
  send("NPage");
  ASSERT_TRUE(wait_for("Di..")) << screen();
  expect_in(CHILDREN_HELP);
  send("Tab");
  expect_in(REMARKS_HELP);
  type("a remark longer than the forty ");  // in two parts, each within the key buffer
  ASSERT_TRUE(wait_for("the forty _")) << screen();
  type("columns the field shows on the screen");
  ASSERT_TRUE(wait_for("the screen_")) << screen();
  EXPECT_EQ(screen().find("a remark"), std::string::npos);  // scrolled sideways

  EXPECT_EQ(finish(),
            "3\tAnn Lee\n"
            "5\t07-04-90\n"
            "7\t(555) 123-4567\n"
            "9\tFamily\n"
            "11\tPhone\n"
            "13\t$1,234.50\n"
            "15\t42\n"
            "17.1\tBo\n"
            "17.2\tCy\n"
            "17.3\tDi\n"
            "17.4\t\n"
            "19\ta remark longer than the forty columns the field shows on the screen\n");
  EXPECT_EQ(read_file(directory_ + "/err"), "");
  expect_terminal_given_back();
}

TEST_F(FormfillTest, EditingKeys) {
  start("MEMBER");
  type("Jhn Smitth");
  send("Left Left Delete");  // the second t goes
  send("Home");              // not at the first position: back to it, in the field
  send("Right Insert");      // insert mode: a character makes room
  type("o");
  send("Insert End");
  type("x");
  send("BSpace");  // the x goes again
  ASSERT_TRUE(wait_for("John Smith___")) << screen();
  send("Tab Tab Tab");
  expect_in("Plan (required)");
  type("b");
  expect_in(CONTACT_HELP);
  EXPECT_EQ(finish().substr(0, 13), "3\tJohn Smith\n");
  expect_terminal_given_back();
}

TEST_F(FormfillTest, MovingBetweenFields) {
  start("MEMBER");
  send("Tab");  // a required field left empty is not left
  type_after_beep("Al", "Name:        Al___");
  expect_in(NAME_HELP);
  send("C-End");
  expect_in(REMARKS_HELP);
  send("BTab");
  expect_in(CHILDREN_HELP);
  send("Up");
  expect_in(AGE_HELP);
  send("C-Home");
  expect_in(NAME_HELP);
  send("Down");
  expect_in(DATE_HELP);
  send("Left");  // Left on the first position leaves for the previous field
  expect_in(NAME_HELP);
  send("Down");
  expect_in(DATE_HELP);
  send("Up Up");  // not before the first
  expect_in(NAME_HELP);
  send(mouse(0, 16, 13, true));  // a left press on the fee field
  send(mouse(0, 16, 13, false));
  expect_in(FEE_HELP);
  send(mouse(0, 5, 13, true));  // on a label: nothing moves
  send(mouse(0, 5, 13, false));
  type_after_beep("9", "Fee:         9 ");
  send(mouse(0, 16, 15, true));
  send(mouse(0, 16, 15, false));
  expect_in(AGE_HELP);
  ASSERT_TRUE(wait_for("$9.00")) << screen();  // the fee was checked on the way out
  type("7");
  send("Enter");
  expect_in(CHILDREN_HELP);
  send("Escape");
  EXPECT_EQ(tmux_->wait_exit(), "1\n");
}

TEST_F(FormfillTest, FinishWithARequiredFieldEmpty) {
  start("MEMBER");
  type("Al");
  send("C-End");
  expect_in(REMARKS_HELP);
  send("F3");  // the plan is required: the message shows and the plan is entered
  ASSERT_TRUE(wait_for("Please complete this field")) << screen();
  EXPECT_NE(row(24).find("Please complete this field"), std::string::npos) << row(24);
  type("s");
  ASSERT_TRUE(wait_for("Student")) << screen();
  expect_in(CONTACT_HELP);  // the choice moved on, and the message is gone
  EXPECT_EQ(screen().find("Please complete"), std::string::npos);
  std::string out = finish();
  EXPECT_NE(out.find("\n9\tStudent\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\n7\t\n"), std::string::npos) << out;  // an untouched picture is empty
}

TEST_F(FormfillTest, HelpBox) {
  start("MEMBER");
  send("F1");
  ASSERT_TRUE(wait_for("first name first.")) << screen();
  EXPECT_NE(screen().find("Help"), std::string::npos);
  type("Z");  // the box goes; the key only closes it
  type("Y");
  ASSERT_TRUE(wait_for("Y_____")) << screen();
  EXPECT_EQ(screen().find("first name first."), std::string::npos) << screen();
  EXPECT_EQ(screen().find("Z"), std::string::npos) << screen();
  send("Escape");
  EXPECT_EQ(tmux_->wait_exit(), "1\n");
}

// One step of a run: keys sent in one go (tmux send-keys arguments), then, when given, a
// text to wait for on the screen before the next step, or one to wait to go.
struct KeyStep {
  std::string keys;
  const char* shows = nullptr;
  const char* goes = nullptr;
};

// The steps, then finishing the membership form: F3 goes to the required plan, which is
// chosen, and F3 again.
std::vector<KeyStep> finished(std::vector<KeyStep> steps) {
  steps.push_back({"F3", "Please complete this field"});
  steps.push_back({"-l b", CONTACT_HELP});
  steps.push_back({"F3"});
  return steps;
}

// Keys as a user types or pastes them: what is typed after a refused key is kept; help
// and its box; Ctrl-C; why a field is not left; characters code page 437 lacks; the value
// of a field nothing was typed into.
TEST_F(FormfillTest, TypeAheadRefusalsAndInterrupts) {
  struct Case {
    const char* name;
    const char* panel;
    const char* locale;
    std::vector<KeyStep> steps;
    const char* status;
    const char* out;  // a part of what is printed; "" for nothing at all
    bool bell;        // the terminal rang its bell
  } cases[] = {
      {"a paste into the phone picture",
       "MEMBER",
       "C.UTF-8",
       {{"-l Al", "Al__"},
        {"Tab Tab", PHONE_HELP},
        {"-l 555-123-4567", "(555) 123-4567"},
        {"-l b", CONTACT_HELP},  // the full picture went on to the plan
        {"F3"}},
       "0",
       "\n7\t(555) 123-4567\n",
       true},
      {"help and typing in one read", "MEMBER", "C.UTF-8", finished({{"F1 Space A n n", "Ann__"}}),
       "0", "3\tAnn\n", false},
      {"Esc on the help box", "MEMBER", "C.UTF-8",
       finished({{"F1", "first name first."},
                 {"Escape", nullptr, "first name first."},
                 {"-l Al", "Al__"}}),
       "0", "3\tAl\n", false},
      {"Ctrl-C", "MEMBER", "C.UTF-8", {{"-l Typed", "Typed_"}, {"C-c"}}, "130", "", false},
      {"Ctrl-C on the help box",
       "MEMBER",
       "C.UTF-8",
       {{"F1", "first name first."}, {"C-c"}},
       "130",
       "",
       false},
      {"a date that is no date", "MEMBER", "C.UTF-8",
       finished({{"-l Al", "Al__"},
                 {"Tab", DATE_HELP},
                 {"-l x02-29-25", "Not a valid date: MM-DD-YY"},
                 {"Home"},
                 {"-l 02-28-25", PHONE_HELP}}),
       "0", "3\tAl\n5\t02-28-25\n", true},
      {"a required field left empty",
       "MEMBER",
       "C.UTF-8",
       {{"Tab", "Please complete this field"}, {"Escape"}},
       "1",
       "",
       true},
      {"characters code page 437 lacks", "MEMBER", "C.UTF-8",
       finished({{"-l 'Zo\u00eb \u65e5\u672c \u00e9'", "Zo\u00eb  \u00e9_"}}), "0",
       "3\tZo\u00eb  \u00e9\n", true},
      {"UTF-8 typed in the C locale", "MEMBER", "C",
       finished({{"-l 'Zo\u00eb \u65e5\u672c \u00e9'", "Zo  ___"}}), "0", "3\tZo\n", true},
      {"an old-style mask nothing was typed into",
       "CUSTOMER",
       "C.UTF-8",
       {{"-l ab", "AB__"}, {"F3"}},
       "0",
       "\n5\t\n",
       false},
  };
  const std::string examples = std::string(EXAMPLE_FORM).substr(0, std::strlen(EXAMPLE_FORM) - 10);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tmux_ = std::make_unique<Tmux>();
    directory_ = tmux_->directory();
    ASSERT_EQ(system(("cp " + examples + c.panel + ".PNL " + directory_).c_str()), 0);
    tmux_->start("cd " + directory_ + "; LC_ALL=" + c.locale + " " + FORMFILL + " " + c.panel +
                 " > out 2> err");
    ASSERT_TRUE(wait_for(std::string(c.panel) == "MEMBER" ? NAME_HELP : "Customer number"))
        << screen();
    for (const KeyStep& step : c.steps) {
      send(step.keys);
      if (step.shows != nullptr) {
        EXPECT_TRUE(wait_for(step.shows)) << step.shows << "\n" << screen();
      }
      for (int i = 0; step.goes != nullptr && screen().find(step.goes) != std::string::npos; ++i) {
        ASSERT_LT(i, 500) << step.goes << "\n" << screen();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    }
    EXPECT_EQ(tmux_->wait_exit(), std::string(c.status) + "\n") << screen();
    if (*c.out != '\0') {
      EXPECT_NE(output().find(c.out), std::string::npos) << output();
    } else {
      EXPECT_EQ(output(), "");
    }
    EXPECT_EQ(read_file(directory_ + "/err"), "");
    EXPECT_EQ(tmux_->format("#{window_bell_flag}"), c.bell ? "1" : "0");
    expect_terminal_given_back();
  }
}

TEST_F(FormfillTest, JsonOnTheCardLevel) {
  start("--json -l 1 MEMBER");
  ASSERT_TRUE(wait_for("Payment")) << screen();
  expect_in(CARD_HELP);
  EXPECT_NE(row(3).find("Name:"), std::string::npos);  // level 0 shows under the pop-up
  EXPECT_NE(row(7).find("____ ____ ____ ____"), std::string::npos) << row(7);
  type("1234567890123456");  // full: Enter on the only field finishes
  EXPECT_EQ(tmux_->wait_exit(), "0\n") << screen();
  EXPECT_EQ(output(),
            "[\n  {\"field\": 23, \"row\": 7, \"column\": 52, \"level\": 1, \"value\": "
            "\"1234 5678 9012 3456\"}\n]\n");
  expect_terminal_given_back();
}

TEST_F(FormfillTest, JsonOfSeveralOccurrences) {
  start("--json MEMBER");
  type("Al");
  send("Tab Tab Tab");
  type("b");
  send("Tab Tab Tab");
  expect_in(CHILDREN_HELP);
  type("Bo");
  std::string out = finish();
  EXPECT_NE(out.find("{\"field\": 3, \"row\": 3, \"column\": 16, \"level\": 0, \"value\": \"Al\"}"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("\"value\": [\"Bo\", \"\", \"\", \"\"]}"), std::string::npos) << out;
}

TEST_F(FormfillTest, CancelledByEscOrTheRightButton) {
  for (const std::string& key :
       {std::string("Escape"), std::string("F12"), mouse(2, 20, 3, true)}) {
    SCOPED_TRACE(key);
    tmux_ = std::make_unique<Tmux>();
    directory_ = tmux_->directory();
    ASSERT_EQ(system(("cp " + std::string(EXAMPLE_FORM) + " " + directory_).c_str()), 0);
    start("MEMBER");
    type("Typed");
    ASSERT_TRUE(wait_for("Typed_")) << screen();
    send(key);
    EXPECT_EQ(tmux_->wait_exit(), "1\n") << screen();
    EXPECT_EQ(output(), "");
    expect_terminal_given_back();
  }
}

// The 0-based row the text shows on, or -1.
int row_of(const std::string& screen, const std::string& text) {
  std::istringstream lines(screen);
  std::string line;
  for (int r = 0; std::getline(lines, line); ++r)
    if (line.find(text) != std::string::npos) return r;
  return -1;
}

// In a terminal smaller than the form the view follows the field entered, its border in
// sight; the terminal's last row is the message row, never typed over; the cursor is
// always on the screen, above that row.
TEST_F(FormfillTest, SmallerThanTheForm) {
  struct Size {
    int columns, rows;
  } sizes[] = {{60, 20}, {80, 12}};
  for (const Size& size : sizes) {
    SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows));
    tmux_ = std::make_unique<Tmux>();
    directory_ = tmux_->directory();
    ASSERT_EQ(system(("cp " + std::string(EXAMPLE_FORM) + " " + directory_).c_str()), 0);
    start("MEMBER", size.columns, size.rows);
    const int last = size.rows - 1;
    auto expect_field = [&](const char* help, const char* label) {
      expect_in(help);
      const std::string shown = screen();
      EXPECT_EQ(row_of(shown, help), last) << shown;
      EXPECT_GE(row_of(shown, label), 0) << shown;
      const int cursor_row = std::stoi(tmux_->format("#{cursor_y}"));
      EXPECT_LT(cursor_row, last) << shown;
      EXPECT_EQ(cursor_row, row_of(shown, label)) << shown;
    };
    expect_field(NAME_HELP, "Name:");
    EXPECT_GE(row_of(screen(), "MEMBERSHIP"), 0);  // the border above the first field
    type("Al");
    send("C-End");
    expect_field(REMARKS_HELP, "Remarks:");
    type("remark");
    ASSERT_TRUE(wait_for("remark_")) << screen();
    send("BTab");
    expect_field(CHILDREN_HELP, "Children:");
    send("F3");  // the plan is required: the message shows and the plan is entered
    ASSERT_TRUE(wait_for("Please complete this field")) << screen();
    EXPECT_EQ(row_of(screen(), "Please complete this field"), last) << screen();
    EXPECT_GE(row_of(screen(), "Plan:"), 0) << screen();
    type("s");
    expect_field(CONTACT_HELP, "Contact by:");
    std::string out = finish();
    EXPECT_EQ(out.rfind("3\tAl\n", 0), 0u) << out;
    EXPECT_NE(out.find("\n9\tStudent\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\n19\tremark\n"), std::string::npos) << out;
    expect_terminal_given_back();
  }
}

// Each size change lays the form out again; what was typed, the field entered and the
// message line stay.
TEST_F(FormfillTest, LaidOutAgainOnResize) {
  struct Size {
    int columns, rows;
  } sizes[] = {{60, 20}, {100, 30}, {80, 25}, {40, 10}};
  start("MEMBER");
  type("Al");
  send("C-End");
  expect_in(REMARKS_HELP);
  send("F3");
  ASSERT_TRUE(wait_for("Please complete this field")) << screen();
  for (const Size& size : sizes) {
    SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows));
    tmux_->resize(size.columns, size.rows);
    const int last = size.rows - 1;
    for (int i = 0; i < 250 && row_of(screen(), "Please complete this field") != last; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::string shown = screen();
    EXPECT_EQ(row_of(shown, "Please complete this field"), last) << shown;
    EXPECT_EQ(std::stoi(tmux_->format("#{cursor_y}")), row_of(shown, "Plan:")) << shown;
    if (size.rows >= 25) {  // the whole form, its lower border where it is drawn
      EXPECT_GE(row_of(shown, "Al___"), 0) << shown;
      EXPECT_EQ(row_of(shown, "\xE2\x95\x9A"), 22) << shown;
    }
  }
  type("s");
  std::string out = finish();
  EXPECT_EQ(out.rfind("3\tAl\n", 0), 0u) << out;
  EXPECT_NE(out.find("\n9\tStudent\n"), std::string::npos) << out;
}

// Without a terminal: what the command line and a missing panel give.
struct CommandCase {
  const char* prefix;  // what the program runs under
  const char* arguments;
  int status;
  const char* out;  // standard output (only its start for --help)
  const char* err;  // start of standard error
};

TEST(FormfillCommandLine, StatusAndMessages) {
  const CommandCase cases[] = {
      {"", "--help", 0,
       "formfill - fill in a panel as a form in the terminal and print the values\n"
       "usage: formfill [-l level] [--json] panelname\n",
       ""},
      {"", "--version", 0, "formfill (Vantrel for Linux) " VANTREL_VERSION "\n", ""},
      {"", "", 2, "", "formfill: no panel name\nusage: formfill [-l level] [--json] panelname\n"},
      {"", "-x MEMBER", 2, "", "formfill: unknown option -x\n"},
      {"", "-l 128 MEMBER", 2, "", "formfill: not a level from 0 to 127: 128\n"},
      {"", "-l", 2, "", "formfill: -l needs a level\n"},
      {"", "A B", 2, "", "formfill: only one panel name\n"},
      {"", "NOSUCH", 2, "", "formfill: NOSUCH: unable to read panel file\n"},
      // No entry fields on that level: nothing to do, and no terminal needed.
      {"", "-l 5 MEMBER", 0, "", ""},
      {"", "--json -l 5 MEMBER.PNL", 0, "[]\n", ""},
      // No controlling terminal: the run time cannot start.
      {"setsid -w ", "MEMBER", 2, "",
       "cannot use the terminal: there is no terminal (/dev/tty)\n\n"
       "**** Vantrel: initialisation failed ****\n"},
  };
  char pattern[] = "/tmp/vantrel-formfill-XXXXXX";
  const std::string directory = mkdtemp(pattern);
  ASSERT_EQ(system(("cp " + std::string(EXAMPLE_FORM) + " " + directory).c_str()), 0);
  for (const CommandCase& c : cases) {
    SCOPED_TRACE(c.arguments);
    const std::string command = "cd " + directory + " && " + c.prefix + FORMFILL + " " +
                                c.arguments + " > out 2> err < /dev/null; echo $?";
    EXPECT_EQ(run(command), std::to_string(c.status) + "\n");
    const std::string out = read_file(directory + "/out");
    if (std::string(c.arguments) == "--help")
      EXPECT_EQ(out.rfind(c.out, 0), 0u) << out;
    else
      EXPECT_EQ(out, c.out);
    EXPECT_EQ(read_file(directory + "/err").rfind(c.err, 0), 0u) << read_file(directory + "/err");
  }
  // Values that cannot be written are a failure, not a success.
  EXPECT_EQ(run("cd " + directory + " && " + FORMFILL +
                " --json -l 5 MEMBER > /dev/full 2> err; echo $?"),
            "2\n");
  EXPECT_EQ(read_file(directory + "/err"), "formfill: cannot write the values\n");
  run("rm -rf " + directory);
}

}  // namespace
