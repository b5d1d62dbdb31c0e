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
    {"\033OA", 0x48E0},    {"\033OB", 0x50E0},    {"\033OC", 0x4DE0},    {"\033OD", 0x4BE0},
    {"\033OH", 0x47E0},    {"\033OF", 0x4FE0},    {"\033[5~", 0x49E0},   {"\033[6~", 0x51E0},
    {"\033[2~", 0x52E0},   {"\033[3~", 0x53E0},   {"\033OM", 0xE00D},    {"\033[Z", 0x0F00},
    {"\033OP", 0x3B00},    {"\033OQ", 0x3C00},    {"\033OR", 0x3D00},    {"\033OS", 0x3E00},
    {"\033[15~", 0x3F00},  {"\033[24~", 0x8600},  {"\033[1;2P", 0x5400}, {"\033[1;5D", 0x73E0},
    {"\033[1;5C", 0x74E0}, {"\033[1;3D", 0x9B00}, {"\033[1;3C", 0x9D00},
};
const KeyString tmux_keys[] = {
    {"\033OA", 0x48E0},  {"\033OB", 0x50E0},   {"\033OC", 0x4DE0},   {"\033OD", 0x4BE0},
    {"\033[1~", 0x47E0}, {"\033[4~", 0x4FE0},  {"\033[5~", 0x49E0},  {"\033[6~", 0x51E0},
    {"\033[2~", 0x52E0}, {"\033[3~", 0x53E0},  {"\033OM", 0xE00D},   {"\033[Z", 0x0F00},
    {"\033OP", 0x3B00},  {"\033[15~", 0x3F00}, {"\033[24~", 0x8600}, {"\033[1;5D", 0x73E0},
};
// A description whose strings are not the usual forms: the table decides.
const KeyString console_keys[] = {{"\033[[A", 0x3B00}, {"\033[[E", 0x3F00}};

struct Step {
  std::string bytes;
  bool timed_out;  // the escape delay runs out after these bytes
};

std::string describe(const InputEvent& e) {
  char text[40];
  switch (e.kind) {
    case InputEventKind::KEY:
      std::snprintf(text, sizeof text, "K%04X", e.key_word);
      break;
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
    fed += decoder.feed(step.bytes.data(), static_cast<int>(step.bytes.size()));
    InputEvent event;
    while (decoder.next(step.timed_out, &event)) {
      EXPECT_GT(event.length, 0);
      used += event.length;
      events.push_back(describe(event));
    }
  }
  EXPECT_EQ(used + decoder.buffered(), fed);
  return events;
}

std::vector<std::string> decode(const std::vector<Step>& steps, bool utf8 = true) {
  InputDecoder decoder;
  decoder.set_key_strings(xterm_keys, sizeof xterm_keys / sizeof xterm_keys[0]);
  decoder.set_utf8(utf8);
  return decode(decoder, steps);
}

using Events = std::vector<std::string>;

TEST(InputDecoder, EscapeDelayFromTheEnvironment) {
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
  const Case keys[] = {
      {"\033OD", 0x4BE0},
      {"\033OC", 0x4DE0},
      {"\033OA", 0x48E0},
      {"\033OB", 0x50E0},
      {"\033[D", 0x4BE0},
      {"\033[C", 0x4DE0},
      {"\033[A", 0x48E0},
      {"\033[B", 0x50E0},
      {"\033OH", 0x47E0},
      {"\033OF", 0x4FE0},
      {"\033[H", 0x47E0},
      {"\033[F", 0x4FE0},
      {"\033[1~", 0x47E0},
      {"\033[4~", 0x4FE0},
      {"\033[7~", 0x47E0},
      {"\033[8~", 0x4FE0},
      {"\033[5~", 0x49E0},
      {"\033[6~", 0x51E0},
      {"\033[2~", 0x52E0},
      {"\033[3~", 0x53E0},
      {"\033OM", 0xE00D},
      {"\r", 0x1C0D},
      {"\033", 0x011B},
      {"\x7f", 0x0E08},
      {"\b", 0x0E08},
      {"\t", 0x0F09},
      {"\033[Z", 0x0F00},
      {"\x01", 0x1E01},
      {"\x1a", 0x2C1A},
      {"\x00", 0x0300},
      // Ctrl and Alt with the edit keys
      {"\033[1;5D", 0x73E0},
      {"\033[1;5C", 0x74E0},
      {"\033[1;5A", 0x8DE0},
      {"\033[1;5B", 0x91E0},
      {"\033[1;5H", 0x77E0},
      {"\033[1;5F", 0x75E0},
      {"\033[5;5~", 0x84E0},
      {"\033[6;5~", 0x76E0},
      {"\033[2;5~", 0x92E0},
      {"\033[3;5~", 0x93E0},
      {"\033[1;3D", 0x9B00},
      {"\033[1;3C", 0x9D00},
      {"\033[1;3A", 0x9800},
      {"\033[1;3B", 0xA000},
      {"\033[1;3H", 0x9700},
      {"\033[1;3F", 0x9F00},
      {"\033[5;3~", 0x9900},
      {"\033[6;3~", 0xA100},
      {"\033[2;3~", 0xA200},
      {"\033[3;3~", 0xA300},
      {"\033[1;7A", 0x9800},
      {"\033[1;9A", 0x9800},
      // Shift gives the unshifted word
      {"\033[1;2A", 0x48E0},
      {"\033[1;2B", 0x50E0},
      {"\033[1;2D", 0x4BE0},
      {"\033[1;2C", 0x4DE0},
      {"\033[1;2H", 0x47E0},
      {"\033[1;2F", 0x4FE0},
      {"\033[5;2~", 0x49E0},
      {"\033[6;2~", 0x51E0},
      {"\033[2;2~", 0x52E0},
      {"\033[3;2~", 0x53E0},
      {"\033[1;6A", 0x8DE0},
      // Function keys: plain, Shift, Ctrl, Alt
      {"\033OP", 0x3B00},
      {"\033OQ", 0x3C00},
      {"\033OR", 0x3D00},
      {"\033OS", 0x3E00},
      {"\033[11~", 0x3B00},
      {"\033[15~", 0x3F00},
      {"\033[17~", 0x4000},
      {"\033[21~", 0x4400},
      {"\033[23~", 0x8500},
      {"\033[24~", 0x8600},
      {"\033[1;2P", 0x5400},
      {"\033[1;2S", 0x5700},
      {"\033[15;2~", 0x5800},
      {"\033[21;2~", 0x5D00},
      {"\033[23;2~", 0x8700},
      {"\033[24;2~", 0x8800},
      {"\033[1;5P", 0x5E00},
      {"\033[21;5~", 0x6700},
      {"\033[23;5~", 0x8900},
      {"\033[24;5~", 0x8A00},
      {"\033[1;3P", 0x6800},
      {"\033[21;3~", 0x7100},
      {"\033[23;3~", 0x8B00},
      {"\033[24;3~", 0x8C00},
      {"\033O2P", 0x5400},
      // Alt with letters, digits and the other keys that have an Alt word
      {"\033a", 0x1E00},
      {"\033Z", 0x2C00},
      {"\033q", 0x1000},
      {"\0331", 0x7800},
      {"\0339", 0x8000},
      {"\0330", 0x8100},
      {"\033-", 0x8200},
      {"\033=", 0x8300},
      {"\033\x7f", 0x0E00},
      {"\033\b", 0x0E00},
      {"\033\r", 0x1C00},
      {"\033\t", 0xA500},
      {"\033[", 0x1A00},
      {"\033]", 0x1B00},
      {"\033;", 0x2700},
      {"\033/", 0x3500},
      {"\033O", 0x1800},
      {"\033_", 0x8200},
      {"\033!", 0x7800},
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
      std::string bytes = c.bytes[0] == 0 ? std::string(1, '\0') : std::string(c.bytes);
      char expected[8];
      std::snprintf(expected, sizeof expected, "K%04X", c.word);
      EXPECT_EQ(decode(decoder, {{bytes, true}}), Events{expected})
          << d.name << ": " << (bytes.size() > 1 ? bytes.substr(1) : bytes);
    }
  }
}

TEST(InputDecoder, TheDescriptionsOwnStringsComeFirst) {
  InputDecoder decoder;
  decoder.set_key_strings(console_keys, 2);
  EXPECT_EQ(decode(decoder, {{"\033[[A\033[[E", false}}), (Events{"K3B00", "K3F00"}));
  // a prefix of one of its strings waits for the rest
  EXPECT_EQ(decode(decoder, {{"\033[[", false}, {"A", false}}), Events{"K3B00"});
}

TEST(InputDecoder, SplitSequencesAndTheEscapeDelay) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    Events expected;
  };
  const Case cases[] = {
      {"lone Esc waits", {{"\033", false}}, {}},
      {"lone Esc after the delay", {{"\033", false}, {"", true}}, {"K011B"}},
      {"Esc then letter within the delay", {{"\033", false}, {"x", false}}, {"K2D00"}},
      {"sequence split within the delay", {{"\033", false}, {"OB", false}}, {"K50E0"}},
      {"sequence split after its CSI", {{"\033[", false}, {"1;5", false}, {"A", false}}, {"K8DE0"}},
      {"sequence split past the delay",
       {{"\033", true}, {"OB", false}},
       {"K011B", "K004F", "K0042"}},
      {"Esc Esc", {{"\033\033", true}}, {"K011B", "K011B"}},
      {"CSI cut off by the delay", {{"\033[1;", true}}, {"D4"}},
      {"SS3 cut off by the delay", {{"\033O5", true}}, {"D3"}},
      {"classic report cut off", {{"\033[M ", true}}, {"D4"}},
      {"Alt with a control key", {{"\033\x01", false}}, {"D2"}},
      {"Alt with a shifted symbol that has no word", {{"\033 ", false}}, {"D2"}},
      {"keys after a sequence in one read",
       {{"\033[A\033OBq", false}},
       {"K48E0", "K50E0", "K0071"}},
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
  const Case cases[] = {
      {"two-byte character", {{"\xc3\xa9", false}}, true, {"K0082"}},
      {"split across reads", {{"\xc3", false}, {"\xa9", false}}, true, {"K0082"}},
      {"three bytes split twice",
       {{"\xe2", false}, {"\x94", false}, {"\x80", false}},
       true,
       {"K00C4"}},
      {"cut off by the delay", {{"\xe2\x94", true}}, true, {"D1", "D1"}},
      {"broken by an ASCII byte",
       {{"\xc3"
         "A",
         false}},
       true,
       {"D1", "K0041"}},
      {"stray continuation byte", {{"\xa9", false}}, true, {"D1"}},
      {"not in code page 437: refused, not dropped", {{"\xe2\x82\xac", false}}, true, {"KFF00"}},
      {"CJK among letters",
       {{"a\xe6\x97\xa5\xe6\x9c\xac b", false}},
       true,
       {"K0061", "KFF00", "KFF00", "K0020", "K0062"}},
      {"Alt with a character", {{"\033\xc3\xa9", false}}, true, {"D2", "D1"}},
      {"bytes as they are elsewhere", {{"\xe9", false}}, false, {"K00E9"}},
  };
  for (const Case& c : cases) EXPECT_EQ(decode(c.steps, c.utf8), c.expected) << c.name;
}

// Outside UTF-8 the locale's table gives each high byte its code page 437 code; a byte
// with none (every one in the C locale) is refused, never taken as a code page 437 glyph.
TEST(InputDecoder, HighBytesOfOtherCharacterSets) {
  std::uint8_t latin1[128] = {};
  latin1[0xE9 - 0x80] = 0x82;  // e acute
  std::uint8_t ascii[128] = {};
  const struct {
    const char* name;
    const std::uint8_t (&codes)[128];
    Events expected;
  } cases[] = {
      {"Latin-1", latin1, {"K005A", "K0082", "KFF00"}},
      {"C locale", ascii, {"K005A", "KFF00", "KFF00"}},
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
  const Case cases[] = {
      {"\033[99X", {"D5"}},       {"\033[?1;2c", {"D7"}},       {"\033[1 q", {"D5"}},
      {"\033[200~", {"D6"}},      {"\033[1;99A", {"D7"}},       {"\033[1;2;3A", {"D8"}},
      {"\033[2A", {"D4"}},        {"\033Oz", {"D3"}},           {"\033[1;\x01", {"D4", "K1E01"}},
      {"\033[<0;65M", {"D8"}},    {"\033[<0;0;1M", {"D9"}},     {"\033[<0;65;1;2M", {"D12"}},
      {"\033[<0;65;1X", {"D10"}}, {"\033[<0:1;65;1M", {"D12"}}, {"\033[M\x1f!!", {"D6"}},
  };
  for (const Case& c : cases) EXPECT_EQ(decode({{c.bytes, false}}), c.expected) << c.bytes + 1;
  // A sequence longer than any key is garbage, not a wait without end.
  std::string endless = "\033[" + std::string(80, '1');
  EXPECT_EQ(decode({{endless, false}}), Events{"D82"});
  EXPECT_EQ(decode({{endless.substr(0, 40), false}, {endless.substr(40), false}}), Events{"D82"});
}

TEST(InputDecoder, MouseReports) {
  struct Case {
    const char* name;
    std::string bytes;
    Events expected;
  };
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
      {"report then key", "\033[<0;1;1Mn", {"M0,0,1", "K006E"}},
  };
  for (const Case& c : cases) EXPECT_EQ(decode({{c.bytes, false}}), c.expected) << c.name;
  // Split anywhere, a report waits for its rest.
  EXPECT_EQ(decode({{"\033[<0;6", false}, {"5;1", false}, {"M", false}}), Events{"M64,0,1"});
  EXPECT_EQ(decode({{"\033[M", false}, {" F", false}, {"!", false}}), Events{"M37,0,1"});
}

// Without mouse reporting asked for (a terminal description without a mouse), a report the
// terminal sends anyway is consumed whole and the keys after it still count.
TEST(InputDecoder, UnaskedMouseReportsAreConsumedAndIgnored) {
  struct Case {
    std::string bytes;
    Events expected;
  };
  const Case cases[] = {
      {"\033[<0;10;5M\033OB", {"D10", "K50E0"}}, {"\033[<0;10;5m ", {"D10", "K0020"}},
      {"\033[<64;5;5Mj", {"D10", "K006A"}},      {"\033[<32;3;14Mg", {"D11", "K0067"}},
      {"\033[M F!G", {"D6", "K0047"}},           {"\033[M`!!\033[A", {"D6", "K48E0"}},
  };
  for (const Case& c : cases) {
    InputDecoder decoder;
    decoder.set_key_strings(xterm_keys, sizeof xterm_keys / sizeof xterm_keys[0]);
    decoder.set_mouse(false);
    EXPECT_EQ(decode(decoder, {{c.bytes, false}}), c.expected) << c.bytes.substr(1);
    EXPECT_EQ(decoder.buttons(), 0);
  }
}

TEST(InputDecoder, RoomIsLimitedAndReportedNotOverrun) {
  InputDecoder decoder;
  std::string many(InputDecoder::CAPACITY + 10, 'x');
  EXPECT_EQ(decoder.feed(many.data(), static_cast<int>(many.size())), InputDecoder::CAPACITY);
  EXPECT_EQ(decoder.room(), 0);
  InputEvent event;
  ASSERT_TRUE(decoder.next(false, &event));
  EXPECT_EQ(decoder.room(), 1);
  decoder.reset();
  EXPECT_EQ(decoder.buffered(), 0);
  EXPECT_FALSE(decoder.next(true, &event));
}

}  // namespace
}  // namespace vantrel
