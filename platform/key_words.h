// Key words: what the keyboard delivers for a key, the character code in the low byte and
// the scan code in the high byte, as an enhanced keyboard gives them. The keys of the
// separate cursor block (the grey keys) carry the character code E0h; extended keys
// without a character carry 0. The terminal decoder and the backends produce these words,
// the key table binds them to function codes.
#pragma once

#include <cstdint>

namespace vantrel {

constexpr std::uint16_t key_word(std::uint8_t scan, std::uint8_t character) {
  return static_cast<std::uint16_t>(scan << 8 | character);
}
constexpr std::uint8_t scan_code(std::uint16_t word) {
  return static_cast<std::uint8_t>(word >> 8);
}
constexpr std::uint8_t character_code(std::uint16_t word) {
  return static_cast<std::uint8_t>(word & 0xFF);
}

// The character code of the grey keys.
constexpr std::uint8_t GREY_KEY = 0xE0;

// The same key on the numeric keypad (Num Lock off): character code 0.
constexpr std::uint16_t on_keypad(std::uint16_t grey_word) {
  return static_cast<std::uint16_t>(grey_word & 0xFF00);
}

// Keys with a character.
constexpr std::uint16_t Enter = 0x1C0D, Esc = 0x011B, Backspace = 0x0E08, Tab = 0x0F09;
constexpr std::uint16_t PadEnter = 0xE00D;  // the keypad's Enter: its scan code is E0h
constexpr std::uint16_t CtrlAt = 0x0300, CtrlBackslash = 0x2B1C, CtrlRightBracket = 0x1B1D,
                        CtrlCaret = 0x071E, CtrlUnderscore = 0x0C1F;

// The scan codes of the letters A to Z: Ctrl+letter is the scan code and the control
// character, Alt+letter the scan code alone.
inline constexpr std::uint8_t letter_scan_codes[26] = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
constexpr std::uint16_t ctrl_letter(char upper) {
  return key_word(letter_scan_codes[upper - 'A'], static_cast<std::uint8_t>(upper - '@'));
}
constexpr std::uint16_t alt_letter(char upper) {
  return key_word(letter_scan_codes[upper - 'A'], 0);
}

// The grey cursor block, plain (Shift gives the same), with Ctrl and with Alt.
constexpr std::uint16_t Up = 0x48E0, Down = 0x50E0, Left = 0x4BE0, Right = 0x4DE0, Home = 0x47E0,
                        End = 0x4FE0, PgUp = 0x49E0, PgDn = 0x51E0, Ins = 0x52E0, Del = 0x53E0;
constexpr std::uint16_t CtrlUp = 0x8DE0, CtrlDown = 0x91E0, CtrlLeft = 0x73E0, CtrlRight = 0x74E0,
                        CtrlHome = 0x77E0, CtrlEnd = 0x75E0, CtrlPgUp = 0x84E0, CtrlPgDn = 0x76E0,
                        CtrlIns = 0x92E0, CtrlDel = 0x93E0;
constexpr std::uint16_t AltUp = 0x9800, AltDown = 0xA000, AltLeft = 0x9B00, AltRight = 0x9D00,
                        AltHome = 0x9700, AltEnd = 0x9F00, AltPgUp = 0x9900, AltPgDn = 0xA100,
                        AltIns = 0xA200, AltDel = 0xA300;
constexpr std::uint16_t ShiftTab = 0x0F00;

// Function keys, plain and with Shift, Ctrl and Alt.
constexpr std::uint16_t F1 = 0x3B00, F2 = 0x3C00, F3 = 0x3D00, F4 = 0x3E00, F5 = 0x3F00,
                        F6 = 0x4000, F7 = 0x4100, F8 = 0x4200, F9 = 0x4300, F10 = 0x4400,
                        F11 = 0x8500, F12 = 0x8600;
constexpr std::uint16_t ShiftF1 = 0x5400, ShiftF2 = 0x5500, ShiftF3 = 0x5600, ShiftF4 = 0x5700,
                        ShiftF5 = 0x5800, ShiftF6 = 0x5900, ShiftF7 = 0x5A00, ShiftF8 = 0x5B00,
                        ShiftF9 = 0x5C00, ShiftF10 = 0x5D00, ShiftF11 = 0x8700, ShiftF12 = 0x8800;
constexpr std::uint16_t CtrlF1 = 0x5E00, CtrlF2 = 0x5F00, CtrlF3 = 0x6000, CtrlF4 = 0x6100,
                        CtrlF5 = 0x6200, CtrlF6 = 0x6300, CtrlF7 = 0x6400, CtrlF8 = 0x6500,
                        CtrlF9 = 0x6600, CtrlF10 = 0x6700, CtrlF11 = 0x8900, CtrlF12 = 0x8A00;
constexpr std::uint16_t AltF1 = 0x6800, AltF2 = 0x6900, AltF3 = 0x6A00, AltF4 = 0x6B00,
                        AltF5 = 0x6C00, AltF6 = 0x6D00, AltF7 = 0x6E00, AltF8 = 0x6F00,
                        AltF9 = 0x7000, AltF10 = 0x7100, AltF11 = 0x8B00, AltF12 = 0x8C00;

// Alt with the other keys of the main block (US layout).
constexpr std::uint16_t Alt1 = 0x7800, Alt2 = 0x7900, Alt3 = 0x7A00, Alt4 = 0x7B00, Alt5 = 0x7C00,
                        Alt6 = 0x7D00, Alt7 = 0x7E00, Alt8 = 0x7F00, Alt9 = 0x8000, Alt0 = 0x8100;
constexpr std::uint16_t AltMinus = 0x8200, AltEqual = 0x8300, AltLeftBracket = 0x1A00,
                        AltRightBracket = 0x1B00, AltSemicolon = 0x2700, AltQuote = 0x2800,
                        AltBackquote = 0x2900, AltBackslash = 0x2B00, AltComma = 0x3300,
                        AltPeriod = 0x3400, AltSlash = 0x3500, AltEnter = 0x1C00,
                        AltBackspace = 0x0E00, AltTab = 0xA500;

// Words that are no key the user typed as such.
constexpr std::uint16_t KEY_WORD_BREAK = ctrl_letter('C');  // what a key word of 0 is delivered as
// The terminal changed its size (only put in when resizes are reported): no key, and no
// mouse event (F900h-FE00h).
constexpr std::uint16_t KEY_WORD_RESIZE = 0xFFE0;
// A character typed that code page 437 lacks: no key table slot binds it, so it reaches a
// key loop as code 0 and is refused there with the alert, never stored.
constexpr std::uint16_t KEY_WORD_UNTYPABLE = 0xFF00;

}  // namespace vantrel
