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

}  // namespace
}  // namespace textpager
