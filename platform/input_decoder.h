// Terminal input bytes to BIOS key words and mouse reports. Pure code: the bytes, whether
// the wait for the rest of a sequence has run out, and the terminal's own key strings (as
// data) go in; one event at a time comes out, each accounting for the bytes it used.
#pragma once

#include <cstdint>

#include "platform/key_words.h"

namespace vantrel {

// A key string of the terminal description and the key word it stands for.
struct KeyString {
  const char* bytes;  // zero-terminated
  std::uint16_t word;
};

enum class InputEventKind : std::uint8_t {
  KEY,         // key_word
  MOUSE,       // column, row (cells from 0) and the buttons held after the report
  WHEEL_UP,    // one notch of the wheel
  WHEEL_DOWN,  //
  DISCARDED,   // bytes that stand for nothing this system has
};

struct InputEvent {
  InputEventKind kind;
  std::uint16_t key_word;
  int column, row;
  std::uint16_t buttons;  // MOUSE_LEFT | MOUSE_RIGHT
  int length;             // bytes of input this event used
};

// The default wait for the rest of an escape sequence, when ESCDELAY is not set.
constexpr long DEFAULT_ESCAPE_DELAY_MS = 100;

// ESCDELAY (milliseconds) when it is a number, else the default.
long escape_delay_ms(const char* escdelay);

class InputDecoder {
 public:
  static constexpr int CAPACITY = 512;
  static constexpr int MAX_KEY_STRINGS = 96;
  static constexpr int MAX_KEY_STRING = 15;

  // Replaces the description's key strings (copied; strings not starting with Esc, empty
  // or too long are left out, the first of two equal strings wins).
  void set_key_strings(const KeyString* strings, int count);
  // Characters typed in a UTF-8 locale arrive as their code page 437 byte.
  void set_utf8(bool utf8) { utf8_ = utf8; }
  // Outside UTF-8: the code page 437 code of each byte 80h to FFh of the locale's character
  // set, 0 where code page 437 lacks the character (or the set has none). Without a table
  // such bytes arrive as they are.
  void set_high_bytes(const std::uint8_t (&codes)[128]);
  // Whether mouse reporting was asked of the terminal. When it was not, a mouse report (one
  // a terminal sends unasked) is consumed whole and stands for nothing.
  void set_mouse(bool mouse) { mouse_ = mouse; }
  // Forgets buffered bytes and held buttons.
  void reset();

  // Free room for bytes; feed takes at most that many and returns how many it took.
  int room() const { return CAPACITY - length_; }
  int feed(const char* bytes, int count);
  int buffered() const { return length_; }

  // Decodes the next event. timed_out: no more bytes came within the escape delay, so an
  // incomplete sequence is taken as what it is so far. False when the buffer is empty or
  // holds the start of a sequence that may still be completed (not timed out).
  bool next(bool timed_out, InputEvent* event);

  // Buttons held as the reports so far say.
  std::uint16_t buttons() const { return buttons_; }

 private:
  enum Result { DONE, NEED_MORE, NO_MATCH };
  Result decode_escape(bool timed_out, InputEvent* event);
  Result decode_csi(bool timed_out, InputEvent* event);
  Result decode_ss3(bool timed_out, InputEvent* event);
  Result decode_classic_mouse(bool timed_out, InputEvent* event);
  struct MouseReport;
  void interpret_mouse(const MouseReport& report, int length, InputEvent* event);
  Result decode_alt(InputEvent* event);
  Result decode_plain(bool timed_out, InputEvent* event);
  Result match_key_string(bool timed_out, InputEvent* event);
  void consume(int count);

  struct Stored {
    char bytes[MAX_KEY_STRING + 1];
    std::uint8_t length;
    std::uint16_t word;
  };
  Stored strings_[MAX_KEY_STRINGS] = {};
  int string_count_ = 0;
  unsigned char buffer_[CAPACITY] = {};
  int length_ = 0;
  bool utf8_ = false;
  bool high_table_ = false;
  std::uint8_t high_codes_[128] = {};
  bool mouse_ = true;
  std::uint16_t buttons_ = 0;
};

}  // namespace vantrel
