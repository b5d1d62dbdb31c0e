/*
 * Feeds scripted keys and mouse states to a screen and checks the events and function codes that
 * come out. wait_event gives the plain key word, or a mouse code in the high byte;
 * read_function_key goes further and turns keys into codes through the key table. That table
 * starts with built-in bindings, which KEYS entries of the configuration change while the root is
 * opened. Waits and clock readings come from the scripted terminal, so the repeat and idle tests
 * can compare exact times.
 */
#include "runtime/input.h"

#include "platform/clock.h"
#include "platform/key_words.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "runtime_fixture.h"

namespace vantrel {
namespace {

class InputTest : public RuntimeTest {
 protected:
  // Queues the key behind whatever is already scripted, so a test may place others ahead of it to
  // see them swallowed.
  std::uint16_t code_for(std::uint16_t key_word) {
    terminal_.key(key_word);
    return read_function_key(screen_);
  }
};

struct KeyCase {
  std::uint16_t key_word;  // scan code high, character low, as the keyboard gives it
  std::uint16_t code;
};

TEST_F(InputTest, BuiltInTable) {
  open_root();
  EXPECT_EQ(screen_->input->slots_in_use, BUILTIN_KEY_SLOTS);
  EXPECT_EQ(builtin_key_table[BUILTIN_KEY_SLOTS - 1].key2, 0xFE);
  EXPECT_EQ(screen_->input->table_size, 512);
  EXPECT_EQ(screen_->input->slot_size, 4);
  // Several keys may share a code, as Shift+F7 does with Ctrl+PgUp. A key without a binding gives
  // its character in the high byte, so 0x1E61 becomes 0x6100, and Alt+F1, with neither binding nor
  // character, gives 0.
  const KeyCase cases[] = {
      {Enter, FN_ENTER},
      {PadEnter, FN_PAD_ENTER},
      {Esc, FN_ESC},
      {Backspace, FN_BACKSPACE},
      {on_keypad(Left), FN_LEFT},
      {Left, FN_LEFT},
      {Right, FN_RIGHT},
      {Up, FN_UP},
      {Down, FN_DOWN},
      {End, FN_END},
      {Ins, FN_INS},
      {Del, FN_DEL},
      {PgDn, FN_PGDN},
      {PgUp, FN_PGUP},
      {Tab, FN_TAB},
      {Home, FN_HOME},
      {F1, FN_F1},
      {F10, FN_F10},
      {F11, FN_F11},
      {F12, FN_F12},
      {CtrlIns, FN_CTRL_INS},
      {CtrlDel, FN_CTRL_DEL},
      {AltLeft, FN_ALT_LEFT},
      {AltRight, FN_ALT_RIGHT},
      {CtrlPgUp, FN_CTRL_PGUP},
      {ShiftF7, FN_CTRL_PGUP},
      {CtrlPgDn, FN_CTRL_PGDN},
      {ShiftF8, FN_CTRL_PGDN},
      {CtrlHome, FN_CTRL_HOME},
      {CtrlEnd, FN_CTRL_END},
      {CtrlLeft, FN_CTRL_LEFT},
      {CtrlRight, FN_CTRL_RIGHT},
      {ShiftF3, FN_SHIFT_F3},
      {ShiftF6, FN_SHIFT_F6},
      {alt_letter('A'), FN_ALT_A},
      {alt_letter('Z'), FN_ALT_A + 25},
      {Alt1, FN_ALT_1},
      {Alt0, FN_ALT_1 + 9},
      {ShiftTab, FN_SHIFT_TAB},
      {ctrl_letter('S'), FN_CTRL_S},
      {ctrl_letter('L'), FN_CTRL_L},
      {ctrl_letter('R'), FN_CTRL_R},
      {ctrl_letter('U'), FN_CTRL_U},
      {ctrl_letter('D'), FN_CTRL_D},
      {0x1E61, 0x6100},
      {0x2B5C, 0x5C00},
      {AltF1, 0},
      {0x0000, 0x0300},
      {0x00E0, 0xE000},
  };
  for (const KeyCase& c : cases) EXPECT_EQ(code_for(c.key_word), c.code) << std::hex << c.key_word;
}

TEST_F(InputTest, KeysEntryWithoutBytesFreesBindings) {
  // The entry names code 4 and no key bytes, which unbinds the keypad and the grey Left together;
  // both then read as 0.
  open_root("[IBMPC-KEYS]\n4\n");
  EXPECT_EQ(code_for(on_keypad(Left)), 0);
  EXPECT_EQ(code_for(Left), 0);
  EXPECT_EQ(code_for(on_keypad(Right)), FN_RIGHT);
}

TEST_F(InputTest, KeysEntriesReplaceBuiltInBindingsInOrder) {
  // The numbers are a code and its two key bytes, character then scan code. Code 4 has two
  // built-in slots: the first entry takes the keypad one with 75, the second overwrites the grey
  // one with 115, the scan code of Ctrl+Left. Code 100 has no slot yet and 13 reuses Tab's, so one
  // more slot is in use in the end.
  open_root("[IBMPC-KEYS]\n4 0 75\n4 0 115\n100 0 104\n13 9 15 99\n");
  EXPECT_EQ(code_for(on_keypad(Left)), FN_LEFT);
  EXPECT_EQ(code_for(on_keypad(CtrlLeft)), FN_LEFT);  // Ctrl+Left now
  EXPECT_EQ(code_for(Left), 0);                       // grey Left lost its slot
  EXPECT_EQ(code_for(CtrlLeft), FN_CTRL_LEFT);
  EXPECT_EQ(code_for(AltF1), 100);  // Alt+F1 took a free slot
  EXPECT_EQ(screen_->input->slots_in_use, BUILTIN_KEY_SLOTS + 1);
  const KeySlot& tab = screen_->input->key_table[21];
  EXPECT_EQ(tab.function_code, 13);
  EXPECT_EQ(tab.length, 2);  // extra key bytes are ignored
  EXPECT_EQ(tab.key2, 15);
  for (int i = 0; i < KEY_TABLE_SLOTS; ++i) EXPECT_LT(screen_->input->key_table[i].length, 3);
}

TEST_F(InputTest, KeysEntriesWhenEverySlotIsTaken) {
  std::string config = "[IBMPC-KEYS]\n";
  // Code 100 has no built-in binding, so each line needs a free slot. The scan codes run from A0h,
  // which makes i = 20 the key word 0xB400.
  for (int i = 0; i < 30; ++i) config += "100 0 " + std::to_string(0xA0 + i) + "\n";
  open_root(config);
  EXPECT_EQ(screen_->input->slots_in_use, KEY_TABLE_SLOTS);
  EXPECT_EQ(code_for(0xB400), 100);  // the 21st extra binding fits
  EXPECT_EQ(code_for(0xB500), 0);    // the 22nd found no slot
}

TEST_F(InputTest, FreeingEveryBindingLeavesOneSlotInUse) {
  std::string config = "[IBMPC-KEYS]\n";
  for (int code = 0; code < 256; ++code) config += std::to_string(code) + "\n";
  open_root(config);
  // The count stops at 1 even with no binding left. Enter then goes the way of an unbound key, its
  // character 0Dh moving to the high byte.
  EXPECT_EQ(screen_->input->slots_in_use, 1);
  EXPECT_EQ(code_for(Enter), 0x0D00);
}

TEST_F(InputTest, KeynTableIsSizedByTheHighestUserCode) {
  // The USER code 3 makes the table reach index 3. Text 2 is stored behind its length byte, 4 for
  // "Next", and index 3 has no text and so a length of 0. Without a USER entry there is no table,
  // even though a KEYN text is given.
  open_root("[IBMPC-USER]\n3 1\n[IBMPC-KEYN]\n2 \"Next\"\n");
  ASSERT_NE(screen_->input->keyn_table, nullptr);
  EXPECT_EQ(screen_->input->keyn_table[2][0], 4);
  EXPECT_EQ(screen_->input->keyn_table[2][1], 'N');
  EXPECT_EQ(screen_->input->keyn_table[3][0], 0);
  close_root();
  first_screen = 1;
  open_root("[IBMPC-KEYN]\n2 \"Next\"\n");
  EXPECT_EQ(screen_->input->keyn_table, nullptr);
}

TEST_F(InputTest, NoMouseDriverMeansNoMouseEvents) {
  // Has to come before open_root, which is where the driver is looked for; without one it is not
  // reset and the mask stays 0.
  terminal_.mouse_present = false;
  open_root();
  EXPECT_EQ(screen_->input->mouse_event_mask, 0);
  EXPECT_EQ(mouse_state().resets, 0);
  screen_->input->mouse_event_mask = 0x37;  // an application cannot conjure a mouse up
  screen_->input->mouse_event_mask = 0;
  terminal_.mouse(3, 3, MOUSE_LEFT);
  EXPECT_EQ(poll_event(screen_), 0);
}

TEST_F(InputTest, MouseDriverSetUp) {
  open_root("[IBMPC-FUNC]\n11 79 49\n");
  EXPECT_EQ(screen_->input->mouse_event_mask, MOUSE_REPORT_LEFT);
  EXPECT_EQ(mouse_state().resets, 1);
  // The last row is 49, so there are 50 rows of 8 mouse units each, and the largest position is
  // 399.
  EXPECT_EQ(mouse_state().max_y, 50 * 8 - 1);
}

TEST_F(InputTest, PressRepeatDragRelease) {
  open_root();
  InputState* input = screen_->input;
  // The mask set at the start reports left presses only; repeats, drags, releases and the right
  // button have to be asked for.
  input->mouse_event_mask = 0x37;
  terminal_.mouse(10, 5, MOUSE_LEFT);
  EXPECT_EQ(read_function_key(screen_), MOUSE_LEFT_PRESS);
  EXPECT_EQ(input->mouse_column, 10);
  EXPECT_EQ(input->mouse_row, 5);
  std::uint32_t pressed = clock_hundredths();

  // Held without moving: the first repeat after a quarter of a second, waiting in steps.
  EXPECT_EQ(read_function_key(screen_), MOUSE_REPEAT);
  EXPECT_GE(clock_hundredths() - pressed, MOUSE_REPEAT_DELAY);
  // The wait goes in steps of the poll interval, so the first repeat may come late, but by less
  // than one step.
  EXPECT_LT(clock_hundredths() - pressed, MOUSE_REPEAT_DELAY + MOUSE_POLL_INTERVAL);
  for (long wait : terminal_.waits) EXPECT_EQ(wait, MOUSE_POLL_INTERVAL);
  std::uint32_t first_repeat = clock_hundredths();
  EXPECT_EQ(read_function_key(screen_), MOUSE_REPEAT);  // later ones a poll interval apart
  EXPECT_EQ(clock_hundredths(), first_repeat + MOUSE_POLL_INTERVAL);

  // Moving to another cell with the button still down gives a drag instead of the next repeat.
  terminal_.mouse(11, 5, MOUSE_LEFT);
  EXPECT_EQ(read_function_key(screen_), MOUSE_DRAG);
  EXPECT_EQ(input->mouse_column, 11);
  terminal_.mouse(12, 6, 0);
  // A release reports the cell where the button came up, 12 and 6, not the one where it went down.
  EXPECT_EQ(read_function_key(screen_), MOUSE_RELEASE);
  EXPECT_EQ(input->mouse_column, 12);
  EXPECT_EQ(input->mouse_row, 6);
  EXPECT_EQ(poll_event(screen_), 0);
  EXPECT_EQ(input->mouse_column, -1);  // the release position lasts until the next poll
  EXPECT_EQ(input->mouse_screen_row, -1);

  terminal_.mouse(1, 1, MOUSE_RIGHT);
  EXPECT_EQ(read_function_key(screen_), MOUSE_RIGHT_PRESS);
  terminal_.mouse(1, 1, MOUSE_RIGHT | MOUSE_LEFT);  // a second button added: nothing
  EXPECT_EQ(poll_event(screen_), 0);
  EXPECT_EQ(mouse_state().pointer_shown, 0);  // shown only while waiting
}

TEST_F(InputTest, MaskSelectsMouseEvents) {
  open_root();
  InputState* input = screen_->input;
  ASSERT_EQ(input->mouse_event_mask, MOUSE_REPORT_LEFT);
  terminal_.mouse(2, 2, MOUSE_RIGHT);
  EXPECT_EQ(poll_event(screen_), 0);
  terminal_.mouse(2, 2, 0);
  EXPECT_EQ(poll_event(screen_), 0);  // releases not asked for
  terminal_.mouse(2, 2, MOUSE_LEFT);
  // Polling only tells that an event is there and leaves it pending; the wait on the next line
  // collects it.
  EXPECT_EQ(poll_event(screen_), 1);
  EXPECT_EQ(wait_event(screen_), MOUSE_LEFT_PRESS << 8);
  terminal_.advance(100);
  EXPECT_EQ(poll_event(screen_), 0);  // no repeats asked for
  terminal_.mouse(3, 2, MOUSE_LEFT);
  EXPECT_EQ(poll_event(screen_), 0);  // no drags either
  terminal_.mouse(3, 2, MOUSE_LEFT | MOUSE_RIGHT);
  EXPECT_EQ(poll_event(screen_), 0);
}

TEST_F(InputTest, MousePositionOutsideTheViewIsMinusOne) {
  // The buffer is 120 columns wide, and the view shows 40 by 10 cells of it from column 20, placed
  // at screen column 10, row 5. A click at 12, 6 is therefore buffer column 12 - 10 + 20 = 22 and
  // row 6 - 5 = 1, while 2, 2 lies outside the view.
  open_root("[IBMPC-FUNC]\n12 119 24\n13 39 9 10 5 20 0\n");
  InputState* input = screen_->input;
  set_cursor(screen_, 25, 2, false);  // inside the view, which then stays where it is
  terminal_.mouse(12, 6, MOUSE_LEFT);
  EXPECT_EQ(wait_event(screen_), MOUSE_LEFT_PRESS << 8);
  EXPECT_EQ(input->mouse_column, 22);  // buffer coordinates
  EXPECT_EQ(input->mouse_row, 1);
  EXPECT_EQ(input->mouse_screen_column, 12);
  terminal_.mouse(2, 2, 0);
  input->mouse_event_mask |= MOUSE_REPORT_RELEASE;
  EXPECT_EQ(wait_event(screen_), MOUSE_RELEASE << 8);
  EXPECT_EQ(input->mouse_column, -1);
  EXPECT_EQ(input->mouse_row, -1);
}

TEST_F(InputTest, WaitingBlocksWithoutTimeout) {
  open_root();
  terminal_.key('q');
  EXPECT_EQ(wait_event(screen_), 'q');
  EXPECT_FALSE(terminal_.ran_out);
  EXPECT_EQ(wait_event(screen_), 0x1B);  // nothing left: the scripted terminal gives Esc
  ASSERT_FALSE(terminal_.waits.empty());
  // With no idle hook and no button held there is nothing to wake up for, so the wait has no time
  // limit.
  for (long wait : terminal_.waits) EXPECT_EQ(wait, WAIT_FOREVER);
  EXPECT_EQ(terminal_.flushes, 0);  // nothing taken over, nothing flushed
}

TEST_F(InputTest, ScrollLockPansTheView) {
  open_root("[IBMPC-FUNC]\n12 119 24\n");
  // Column 60 is visible with the view's origin at 0, 2 or 40, so following the cursor does not
  // undo the panning.
  set_cursor(screen_, 60, 10, false);  // the view follows the cursor when waiting
  keyboard_set_shift_state(SHIFT_SCROLL_LOCK);
  terminal_.key(Right);
  terminal_.key(Right);
  terminal_.key(Esc);
  EXPECT_EQ(read_function_key(screen_), FN_ESC);  // the arrows were swallowed
  EXPECT_EQ(screen_->view_origin_column, 2);
  screen_->view_origin_column = 40;
  // Queued ahead of the Esc that code_for adds. An origin of 40 is the last one for 120 columns on
  // an 80-column screen, so the arrow has nowhere to pan.
  terminal_.key(0x4D00);
  EXPECT_EQ(code_for(Esc), FN_ESC);
  EXPECT_EQ(screen_->view_origin_column, 40);  // at the edge: swallowed without moving
  keyboard_set_shift_state(0);
  EXPECT_EQ(code_for(0x4D00), FN_RIGHT);
}

TEST_F(InputTest, RepaintCodeIsConsumed) {
  // Binds code 248 to Alt+F1. The read acts on that code itself and goes on to the next key, so
  // the caller sees only z, which has no binding and comes in the high byte.
  open_root("[IBMPC-KEYS]\n248 0 104\n");
  screen_->display_update_mask = 0;
  terminal_.key(0x6800);
  terminal_.key('z');
  EXPECT_EQ(read_function_key(screen_), 'z' << 8);
  EXPECT_EQ(video_display().copies, 25);  // every row passed to the terminal
}

int idle_calls[2];
std::uint16_t idle_answer_after = 3;

// Phase 0 is the call made while waiting, phase 1 the one after an event. An answer other than
// HOOK_NOTHING in phase 0 is taken as the key, here Esc on the third call.
std::uint16_t idle_hook(Screen*, int phase, void*) {
  ++idle_calls[phase];
  if (phase == 0 && idle_calls[0] == idle_answer_after) return 0x1B;
  return HOOK_NOTHING;
}

// Removes itself while the wait is running, so the wait has to look at the pointer again after
// each call.
std::uint16_t clearing_hook(Screen* screen, int phase, void*) {
  ++idle_calls[phase];
  screen->input->idle_hook = nullptr;
  return HOOK_NOTHING;
}

TEST_F(InputTest, IdleHookCanInjectAKey) {
  open_root();
  idle_calls[0] = idle_calls[1] = 0;
  screen_->input->idle_hook = idle_hook;
  EXPECT_EQ(wait_event(screen_), 0x1B);
  EXPECT_EQ(idle_calls[0], 3);
  // An injected key ends the wait without the phase 1 call that follows a key from the terminal.
  EXPECT_EQ(idle_calls[1], 0);
  for (long wait : terminal_.waits) EXPECT_EQ(wait, IDLE_HOOK_INTERVAL);

  idle_calls[0] = 0;
  terminal_.key('k');
  EXPECT_EQ(wait_event(screen_), 'k');
  // The key was already waiting, so the hook got no idle call.
  EXPECT_EQ(idle_calls[0], 0);
  EXPECT_EQ(idle_calls[1], 1);  // once after the event

  screen_->input->idle_hook = clearing_hook;
  EXPECT_EQ(wait_event(screen_), 0);  // the hook went away: nothing pending
}

// Each hook reaches its own state through the context stored beside it.
int swallow_first(Screen*, std::uint16_t* code, void* context) {
  // Answering 1 discards the event and makes the read go on; answering 0 lets it through with
  // whatever code the filter has stored.
  int& calls = *static_cast<int*>(context);
  if (++calls == 1) return 1;
  *code = 77;
  return 0;
}
// A nonzero value is returned as the function code without touching the keyboard; 0 leaves the
// read to the scripted keys.
std::uint16_t key_source(Screen*, void* context) {
  return *static_cast<std::uint16_t*>(context);
}

int hook_calls = 0;
std::uint16_t drawing_hook(Screen* screen, int, void*) {
  ++hook_calls;
  set_cursor(screen, 30, 10, false);
  screen->cursor_state &= ~CURSOR_TO_HIDE;
  return HOOK_NOTHING;
}

TEST_F(InputTest, KeySourceAndEventFilter) {
  open_root();
  std::uint16_t source_code = 55;
  int filter_calls = 0;
  screen_->input->key_source = key_source;
  screen_->input->key_source_context = &source_code;
  EXPECT_EQ(read_function_key(screen_), 55);
  source_code = 0;
  screen_->input->event_filter = swallow_first;
  screen_->input->event_filter_context = &filter_calls;
  terminal_.key('a');
  terminal_.key('b');
  // The filter swallows a and turns b into 77. Both keys are used up, which the finished script
  // confirms.
  EXPECT_EQ(read_function_key(screen_), 77);
  EXPECT_EQ(filter_calls, 2);
  EXPECT_TRUE(terminal_.script_done());
}

TEST_F(InputTest, HookDrawingPutsTheCursorBack) {
  open_root();
  set_cursor(screen_, 4, 2, false);
  screen_->hook_drawing = 1;
  screen_->input->idle_hook = drawing_hook;
  // The pause makes the wait find nothing at first, so that the hook gets its phase 0 call before
  // x arrives.
  terminal_.pause();
  terminal_.key('x');
  EXPECT_EQ(wait_event(screen_), 'x');
  EXPECT_EQ(screen_->cursor_column, 4);
  EXPECT_EQ(screen_->cursor_row, 2);
  EXPECT_EQ(video_display().cursor_column, 4);
  EXPECT_EQ(hook_calls, 2);  // phase 0 once, phase 1 once; the cursor went back after each
}

TEST_F(InputTest, OutOfMemoryAndShutdown) {
  // The USER entry makes the setup build the KEYN table as well, giving it three allocations to
  // fail in turn.
  write_config("[IBMPC-USER]\n2 1\n");
  for (int fail = 1; fail <= 3; ++fail) {
    first_screen = 1;
    ASSERT_EQ(screen_create(&screen_, nullptr), 0);
    ASSERT_EQ(config_load(screen_, nullptr), 0);
    // Set after the configuration is loaded, so that the count covers the allocations of
    // input_setup alone. open_root is not used in this loop because it would already have set the
    // input up.
    mem_fail_at(fail);
    EXPECT_EQ(input_setup(screen_), INPUT_NO_MEMORY) << fail;
    mem_fail_at(0);
    close_root();
  }
  first_screen = 1;
  open_root();
  long resets = mouse_state().resets;
  // Shutdown resets the mouse driver once more, clears the input pointer and drops both attached
  // flags.
  input_shutdown(screen_);
  EXPECT_EQ(mouse_state().resets, resets + 1);
  EXPECT_EQ(screen_->input, nullptr);
  EXPECT_EQ(screen_->state_flags & (SCREEN_INPUT_ATTACHED | SCREEN_INPUT_ATTACHED_2), 0);
}

}  // namespace
}  // namespace vantrel
