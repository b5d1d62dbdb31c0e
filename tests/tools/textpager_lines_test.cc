// textpager's line table: the whole-file read split in place and the line-by-line read of
// large files, their limits and failures; the title line and its word columns.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <string>

#include "platform/memory.h"
#include "tools/textpager/line_table.h"
#include "tools/textpager/text_pager.h"

namespace textpager {
namespace {

class LineTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vantrel-pager-XXXXXX";
    directory_ = mkdtemp(pattern);
    live_ = vantrel::mem_live_blocks();
    ASSERT_TRUE(line_table_create(table_));
  }
  void TearDown() override {
    line_table_destroy(table_);
    vantrel::mem_fail_at(0);
    EXPECT_EQ(vantrel::mem_live_blocks(), live_);
    EXPECT_EQ(system(("rm -rf " + directory_).c_str()), 0);
  }
  std::string write(const std::string& text) {
    std::string path = directory_ + "/f" + std::to_string(++files_) + ".txt";
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  std::string line(int i) const { return table_.slots[i]; }

  LineTable table_{};
  std::string directory_;
  long live_ = 0;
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

TEST_F(LineTableTest, WholeFileAndLineByLineReadAlike) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"one\r\ntwo\r\nlast", {"one", "two", "last"}},
      {"one\r\n\r\nthree\r\n", {"one", "", "three"}},
      {"a\r\n", {"a"}},
      // Unix files read like DOS files.
      {"one\ntwo\n\nlast\n", {"one", "two", "", "last"}},
      {"mixed\r\nends\nhere", {"mixed", "ends", "here"}},
  };
  for (const Case& c : cases) {
    std::string path = write(c.text);
    for (bool whole : {true, false}) {
      ASSERT_EQ(
          whole ? read_text_file(table_, path.c_str()) : read_text_lines(table_, path.c_str()), 0);
      ASSERT_EQ(table_.count, c.lines.size()) << c.text;
      for (std::size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(line(int(i)), c.lines[i]);
      EXPECT_EQ(table_.owns_lines, !whole);
    }
  }
}

// Standard input's bytes read as the file with those bytes would be, by either reader, and
// zero bytes show as blanks without cutting anything.
TEST_F(LineTableTest, StandardInputBytesAndZeroBytesReadAsFilesDo) {
  const std::string texts[] = {
      "one\r\ntwo\r\nlast",
      std::string("a\0b\r\n\0\r\nend\0", 12),
      lines_of_size(WHOLE_FILE_LIMIT + 500, 120) + std::string("\0z\r\n", 4) +
          std::string(400, 'w'),
  };
  for (const std::string& text : texts) {
    std::string path = write(text);
    ASSERT_EQ(read_text_file(table_, path.c_str()), 0);
    std::vector<std::string> from_file;
    for (int i = 0; i < table_.count; ++i) from_file.push_back(line(i));
    ASSERT_EQ(read_text_bytes(table_, text.data(), text.size()), 0);
    std::vector<std::string> from_bytes;
    for (int i = 0; i < table_.count; ++i) from_bytes.push_back(line(i));
    EXPECT_EQ(from_bytes, from_file);
    for (const std::string& l : from_file) EXPECT_EQ(l.find('\0'), std::string::npos);
  }
  std::string path = write(texts[1]);
  for (bool whole : {true, false}) {
    ASSERT_EQ(whole ? read_text_file(table_, path.c_str()) : read_text_lines(table_, path.c_str()),
              0);
    ASSERT_EQ(table_.count, 3);
    EXPECT_EQ(line(0), "a b");
    EXPECT_EQ(line(1), " ");
    EXPECT_EQ(line(2), "end ");
  }
  EXPECT_EQ(read_text_bytes(table_, "", 0), 1);
}

TEST_F(LineTableTest, SizeDecidesTheReader) {
  std::string exact = write(lines_of_size(WHOLE_FILE_LIMIT));
  ASSERT_EQ(read_text_file(table_, exact.c_str()), 0);
  EXPECT_FALSE(table_.owns_lines);
  std::string over = write(lines_of_size(WHOLE_FILE_LIMIT + 1));
  ASSERT_EQ(read_text_file(table_, over.c_str()), 0);
  EXPECT_TRUE(table_.owns_lines);
  EXPECT_EQ(line(table_.count - 1), std::string(1 + (WHOLE_FILE_LIMIT + 1) % 100 - 1, 'y'));
}

TEST_F(LineTableTest, Limits) {
  std::string many;
  for (int i = 0; i < 5000; ++i) many += std::to_string(i) + "\r\n";
  std::string path = write(many);
  ASSERT_EQ(read_text_file(table_, path.c_str()), 0);
  EXPECT_EQ(table_.count, MAX_LINES);
  EXPECT_EQ(line(MAX_LINES - 1), std::to_string(MAX_LINES - 1));

  // A 300-character line in a large file comes in pieces of 159 characters.
  std::string big = lines_of_size(WHOLE_FILE_LIMIT + 10) + "\n" + std::string(300, 'z') + "\n";
  path = write(big);
  ASSERT_EQ(read_text_file(table_, path.c_str()), 0);
  EXPECT_EQ(line(table_.count - 2), std::string(159, 'z'));
  EXPECT_EQ(line(table_.count - 1), std::string(141, 'z'));
}

TEST_F(LineTableTest, Unreadable) {
  const std::string cases[] = {write(""), write(std::string(255, 'a')),
                               write("short\n" + std::string(255, 'b') + "\n"),
                               directory_ + "/missing.txt"};
  for (const std::string& path : cases) {
    EXPECT_EQ(read_text_file(table_, path.c_str()), 1) << path;
    EXPECT_EQ(table_.count, 0);
  }
  std::string ok = write(std::string(254, 'a'));
  EXPECT_EQ(read_text_file(table_, ok.c_str()), 0);
}

TEST_F(LineTableTest, MemoryFailures) {
  std::string small = write("a\r\nb\r\n");
  vantrel::mem_fail_at(1);
  EXPECT_EQ(read_text_file(table_, small.c_str()), 1);
  std::string large = write(lines_of_size(WHOLE_FILE_LIMIT + 100));
  for (long n : {1L, 50L, 600L}) {
    vantrel::mem_fail_at(n);
    EXPECT_EQ(read_text_file(table_, large.c_str()), 1);
    EXPECT_EQ(table_.count, 0);
  }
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
