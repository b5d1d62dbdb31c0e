// textpager's text: files, bytes and pipes split into lines as the view reaches them, the
// cells a line is laid out in, searching, the encoding option; the title line and its words.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/cell_renderer.h"
#include "platform/code_page.h"
#include "tools/textpager/line_layout.h"
#include "tools/textpager/pager_view.h"
#include "tools/textpager/text_pager.h"
#include "tools/textpager/text_source.h"

namespace textpager {
namespace {

class TextSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vantrel-pager-XXXXXX";
    directory_ = mkdtemp(pattern);
  }
  void TearDown() override { EXPECT_EQ(system(("rm -rf " + directory_).c_str()), 0); }
  std::string write(const std::string& text) {
    std::string path = directory_ + "/f" + std::to_string(++files_) + ".txt";
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // Every line of the source, indexed as far as they go.
  static std::vector<std::string> lines_of(TextSource& source) {
    std::vector<std::string> lines;
    for (std::int64_t i = 0; source.has_line(i); ++i) lines.emplace_back(source.line(i));
    return lines;
  }
  // The same text through a pipe, read as its lines are reached.
  std::vector<std::string> lines_through_pipe(const std::string& text) {
    int ends[2];
    EXPECT_EQ(pipe(ends), 0);
    std::thread writer([&] {
      std::size_t at = 0;
      while (at < text.size()) {  // in small pieces, so that lines arrive cut
        ssize_t n = ::write(ends[1], text.data() + at, std::min<std::size_t>(7, text.size() - at));
        if (n <= 0) break;
        at += std::size_t(n);
      }
      close(ends[1]);
    });
    TextSource source;
    std::vector<std::string> lines;
    if (source.open_stream(ends[0])) lines = lines_of(source);
    writer.join();
    close(ends[0]);
    return lines;
  }

  std::string directory_;
  int files_ = 0;
};

// Padding that brings a file of CR LF lines to an exact size.
std::string lines_of_size(long size, std::size_t line_length = 98) {
  std::string text;
  while (long(text.size()) + long(line_length) + 2 <= size)
    text += std::string(line_length, 'x') + "\r\n";
  text += std::string(std::size_t(size - long(text.size())), 'y');
  return text;
}

// Files, bytes and pipes read alike: CR LF, LF and a lone CR end lines, the last line needs
// no line end, and lines of any length, in any number, are kept whole.
TEST_F(TextSourceTest, FilesBytesAndPipesReadAlike) {
  std::string many;
  for (int i = 0; i < 5000; ++i) many += std::to_string(i) + "\r\n";
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"one\r\ntwo\r\nlast", {"one", "two", "last"}},
      {"one\r\n\r\nthree\r\n", {"one", "", "three"}},
      {"a\r\n", {"a"}},
      {"\n", {""}},
      {"one\ntwo\n\nlast\n", {"one", "two", "", "last"}},
      {"mixed\r\nends\nhere\rand", {"mixed", "ends", "here", "and"}},
      {std::string("a\0b\r\n", 5), {std::string("a\0b", 3)}},
      {std::string(255, 'a'), {std::string(255, 'a')}},
      {"short\n" + std::string(300, 'b') + "\n", {"short", std::string(300, 'b')}},
      {lines_of_size(70000) + "\n" + std::string(300, 'z') + "\n", {}},
      {many, {}},
  };
  for (Case& c : cases) {
    if (c.lines.empty()) {  // every line as split here
      std::string line;
      for (char ch : c.text) {
        if (ch == '\n') {
          if (!line.empty() && line.back() == '\r') line.pop_back();
          c.lines.push_back(line);
          line.clear();
        } else {
          line += ch;
        }
      }
      if (!line.empty()) c.lines.push_back(line);
    }
    TextSource from_file, from_bytes;
    ASSERT_TRUE(from_file.open_file(write(c.text).c_str()));
    ASSERT_TRUE(from_bytes.open_bytes(c.text));
    EXPECT_EQ(lines_of(from_file), c.lines) << c.text.substr(0, 40);
    EXPECT_EQ(lines_of(from_bytes), c.lines) << c.text.substr(0, 40);
    EXPECT_EQ(lines_through_pipe(c.text), c.lines) << c.text.substr(0, 40);
    EXPECT_TRUE(from_file.complete());
    EXPECT_EQ(from_file.count(), std::int64_t(c.lines.size()));
  }
  EXPECT_EQ(lines_through_pipe("x\r"), std::vector<std::string>{"x"});
  EXPECT_EQ(lines_through_pipe("x\r\n"), std::vector<std::string>{"x"});
}

// Lines are indexed only as far as they are asked for; lines and offsets are found from
// anywhere, in any order.
TEST_F(TextSourceTest, LinesAreIndexedAsTheyAreReached) {
  std::string text;
  for (int i = 0; i < 200000; ++i) text += "line " + std::to_string(i) + "\n";
  std::string path = write(text);
  TextSource source;
  ASSERT_TRUE(source.open_file(path.c_str()));
  ASSERT_TRUE(source.has_line(22));
  EXPECT_EQ(source.indexed(), 23);
  EXPECT_FALSE(source.complete());
  EXPECT_GT(source.estimated_count(), 100000);
  for (std::int64_t i : {150000, 3, 64, 63, 199999, 128, 0}) {
    ASSERT_TRUE(source.has_line(i));
    EXPECT_EQ(source.line(i), "line " + std::to_string(i));
    std::uint64_t start = source.line_start(i);
    EXPECT_EQ(source.line_at(start), i);
    EXPECT_EQ(source.line_at(start + 3), i);
  }
  EXPECT_FALSE(source.has_line(200000));
  EXPECT_EQ(source.count(), 200000);
  EXPECT_EQ(source.estimated_count(), 200000);
}

TEST_F(TextSourceTest, Unreadable) {
  const std::string cases[] = {write(""), directory_ + "/missing.txt", directory_};
  for (const std::string& path : cases) {
    TextSource source;
    EXPECT_FALSE(source.open_file(path.c_str())) << path;
    EXPECT_FALSE(source.has_line(0));
  }
  TextSource source;
  EXPECT_FALSE(source.open_bytes(""));
  EXPECT_TRUE(lines_through_pipe("").empty());
}

std::string shown(const std::vector<DisplayCell>& cells) {
  std::string text;
  for (const DisplayCell& cell : cells) {
    char encoded[4];
    if (cell.part == CELL_RIGHT_HALF) {
      text += '|';
      continue;
    }
    if (cell.text[0] != 0) {
      text.append(encoded, std::size_t(vantrel::utf8_encode(cell.text[0], encoded)));
    } else if (cell.code < 0x80) {
      text += char(cell.code);
    } else {  // a code page 437 character by its code
      char hex[8];
      std::snprintf(hex, sizeof hex, "<%02X>", cell.code);
      text += hex;
    }
    for (int k = 1; k < 3 && cell.text[k] != 0; ++k)
      text.append(encoded, std::size_t(vantrel::utf8_encode(cell.text[k], encoded)));
    if (cell.flags & vantrel::CELL_BOLD) text += "*";
    if (cell.flags & vantrel::CELL_UNDERLINE) text += "_";
  }
  return text;
}

// Lines as cells: code page 437 byte by byte, UTF-8 with double-width characters in two
// cells and marks joined to their character; tabs to the next multiple of 8 columns;
// overstrikes bold or underlined.
TEST(LineLayout, CellsOfALine) {
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);  // character widths
  struct Case {
    Encoding encoding;
    std::string line;
    std::string cells;  // characters, | the right half of a wide one, * bold, _ underline
  } cases[] = {
      {Encoding::CP437, "Caf\xc3\xa9", "Caf<C3><A9>"},
      {Encoding::UTF8, "Caf\xc3\xa9", "Caf\xc3\xa9"},
      {Encoding::UTF8, "\xe6\x97\xa5\xe6\x9c\xac", "\xe6\x97\xa5|\xe6\x9c\xac|"},
      {Encoding::UTF8, "e\xcc\x81!", "e\xcc\x81!"},
      {Encoding::UTF8, "\xe6\x97\xa5\xcc\x81x", "\xe6\x97\xa5\xcc\x81|x"},
      {Encoding::UTF8,
       "a\xff"
       "b",
       "a<FF>b"},
      {Encoding::CP437, "a\tb", "a       b"},
      {Encoding::UTF8, "12345678\tx", "12345678        x"},
      {Encoding::UTF8, "\xe6\x97\xa5\tx", "\xe6\x97\xa5|      x"},
      {Encoding::CP437, "B\bBo\bold", "B*o*ld"},
      {Encoding::CP437, "_\bu_\bn", "u_n_"},
      {Encoding::CP437, "x\b_", "x_"},
      {Encoding::CP437, "_\bB\bB", "B*_"},
      {Encoding::UTF8, "\xe2\x80\x90\b\xe2\x80\x90", "\xe2\x80\x90*"},
      {Encoding::UTF8, "_\b\xe6\x97\xa5", "\xe6\x97\xa5_|"},
      {Encoding::UTF8, "a\xe6\x97\xa5\b\xcc\x81", "a\xcc\x81\xe6\x97\xa5|"},
      {Encoding::CP437, "\bx",
       "\b"
       "x"},
      {Encoding::CP437, "x\b", "x\b"},
      {Encoding::CP437, std::string("a\0b", 3), "a b"},
  };
  for (const Case& c : cases) {
    std::vector<DisplayCell> cells;
    lay_out_line(c.line, c.encoding, cells);
    EXPECT_EQ(shown(cells), c.cells) << c.line;
  }
}

TEST(LineLayout, TheEncodingFollowsTheContentAndTheLocale) {
  EXPECT_EQ(choose_encoding("Caf\xc3\xa9", true), Encoding::UTF8);
  EXPECT_EQ(choose_encoding("Caf\xc3\xa9", false), Encoding::CP437);
  EXPECT_EQ(choose_encoding("Caf\x82", true), Encoding::CP437);
  EXPECT_EQ(choose_encoding("\xc0\xaf", true), Encoding::CP437);      // overlong
  EXPECT_EQ(choose_encoding("\xed\xa0\x80", true), Encoding::CP437);  // a surrogate
  EXPECT_EQ(choose_encoding("cut \xc3", true), Encoding::CP437);
  // In a large file only the start is looked at, and a character cut there still counts.
  std::string large = std::string((1 << 20) - 1, 'a') + "\xc3\xa9" + "\xff";
  EXPECT_EQ(choose_encoding(large, true), Encoding::UTF8);
}

// A search finds the pattern as the line is shown: an overstruck word matches, and each
// match covers the bytes that show it.
TEST(PagerSearch, MatchesAsShown) {
  struct Case {
    std::string line, pattern;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> matches;
  } cases[] = {
      {"one two one", "one", {{0, 3}, {8, 11}}},
      {"N\bNA\bAM\bME\bE", "NAME", {{0, 12}}},
      {"_\bf_\bo_\bo bar", "foo", {{0, 9}}},
      {"f\b_o\b_", "fo", {{0, 6}}},
      {"Caf\xc3\xa9 caf\xc3\xa9", "f\xc3\xa9", {{2, 5}, {8, 11}}},
      {"nothing", "x", {}},
      {"aaa", "aa", {{0, 2}}},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> found;
    for (const Match& m : find_matches(c.line, c.pattern)) found.emplace_back(m.first, m.end);
    EXPECT_EQ(found, c.matches) << c.line;
  }
  EXPECT_EQ(pattern_bytes("caf\x82", Encoding::UTF8), "caf\xc3\xa9");
  EXPECT_EQ(pattern_bytes("caf\x82", Encoding::CP437), "caf\x82");
}

TEST(PagerOptions, EncodingNames) {
  EncodingChoice choice = EncodingChoice::BY_CONTENT;
  EXPECT_TRUE(parse_encoding("cp437", &choice));
  EXPECT_EQ(choice, EncodingChoice::CP437);
  EXPECT_TRUE(parse_encoding("UTF-8", &choice));
  EXPECT_EQ(choice, EncodingChoice::UTF8);
  EXPECT_TRUE(parse_encoding("utf8", &choice));
  EXPECT_FALSE(parse_encoding("latin1", &choice));
  EXPECT_EQ(choice, EncodingChoice::UTF8);
}

TEST(PagerTitle, WordsStayInTheirColumns) {
  // The title is drawn from screen column 2, starting with its fifth character.
  auto column_of = [](const std::string& title, const char* word) {
    return int(title.find(word)) - 4 + 2;
  };
  for (std::string name : {std::string("a.txt"), std::string(70, 'n')}) {
    std::string title = compose_title(name.c_str(), true, true);
    EXPECT_EQ(column_of(title, "PREV"), PREV_FIRST);
    EXPECT_EQ(column_of(title, "NEXT"), NEXT_FIRST);
    EXPECT_EQ(column_of(title, "EXIT"), EXIT_FIRST);
    EXPECT_EQ(title.substr(title.size() - 4), "*2**");
  }
  EXPECT_EQ(compose_title("x", false, false).find("PREV"), std::string::npos);
  EXPECT_EQ(compose_title("x", false, false).find("NEXT"), std::string::npos);
}

TEST(PagerTitle, SeparatorAndWidth) {
  // A name with the usual separator gets another one; the parts stay apart.
  std::string title = compose_title("x*y.txt", false, true);
  ASSERT_NE(title[0], '*');
  EXPECT_EQ(title.substr(0, 4), std::string(4, title[0]));
  EXPECT_NE(title.find(" File: x*y.txt"), std::string::npos);
  EXPECT_EQ(title.substr(title.size() - 4), std::string(1, title[0]) + "2" + title[0] + title[0]);
  // On other widths the words keep their distance from the right-hand edge.
  for (int columns : {40, 80, 132}) {
    std::string t = compose_title("a.txt", true, true, columns);
    EXPECT_EQ(int(t.find("EXIT")) - 4 + 2, EXIT_FIRST + title_shift(columns)) << columns;
    EXPECT_EQ(int(t.size()) - 8, columns - 4) << columns;  // the drawn part ends as on 80
  }
  EXPECT_EQ(title_shift(80), 0);
}

}  // namespace
}  // namespace textpager
