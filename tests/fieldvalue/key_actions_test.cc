/*
 * Checks which editing and movement keys each key action routine refuses and which it lets
 * through. The tests call the routines directly through one helper that changes only the key code,
 * so the field's items, flags and text stay fixed for a whole list of keys. Those three, with the
 * screen's option flags, decide the answers.
 */
#include "fieldvalue/key_actions.h"

#include "field_value_fixture.h"
#include "runtime/key_table.h"

namespace vantrel {
namespace {

using KeyActionsTest = FieldValueTest;

// An empty list checks nothing, which lets a caller test one side only. The view keeps the last
// key code tried.
void expect_refused(Screen* screen, FieldRoutine routine, FieldView& v,
                    std::initializer_list<std::uint16_t> refused,
                    std::initializer_list<std::uint16_t> allowed) {
  for (std::uint16_t key : refused) {
    v.key_code = key;
    EXPECT_EQ(routine(screen, &v), ACTION_REFUSE) << "key " << key;
  }
  for (std::uint16_t key : allowed) {
    v.key_code = key;
    EXPECT_EQ(routine(screen, &v), ACTION_ALLOW) << "key " << key;
  }
}

TEST_F(KeyActionsTest, DefaultKeysRefusedByPictureOrSlotsPerOccurrence) {
  // A picture refuses the page keys too, although this field has just one occurrence.
  TestField masked(5, 1, 5, 1);
  masked.set_item(XA_PICTURE, "^^-^^");
  FieldView v = masked.view(screen());
  expect_refused(screen(), keys_default, v, {FN_INS, FN_DEL, FN_PGDN, FN_PGUP},
                 {FN_LEFT, FN_ENTER, FN_TAB});

  TestField slots(5, 1, 5, 3, '_', NO_TERMINATOR | INTEGER);
  slots.set_item(XA_NUMBER, ".0.");  // a nonempty slot index, even 0
  v = slots.view(screen());
  expect_refused(screen(), keys_default, v, {FN_PGDN, FN_PGUP}, {FN_INS, FN_DEL, FN_DOWN});

  // Paging was refused above for a numeric field with several occurrences and a slot index. Each
  // row here lacks at least one of these, and the page keys pass again.
  struct Case {
    std::uint16_t flags;
    int occurrences;
    const char* number;
  } allowed[] = {
      {INTEGER, 3, ".."},     // empty slot index
      {INTEGER, 3, nullptr},  // no number description
      {INTEGER, 1, ".2."},    // one occurrence
      {0, 3, ".2."},          // not numeric
      {AMOUNT | INTEGER, 1, ".2."},
  };
  for (const Case& c : allowed) {
    TestField f(5, 1, 5, c.occurrences, '_', NO_TERMINATOR | c.flags);
    if (c.number != nullptr) f.set_item(XA_NUMBER, c.number);
    v = f.view(screen());
    expect_refused(screen(), keys_default, v, {}, {FN_PGDN, FN_PGUP, FN_INS});
  }
}

TEST_F(KeyActionsTest, SecretClassAndCycleKeys) {
  // The field has no picture and no number description, so the refusals come from the routines
  // themselves.
  TestField f(5, 1, 5, 1);
  FieldView v = f.view(screen());
  expect_refused(screen(), keys_secret, v,
                 {FN_RIGHT, FN_INS, FN_DEL, FN_PGDN, FN_PGUP, FN_TAB},
                 {FN_LEFT, FN_BACKSPACE, FN_ENTER, FN_END});
  expect_refused(screen(), keys_class, v, {FN_INS, FN_DEL}, {FN_RIGHT, FN_PGDN, FN_TAB});
  expect_refused(screen(), keys_cycle, v,
                 {FN_LEFT, FN_RIGHT, FN_END, FN_INS, FN_DEL, FN_PGDN, FN_PGUP},
                 {FN_ENTER, FN_UP, FN_TAB, FN_ESC});
}

TEST_F(KeyActionsTest, ChoiceKeys) {
  TestField empty(3, 1, 3, 1, '_');
  FieldView v = empty.view(screen());
  const std::initializer_list<std::uint16_t> moves = {FN_ENTER, FN_BACKSPACE, FN_LEFT, FN_UP,
                                                      FN_DOWN};
  // With nothing chosen yet the field cannot be left by these moves, but Esc, function keys and a
  // zero key code pass.
  expect_refused(screen(), keys_choice, v, moves, {FN_F5, FN_ESC, 0, FN_F4});
  expect_refused(screen(), keys_choice, v, {FN_RIGHT, FN_TAB, FN_HOME, FN_DEL}, {});
  // A text in the field counts as a choice, which frees the moves; the right arrow stays refused.
  TestField chosen(3, 1, 3, 1, '_', NO_TERMINATOR, "Yes");
  v = chosen.view(screen());
  expect_refused(screen(), keys_choice, v, {FN_RIGHT}, moves);
  // The fixture sets this flag, and F4 passed with it above. Once it is cleared F4 is refused,
  // while F5 still passes.
  screen()->option_flags &= static_cast<std::uint16_t>(~OPTION_ALTERNATE_KEYS);
  expect_refused(screen(), keys_choice, v, {FN_F4}, {FN_F5});
}

}  // namespace
}  // namespace vantrel
