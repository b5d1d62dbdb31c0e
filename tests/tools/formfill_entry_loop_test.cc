// formfill's decisions: where the key that ended an entry run leads, the command line,
// and the level that is entered.
#include <gtest/gtest.h>

#include <vector>

#include "runtime/key_table.h"
#include "tools/formfill/entry_loop.h"
#include "tools/formfill/form_fill.h"

namespace formfill {
namespace {

using namespace vantrel;

// Keys that neither move, finish nor cancel, such as Page Up or Home, give AGAIN. FN_LEFT counts
// as a step back here, like FN_UP.
TEST(FormfillSteps, KeyDecidesTheStep) {
  const struct {
    std::uint16_t key;
    Step step;
  } cases[] = {
      {FN_ENTER, Step::NEXT_OR_FINISH},
      {0x0101, Step::NEXT_OR_FINISH},
      {FN_TAB, Step::NEXT_OR_FINISH},
      {FN_PAD_ENTER, Step::NEXT_OR_FINISH},
      {FN_DOWN, Step::NEXT},
      {FN_UP, Step::PREVIOUS},
      {FN_SHIFT_TAB, Step::PREVIOUS},
      {FN_LEFT, Step::PREVIOUS},
      {FN_CTRL_HOME, Step::FIRST},
      {FN_CTRL_END, Step::LAST},
      {MOUSE_LEFT_PRESS, Step::CLICKED},
      {FN_F1 + 2, Step::FINISH},
      {FN_ESC, Step::CANCEL},
      {FN_F12, Step::CANCEL},
      {MOUSE_RIGHT_PRESS, Step::CANCEL},
      {FN_PGUP, Step::AGAIN},
      {FN_PGDN, Step::AGAIN},
      {FN_HOME, Step::AGAIN},
      {FN_END, Step::AGAIN},
      {FN_SHIFT_F3, Step::AGAIN},
  };
  for (const auto& c : cases) EXPECT_EQ(step_for_key(c.key), c.step) << c.key;
}

// Positions run from 0 to count - 1, and -1 means that entry is finished. On the last of three
// fields NEXT stays at 2 while NEXT_OR_FINISH gives -1; PREVIOUS stops at 0 in the same way.
TEST(FormfillSteps, PositionAfterAStep) {
  const struct {
    Step step;
    int position, count, expected;
  } cases[] = {
      {Step::NEXT, 0, 3, 1},
      {Step::NEXT, 2, 3, 2},  // stays on the last
      {Step::NEXT_OR_FINISH, 1, 3, 2},
      {Step::NEXT_OR_FINISH, 2, 3, -1},
      {Step::NEXT_OR_FINISH, 0, 1, -1},
      {Step::PREVIOUS, 2, 3, 1},
      {Step::PREVIOUS, 0, 3, 0},
      {Step::FIRST, 2, 3, 0},
      {Step::LAST, 0, 3, 2},
      {Step::AGAIN, 1, 3, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(position_after(c.step, c.position, c.count), c.expected)
        << static_cast<int>(c.step) << " from " << c.position;
}

// A level may be attached (-l0) or follow as its own argument, and after -- even -odd is a panel
// name. Parsing stops at the first error and keeps what was read before it: "M -l" still reports
// the name M, whereas "-l 1x M" never reaches it. Help wins over running even when a panel name
// was given.
TEST(FormfillArguments, Parsing) {
  const struct {
    std::vector<const char*> argv;
    Arguments::Action action;
    int level;
    bool json;
    const char* name;
    const char* error;
  } cases[] = {
      {{"MEMBER"}, Arguments::RUN, NO_LEVEL, false, "MEMBER", ""},
      {{"--json", "-l", "1", "M.PNL"}, Arguments::RUN, 1, true, "M.PNL", ""},
      {{"-l0", "x/Y"}, Arguments::RUN, 0, false, "x/Y", ""},
      {{"-l", "127", "--", "-odd"}, Arguments::RUN, 127, false, "-odd", ""},
      {{"MEMBER", "--help"}, Arguments::HELP, NO_LEVEL, false, "MEMBER", ""},
      {{"--version"}, Arguments::VERSION, NO_LEVEL, false, "", ""},
      {{"-h"}, Arguments::HELP, NO_LEVEL, false, "", ""},
      {{}, Arguments::BAD, NO_LEVEL, false, "", "no panel name"},
      {{"-l", "1x", "M"}, Arguments::BAD, NO_LEVEL, false, "", "not a level from 0 to 127: 1x"},
      {{"-l", "", "M"}, Arguments::BAD, NO_LEVEL, false, "", "not a level from 0 to 127: "},
      {{"-l", "99999999999", "M"},
       Arguments::BAD,
       NO_LEVEL,
       false,
       "",
       "not a level from 0 to 127: 99999999999"},
      {{"M", "-l"}, Arguments::BAD, NO_LEVEL, false, "M", "-l needs a level"},
      {{"--jason", "M"}, Arguments::BAD, NO_LEVEL, false, "", "unknown option --jason"},
      {{"A", "B"}, Arguments::BAD, NO_LEVEL, false, "A", "only one panel name"},
      {{""}, Arguments::BAD, NO_LEVEL, false, "", "empty panel name"},
  };
  for (const auto& c : cases) {
    // The program name is put in front here, so the cases list only what follows it. No null
    // pointer ends this array, so the parser has to go by the count.
    std::vector<const char*> argv = {"formfill"};
    argv.insert(argv.end(), c.argv.begin(), c.argv.end());
    SCOPED_TRACE(c.argv.empty() ? "(none)" : c.argv[0]);
    Arguments args = parse_arguments(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(args.action, c.action);
    EXPECT_EQ(args.level, c.level);
    EXPECT_EQ(args.json, c.json);
    EXPECT_EQ(args.panel_name, c.name);
    EXPECT_EQ(args.error, c.error);
  }
}

// Of the five fields, those at index 1, 2 and 4 accept entry, at levels 3, 2 and 2. The lowest
// level is therefore 2, although a text field sits at level 0.
TEST(FormfillLevels, LowestLevelWithEntryFieldsAndItsFields) {
  PanelField fields[5]{};
  fields[0].level = 0;  // text only
  fields[1].level = 3;
  fields[1].flags = ENTRY;
  fields[2].level = 2;
  fields[2].flags = ENTRY;
  fields[3].level = 2;
  fields[4].level = 2;
  fields[4].flags = ENTRY;
  static Panel panel;
  panel.field_count = 5;
  // The panel numbers its fields from 1, so fields[i] goes into slot i + 1. That is why
  // entry_fields() gives 3 and 5 for the array elements 2 and 4; element 3 shares their level but
  // lacks the ENTRY flag.
  for (int i = 0; i < 5; ++i) panel.fields[i + 1] = &fields[i];
  EXPECT_EQ(entry_level(panel, NO_LEVEL), 2);
  EXPECT_EQ(entry_level(panel, 3), 3);
  EXPECT_EQ(entry_fields(panel, 2), (std::vector<int>{3, 5}));
  EXPECT_EQ(entry_fields(panel, 0), std::vector<int>{});
  // Now only the text field counts, and with no entry field left the result is NO_LEVEL.
  panel.field_count = 1;  // only the fields the panel counts
  EXPECT_EQ(entry_level(panel, NO_LEVEL), NO_LEVEL);
  // The panel is static but the fields are local, so its pointers would dangle after the test. All
  // five slots are cleared, whatever field_count says by now.
  for (int i = 1; i <= 5; ++i) panel.fields[i] = nullptr;
}

}  // namespace
}  // namespace formfill
