/*
 * Exercises file access and directory search on real files in a temporary directory made for each
 * test that needs one. Names are matched without regard to case, so files are often created under
 * one spelling and opened, renamed or deleted under another. Handles are checked through a write,
 * seek, read and close cycle, and through line reading that turns CR LF into a newline. Two tests
 * force failures, in allocation and in writing, and check that no handle is left open afterwards.
 */
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/directory_search.h"
#include "platform/memory.h"
#include "support/allocation_failures.h"
#include "support/library_allocations.h"
#include "support/panel_builder.h"
#include "support/test_directory.h"

namespace vantrel {
namespace {

using testing::read_file_bytes;
using testing::TestDirectory;
using testing::write_file_bytes;

std::vector<std::uint8_t> bytes(const std::string& text) {
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

// Expects success even for a name with no file behind it, because resolving also serves names
// about to be created.
std::string resolve(const std::string& name) {
  char out[4096];
  EXPECT_EQ(file_resolve_name(name.c_str(), out, sizeof out), 0);
  return out;
}

TEST(Files, NamesResolveWithoutRegardToCase) {
  TestDirectory dir;
  mkdir(dir.file("Forms").c_str(), 0777);
  write_file_bytes(dir.file("Forms/orders.pnl"), bytes("x"));
  write_file_bytes(dir.file("Forms/Dup.pnl"), bytes("x"));
  write_file_bytes(dir.file("Forms/DUP.pnl"), bytes("x"));
  write_file_bytes(dir.file("Forms/dup.pnl"), bytes("x"));
  const std::string base = dir.path();
  // Two rules are at work. A directory found under another spelling is corrected even when the
  // last part is new, as with NEW.PNL. Among names differing just in case, an exact match comes
  // first and byte order decides otherwise: capitals sort before small letters, so DUP.pnl comes
  // before Dup.pnl and dup.pnl.
  struct Case {
    std::string name, expected;
  } cases[] = {
      {base + "/FORMS/ORDERS.PNL", base + "/Forms/orders.pnl"},
      {base + "\\forms\\Orders.Pnl", base + "/Forms/orders.pnl"},
      {base + "/Forms/dup.pnl", base + "/Forms/dup.pnl"},  // exact match wins
      {base + "/FORMS/DUP.PNL", base + "/Forms/DUP.pnl"},  // first in byte order
      {base + "/FORMS/NEW.PNL", base + "/Forms/NEW.PNL"},  // new file: name as built
      {base + "/NOWHERE/X.PNL", base + "/NOWHERE/X.PNL"},
  };
  for (const Case& c : cases) EXPECT_EQ(resolve(c.name), c.expected) << c.name;

  // A file created later is found, although the directory was read before.
  write_file_bytes(dir.file("Forms/later.pnl"), bytes("x"));
  EXPECT_EQ(resolve(base + "/FORMS/LATER.PNL"), base + "/Forms/later.pnl");
  // Ten characters and the terminator can't fit in 8 bytes, so the call must fail instead of
  // giving a shortened name.
  char small[8];
  EXPECT_EQ(file_resolve_name("ABCDEFGHIJ", small, sizeof small), -1);
}

// The name lookup with its allocations failing one after another, the C++ library's
// included: each run either finds the file or fails with nothing held (ENOMEM on open), and
// a fresh directory each run makes the lookup read the directory again. No descriptor is
// left open, the directory's listing among them.
TEST(Files, NameLookupFailsCleanlyAtEveryAllocation) {
  TestDirectory dir;
  int run = 0;
  // Returns the folder's path and the full name expected from the lookup. The run number in the
  // folder name keeps a listing read in an earlier run from answering for this one.
  const auto fresh = [&] {
    const std::string folder = "Forms" + std::to_string(++run);
    mkdir(dir.file(folder).c_str(), 0777);
    write_file_bytes(dir.file(folder + "/Orders.pnl"), bytes("x"));
    return std::pair{dir.path() + "/" + folder, dir.file(folder + "/Orders.pnl")};
  };
  // A lookup returns true when it found the file and false when it failed in the permitted way; a
  // wrong name or wrong errno is reported inside it.
  struct Walk {
    const char* name;
    bool (*lookup)(const std::string& asked, const std::string& expected);
  } walks[] = {
      {"open",
       [](const std::string& asked, const std::string& expected) {
         char found[4096] = "";
         const FileHandle file =
             file_open_found(asked.c_str(), FileAccess::READ, found, sizeof found);
         if (file == NO_FILE) {
           EXPECT_EQ(errno, ENOMEM);
           return false;
         }
         EXPECT_EQ(found, expected);
         file_close(file);
         return true;
       }},
      {"resolve",
       [](const std::string& asked, const std::string& expected) {
         char out[4096] = "";
         if (file_resolve_name(asked.c_str(), out, sizeof out) != 0) return false;
         EXPECT_EQ(out, expected);
         return true;
       }},
  };
  for (const Walk& walk : walks) {
    SCOPED_TRACE(walk.name);
    // The baselines are taken before the first run, so a block or descriptor lost in one run also
    // shows in the runs after it.
    const long live = mem_live_blocks();
    const long descriptors = vantrel::testing::open_descriptors();
    std::pair<std::string, std::string> names;
    const long failures = vantrel::testing::fail_each_allocation(
        [&] {
          names = fresh();
          const std::string asked = names.first + "/ORDERS.PnL";
          // Declared after the names are built, so the strings made for the setup come before its
          // scope and the lookup falls within it.
          vantrel::testing::CountLibraryAllocations counted;
          return walk.lookup(asked, names.second);
        },
        [&](long, bool found) {
          // These checks don't depend on found: a successful lookup must release as much as a
          // failed one.
          EXPECT_EQ(file_open_handles(), 0);
          EXPECT_EQ(vantrel::testing::open_descriptors(), descriptors);
          EXPECT_EQ(mem_live_blocks(), live);
          return found;
        });
    // The upper-cased name, the directory's listing and the matched name at least.
    EXPECT_GT(failures, 3);
  }
}

TEST(Files, BufferedReadWriteSeekAndTextLines) {
  TestDirectory dir;
  std::string name = dir.file("DATA.BIN");
  FileHandle out = file_create(name.c_str());
  ASSERT_NE(out, NO_FILE);
  std::string text;
  for (int i = 0; i < 5000; ++i) text += "line " + std::to_string(i) + "\r\n";
  EXPECT_EQ(file_write(out, text.data(), text.size()), static_cast<long>(text.size()));
  // Reading and writing share one position. After LINE replaces the first four bytes, the read
  // starts at offset 4 and gets the rest of the first line, CR LF included.
  EXPECT_EQ(file_seek(out, 0, SeekOrigin::START), 0);
  EXPECT_EQ(file_write(out, "LINE", 4), 4);
  char four[4];
  EXPECT_EQ(file_read(out, four, 4), 4);  // reads on after the overwritten bytes
  EXPECT_EQ(std::string(four, 4), " 0\r\n");
  EXPECT_EQ(file_close(out), 0);

  FileHandle in = file_open(name.c_str(), FileAccess::READ);
  ASSERT_NE(in, NO_FILE);
  char line[16];
  ASSERT_NE(file_gets(line, sizeof line, in), nullptr);
  EXPECT_STREQ(line, "LINE 0\n");
  int count = 1;
  while (file_gets(line, sizeof line, in) != nullptr) ++count;
  EXPECT_EQ(count, 5000);
  EXPECT_EQ(file_seek(in, -8, SeekOrigin::END), static_cast<long long>(text.size()) - 8);
  ASSERT_NE(file_gets(line, 4, in), nullptr);
  EXPECT_STREQ(line, "e 4");  // at most size - 1 bytes
  EXPECT_EQ(file_close(in), 0);
  EXPECT_EQ(file_open("/nonexistent/X", FileAccess::READ), NO_FILE);
  EXPECT_EQ(file_open(dir.path().c_str(), FileAccess::READ), NO_FILE);  // directories are not files
}

TEST(Files, LoneCarriageReturnIsKept) {
  TestDirectory dir;
  // Just a CR directly before an LF is dropped. The one after a stays inside its line, and the one
  // at the end of the file is kept although no LF follows.
  write_file_bytes(dir.file("T.TXT"), bytes("a\rb\r\nc\r"));
  FileHandle in = file_open(dir.file("t.txt").c_str(), FileAccess::READ);
  ASSERT_NE(in, NO_FILE);
  char line[16];
  ASSERT_NE(file_gets(line, sizeof line, in), nullptr);
  EXPECT_STREQ(line, "a\rb\n");
  ASSERT_NE(file_gets(line, sizeof line, in), nullptr);
  EXPECT_STREQ(line, "c\r");
  EXPECT_EQ(file_gets(line, sizeof line, in), nullptr);
  file_close(in);
}

TEST(Files, WriteFailureSwitchFailsTheNthWrite) {
  TestDirectory dir;
  FileHandle out = file_create(dir.file("W").c_str());
  // The count starts at this call, and just the third write fails; the fourth goes through again.
  file_fail_write_at(3);
  EXPECT_EQ(file_write(out, "1", 1), 1);
  EXPECT_EQ(file_write(out, "2", 1), 1);
  EXPECT_LT(file_write(out, "3", 1), 1);
  EXPECT_EQ(file_write(out, "4", 1), 1);
  // With true as second argument the failure persists, so the write after the first failing one
  // fails too.
  file_fail_write_at(1, true);
  EXPECT_LT(file_write(out, "5", 1), 1);
  EXPECT_LT(file_write(out, "6", 1), 1);
  // The switch takes no handle, so it isn't tied to this file. Setting it to 0 before the close
  // keeps it from reaching later writes.
  file_fail_write_at(0);
  EXPECT_EQ(file_close(out), 0);
  // The failed writes left nothing behind, not even a gap: 3, 5 and 6 are missing and the others
  // stand side by side.
  EXPECT_EQ(read_file_bytes(dir.file("W")), bytes("124"));
  EXPECT_EQ(file_open_handles(), 0);
}

TEST(Files, RenameAndDelete) {
  TestDirectory dir;
  write_file_bytes(dir.file("orders.pnl"), bytes("x"));
  EXPECT_TRUE(file_exists(dir.file("ORDERS.PNL").c_str()));
  // The old name is found in any case, while the new one, having no file yet, is created as
  // spelled.
  EXPECT_EQ(file_rename(dir.file("ORDERS.PNL").c_str(), dir.file("orders.pnb").c_str()), 0);
  EXPECT_FALSE(file_exists(dir.file("ORDERS.PNL").c_str()));
  EXPECT_TRUE(file_exists(dir.file("orders.pnb").c_str()));
  EXPECT_EQ(file_delete(dir.file("ORDERS.PNB").c_str()), 0);
  // The file is already gone, so a second delete reports failure.
  EXPECT_EQ(file_delete(dir.file("ORDERS.PNB").c_str()), -1);
}

TEST(DirectorySearch, WildcardsMatchWholeNamesWithoutRegardToCase) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  } cases[] = {
      {"*.PNL", "orders.pnl", true}, {"*.PNL", "orders.pnl.bak", false},
      {"?.pnl", "a.PNL", true},      {"?.pnl", "ab.pnl", false},
      {"*", "x", true},              {"a*b*c", "aXbYbZc", true},
      {"a*b*c", "aXbYc", true},      {"a*b", "aXbY", false},
      {"*.*", "readme", false},      {"", "", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(wildcard_match(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}

TEST(DirectorySearch, ListsPlainVisibleFilesSortedAsOnDisk) {
  TestDirectory dir;
  for (const char* name : {"b.PNL", "A.PNL", "c.pnl", ".hidden.pnl", "notes.txt"})
    write_file_bytes(dir.file(name), bytes("x"));
  mkdir(dir.file("sub.pnl").c_str(), 0777);
  // A link to a plain file counts as a file and is listed under its own name, unlike the directory
  // sub.pnl, whose name matches as well.
  symlink(dir.file("A.PNL").c_str(), dir.file("link.pnl").c_str());
  std::vector<std::string> found;
  DirSearch* search = nullptr;
  const char* name = nullptr;
  std::string pattern = dir.path() + "\\*.pnl";
  // Both calls return 0 while they deliver a name. The names come without their directory and are
  // copied into strings before the search is closed.
  for (int r = dir_find_first(pattern.c_str(), &search, &name); r == 0;
       r = dir_find_next(search, &name))
    found.push_back(name);
  dir_find_close(search);
  EXPECT_EQ(found, (std::vector<std::string>{"A.PNL", "b.PNL", "c.pnl", "link.pnl"}));

  std::string none = dir.path() + "/*.xyz";
  // No match gives 1, and the search is still closed afterwards.
  EXPECT_EQ(dir_find_first(none.c_str(), &search, &name), 1);
  dir_find_close(search);
}

}  // namespace
}  // namespace vantrel
