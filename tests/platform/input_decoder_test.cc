/*
 * Feeds byte strings to the terminal input decoder and compares the events it gives back with
 * short text forms. Bytes go in through feed and come out through next, which is told whether the
 * escape delay has run out; that flag decides if an unfinished sequence waits or is settled. The
 * decode helpers drain the decoder after each step and check that no byte is lost or counted
 * twice. The tables cover keys, split and malformed sequences, character sets, and mouse reports
 * both wanted and unwanted.
 */
#include "platform/input_decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace vantrel {
namespace {

// The key strings of two terminal descriptions as terminfo gives them (the xterm family
// with SS3 cursor and Home/End keys, the tmux family with CSI 1~ and 4~).
const KeyString xterm_keys[] = {
    {"\033OA", Up},         {"\033OB", Down},        {"\033OC", Right},
    {"\033OD", Left},       {"\033OH", Home},        {"\033OF", End},
    {"\033[5~", PgUp},      {"\033[6~", PgDn},       {"\033[2~", Ins},
    {"\033[3~", Del},       {"\033OM", PadEnter},    {"\033[Z", ShiftTab},
    {"\033OP", F1},         {"\033OQ", F2},          {"\033OR", F3},
    {"\033OS", F4},         {"\033[15~", F5},        {"\033[24~", F12},
    {"\033[1;2P", ShiftF1}, {"\033[1;5D", CtrlLeft}, {"\033[1;5C", CtrlRight},
    {"\033[1;3D", AltLeft}, {"\033[1;3C", AltRight},
};
// Lacks F2 to F4 and the shifted function keys, among others, so the test over all descriptions
// also shows that keys missing from a table still decode.
const KeyString tmux_keys[] = {
    {"\033OA", Up},    {"\033OB", Down}, {"\033OC", Right},    {"\033OD", Left},
    {"\033[1~", Home}, {"\033[4~", End}, {"\033[5~", PgUp},    {"\033[6~", PgDn},
    {"\033[2~", Ins},  {"\033[3~", Del}, {"\033OM", PadEnter}, {"\033[Z", ShiftTab},
    {"\033OP", F1},    {"\033[15~", F5}, {"\033[24~", F12},    {"\033[1;5D", CtrlLeft},
};
// A description whose strings are not the usual forms: the table decides.
const KeyString console_keys[] = {{"\033[[A", F1}, {"\033[[E", F5}};

// One read from the terminal. An empty string with timed_out set stands for the delay passing
// without new input.
struct Step {
  std::string bytes;
  bool timed_out;  // the escape delay runs out after these bytes
};

// A key event as describe gives it.
std::string key(std::uint16_t word) {
  char text[8];
  std::snprintf(text, sizeof text, "K%04X", word);
  return text;
}

// Gives an event as short text: K and the key word in hex, M with column, row and buttons, WU or
// WD for the wheel, D and the byte count for discarded input. The length is shown just for
// discarded input; for the others it is checked through the byte total in decode.
std::string describe(const InputEvent& e) {
  char text[40];
  switch (e.kind) {
    case InputEventKind::KEY:
      return key(e.key_word);
    case InputEventKind::MOUSE:
      std::snprintf(text, sizeof text, "M%d,%d,%d", e.column, e.row, e.buttons);
      break;
    case InputEventKind::WHEEL_UP:
      return "WU";
    case InputEventKind::WHEEL_DOWN:
      return "WD";
    case InputEventKind::DISCARDED:
      std::snprintf(text, sizeof text, "D%d", e.length);
      break;
  }
  return text;
}

// Feeds the steps, draining after each; every byte must be accounted for by the events.
std::vector<std::string> decode(InputDecoder& decoder, const std::vector<Step>& steps) {
  std::vector<std::string> events;
  int fed = 0, used = 0;
  for (const Step& step : steps) {
    // Adds what feed accepted, not what was offered, so the total below stays right even if the
    // buffer is full.
    fed += decoder.feed(step.bytes.data(), static_cast<int>(step.bytes.size()));
    InputEvent event;
    // The timed_out flag holds for the whole drain of a step, so two Esc bytes in one timed-out
    // step both come out as keys.
    while (decoder.next(step.timed_out, &event)) {
      // An event without bytes would mean no progress, and this loop might not end.
      EXPECT_GT(event.length, 0);
      used += event.length;
      events.push_back(describe(event));
    }
  }
  // Bytes still waiting count as buffered: a lone Esc before its delay gives no event, 0 used, 1
  // buffered and 1 fed.
  EXPECT_EQ(used + decoder.buffered(), fed);
  return events;
}

// Starts with a fresh decoder and the xterm strings. Mouse decoding isn't switched on here, so the
// mouse tests that use this helper rely on it being on from the start.
std::vector<std::string> decode(const std::vector<Step>& steps, bool utf8 = true) {
  InputDecoder decoder;
  decoder.set_key_strings(xterm_keys, sizeof xterm_keys / sizeof xterm_keys[0]);
  decoder.set_utf8(utf8);
  return decode(decoder, steps);
}

using Events = std::vector<std::string>;

TEST(InputDecoder, EscapeDelayFromTheEnvironment) {
  // A value counts just when the whole text is a number. Unset, empty and "25ms" fall back to 100,
  // while 0 is a valid delay of its own.
  EXPECT_EQ(escape_delay_ms(nullptr), 100);
  EXPECT_EQ(escape_delay_ms(""), 100);
  EXPECT_EQ(escape_delay_ms("250"), 250);
  EXPECT_EQ(escape_delay_ms("0"), 0);
  EXPECT_EQ(escape_delay_ms("25ms"), 100);
}

// Every key of the key table, as the xterm and tmux families send it, under both
// descriptions and under none: the usual forms decode without the description's help.
TEST(InputDecoder, EveryKeyUnderEachDescription) {
  struct Case {
    const char* bytes;
    std::uint16_t word;
  };
  // The modifier parameter is 1 plus a sum of bits: 1 for Shift, 2 for Alt, 4 for Ctrl, 8 for
  // Meta. So 5 is Ctrl and 3 is Alt; 6 (Shift and Ctrl) gives the Ctrl word, 7 (Alt and Ctrl) the
  // Alt word, and 9 (Meta) counts as Alt. Shift alone matters for function keys, but on the edit
  // keys it gives the plain word.
  const Case keys[] = {
      {"\033OD", Left},
      {"\033OC", Right},
      {"\033OA", Up},
      {"\033OB", Down},
      {"\033[D", Left},
      {"\033[C", Right},
      {"\033[A", Up},
      {"\033[B", Down},
      {"\033OH", Home},
      {"\033OF", End},
      {"\033[H", Home},
      {"\033[F", End},
      {"\033[1~", Home},
      {"\033[4~", End},
      {"\033[7~", Home},
      {"\033[8~", End},
      {"\033[5~", PgUp},
      {"\033[6~", PgDn},
      {"\033[2~", Ins},
      {"\033[3~", Del},
      {"\033OM", PadEnter},
      {"\r", Enter},
      {"\033", Esc},
      {"\x7f", Backspace},
      {"\b", Backspace},
      {"\t", Tab},
      {"\033[Z", ShiftTab},
      {"\x01", ctrl_letter('A')},
      {"\x1a", ctrl_letter('Z')},
      {"\x00", CtrlAt},
      // Ctrl and Alt with the edit keys
      {"\033[1;5D", CtrlLeft},
      {"\033[1;5C", CtrlRight},
      {"\033[1;5A", CtrlUp},
      {"\033[1;5B", CtrlDown},
      {"\033[1;5H", CtrlHome},
      {"\033[1;5F", CtrlEnd},
      {"\033[5;5~", CtrlPgUp},
      {"\033[6;5~", CtrlPgDn},
      {"\033[2;5~", CtrlIns},
      {"\033[3;5~", CtrlDel},
      {"\033[1;3D", AltLeft},
      {"\033[1;3C", AltRight},
      {"\033[1;3A", AltUp},
      {"\033[1;3B", AltDown},
      {"\033[1;3H", AltHome},
      {"\033[1;3F", AltEnd},
      {"\033[5;3~", AltPgUp},
      {"\033[6;3~", AltPgDn},
      {"\033[2;3~", AltIns},
      {"\033[3;3~", AltDel},
      {"\033[1;7A", AltUp},
      {"\033[1;9A", AltUp},
      // Shift gives the unshifted word
      {"\033[1;2A", Up},
      {"\033[1;2B", Down},
      {"\033[1;2D", Left},
      {"\033[1;2C", Right},
      {"\033[1;2H", Home},
      {"\033[1;2F", End},
      {"\033[5;2~", PgUp},
      {"\033[6;2~", PgDn},
      {"\033[2;2~", Ins},
      {"\033[3;2~", Del},
      {"\033[1;6A", CtrlUp},
      // Function keys: plain, Shift, Ctrl, Alt
      {"\033OP", F1},
      {"\033OQ", F2},
      {"\033OR", F3},
      {"\033OS", F4},
      {"\033[11~", F1},
      {"\033[15~", F5},
      {"\033[17~", F6},
      {"\033[21~", F10},
      {"\033[23~", F11},
      {"\033[24~", F12},
      {"\033[1;2P", ShiftF1},
      {"\033[1;2S", ShiftF4},
      {"\033[15;2~", ShiftF5},
      {"\033[21;2~", ShiftF10},
      {"\033[23;2~", ShiftF11},
      {"\033[24;2~", ShiftF12},
      {"\033[1;5P", CtrlF1},
      {"\033[21;5~", CtrlF10},
      {"\033[23;5~", CtrlF11},
      {"\033[24;5~", CtrlF12},
      {"\033[1;3P", AltF1},
      {"\033[21;3~", AltF10},
      {"\033[23;3~", AltF11},
      {"\033[24;3~", AltF12},
      {"\033O2P", ShiftF1},
      // Alt with letters, digits and the other keys that have an Alt word
      {"\033a", alt_letter('A')},
      {"\033Z", alt_letter('Z')},
      {"\033q", alt_letter('Q')},
      {"\0331", Alt1},
      {"\0339", Alt9},
      {"\0330", Alt0},
      {"\033-", AltMinus},
      {"\033=", AltEqual},
      {"\033\x7f", AltBackspace},
      {"\033\b", AltBackspace},
      {"\033\r", AltEnter},
      {"\033\t", AltTab},
      {"\033[", AltLeftBracket},
      {"\033]", AltRightBracket},
      {"\033;", AltSemicolon},
      {"\033/", AltSlash},
      {"\033O", alt_letter('O')},
      {"\033_", AltMinus},
      {"\033!", Alt1},
      // the keypad in application mode gives its characters
      {"\033Op", '0'},
      {"\033Oy", '9'},
      {"\033On", '.'},
      {"\033Ok", '+'},
      {"\033Om", '-'},
      {"\033Oj", '*'},
      {"\033Oo", '/'},
      // printable characters keep their character
      {"a", 'a'},
      {"~", '~'},
      {" ", ' '},
  };
  struct Description {
    const char* name;
    const KeyString* strings;
    int count;
  };
  const Description descriptions[] = {
      {"xterm", xterm_keys, sizeof xterm_keys / sizeof xterm_keys[0]},
      {"tmux", tmux_keys, sizeof tmux_keys / sizeof tmux_keys[0]},
      {"none", nullptr, 0},
  };
  for (const Description& d : descriptions) {
    for (const Case& c : keys) {
      InputDecoder decoder;
      decoder.set_key_strings(d.strings, d.count);
      // The NUL key reads as an empty C string, so its single byte has to be built by length.
      std::string bytes = c.bytes[0] == 0 ? std::string(1, '\0') : std::string(c.bytes);
      // The delay must have run out here, because some keys are also the start of longer
      // sequences: Esc alone, Alt with [ and Alt with O would otherwise wait for more. A decoder
      // per case keeps one case from leaving bytes or state for the next. The message leaves out
      // the leading Esc of longer sequences.
      EXPECT_EQ(decode(decoder, {{bytes, true}}), Events{key(c.word)})
          << d.name << ": " << (bytes.size() > 1 ? bytes.substr(1) : bytes);
    }
  }
}

TEST(InputDecoder, TheDescriptionsOwnStringsComeFirst) {
  InputDecoder decoder;
  // These strings have a second [ where the usual forms have parameters or a final letter, so they
  // are recognised through the table.
  decoder.set_key_strings(console_keys, 2);
  EXPECT_EQ(decode(decoder, {{"\033[[A\033[[E", false}}), (Events{key(F1), key(F5)}));
  // a prefix of one of its strings waits for the rest
  EXPECT_EQ(decode(decoder, {{"\033[[", false}, {"A", false}}), Events{key(F1)});
}

TEST(InputDecoder, SplitSequencesAndTheEscapeDelay) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    Events expected;
  };
  // The delay turns a wait into a decision. Before it, Esc and a following OB join into Down;
  // after it, Esc is a key and O and B are typed letters. A sequence cut off once it has clearly
  // begun is dropped as one event holding what arrived: Esc, [, 1 and ; give D4. Alt with a key
  // that has no word is also dropped as a pair, so the second byte isn't taken as a key by itself.
  const Case cases[] = {
      {"lone Esc waits", {{"\033", false}}, {}},
      {"lone Esc after the delay", {{"\033", false}, {"", true}}, {key(Esc)}},
      {"Esc then letter within the delay", {{"\033", false}, {"x", false}}, {key(alt_letter('X'))}},
      {"sequence split within the delay", {{"\033", false}, {"OB", false}}, {key(Down)}},
      {"sequence split after its CSI",
       {{"\033[", false}, {"1;5", false}, {"A", false}},
       {key(CtrlUp)}},
      {"sequence split past the delay",
       {{"\033", true}, {"OB", false}},
       {key(Esc), key('O'), key('B')}},
      {"Esc Esc", {{"\033\033", true}}, {key(Esc), key(Esc)}},
      {"CSI cut off by the delay", {{"\033[1;", true}}, {"D4"}},
      {"SS3 cut off by the delay", {{"\033O5", true}}, {"D3"}},
      {"classic report cut off", {{"\033[M ", true}}, {"D4"}},
      {"Alt with a control key", {{"\033\x01", false}}, {"D2"}},
      {"Alt with a shifted symbol that has no word", {{"\033 ", false}}, {"D2"}},
      {"keys after a sequence in one read",
       {{"\033[A\033OBq", false}},
       {key(Up), key(Down), key('q')}},
  };
  for (const Case& c : cases) EXPECT_EQ(decode(c.steps), c.expected) << c.name;
}

TEST(InputDecoder, Utf8AndOtherCharacters) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    bool utf8;
    Events expected;
  };
  // A whole character gives one key: C3 A9 is e acute, code 0x82, and E2 94 80 is the horizontal
  // line, code 0xC4. One that is valid but has no code still gives one event, marked untypable,
  // however many bytes it took. Broken characters are dropped byte by byte, so the A after a lone
  // C3 survives. Esc takes just the lead byte with it (D2), which leaves the continuation byte as
  // a stray D1.
  const Case cases[] = {
      {"two-byte character", {{"\xc3\xa9", false}}, true, {key(0x82)}},
      {"split across reads", {{"\xc3", false}, {"\xa9", false}}, true, {key(0x82)}},
      {"three bytes split twice",
       {{"\xe2", false}, {"\x94", false}, {"\x80", false}},
       true,
       {key(0xC4)}},
      {"cut off by the delay", {{"\xe2\x94", true}}, true, {"D1", "D1"}},
      {"broken by an ASCII byte",
       {{"\xc3"
         "A",
         false}},
       true,
       {"D1", key('A')}},
      {"stray continuation byte", {{"\xa9", false}}, true, {"D1"}},
      {"not in code page 437: refused, not dropped",
       {{"\xe2\x82\xac", false}},
       true,
       {key(KEY_WORD_UNTYPABLE)}},
      {"CJK among letters",
       {{"a\xe6\x97\xa5\xe6\x9c\xac b", false}},
       true,
       {key('a'), key(KEY_WORD_UNTYPABLE), key(KEY_WORD_UNTYPABLE), key(' '), key('b')}},
      {"Alt with a character", {{"\033\xc3\xa9", false}}, true, {"D2", "D1"}},
      {"bytes as they are elsewhere", {{"\xe9", false}}, false, {key(0xE9)}},
  };
  for (const Case& c : cases) EXPECT_EQ(decode(c.steps, c.utf8), c.expected) << c.name;
}

// Outside UTF-8 the locale's table gives each high byte its code page 437 code; a byte
// with none (every one in the C locale) is refused, never taken as a code page 437 glyph.
TEST(InputDecoder, HighBytesOfOtherCharacterSets) {
  // The table starts at byte 0x80, so 0xE9 has index 0x69. An entry of 0 means the byte has no
  // code, which here covers 0xA4 in both tables; Z lies below 0x80 and doesn't need the table.
  std::uint8_t latin1[128] = {};
  latin1[0xE9 - 0x80] = 0x82;  // e acute
  std::uint8_t ascii[128] = {};
  const struct {
    const char* name;
    const std::uint8_t (&codes)[128];
    Events expected;
  } cases[] = {
      {"Latin-1", latin1, {key('Z'), key(0x82), key(KEY_WORD_UNTYPABLE)}},
      {"C locale", ascii, {key('Z'), key(KEY_WORD_UNTYPABLE), key(KEY_WORD_UNTYPABLE)}},
  };
  for (const auto& c : cases) {
    InputDecoder decoder;
    decoder.set_high_bytes(c.codes);
    EXPECT_EQ(decode(decoder, {{"Z\xe9\xa4", false}}), c.expected) << c.name;
  }
}

TEST(InputDecoder, UnknownAndMalformedSequencesAreDiscardedWhole) {
  struct Case {
    const char* bytes;
    Events expected;
  };
  // The number after D shows how far each sequence reached, so a wrong end would spill its tail as
  // typed keys. A control byte inside a sequence ends it and is kept as a key: Ctrl-A still
  // arrives after D4. Mouse reports need exactly three plain numbers and a position counted from
  // 1, so column 0 is refused, as is a classic button byte below 32.
  const Case cases[] = {
      {"\033[99X", {"D5"}},
      {"\033[?1;2c", {"D7"}},
      {"\033[1 q", {"D5"}},
      {"\033[200~", {"D6"}},
      {"\033[1;99A", {"D7"}},
      {"\033[1;2;3A", {"D8"}},
      {"\033[2A", {"D4"}},
      {"\033Oz", {"D3"}},
      {"\033[1;\x01", {"D4", key(ctrl_letter('A'))}},
      {"\033[<0;65M", {"D8"}},
      {"\033[<0;0;1M", {"D9"}},
      {"\033[<0;65;1;2M", {"D12"}},
      {"\033[<0;65;1X", {"D10"}},
      {"\033[<0:1;65;1M", {"D12"}},
      {"\033[M\x1f!!", {"D6"}},
  };
  for (const Case& c : cases) EXPECT_EQ(decode({{c.bytes, false}}), c.expected) << c.bytes + 1;
  // A sequence longer than any key is garbage, not a wait without end.
  std::string endless = "\033[" + std::string(80, '1');
  // The 2 bytes of the opening and 80 digits make one event of 82, although the delay hasn't run
  // out.
  EXPECT_EQ(decode({{endless, false}}), Events{"D82"});
  // After 40 bytes the decoder still waits; the discard then covers both reads in one event.
  EXPECT_EQ(decode({{endless.substr(0, 40), false}, {endless.substr(40), false}}), Events{"D82"});
}

TEST(InputDecoder, MouseReports) {
  struct Case {
    const char* name;
    std::string bytes;
    Events expected;
  };
  // Positions count from 1 in reports and from 0 in events, so 65;1 becomes 64,0. Buttons are
  // bits, 1 for left and 2 for right, kept between reports: pressing both gives 3, and releasing
  // the left leaves 2. In SGR form a small m marks a release, 32 added marks a drag, and 64 and 65
  // are the wheel. Classic bytes carry an offset of 32: F is 70, so 70 - 32 - 1 gives column 37. A
  // classic release (#, value 3) names no button and clears the state.
  const Case cases[] = {
      {"SGR press and release in one read", "\033[<0;65;1M\033[<0;65;1m", {"M64,0,1", "M64,0,0"}},
      {"SGR drag", "\033[<0;3;3M\033[<32;3;14M\033[<0;3;14m", {"M2,2,1", "M2,13,1", "M2,13,0"}},
      {"SGR right button", "\033[<2;10;20M\033[<2;10;20m", {"M9,19,2", "M9,19,0"}},
      {"SGR both buttons", "\033[<0;1;1M\033[<2;1;1M\033[<0;1;1m", {"M0,0,1", "M0,0,3", "M0,0,2"}},
      {"SGR wheel", "\033[<64;5;5M\033[<65;5;5M\033[<66;5;5M", {"WU", "WD", "D10"}},
      {"SGR middle button", "\033[<1;5;5M", {"D9"}},
      {"SGR with modifiers", "\033[<16;5;5M", {"M4,4,1"}},
      {"classic press at column 37 and release", "\033[M F!\033[M#F!", {"M37,0,1", "M37,0,0"}},
      {"classic drag", "\033[M !!\033[M@!+", {"M0,0,1", "M0,10,1"}},
      {"classic right button", "\033[M\"!!", {"M0,0,2"}},
      {"classic wheel", "\033[M`!!\033[Ma!!", {"WU", "WD"}},
      {"classic far column", "\033[M \xff!", {"M222,0,1"}},
      {"report then key", "\033[<0;1;1Mn", {"M0,0,1", key('n')}},
  };
  for (const Case& c : cases) EXPECT_EQ(decode({{c.bytes, false}}), c.expected) << c.name;
  // Split anywhere, a report waits for its rest.
  EXPECT_EQ(decode({{"\033[<0;6", false}, {"5;1", false}, {"M", false}}), Events{"M64,0,1"});
  // The classic form has no closing letter; it is complete once three bytes follow the M.
  EXPECT_EQ(decode({{"\033[M", false}, {" F", false}, {"!", false}}), Events{"M37,0,1"});
}

// Without mouse reporting asked for (a terminal description without a mouse), a report the
// terminal sends anyway is consumed whole and the keys after it still count.
TEST(InputDecoder, UnaskedMouseReportsAreConsumedAndIgnored) {
  struct Case {
    std::string bytes;
    Events expected;
  };
  // The classic reports matter most here: unless their three bytes are swallowed with the opening,
  // F and ! would be typed as keys.
  const Case cases[] = {
      {"\033[<0;10;5M\033OB", {"D10", key(Down)}},
      {"\033[<0;10;5m ", {"D10", key(' ')}},
      {"\033[<64;5;5Mj", {"D10", key('j')}},
      {"\033[<32;3;14Mg", {"D11", key('g')}},
      {"\033[M F!G", {"D6", key('G')}},
      {"\033[M`!!\033[A", {"D6", key(Up)}},
  };
  for (const Case& c : cases) {
    InputDecoder decoder;
    decoder.set_key_strings(xterm_keys, sizeof xterm_keys / sizeof xterm_keys[0]);
    decoder.set_mouse(false);
    EXPECT_EQ(decode(decoder, {{c.bytes, false}}), c.expected) << c.bytes.substr(1);
    // An ignored press must not leave a button held, since its release would be ignored as well.
    EXPECT_EQ(decoder.buttons(), 0);
  }
}

TEST(InputDecoder, RoomIsLimitedAndReportedNotOverrun) {
  InputDecoder decoder;
  std::string many(InputDecoder::CAPACITY + 10, 'x');
  // The ten bytes that don't fit are not taken; the return value tells the caller where to resume.
  EXPECT_EQ(decoder.feed(many.data(), static_cast<int>(many.size())), InputDecoder::CAPACITY);
  EXPECT_EQ(decoder.room(), 0);
  InputEvent event;
  // One x is one byte, so taking its event frees exactly one place.
  ASSERT_TRUE(decoder.next(false, &event));
  EXPECT_EQ(decoder.room(), 1);
  decoder.reset();
  EXPECT_EQ(decoder.buffered(), 0);
  // After the reset even an expired delay has nothing to settle.
  EXPECT_FALSE(decoder.next(true, &event));
}

}  // namespace
}  // namespace vantrel
