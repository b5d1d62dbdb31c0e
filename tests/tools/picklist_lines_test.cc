// picklist's lines: splitting, decoding into code page 437 with tabs, writing an edited
// table back with unchanged cells byte for byte; its column widths and options.
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "tools/picklist/line_text.h"
#include "tools/picklist/pick_list.h"

namespace picklist {
namespace {

// Sets a UTF-8 character type for tests that decode or encode text, and skips them where the
// locale is not installed. The locale belongs to the whole process, so TearDown puts "C" back for
// the tests that follow.
class Utf8Locale : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale";
  }
  void TearDown() override { std::setlocale(LC_CTYPE, "C"); }
};

// A separator ends a line instead of opening another: "a\nb\n" gives two lines, "\n" gives one
// empty line and empty text gives none.
TEST(PicklistSplit, LineEnds) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},     {"a\nb\n", {"a", "b"}}, {"a\r\nb", {"a\r", "b"}}, {"a\n\nb\n", {"a", "", "b"}},
      {"\n", {""}}, {"a\r", {"a\r"}},  // the CR stays with the line: decode_line decides
  };
  for (const Case& c : cases) EXPECT_EQ(split_lines(c.text), c.lines) << c.text;
  // The explicit length of 6 is needed because the constructor would otherwise stop at the first
  // zero byte. With zero as the separator, the LF is plain content and two zeros in a row give an
  // empty line.
  const std::string zeros("a\nb\0\0c", 6);
  EXPECT_EQ(split_lines(zeros, '\0'), (std::vector<std::string>{"a\nb", "", "c"}));
}

TEST(PicklistSplit, DosEndingKeptApart) {
  struct Case {
    const char* bytes;
    bool dos;
    const char* kept;
    const char* ending;
  } cases[] = {
      {"ab\r", true, "ab", "\r"},
      {"a\rb", true, "a\rb", ""},
      {"ab\r", false, "ab\r", ""},
      {"\r", true, "", "\r"},
  };
  for (const Case& c : cases) {
    // Only with the dos argument set does a CR at the very end move from bytes to ending; a CR
    // inside the line stays in bytes.
    SourceLine line = decode_line(c.bytes, c.dos);
    EXPECT_EQ(line.bytes, c.kept) << c.bytes;
    EXPECT_EQ(line.ending, c.ending) << c.bytes;
    // The last start counts the kept bytes alone, without the ending: for "ab\r" with dos set it
    // is 2.
    EXPECT_EQ(line.starts.back(), line.bytes.size());
  }
}

TEST_F(Utf8Locale, DecodeShowsCodePageAndKeepsBytes) {
  struct Case {
    std::string bytes;
    std::string shown;
  } cases[] = {
      {"abc", "abc"},
      {"caf\xC3\xA9", "caf\x82"},  // e acute is code 82h
      {"\xE2\x98\x83!", "?!"},     // a snowman has no code
      {"a\xFFz", "a?z"},           // not UTF-8
      {"a\tb", "a       b"},       // tab to the next multiple of 8
      {"1234567\tx", "1234567 x"},
      {std::string("a\0b", 3), "a?b"},  // zero byte
      {"\x1b[1m", "?[1m"},              // control characters never reach the screen
  };
  for (const Case& c : cases) {
    SourceLine line = decode_line(c.bytes);
    EXPECT_EQ(line.shown, c.shown) << c.bytes;
    EXPECT_EQ(line.bytes, c.bytes);
    // There is one start for each shown character and one more for the end. "a\tb" is shown as 9
    // characters, so it has 10 starts, the last being its byte count, 3.
    ASSERT_EQ(line.starts.size(), line.shown.size() + 1);
    EXPECT_EQ(line.starts.back(), c.bytes.size());
  }
  // The way back from code page 437: one code may become several bytes, as FBh, the square root
  // sign, becomes three.
  EXPECT_EQ(encode_text("caf\x82 \xFB"), "caf\xC3\xA9 \xE2\x88\x9A");
}

TEST_F(Utf8Locale, MergeKeepsUnchangedCells) {
  // Cells of 4 and 5 characters with a separator after each, then the rest of the line.
  const std::vector<CellRange> cells = {{0, 4}, {5, 10}, {11, 30}};
  struct Case {
    const char* name;
    std::string bytes;
    int edit_at;  // -1: nothing changed
    std::string typed;
    std::string expected;
  } cases[] = {
      {"untouched, padding dropped", "ab\xE2\x98\x83  x", -1, "", "ab\xE2\x98\x83  x"},
      {"other cell keeps its bytes", "ab\xE2\x98\x83  x", 5, "Y", "ab\xE2\x98\x83  Y"},
      {"changed cell encoded anew", "caf\xC3\xA9 x", 0, "C", "Caf\xC3\xA9 x"},
      {"typing past the end", "ab", 11, "end", "ab         end"},
      {"blanks past the end dropped", "ab   ", 5, "   ", "ab   "},
      {"tab kept outside the edit", "a\tb", 11, "Z", "a\tb  Z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SourceLine line = decode_line(c.bytes);
    std::string edited = line.shown;
    // Pads the line to 31 columns as a full table row, so the merge must tell this padding from
    // blanks the line had itself.
    edited.resize(31, ' ');
    // The typed text replaces as many characters as it has, so later columns stay in place. In the
    // snowman case column 5 turns from x to Y, while the first cell keeps its three original bytes
    // although it is shown as "?".
    if (c.edit_at >= 0) edited.replace(std::size_t(c.edit_at), c.typed.size(), c.typed);
    EXPECT_EQ(merge_edits(line, edited, cells), c.expected);
  }
}

// A width of 255 means the rest of the line and is accepted only in last place, where it is not
// added up as 255 columns. Empty items, zero, signs and letters make the whole list invalid.
TEST(PicklistWidths, Lists) {
  struct Case {
    const char* text;
    bool valid;
    std::vector<int> widths;
  } cases[] = {
      {"10,5,255", true, {10, 5, 255}},
      {"8", true, {8}},
      {"255", true, {255}},
      {"255,4", false, {}},  // to the end only last
      {"0,4", false, {}},
      {"4,,5", false, {}},
      {"4,", false, {}},
      {"x", false, {}},
      {"-3", false, {}},
      {"200,55", true, {200, 55}},
      {"200,56", false, {}},   // wider than a line can be
      {"254,255", false, {}},  // no room left for the last column
  };
  for (const Case& c : cases) {
    std::vector<int> widths;
    EXPECT_EQ(parse_widths(c.text, widths), c.valid) << c.text;
    // The widths are compared for accepted lists only; what a refused list leaves in the vector is
    // not fixed here.
    if (c.valid) {
      EXPECT_EQ(widths, c.widths) << c.text;
    }
  }
}

// Option letters may be joined, and the value of -t may be attached or be the next argument: "-mt"
// "T" sets marks and the title T. After "--" even "-m" is a file name, and a lone "-" is accepted
// with the file left empty.
TEST(PicklistOptions, CommandLines) {
  struct Case {
    std::vector<std::string> args;
    bool valid;
    bool marks;
    std::string title, file;
  } cases[] = {
      {{"-m", "f"}, true, true, "", "f"},
      {{"-t", "My list", "f"}, true, false, "My list", "f"},
      {{"-tTitle"}, true, false, "Title", ""},
      {{"-mt", "T", "--", "-m"}, true, true, "T", "-m"},
      {{"-"}, true, false, "", ""},
      {{"-t"}, false, false, "", ""},
      {{"-x"}, false, false, "", ""},
      {{"a", "b"}, false, false, "", ""},
      {{"-m", "-c", "5"}, false, true, "", ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> storage = {"picklist"};
    storage.insert(storage.end(), c.args.begin(), c.args.end());
    // The pointers lead into storage, so all strings must be in place before the first is taken; a
    // later insertion could move them.
    std::vector<char*> argv;
    for (std::string& s : storage) argv.push_back(s.data());
    Options options;
    // An empty result means success; otherwise it is the text of the problem.
    const std::string problem = parse_options(static_cast<int>(argv.size()), argv.data(), options);
    EXPECT_EQ(problem.empty(), c.valid) << storage[1] << ": " << problem;
    // Options are not checked after a refusal, so the expected marks, title and file of invalid
    // cases have no effect.
    if (!c.valid) continue;
    EXPECT_EQ(options.marks, c.marks);
    EXPECT_EQ(options.title, c.title);
    EXPECT_EQ(options.file, c.file);
  }
}

}  // namespace
}  // namespace picklist
