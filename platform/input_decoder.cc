#include "platform/input_decoder.h"

#include <cstring>

#include "platform/code_page.h"
#include "platform/mouse.h"

namespace vantrel {

namespace {

constexpr int LONGEST_SEQUENCE = 64;  // a CSI longer than this is taken as garbage
constexpr int LARGEST_PARAMETER = 9999;

// The keys that come with a modifier: plain, Ctrl and Alt words (Shift gives the plain one).
enum EditKey { UP, DOWN, LEFT, RIGHT, HOME, END, PAGE_UP, PAGE_DOWN, INSERT, DELETE, NO_KEY };
constexpr std::uint16_t edit_words[10][3] = {
    {Up, CtrlUp, AltUp},          {Down, CtrlDown, AltDown}, {Left, CtrlLeft, AltLeft},
    {Right, CtrlRight, AltRight}, {Home, CtrlHome, AltHome}, {End, CtrlEnd, AltEnd},
    {PgUp, CtrlPgUp, AltPgUp},    {PgDn, CtrlPgDn, AltPgDn}, {Ins, CtrlIns, AltIns},
    {Del, CtrlDel, AltDel},
};

// Function keys 1 to 12: plain, Shift, Ctrl and Alt.
constexpr std::uint16_t function_words[4][12] = {
    {F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12},
    {ShiftF1, ShiftF2, ShiftF3, ShiftF4, ShiftF5, ShiftF6, ShiftF7, ShiftF8, ShiftF9, ShiftF10,
     ShiftF11, ShiftF12},
    {CtrlF1, CtrlF2, CtrlF3, CtrlF4, CtrlF5, CtrlF6, CtrlF7, CtrlF8, CtrlF9, CtrlF10, CtrlF11,
     CtrlF12},
    {AltF1, AltF2, AltF3, AltF4, AltF5, AltF6, AltF7, AltF8, AltF9, AltF10, AltF11, AltF12},
};

// Modifier parameter of a CSI or SS3 key: 1 + (1 Shift, 2 Alt, 4 Ctrl, 8 Meta).
constexpr int MOD_SHIFT = 1, MOD_ALT = 2, MOD_CTRL = 4, MOD_META = 8;

bool valid_modifier(int parameter) {
  return parameter >= 1 && parameter <= 16;
}

std::uint16_t edit_word(EditKey key, int parameter) {
  int bits = parameter - 1;
  if (bits & (MOD_ALT | MOD_META)) return edit_words[key][2];
  if (bits & MOD_CTRL) return edit_words[key][1];
  return edit_words[key][0];
}

// Function key 1 to 12 with a modifier parameter.
std::uint16_t function_word(int number, int parameter) {
  int bits = parameter - 1;
  int group = (bits & (MOD_ALT | MOD_META)) ? 3
              : (bits & MOD_CTRL)           ? 2
              : (bits & MOD_SHIFT)          ? 1
                                            : 0;
  return function_words[group][number - 1];
}

// CSI n ~ codes: 0 none, 1-10 EditKey + 1, 101-112 function keys.
int tilde_code(int n) {
  switch (n) {
    case 1:
    case 7:
      return HOME + 1;
    case 2:
      return INSERT + 1;
    case 3:
      return DELETE + 1;
    case 4:
    case 8:
      return END + 1;
    case 5:
      return PAGE_UP + 1;
    case 6:
      return PAGE_DOWN + 1;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return 100 + n - 10;
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return 100 + n - 11;
    case 23:
    case 24:
      return 100 + n - 12;
    default:
      return 0;
  }
}

// Final letters shared by CSI and SS3 cursor keys.
EditKey letter_key(unsigned char final_byte) {
  switch (final_byte) {
    case 'A':
      return UP;
    case 'B':
      return DOWN;
    case 'C':
      return RIGHT;
    case 'D':
      return LEFT;
    case 'H':
      return HOME;
    case 'F':
      return END;
    default:
      return NO_KEY;
  }
}

// Alt + a key: the enhanced keyboard's word (US layout, shifted symbols as their key), 0
// when it has none.
std::uint16_t alt_word(unsigned char c) {
  if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
  if (c >= 'A' && c <= 'Z') return alt_letter(static_cast<char>(c));
  constexpr char shifted_digits[] = ")!@#$%^&*(";
  if (const char* at = c != 0 ? std::strchr(shifted_digits, c) : nullptr)
    c = static_cast<unsigned char>('0' + (at - shifted_digits));
  constexpr std::uint16_t digits[10] = {Alt0, Alt1, Alt2, Alt3, Alt4, Alt5, Alt6, Alt7, Alt8, Alt9};
  if (c >= '0' && c <= '9') return digits[c - '0'];
  // The other keys: the characters each gives, unshifted and shifted (or a second code).
  constexpr struct {
    unsigned char plain, shifted;
    std::uint16_t word;
  } others[] = {
      {'-', '_', AltMinus},        {'=', '+', AltEqual},      {'[', '{', AltLeftBracket},
      {']', '}', AltRightBracket}, {';', ':', AltSemicolon},  {'\'', '"', AltQuote},
      {'`', '~', AltBackquote},    {'\\', '|', AltBackslash}, {',', '<', AltComma},
      {'.', '>', AltPeriod},       {'/', '?', AltSlash},      {0x0D, 0x0D, AltEnter},
      {0x08, 0x7F, AltBackspace},  {0x09, 0x09, AltTab},
  };
  for (const auto& key : others)
    if (c == key.plain || c == key.shifted) return key.word;
  return 0;
}

// Keypad keys in application mode (SS3 and a letter): their characters.
std::uint16_t keypad_word(unsigned char c) {
  if (c >= 'p' && c <= 'y') return static_cast<std::uint16_t>('0' + c - 'p');
  switch (c) {
    case 'M':
      return PadEnter;
    case 'j':
      return '*';
    case 'k':
      return '+';
    case 'l':
      return ',';
    case 'm':
      return '-';
    case 'n':
      return '.';
    case 'o':
      return '/';
    case 'X':
      return '=';
    default:
      return 0;
  }
}

// A control character typed: the key that gives it.
std::uint16_t control_word(unsigned char c) {
  switch (c) {
    case 0x00:
      return CtrlAt;
    case 0x08:
    case 0x7F:
      return Backspace;
    case 0x09:
      return Tab;
    case 0x0D:
      return Enter;
    case 0x1B:
      return Esc;
    case 0x1C:
      return CtrlBackslash;
    case 0x1D:
      return CtrlRightBracket;
    case 0x1E:
      return CtrlCaret;
    case 0x1F:
      return CtrlUnderscore;
    default:
      return ctrl_letter(static_cast<char>('@' + c));
  }
}

// A control sequence: Esc [, parameter bytes, intermediate bytes, a final byte.
struct CsiSequence {
  unsigned char marker;  // a private marker ('<' to '?') before the parameters, or 0
  int parameters[4];     // at most four numbers separated by semicolons
  bool given[4];         // which of them had digits
  int count;             // parameters written, 0 when there are none
  unsigned char final_byte;
  bool usable;  // none but the parts above: no intermediate bytes, ':' or excess numbers
};

// Splits the sequence at the start of bytes (which begin with Esc [). Returns its length,
// or 0 when the bytes end before its final byte. A byte that cannot stand in a sequence
// breaks it off: the length then leaves that byte out and the final byte is 0.
int parse_csi(const unsigned char* bytes, int count, CsiSequence* csi) {
  *csi = CsiSequence{};
  int end = 2;
  while (end < count && bytes[end] >= 0x30 && bytes[end] <= 0x3F) ++end;
  const int parameters_end = end;
  while (end < count && bytes[end] >= 0x20 && bytes[end] <= 0x2F) ++end;
  if (end == count) return 0;
  if (bytes[end] < 0x40 || bytes[end] > 0x7E) return end;
  csi->final_byte = bytes[end];
  if (parameters_end != end) return end + 1;  // intermediate bytes: nothing of ours

  int at = 2;
  if (at < parameters_end && bytes[at] >= 0x3C) csi->marker = bytes[at++];
  int n = at < parameters_end ? 1 : 0;
  for (; at < parameters_end; ++at) {
    unsigned char c = bytes[at];
    if (c == ';') {
      ++n;
    } else if (c < '0' || c > '9' || n > 4) {
      return end + 1;  // ':', a marker in the middle, or a fifth number
    } else {
      int& v = csi->parameters[n - 1];
      v = v * 10 + (c - '0');
      if (v > LARGEST_PARAMETER) v = LARGEST_PARAMETER;
      csi->given[n - 1] = true;
    }
  }
  csi->count = n;
  csi->usable = n <= 4;
  return end + 1;
}

// The key word of a sequence without a marker, 0 when it is none of ours.
std::uint16_t interpret_key(const CsiSequence& csi) {
  const int modifier = csi.given[1] ? csi.parameters[1] : 1;
  if (csi.count > 2 || !valid_modifier(modifier)) return 0;
  const unsigned char final_byte = csi.final_byte;
  if (final_byte == '~') {
    int code = tilde_code(csi.parameters[0]);
    if (code >= 101) return function_word(code - 100, modifier);
    if (code >= 1) return edit_word(static_cast<EditKey>(code - 1), modifier);
    return 0;
  }
  if (csi.given[0] && csi.parameters[0] != 1) return 0;
  EditKey key = letter_key(final_byte);
  if (key != NO_KEY) return edit_word(key, modifier);
  if (final_byte >= 'P' && final_byte <= 'S' && csi.count == 2)
    return function_word(final_byte - 'P' + 1, modifier);
  if (final_byte == 'Z' && csi.count == 0) return ShiftTab;
  return 0;
}

void set_key(InputEvent* event, std::uint16_t word, int length) {
  *event = InputEvent{InputEventKind::KEY, word, 0, 0, 0, length};
}

void set_discarded(InputEvent* event, int length) {
  *event = InputEvent{InputEventKind::DISCARDED, 0, 0, 0, 0, length};
}

}  // namespace

long escape_delay_ms(const char* escdelay) {
  if (escdelay == nullptr || *escdelay == '\0') return DEFAULT_ESCAPE_DELAY_MS;
  long value = 0;
  for (const char* p = escdelay; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return DEFAULT_ESCAPE_DELAY_MS;
    value = value * 10 + (*p - '0');
    if (value > 60000) return 60000;
  }
  return value;
}

void InputDecoder::set_key_strings(const KeyString* strings, int count) {
  string_count_ = 0;
  for (int i = 0; i < count && string_count_ < MAX_KEY_STRINGS; ++i) {
    const char* bytes = strings[i].bytes;
    if (bytes == nullptr || bytes[0] != '\033') continue;
    std::size_t length = std::strlen(bytes);
    if (length < 2 || length > MAX_KEY_STRING) continue;
    bool known = false;
    for (int j = 0; j < string_count_ && !known; ++j)
      known = std::strcmp(strings_[j].bytes, bytes) == 0;
    if (known) continue;
    Stored& stored = strings_[string_count_++];
    std::memcpy(stored.bytes, bytes, length + 1);
    stored.length = static_cast<std::uint8_t>(length);
    stored.word = strings[i].word;
  }
}

void InputDecoder::set_high_bytes(const std::uint8_t (&codes)[128]) {
  std::memcpy(high_codes_, codes, sizeof high_codes_);
  high_table_ = true;
}

void InputDecoder::reset() {
  length_ = 0;
  buttons_ = 0;
}

int InputDecoder::feed(const char* bytes, int count) {
  if (count > room()) count = room();
  if (count <= 0) return 0;
  std::memcpy(buffer_ + length_, bytes, static_cast<std::size_t>(count));
  length_ += count;
  return count;
}

void InputDecoder::consume(int count) {
  std::memmove(buffer_, buffer_ + count, static_cast<std::size_t>(length_ - count));
  length_ -= count;
}

bool InputDecoder::next(bool timed_out, InputEvent* event) {
  if (length_ == 0) return false;
  Result result =
      buffer_[0] == 0x1B ? decode_escape(timed_out, event) : decode_plain(timed_out, event);
  if (result != DONE) return false;
  consume(event->length);
  return true;
}

InputDecoder::Result InputDecoder::match_key_string(bool timed_out, InputEvent* event) {
  int matched = 0;
  std::uint16_t word = 0;
  bool prefix = false;
  for (int i = 0; i < string_count_; ++i) {
    const Stored& s = strings_[i];
    if (length_ >= s.length) {
      if (s.length > matched && std::memcmp(buffer_, s.bytes, s.length) == 0) {
        matched = s.length;
        word = s.word;
      }
    } else if (std::memcmp(buffer_, s.bytes, static_cast<std::size_t>(length_)) == 0) {
      prefix = true;
    }
  }
  if (prefix && !timed_out) return NEED_MORE;
  if (matched == 0) return NO_MATCH;
  set_key(event, word, matched);
  return DONE;
}

InputDecoder::Result InputDecoder::decode_escape(bool timed_out, InputEvent* event) {
  if (length_ == 1) {
    if (!timed_out) return NEED_MORE;
    set_key(event, Esc, 1);
    return DONE;
  }
  // A mouse report is never one of the description's key strings.
  bool mouse = buffer_[1] == '[' && length_ >= 3 && (buffer_[2] == '<' || buffer_[2] == 'M');
  if (!mouse) {
    Result result = match_key_string(timed_out, event);
    if (result != NO_MATCH) return result;
  }
  if (buffer_[1] == '[') return decode_csi(timed_out, event);
  if (buffer_[1] == 'O') return decode_ss3(timed_out, event);
  return decode_alt(event);
}

InputDecoder::Result InputDecoder::decode_alt(InputEvent* event) {
  unsigned char c = buffer_[1];
  if (c == 0x1B) {  // Esc Esc: the first is a key of its own
    set_key(event, Esc, 1);
    return DONE;
  }
  std::uint16_t word = alt_word(c);
  if (word == 0) {
    set_discarded(event, 2);
  } else {
    set_key(event, word, 2);
  }
  return DONE;
}

// A mouse report of either form.
struct InputDecoder::MouseReport {
  int code;  // bits 0-1 the button, 32 motion, 64 the wheel
  enum Action { PRESS, RELEASE, RELEASE_ALL } action;  // the classic release names no button
  int column, row;                                     // cells from 0
};

InputDecoder::Result InputDecoder::decode_csi(bool timed_out, InputEvent* event) {
  if (length_ >= 3 && buffer_[2] == 'M') return decode_classic_mouse(timed_out, event);
  CsiSequence csi;
  const int length = parse_csi(buffer_, length_, &csi);
  if (length == 0) {
    if (length_ >= LONGEST_SEQUENCE) {
      set_discarded(event, length_);
      return DONE;
    }
    if (!timed_out) return NEED_MORE;
    if (length_ == 2) {
      set_key(event, alt_word('['), 2);
    } else {
      set_discarded(event, length_);
    }
    return DONE;
  }
  set_discarded(event, length);
  if (!csi.usable) return DONE;
  if (csi.marker == '<') {  // SGR mouse report: button, column, row; M press, m release
    if ((csi.final_byte == 'M' || csi.final_byte == 'm') && csi.count == 3 && csi.given[0] &&
        csi.given[1] && csi.given[2] && csi.parameters[1] >= 1 && csi.parameters[2] >= 1) {
      const MouseReport report{csi.parameters[0],
                               csi.final_byte == 'M' ? MouseReport::PRESS : MouseReport::RELEASE,
                               csi.parameters[1] - 1, csi.parameters[2] - 1};
      interpret_mouse(report, length, event);
    }
    return DONE;
  }
  if (csi.marker != 0) return DONE;
  if (std::uint16_t word = interpret_key(csi)) set_key(event, word, length);
  return DONE;
}

InputDecoder::Result InputDecoder::decode_ss3(bool timed_out, InputEvent* event) {
  if (length_ == 2) {
    if (!timed_out) return NEED_MORE;
    set_key(event, alt_word('O'), 2);
    return DONE;
  }
  int end = 2;
  int modifier = 0;
  while (end < length_ && end < 6 && buffer_[end] >= '0' && buffer_[end] <= '9')
    modifier = modifier * 10 + (buffer_[end++] - '0');
  if (end == length_) {
    if (!timed_out) return NEED_MORE;
    set_discarded(event, length_);
    return DONE;
  }
  if (end == 2) modifier = 1;
  unsigned char final_byte = buffer_[end];
  if (final_byte < 0x40 || final_byte > 0x7E) {
    set_discarded(event, end);
    return DONE;
  }
  int length = end + 1;
  set_discarded(event, length);
  if (!valid_modifier(modifier)) return DONE;
  EditKey key = letter_key(final_byte);
  if (key != NO_KEY) {
    set_key(event, edit_word(key, modifier), length);
  } else if (final_byte >= 'P' && final_byte <= 'S') {
    set_key(event, function_word(final_byte - 'P' + 1, modifier), length);
  } else if (std::uint16_t word = keypad_word(final_byte)) {
    set_key(event, word, length);
  }
  return DONE;
}

// ESC [ M and three bytes: button + 32, column + 33, row + 33.
InputDecoder::Result InputDecoder::decode_classic_mouse(bool timed_out, InputEvent* event) {
  constexpr int LENGTH = 6;
  if (length_ < LENGTH) {
    if (!timed_out) return NEED_MORE;
    set_discarded(event, length_);
    return DONE;
  }
  set_discarded(event, LENGTH);
  if (buffer_[3] < 32 || buffer_[4] < 33 || buffer_[5] < 33) return DONE;
  const int code = buffer_[3] - 32;
  const MouseReport report{code, (code & 3) == 3 ? MouseReport::RELEASE_ALL : MouseReport::PRESS,
                           buffer_[4] - 33, buffer_[5] - 33};
  interpret_mouse(report, LENGTH, event);
  return DONE;
}

// The event of a mouse report, and the buttons held after it. Without mouse reporting
// asked for, the report stays discarded.
void InputDecoder::interpret_mouse(const MouseReport& report, int length, InputEvent* event) {
  if (!mouse_) return;
  const int code = report.code;
  if (code & 64) {
    if ((code & 3) == 0) event->kind = InputEventKind::WHEEL_UP;
    if ((code & 3) == 1) event->kind = InputEventKind::WHEEL_DOWN;
    return;
  }
  const int button = code & 3;
  if (button == 1) return;  // middle button: not one of this system's
  if (!(code & 32)) {       // a press or release, not a motion
    const std::uint16_t bit = button == 0 ? MOUSE_LEFT : button == 2 ? MOUSE_RIGHT : 0;
    if (report.action == MouseReport::RELEASE_ALL)
      buttons_ = 0;
    else if (report.action == MouseReport::PRESS)
      buttons_ |= bit;
    else
      buttons_ &= static_cast<std::uint16_t>(~bit);
  }
  *event = InputEvent{InputEventKind::MOUSE, 0, report.column, report.row, buttons_, length};
}

InputDecoder::Result InputDecoder::decode_plain(bool timed_out, InputEvent* event) {
  unsigned char first = buffer_[0];
  if (first < 0x20 || first == 0x7F) {
    set_key(event, control_word(first), 1);
    return DONE;
  }
  if (first < 0x80 || (!utf8_ && !high_table_)) {
    set_key(event, first, 1);
    return DONE;
  }
  if (!utf8_) {
    const std::uint8_t code = high_codes_[first - 0x80];
    set_key(event, code != 0 ? code : KEY_WORD_UNTYPABLE, 1);
    return DONE;
  }
  int needed = (first & 0xE0) == 0xC0   ? 2
               : (first & 0xF0) == 0xE0 ? 3
               : (first & 0xF8) == 0xF0 ? 4
                                        : 1;
  int present = length_ < needed ? length_ : needed;
  bool continuing = true;
  for (int i = 1; i < present && continuing; ++i) continuing = (buffer_[i] & 0xC0) == 0x80;
  if (continuing && present < needed && !timed_out) return NEED_MORE;
  char32_t c = 0;
  int used = utf8_decode(reinterpret_cast<const char*>(buffer_), present, &c);
  int code = c == 0xFFFD ? -1 : unicode_to_cp437(c);
  if (code > 0) {
    set_key(event, static_cast<std::uint16_t>(code), used);
  } else if (c != 0xFFFD) {
    set_key(event, KEY_WORD_UNTYPABLE, used);  // a character code page 437 lacks: refused
  } else {
    set_discarded(event, used);  // bytes that are no character
  }
  return DONE;
}

}  // namespace vantrel
