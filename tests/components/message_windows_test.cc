/*
 * Checks the window records that message_setup builds and how show_message and clear_messages use
 * the message row. The fixture has already run message_setup when a test body starts and runs
 * message_release after it. A shown message is kept in message_line as well as drawn, which is
 * what lets clear_messages redraw it when a help line on the same row goes away. The tests
 * therefore compare the stored text, the screen buffer and the cursor.
 */
#include <cstring>
#include <string>

#include "components/field_help.h"
#include "components/messages.h"
#include "components/window_records.h"
#include "message_fixture.h"
#include "runtime/panel_display.h"
#include "support/allocation_failures.h"

namespace vantrel {
namespace {

TEST_F(MessageTest, SetupCopiesThePrototypes) {
  struct Expected {
    const WindowRecord* record;
    int width, level, flags, element_size;
    const char* name;
  } expected[] = {
      {screen_->message_window, 254, 0, NO_TERMINATOR, 254, "MESSAGE "},
      {screen_->help_message_window, 80, 0, 0, 132, "HELPMSGE"},
      {screen_->help_box_window, 1, 1, BORDER, 1, "HELPBOX "},
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.name);
    ASSERT_NE(e.record, nullptr);
    EXPECT_EQ(e.record->width, e.width);
    EXPECT_EQ(e.record->height, 1);
    EXPECT_EQ(e.record->fill, ' ');
    EXPECT_EQ(e.record->level, e.level);
    EXPECT_EQ(e.record->flags, e.flags);
    EXPECT_EQ(e.record->highlight_type, 1);
    EXPECT_EQ(e.record->element_size, e.element_size);
    EXPECT_EQ(e.record->occurrences, 1);
    // The name is compared as eight bytes, padded with blanks, without relying on a terminating
    // zero.
    EXPECT_EQ(std::memcmp(e.record->extension, e.name, 8), 0);
  }
  // The message window shows the screen's own buffer, so text written to message_line is the
  // window's data. The help box has no data until there is a box to show.
  EXPECT_EQ(screen_->message_window->data, screen_->message_line);
  EXPECT_EQ(screen_->help_box_window->data, nullptr);
  EXPECT_EQ(screen_->work_line[0], '\0');
  EXPECT_EQ(screen_->message_length, 0);
  // The screen must have its own record: a change made through the shared prototype would reach
  // other screens too.
  EXPECT_NE(screen_->message_window, &message_prototype);
}

TEST_F(MessageTest, SetupFailingAtEachAllocationLeavesItsPartsForRelease) {
  // SetUp has already built the records; they are released first so that each attempt starts from
  // nothing.
  message_release(screen_);
  const long failures = testing::fail_each_allocation(
      [&] { return message_setup(screen_); },
      [&](long n, int result) {
        // A result of 0 means that no allocation failed in this round, which ends the loop.
        if (result == 0) return true;
        EXPECT_EQ(result, MESSAGE_SETUP_NO_MEMORY) << n;
        message_release(screen_);  // the leak check of the fixture sees the rest freed
        return false;
      });
  // Five failing rounds before the first success mean that setup makes five allocations. Adding or
  // removing one there changes this number.
  EXPECT_EQ(failures, 5);
}

// A non-empty prefix is joined to the text with a colon and a blank. The text without a bracket
// cannot be shortened: 8 + 76 = 84 characters stay in message_line and in message_length, while
// the row shows the first 80.
TEST_F(MessageTest, PrefixAndShortening) {
  struct Case {
    const char* prefix;
    const char* text;
    const char* shown;
  } cases[] = {
      {"", "Saved.", "Saved."},
      {"ORDERS", "Saved.", "ORDERS: Saved."},
      // 8 + 77 characters pass the 80 columns: only the part from '[' on is shown.
      {"ORDERS", "A message that is long enough to go past the last column of the row [F1 Help]",
       "ORDERS: [F1 Help]"},
      {"ORDERS", "A message long enough to go past the last column of the row, with no bracket",
       "ORDERS: A message long enough to go past the last column of the row, with no bracket"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    set_prefix(c.prefix);
    EXPECT_EQ(show_message(screen_, c.text), 0);
    EXPECT_EQ(std::string(screen_->message_line), c.shown);
    EXPECT_EQ(screen_->message_length, int(std::strlen(c.shown)));
    std::string row = buffer_row(0);
    // Expects the text cut at 80 columns and the rest of the row blank, so nothing of the previous
    // case's message may remain.
    EXPECT_EQ(row, std::string(c.shown).substr(0, 80) +
                       std::string(80 - std::min<std::size_t>(80, std::strlen(c.shown)), ' '));
    // The cursor stands just behind the text, at column 6 after "Saved.", but stops at 79 when the
    // message fills the row.
    EXPECT_EQ(screen_->cursor_column, std::min(79, int(screen_->message_length)));
    EXPECT_EQ(screen_->cursor_row, 0);
  }
}

TEST_F(MessageTest, MessageTooLongForTheBufferShowsThePrefixAlone) {
  set_prefix("P");
  std::string text(251, 'x');  // 1 + 2 + 251 = 254: no room
  show_message(screen_, text.c_str());
  EXPECT_EQ(std::string(screen_->message_line), "P: ");
  // The longest text that fits behind this prefix: 1 + 2 + 250 = 253 characters, with the
  // terminating zero in the last of the 254 bytes.
  std::string fits(250, 'y');
  show_message(screen_, fits.c_str());
  EXPECT_EQ(std::strlen(screen_->message_line), 253u);
}

TEST_F(MessageTest, MessageRowAndAttribute) {
  // The row is read when a message is shown, so it can be moved after setup.
  screen_->message_row = 24;
  show_message(screen_, "Bottom");
  EXPECT_EQ(buffer_row(24, 0, 7), "Bottom ");
  EXPECT_EQ(attribute_at(0, 24), 0x70);  // the record's highlight 1
  EXPECT_EQ(attribute_at(6, 24), 0x17);  // the rest of the row cleared in attribute 0
  EXPECT_EQ(screen_->cursor_column, 6);
  EXPECT_EQ(screen_->cursor_row, 24);
}

TEST_F(MessageTest, ClearingTheHelpLineBringsTheMessageBack) {
  show_message(screen_, "Current message");
  TestField& f = add(5, 5, 10, 1, "");
  f.set_item(XA_HELP_LINE, "Help for this field");
  FieldView view;
  make_field_view(screen_, view, f.field);
  // An ordinary message has no bit in shown_bits, so there is nothing to clear even though the row
  // is in use.
  EXPECT_EQ(clear_messages(screen_, 3), 0);  // nothing shown yet
  ASSERT_EQ(field_help(screen_, view, 1), 1);
  EXPECT_EQ(buffer_row(0, 0, 20), "Help for this field ");
  EXPECT_EQ(screen_->shown_bits, SHOWN_HELP_LINE);
  // The mask selects what to clear: 2 stands for the box, so the help line and its bit stay.
  EXPECT_EQ(clear_messages(screen_, 2), 0);  // only a help line is shown
  EXPECT_EQ(screen_->shown_bits, SHOWN_HELP_LINE);
  EXPECT_EQ(clear_messages(screen_, 1), 1);
  EXPECT_EQ(buffer_row(0, 0, 20), "Current message     ");
  EXPECT_EQ(screen_->shown_bits, 0);
}

}  // namespace
}  // namespace vantrel
