/*
 * Checks how a command line with wildcards becomes a null-terminated list of names, and what is
 * left of that list when memory runs out. The tests create small files in a working directory,
 * pass arguments through expand() and compare the copied names with the expected ones. The list is
 * built once and then kept, so a reset has to come before each expansion that should see new
 * arguments. The failure tests make a chosen allocation fail and check that the list still ends in
 * null and that file_arguments_complete() reports the loss.
 */
#include "tools/common/file_arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/memory.h"
#include "support/panel_builder.h"
#include "support/test_directory.h"

namespace vantrel {
namespace {

using testing::WorkInTestDirectory;

void touch(const std::string& name) {
  testing::write_file_bytes(name, {'x'});
}

// Takes the arguments by value because argv points into the strings' own writable buffers. The
// result is a copy, so it stays valid when a later call resets the list.
std::vector<std::string> expand(std::vector<std::string> arguments, int capacity = 512) {
  expand_file_arguments_reset();
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  char** list = expand_file_arguments(argv.data(), capacity);
  std::vector<std::string> names;
  for (int i = 0; list[i] != nullptr; ++i) names.emplace_back(list[i]);
  return names;
}

TEST(FileArguments, WildcardsExpandInNameOrderOthersStayAsTheyAre) {
  WorkInTestDirectory work;
  for (const char* name : {"C.PNL", "B.PNL", ".HIDDEN.PNL"}) touch(name);
  std::filesystem::create_directory("DOCS");
  // A directory whose name fits *.PNL: the first case expects only B.PNL and C.PNL, so directories
  // are not listed, and neither is the dot file.
  std::filesystem::create_directory("D.PNL");
  for (const char* name : {"DOCS/README.TXT", "DOCS/.SECRET.TXT", "DOCS/notes.txt"}) touch(name);
  // Long paths: a directory of two 100-character components holding one panel.
  const std::string deep = std::string(100, 'd') + "/" + std::string(100, 'e') + "/";
  std::filesystem::create_directories(deep);
  touch(deep + "A.PNL");
  const std::string path130 = std::string(126, 'p') + ".PNL";
  using Names = std::vector<std::string>;
  struct Case {
    Names arguments, expected;
  } cases[] = {
      {{"prog", "a.pnl", "-x", "*.PNL"}, {"prog", "a.pnl", "-x", "B.PNL", "C.PNL"}},
      {{"prog", "DOCS\\*.TXT"}, {"prog", "DOCS\\README.TXT", "DOCS\\notes.txt"}},
      {{"prog", "docs/?????.TXT"}, {"prog", "docs/notes.txt"}},
      {{"prog", "*.XYZ", "last"}, {"prog", "last"}},
      // No pattern or path is too long: what follows a long one is kept.
      {{"prog", deep + "*.PNL", "next"}, {"prog", deep + "A.PNL", "next"}},
      {{"prog", std::string(124, 'a') + "*", "kept"}, {"prog", "kept"}},
      {{"prog", std::string(300, 'a') + "*", "kept"}, {"prog", "kept"}},
      {{"prog", deep + path130}, {"prog", deep + path130}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(expand(c.arguments), c.expected) << c.arguments[1];
    // A pattern without a match does not make the list incomplete.
    EXPECT_TRUE(file_arguments_complete());
  }
}

TEST(FileArguments, ListGrowsSoThatNoNameIsDropped) {
  WorkInTestDirectory work;
  std::vector<std::string> shell = {"prog"};
  // With prog this makes 601 entries, more than the default capacity of 512. Numbers from 1000 to
  // 1599 all have four digits, so name order is also numeric order.
  for (int i = 0; i < 600; ++i) {
    touch("F" + std::to_string(1000 + i));
    shell.push_back("F" + std::to_string(1000 + i));
  }
  std::vector<std::string> names = expand({"prog", "F*"});
  ASSERT_EQ(names.size(), 601u);
  EXPECT_EQ(names[1], "F1000");
  EXPECT_EQ(names[600], "F1599");
  EXPECT_EQ(expand(shell), shell);  // the names the shell expanded
  EXPECT_EQ(expand({"prog", "a", "b", "c", "d"}, 3),
            (std::vector<std::string>{"prog", "a", "b", "c", "d"}));
  // prog, x, the 600 matches and y make 603, starting from room for 2.
  EXPECT_EQ(expand({"prog", "x", "F*", "y"}, 2).size(), 603u);
}

TEST(FileArguments, BuiltOnceAndEmptyWithoutMemory) {
  std::string a0 = "prog", a1 = "first", b1 = "second";
  char* first[] = {a0.data(), a1.data(), nullptr};
  char* second[] = {a0.data(), b1.data(), nullptr};
  expand_file_arguments_reset();
  char** list = expand_file_arguments(first, 512);
  // Without a reset the second call ignores its arguments and returns the first list.
  EXPECT_EQ(expand_file_arguments(second, 512), list);
  EXPECT_STREQ(list[1], "first");

  expand_file_arguments_reset();
  mem_fail_at(1);
  char** empty = expand_file_arguments(first, 512);
  mem_fail_at(0);
  EXPECT_FALSE(file_arguments_complete());
  EXPECT_EQ(empty[0], nullptr);
  // Slot 1 must be null as well, since a caller that skips the program name starts reading there.
  EXPECT_EQ(empty[1], nullptr);

  // A copy that cannot be made ends the list at its slot.
  expand_file_arguments_reset();
  mem_fail_at(4);  // the list, then the copies of prog, first and third
  std::string c = "third";
  char* three[] = {a0.data(), a1.data(), c.data(), nullptr};
  char** cut = expand_file_arguments(three, 512);
  mem_fail_at(0);
  EXPECT_STREQ(cut[1], "first");
  EXPECT_EQ(cut[2], nullptr);
  EXPECT_FALSE(file_arguments_complete());
}

}  // namespace
}  // namespace vantrel

namespace vantrel {
namespace {

TEST(FileArguments, EveryAllocationFailureEndsTheListCleanly) {
  WorkInTestDirectory work;
  for (const char* name : {"A.PNL", "B.PNL", "C.PNL"}) touch(name);
  std::string a0 = "prog", a1 = "x.pnl", a2 = "-v", a3 = "*.PNL", a4 = "y.pnl";
  char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), a4.data(), nullptr};
  const std::vector<std::string> whole = {"prog",  "x.pnl", "-v",   "A.PNL",
                                          "B.PNL", "C.PNL", "y.pnl"};
  // A first capacity of 2 makes the list grow on the way: those allocations fail too.
  for (int capacity : {512, 2})
    for (long n = 1;; ++n) {
      expand_file_arguments_reset();
      // Counted after the reset, so that blocks of the previous round's list are not part of the
      // baseline.
      long live = mem_live_blocks();
      mem_fail_at(n);
      char** list = expand_file_arguments(argv, capacity);
      mem_fail_at(0);
      std::vector<std::string> names;
      for (int i = 0; list[i] != nullptr; ++i) names.emplace_back(list[i]);
      // Whatever fails, the list is a prefix of the whole list, and nothing is left over.
      ASSERT_LE(names.size(), whole.size());
      // std::equal reads as many elements of whole as names holds, which is why the size is
      // asserted first.
      EXPECT_TRUE(std::equal(names.begin(), names.end(), whole.begin())) << "allocation " << n;
      EXPECT_EQ(file_arguments_complete(), names.size() == whole.size()) << "allocation " << n;
      expand_file_arguments_reset();
      EXPECT_EQ(mem_live_blocks(), live) << "allocation " << n;
      if (names.size() == whole.size()) break;
    }
}

}  // namespace
}  // namespace vantrel
