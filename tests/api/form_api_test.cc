// The terminal session, forms, pick lists and pagers on the scripted terminal: checks that
// refuse with a message, prefill, change and key hooks, cancelling, and the terminal given
// back when an exception passes.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <clocale>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/calendar.h"
#include "platform/key_words.h"
#include "platform/terminal_scripted.h"
#include "platform/video.h"
#include "support/test_directory.h"
#include "vantrel/error.h"
#include "vantrel/form.h"
#include "vantrel/pager.h"
#include "vantrel/pick_list.h"
#include "vantrel/session.h"

namespace vantrel {
namespace {

// Field numbers in the member panel that the tests load.
constexpr int NAME = 3, PLAN = 9;

const std::string MEMBER = std::string(VANTREL_SOURCE_DIR) + "/examples/MEMBER.PNL";

// Runs each test against a scripted terminal: keys are queued up front and then read by the form,
// list or pager. Sessions are locals of the test body, so by TearDown they have ended, and every
// takeover of the terminal must have been matched by a return.
class FormApi : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("VLCONFIG");
    // PNLMONO set to anything would select the monochrome attributes, so the developer's own
    // environment is kept out.
    unsetenv("PNLMONO");
    std::setlocale(LC_ALL, "C");
    // Pins today's date, which the panel shows as 07-04-90.
    calendar_use_fixed(true, 1990, 7, 4);
  }
  void TearDown() override {
    calendar_use_fixed(false);
    EXPECT_EQ(terminal_.give_backs, terminal_.take_overs);
    EXPECT_EQ(video_display().mode, MODE_TERMINAL);
  }
  void keys(const std::vector<std::uint16_t>& words) {
    for (std::uint16_t w : words) terminal_.key(w);
  }
  // Rows count from 0, so this is the last line of a 25-row screen.
  std::string message_row() const { return terminal_.row_text(24); }

  ScriptedTerminal terminal_;
};

TEST_F(FormApi, CheckRefusesWithItsMessageUntilTheValuePasses) {
  Panel panel = Panel::load(MEMBER);
  std::vector<std::string> checked, rows;
  // "X", Tab: refused, the message shows, the name is entered again; "Al" passes.
  keys({'X', Tab, Backspace, 'A', 'l', Tab, Tab, Tab, 'b', F3});
  // Declared outside the block so that the values are examined after the session has ended.
  FormResult result;
  {
    Session session;
    result = Form(session, panel)
                 .check(NAME,
                        [&](std::string_view value) -> std::optional<std::string> {
                          // Logs each value the check is given; the assertions look only at the
                          // first and last, so extra calls in between do no harm.
                          checked.emplace_back(value);
                          if (value.size() < 2) return "Two letters at least, please";
                          return std::nullopt;
                        })
                 .on_key([&](const Key&) {
                   rows.push_back(message_row());
                   return KeyAnswer::pass;
                 })
                 .run();
  }
  EXPECT_TRUE(result.done());
  EXPECT_EQ(result.text(NAME), "Al");
  // The Tab that leaves the name and the two after it lead to the plan, where the single letter b
  // picks the whole word.
  EXPECT_EQ(result.text(PLAN), "Basic");
  EXPECT_EQ(panel.field(NAME).text(), "Al");  // the panel holds what was entered
  ASSERT_GE(checked.size(), 2u);
  EXPECT_EQ(checked.front(), "X");
  EXPECT_EQ(checked.back(), "Al");
  // The key after the refusal found the message on the message line.
  ASSERT_GE(rows.size(), 3u);
  // The hook sees X, Tab and Backspace in that order, so rows[2] is the screen as Backspace
  // arrives, just after Tab was refused.
  EXPECT_NE(rows[2].find("Two letters at least, please"), std::string::npos) << rows[2];
  EXPECT_TRUE(terminal_.script_done());
}

TEST_F(FormApi, PrefillAndChangeHook) {
  Panel panel = Panel::load(MEMBER);
  std::vector<std::pair<int, std::string>> changes;
  // The name is passed over without typing, so its value can only come from the prefill.
  keys({Tab, Tab, Tab, 'b', F3});
  Session session;
  const FormResult result =
      Form(session, panel)
          .prefill(NAME, "Zoë")
          .on_change([&](int field, std::string_view value) { changes.emplace_back(field, value); })
          .run();
  EXPECT_TRUE(result.done());
  // The letter outside ASCII has to come back unchanged even though SetUp chose the C locale.
  EXPECT_EQ(result.text(NAME), "Zoë");
  EXPECT_EQ(result.text(PLAN), "Basic");
  // The values read as formfill prints them: the date of the (fixed) day, the phone's
  // picture without a digit typed as nothing, the fee in the country's format.
  EXPECT_EQ(result.text(5), "07-04-90");
  EXPECT_EQ(result.text(7), "");
  EXPECT_EQ(result.text(13), "$0.00");
  EXPECT_EQ(result.values.size(), 9u);
  // The 7 here is a position in the list of values, not a field number as in the text calls above.
  EXPECT_EQ(result.values[7].texts, (std::vector<std::string>{"", "", "", ""}));  // children
  // One entry only: neither the prefill nor tabbing past a field counts as a change.
  EXPECT_EQ(changes, (std::vector<std::pair<int, std::string>>{{PLAN, "Basic"}}));
  EXPECT_THROW((void)result.text(1), Error);  // not an entry field
}

// What was entered is in the panel, and a save keeps it.
TEST_F(FormApi, EnteredValuesAreSavedWithThePanel) {
  testing::TestDirectory dir;
  const std::string file = dir.file("MEMBER.PNL");
  // Works on a copy, since the save would otherwise overwrite the example in the source tree.
  std::filesystem::copy_file(MEMBER, file);
  Panel panel = Panel::load(file);
  keys({'A', 'l', Tab, Tab, Tab, 'b', F3});
  {
    Session session;
    ASSERT_TRUE(Form(session, panel).run().done());
  }
  (void)panel.save();
  const Panel again = Panel::load(file);
  std::vector<std::string> texts;
  for (int number : {NAME, PLAN})
    for (const Field& f : again.fields())
      if (f.rect() == panel.field(number).rect()) texts.push_back(f.text());
  EXPECT_EQ(texts, (std::vector<std::string>{"Al", "Basic"}));
}

TEST_F(FormApi, CancelledByKeysOrByTheKeyHook) {
  // Esc and F12 cancel by themselves; q is an ordinary character and cancels only through the
  // hook.
  const struct {
    std::vector<std::uint16_t> keys;
    bool hook_cancels_on_q;
  } cases[] = {
      {{'A', Esc}, false},
      {{'A', F12}, false},
      {{'A', 'q'}, true},
  };
  for (const auto& c : cases) {
    Panel panel = Panel::load(MEMBER);
    keys(c.keys);
    Session session;
    Form form(session, panel);
    if (c.hook_cancels_on_q)
      form.on_key([](const Key& key) {
        return key.is_character() && key.text() == "q" ? KeyAnswer::cancel : KeyAnswer::pass;
      });
    const FormResult result = form.run();
    EXPECT_EQ(result.end, FormEnd::cancelled) << c.keys.size();
    // The cancelling key is the last in each script, so nothing may be left unread.
    EXPECT_TRUE(terminal_.script_done());
  }
}

TEST_F(FormApi, SessionGivesTheTerminalBackWhenAnExceptionPasses) {
  Panel panel = Panel::load(MEMBER);
  keys({'A', Tab});
  const struct { bool from_key_hook; } cases[] = {{false}, {true}};
  for (const auto& c : cases) {
    keys({'A', Tab});
    try {
      // Lives inside the try block, so unwinding destroys it before the handler runs; the checks
      // after the handler therefore see what its destructor did.
      Session session;
      EXPECT_EQ(terminal_.take_overs, terminal_.give_backs + 1);
      Form form(session, panel);
      if (c.from_key_hook)
        form.on_key([](const Key&) -> KeyAnswer { throw std::runtime_error("from the hook"); });
      else
        form.check(NAME, [](std::string_view) -> std::optional<std::string> {
          // Reached when Tab leaves the name field, whereas the key hook of the other case already
          // throws on the first key.
          throw std::runtime_error("from the check");
        });
      (void)form.run();
      ADD_FAILURE() << "the exception did not pass";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), c.from_key_hook ? "from the hook" : "from the check");
    }
    EXPECT_EQ(terminal_.give_backs, terminal_.take_overs);
    EXPECT_EQ(video_display().mode, MODE_TERMINAL);
  }
  // A session opens again afterwards; while one is open, a second is refused.
  Session session;
  // The outer session is still open here, so the second constructor must throw.
  try {
    Session second;
    ADD_FAILURE() << "two sessions";
  } catch (const Error& e) {
    EXPECT_EQ(e.code(), errc::session_active);
  }
}

TEST_F(FormApi, StartFailureIsAnError) {
  terminal_.refuse_take_over = true;
  try {
    Session session;
    ADD_FAILURE() << "started without a terminal";
  } catch (const Error& e) {
    EXPECT_EQ(e.code(), errc::no_terminal) << e.what();
  }
  // The terminal is made willing again, and the session below must then open in the same process
  // without any clean-up by the test.
  terminal_.refuse_take_over = false;
  Session session;  // the failed start left nothing behind
}

TEST_F(FormApi, PickListChoosesOrCancels) {
  const std::vector<std::string> fruit = {"apple", "banana", "cherry"};
  // Lines count from 0 and the list starts on the first, so one Down chooses 1, banana, and two
  // choose 2, cherry.
  const struct {
    std::vector<std::uint16_t> keys;
    std::optional<std::size_t> chosen;
  } cases[] = {
      {{Down, Enter}, 1},
      {{Down, Down, 'x'}, 2},  // the key hook's finish chooses the current line
      {{Down, Esc}, std::nullopt},
  };
  for (const auto& c : cases) {
    keys(c.keys);
    std::vector<std::size_t> moves;
    Session session;
    const auto chosen = PickList(session, fruit)
                            .title("Fruit")
                            .on_key([](const Key& key) {
                              return key.text() == "x" ? KeyAnswer::finish : KeyAnswer::pass;
                            })
                            .on_move([&](std::size_t line) { moves.push_back(line); })
                            .run();
    EXPECT_EQ(chosen, c.chosen);
    EXPECT_FALSE(moves.empty());
    // The move hook also reports the starting line, before any Down is handled.
    EXPECT_EQ(moves.front(), 0u);
    EXPECT_TRUE(terminal_.script_done());
  }
}

TEST_F(FormApi, PagerShowsTheLinesUntilLeft) {
  std::vector<std::string> lines;
  // Forty lines are more than the screen has rows, which leaves the pager room to scroll.
  for (int i = 1; i <= 40; ++i) lines.push_back("line " + std::to_string(i) + " ünïcode");
  std::vector<std::string> shown;
  keys({Down, 'q'});
  Session session;
  Pager(session, lines)
      .title("Forty lines")
      .on_key([&](const Key& key) {
        // Taken before the key is acted on: the first entry is the page as it opened, the second
        // the page after Down.
        shown.push_back(terminal_.row_text(0) + "\n" + terminal_.row_text(1));
        return key.text() == "q" ? KeyAnswer::finish : KeyAnswer::pass;
      })
      .run();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_NE(shown[0].find("Forty lines"), std::string::npos) << shown[0];
  // The screen holds one byte per character: the border's 0xB3 comes first, and the accented
  // letters appear as 0x81 and 0x8B. The literal is split because the c of code is a hex digit and
  // would be read as part of the escape.
  EXPECT_NE(shown[0].find("\n\xB3line 1 \x81n\x8B"
                          "code"),
            std::string::npos)
      << shown[0];
  EXPECT_NE(shown[1].find("\n\xB3line 2 "), std::string::npos) << shown[1];  // one line down
  EXPECT_TRUE(terminal_.script_done());
}

}  // namespace
}  // namespace vantrel
