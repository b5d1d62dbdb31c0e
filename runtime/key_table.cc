/*
 * Holds the default key bindings as constant slots that input_setup copies into each root screen's
 * own table, where configuration entries then change them. Three small builders give a slot the
 * exact byte pair that the input code delivers, so lookups are plain comparisons of two bytes. The
 * builders and the input code have to agree on that form, or keys stop matching.
 */
#include "runtime/key_table.h"

#include "platform/key_words.h"

namespace vantrel {

namespace {

// A character key: the run time clears the scan code of such a key, so one key byte.
constexpr KeySlot character(int code, std::uint16_t word) {
  // The code is an int because sums such as FN_ALT_A + 3 are ints; the cast brings it back to the
  // byte the slot holds.
  return {static_cast<std::uint8_t>(code), 1, character_code(word), 0};
}
// A key with a scan code: both key bytes as the word has them.
constexpr KeySlot key(int code, std::uint16_t word) {
  // Navigation and function keys have no character, so the scan code is what tells them apart;
  // both bytes are compared.
  return {static_cast<std::uint8_t>(code), 2, character_code(word), scan_code(word)};
}
// A mouse event: its pseudo scan code is its function code.
constexpr KeySlot mouse(FunctionCode code) {
  // wait_event delivers the code in the high byte over a zero low byte, hence first key byte 0 and
  // second the code: a left press has the bytes 0 and FBh.
  return {code, 2, 0, code};
}

}  // namespace

// Several keys may share a code, as with the keypad and separate arrows; the order within such a
// group decides which one a configuration entry replaces first. BUILTIN_KEY_SLOTS must equal the
// number of rows: more rows do not compile, and fewer leave zeroed slots at the end. The letter
// codes run from 201 to 226 and the digits from 227 to 236, with Alt+0 last, so neither run has
// room to grow before the next code. FN_HELP and FN_REPAINT have no key here and need a
// configuration entry to be typed.
const KeySlot builtin_key_table[BUILTIN_KEY_SLOTS] = {
    character(FN_ENTER, Enter),
    character(FN_ESC, Esc),
    character(FN_BACKSPACE, Backspace),
    key(FN_LEFT, on_keypad(Left)),
    key(FN_LEFT, Left),
    key(FN_RIGHT, on_keypad(Right)),
    key(FN_RIGHT, Right),
    key(FN_UP, on_keypad(Up)),
    key(FN_UP, Up),
    key(FN_DOWN, on_keypad(Down)),
    key(FN_DOWN, Down),
    key(FN_END, on_keypad(End)),
    key(FN_END, End),
    key(FN_INS, on_keypad(Ins)),
    key(FN_INS, Ins),
    key(FN_DEL, on_keypad(Del)),
    key(FN_DEL, Del),
    key(FN_PGDN, on_keypad(PgDn)),
    key(FN_PGDN, PgDn),
    key(FN_PGUP, on_keypad(PgUp)),
    key(FN_PGUP, PgUp),
    character(FN_TAB, Tab),
    key(FN_HOME, on_keypad(Home)),
    key(FN_HOME, Home),
    key(FN_F1, F1),
    key(FN_F2, F2),
    key(FN_F3, F3),
    key(FN_F4, F4),
    key(FN_F5, F5),
    key(FN_F6, F6),
    key(FN_F7, F7),
    key(FN_F8, F8),
    key(FN_F9, F9),
    key(FN_F10, F10),
    key(FN_F11, F11),
    key(FN_F12, F12),
    key(FN_CTRL_INS, on_keypad(CtrlIns)),
    key(FN_CTRL_INS, CtrlIns),
    key(FN_CTRL_DEL, on_keypad(CtrlDel)),
    key(FN_CTRL_DEL, CtrlDel),
    key(FN_ALT_LEFT, AltLeft),
    key(FN_ALT_RIGHT, AltRight),
    key(FN_CTRL_PGUP, on_keypad(CtrlPgUp)),
    key(FN_CTRL_PGUP, CtrlPgUp),
    key(FN_CTRL_PGUP, ShiftF7),
    key(FN_CTRL_PGDN, on_keypad(CtrlPgDn)),
    key(FN_CTRL_PGDN, CtrlPgDn),
    key(FN_CTRL_PGDN, ShiftF8),
    key(FN_CTRL_HOME, on_keypad(CtrlHome)),
    key(FN_CTRL_HOME, CtrlHome),
    key(FN_CTRL_END, on_keypad(CtrlEnd)),
    key(FN_CTRL_END, CtrlEnd),
    key(FN_CTRL_LEFT, on_keypad(CtrlLeft)),
    key(FN_CTRL_LEFT, CtrlLeft),
    key(FN_CTRL_RIGHT, on_keypad(CtrlRight)),
    key(FN_CTRL_RIGHT, CtrlRight),
    key(FN_SHIFT_F3, ShiftF3),
    key(FN_SHIFT_F6, ShiftF6),
    key(FN_PAD_ENTER, PadEnter),
    // Alt+A to Alt+Z
    key(FN_ALT_A + 0, alt_letter('A')),
    key(FN_ALT_A + 1, alt_letter('B')),
    key(FN_ALT_A + 2, alt_letter('C')),
    key(FN_ALT_A + 3, alt_letter('D')),
    key(FN_ALT_A + 4, alt_letter('E')),
    key(FN_ALT_A + 5, alt_letter('F')),
    key(FN_ALT_A + 6, alt_letter('G')),
    key(FN_ALT_A + 7, alt_letter('H')),
    key(FN_ALT_A + 8, alt_letter('I')),
    key(FN_ALT_A + 9, alt_letter('J')),
    key(FN_ALT_A + 10, alt_letter('K')),
    key(FN_ALT_A + 11, alt_letter('L')),
    key(FN_ALT_A + 12, alt_letter('M')),
    key(FN_ALT_A + 13, alt_letter('N')),
    key(FN_ALT_A + 14, alt_letter('O')),
    key(FN_ALT_A + 15, alt_letter('P')),
    key(FN_ALT_A + 16, alt_letter('Q')),
    key(FN_ALT_A + 17, alt_letter('R')),
    key(FN_ALT_A + 18, alt_letter('S')),
    key(FN_ALT_A + 19, alt_letter('T')),
    key(FN_ALT_A + 20, alt_letter('U')),
    key(FN_ALT_A + 21, alt_letter('V')),
    key(FN_ALT_A + 22, alt_letter('W')),
    key(FN_ALT_A + 23, alt_letter('X')),
    key(FN_ALT_A + 24, alt_letter('Y')),
    key(FN_ALT_A + 25, alt_letter('Z')),
    // Alt+1 to Alt+9, Alt+0
    key(FN_ALT_1 + 0, Alt1),
    key(FN_ALT_1 + 1, Alt2),
    key(FN_ALT_1 + 2, Alt3),
    key(FN_ALT_1 + 3, Alt4),
    key(FN_ALT_1 + 4, Alt5),
    key(FN_ALT_1 + 5, Alt6),
    key(FN_ALT_1 + 6, Alt7),
    key(FN_ALT_1 + 7, Alt8),
    key(FN_ALT_1 + 8, Alt9),
    key(FN_ALT_1 + 9, Alt0),
    key(FN_SHIFT_TAB, ShiftTab),
    character(FN_CTRL_S, ctrl_letter('S')),
    character(FN_CTRL_L, ctrl_letter('L')),
    character(FN_CTRL_R, ctrl_letter('R')),
    character(FN_CTRL_U, ctrl_letter('U')),
    character(FN_CTRL_D, ctrl_letter('D')),
    mouse(MOUSE_REPEAT),
    mouse(MOUSE_DRAG),
    mouse(MOUSE_LEFT_PRESS),
    mouse(MOUSE_RIGHT_PRESS),
    mouse(MOUSE_BOTH_PRESS),
    mouse(MOUSE_RELEASE),
};

}  // namespace vantrel
