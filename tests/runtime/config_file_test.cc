/*
 * Runs configuration text through the line parser alone and through a full load into a screen,
 * then compares the bytes that lookups return. The parser tests need no screen; the others write a
 * file, create a screen, load into it and ask for entries by kind and code. Where a test loads
 * more than once, it closes the root and sets first_screen back to 1 before creating the next
 * screen.
 */
#include "runtime/config_file.h"

#include <cstring>
#include <vector>

#include "platform/files.h"
#include "runtime_fixture.h"

namespace vantrel {
namespace {

using Bytes = std::vector<int>;

Bytes data_of(const ConfigEntry& entry) {
  return Bytes(entry.data, entry.data + entry.length);
}

// A missing entry and an entry without data both come back as an empty list, so a test expecting
// Bytes() cannot tell one from the other.
Bytes find(const Screen* screen, int kind, int code) {
  std::uint8_t bytes[256];
  int count = config_find(screen, kind, code, sizeof bytes, bytes);
  return Bytes(bytes, bytes + count);
}

class ConfigFileTest : public RuntimeTest {
 protected:
  Screen* load(const std::string& text) {
    write_config(text);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this method has one to
    // return.
    EXPECT_EQ(screen_create(&screen_, nullptr), 0);
    EXPECT_EQ(config_load(screen_, nullptr), 0);
    return screen_;
  }
};

struct TokenCase {
  const char* line;
  int code;
  Bytes bytes;
};

TEST(ConfigParseLine, TokenForms) {
  const TokenCase cases[] = {
      {"11 79 24", 11, {79, 24}},
      {"3 '^H", 3, {0x08}},
      {"16 0 3Bh", 16, {0x00, 0x3B}},
      {"16 0 3bH", 16, {0x00, 0x3B}},
      {"0 \"a^Mb\"", 0, {0x61, 0x0D, 0x62}},
      {"5 / right arrow", 5, {}},
      {"12 / comment", 12, {}},
      {"\t 7  27\t1 ", 7, {27, 1}},
      {"1 E [ D P X N I S Y M J K L U V", 1, {0x1B, 0x5B, 0xFF, 0, 0xFF, 1, 0xFF, 1, 0xFF, 2,
                                              0xFF, 2,    0xFF, 3, 0xFF, 3, 0xFF, 4, 0xFF, 4,
                                              0xFF, 5,    0xFF, 6, 0xFF, 7, 0xFF, 8}},
      {"1 Esc Dx", 1, {0x1B, 0xFF, 0}},                // only a letter token's first character
      {"300 256 1FFh 27x 3Gh", 44, {0, 0xFF, 27, 3}},  // modulo 256; numbers end at a non-digit
      {"7 'ab", 7, {'a'}},
      {"7 'c' ' ' '^A'", 7, {'c', ' ', 0x01}},
      {"7 'ab 'c'", 7, {'a'}},  // a quote runs to the next quote: "'ab ", then "c'"
      {"7 \"a b\" \"^a^\" \"^[\"", 7, {'a', ' ', 'b', '^', 'a', '^', 0x1B}},
      {"7 \"unterminated text",
       7,
       {'u', 'n', 't', 'e', 'r', 'm', 'i', 'n', 'a', 't', 'e', 'd', ' ', 't', 'e', 'x', 't'}},
      {"9 '^ '", 9, {'^'}},
      {"9 '", 9, {}},         // a lone quote at the end adds nothing
      {"x 1 ? e h", 0, {1}},  // no leading digits: code 0; unknown forms add nothing
  };
  for (const TokenCase& c : cases) {
    ConfigEntry entry;
    ASSERT_TRUE(config_parse_line(c.line, CONFIG_FUNC, &entry)) << c.line;
    EXPECT_EQ(entry.kind, CONFIG_FUNC);
    EXPECT_EQ(entry.code, c.code) << c.line;
    EXPECT_EQ(data_of(entry), c.bytes) << c.line;
  }
  ConfigEntry entry;
  // These give no entry at all, unlike "12 / comment" above, where the code comes before the slash
  // and an entry with no data results.
  for (const char* ignored : {"", "   \t ", "/ a comment line", "  // 11 79 24"})
    EXPECT_FALSE(config_parse_line(ignored, CONFIG_FUNC, &entry)) << '"' << ignored << '"';
}

TEST(ConfigParseLine, DataIsCutAtTheLengthByte) {
  std::string line = "1";
  for (int i = 0; i < 200; ++i) line += " D";  // 400 bytes asked for
  ConfigEntry entry;
  // The result is still true: a line asking for too much gives a shortened entry and is not
  // dropped.
  ASSERT_TRUE(config_parse_line(line.c_str(), CONFIG_FUNC, &entry));
  EXPECT_EQ(entry.length, CONFIG_MAX_DATA);
}

struct HeaderCase {
  const char* header;
  bool matches;
};

TEST_F(ConfigFileTest, HeaderMatchingForTheTerminalName) {
  // Case counts, and blanks may stand before the bracket or pad the name before the hyphen, but a
  // tab may not. IBMPC and five blanks fill the ten characters of a name, and an X after them
  // still spoils the match.
  const HeaderCase cases[] = {
      {"[IBMPC-FUNC]", true},        {"[IBMPC    -FUNC]", true},
      {"   [IBMPC-FUNC]", true},     {"[IBMPC-FUNC] notes", true},
      {"[IBMPCX-FUNC]", false},      {"[ibmpc-FUNC]", false},
      {"[IBMPC-func]", false},       {"[IBMPC-FUNCS", false},
      {"[IBMPC     X-FUNC]", false}, {"[IBMPC", false},
      {"\t[IBMPC-FUNC]", false},
  };
  for (const HeaderCase& c : cases) {
    first_screen = 1;
    load(std::string(c.header) + "\n11 79 24\n");
    EXPECT_EQ(find(screen_, CONFIG_FUNC, 11), c.matches ? Bytes({79, 24}) : Bytes()) << c.header;
    close_root();
  }
}

TEST_F(ConfigFileTest, ReadingEndsAtAnotherTerminalAfterOwnSections) {
  // The first ANSI section is passed over because no section of the terminal has been read yet.
  // The second comes after FUNC and KEYS and ends the reading, so the ATTR section behind it is
  // lost.
  load(
      "[ANSI-FUNC]\n11 1 1\n"
      "[IBMPC-FUNC]\n11 79 24\n"
      "[IBMPC-KEYS]\n4 0 75\n"
      "[ANSI-FUNC]\n12 2 2\n"
      "[IBMPC-ATTR]\n0 1Fh\n");
  EXPECT_EQ(find(screen_, CONFIG_FUNC, 11), Bytes({79, 24}));
  EXPECT_EQ(find(screen_, CONFIG_KEYS, 4), Bytes({0, 75}));
  EXPECT_EQ(find(screen_, CONFIG_FUNC, 12), Bytes());
  EXPECT_EQ(find(screen_, CONFIG_ATTR, 0), Bytes());
  // The summary has one code for each kind of section: 11 from FUNC, 4 from KEYS, and 0 where
  // nothing was read.
  EXPECT_EQ(find(screen_, CONFIG_SUMMARY, 0), Bytes({11, 0, 4, 0, 0}));
}

TEST_F(ConfigFileTest, UnknownSectionOfOwnTerminalEndsReading) {
  // A foreign section ahead of the terminal's own is skipped, but an unknown one under its own
  // name stops the reading, so ATTR is not reached.
  load("[IBMPC-FUNC]\n11 79 24\n[IBMPC-MISC]\n1 2\n[IBMPC-ATTR]\n0 1Fh\n");
  EXPECT_EQ(find(screen_, CONFIG_ATTR, 0), Bytes());
}

TEST_F(ConfigFileTest, UserEntry255SwitchesTerminal) {
  // Entry 255 changes the name being matched to ANSI and closes the current section. "4 9" then
  // belongs nowhere, VT is skipped, both ANSI sections are read, and the IBMPC header now counts
  // as another terminal and ends the reading.
  load(
      "[IBMPC-USER]\n3 1\n255 \"ANSI\"\n4 9\n"
      "[VT-FUNC]\n11 1 1\n"
      "[ANSI-FUNC]\n11 100 30\n"
      "[ANSI-KEYS]\n4 0 75\n"
      "[IBMPC-FUNC]\n12 5 5\n");
  EXPECT_EQ(find(screen_, CONFIG_USER, 3), Bytes({1}));
  EXPECT_EQ(find(screen_, CONFIG_USER, 4), Bytes());  // after the switch: no section
  EXPECT_EQ(find(screen_, CONFIG_USER, 255), Bytes());
  EXPECT_EQ(find(screen_, CONFIG_FUNC, 11), Bytes({100, 30}));
  EXPECT_EQ(find(screen_, CONFIG_KEYS, 4), Bytes({0, 75}));
  EXPECT_EQ(find(screen_, CONFIG_FUNC, 12), Bytes());
  // The last number is 3, not 255: the switching entry is neither stored nor counted.
  EXPECT_EQ(find(screen_, CONFIG_SUMMARY, 0), Bytes({11, 0, 4, 0, 3}));
}

TEST_F(ConfigFileTest, BlankTerminalNameMatchesEveryHeader) {
  write_config("[ANY-FUNC]\n11 1 1\n[OTHER-ATTR]\n0 1Fh\n");
  ASSERT_EQ(screen_create(&screen_, nullptr), 0);
  // The name has to be blanked between creating the screen and loading, which is why load(), doing
  // both in one go, is not used here.
  std::memset(screen_->terminal_name, ' ', 10);
  ASSERT_EQ(config_load(screen_, nullptr), 0);
  EXPECT_EQ(find(screen_, CONFIG_FUNC, 11), Bytes({1, 1}));
  EXPECT_EQ(find(screen_, CONFIG_ATTR, 0), Bytes({0x1F}));
}

TEST_F(ConfigFileTest, SwitchToNameWithZeroBytesStaysInsideTheLine) {
  // The new name is three zero bytes, which do not match AB, so its section is skipped.
  load("[IBMPC-USER]\n255 0 0 0\n[AB-FUNC]\n11 1 1\n");
  EXPECT_EQ(find(screen_, CONFIG_FUNC, 11), Bytes());
}

TEST_F(ConfigFileTest, LookupsTakeFirstOrSecondEntry) {
  load("[IBMPC-ATTR]\n0 1Fh\n0 70h\n1 1 2 3 4\n");
  EXPECT_EQ(find(screen_, CONFIG_ATTR, 0), Bytes({0x1F}));
  // A negative kind asks for the second entry with that code. Code 0 has two, 1Fh and 70h; code 1
  // has one, so its second lookup is empty.
  EXPECT_EQ(find(screen_, -CONFIG_ATTR, 0), Bytes({0x70}));
  EXPECT_EQ(find(screen_, -CONFIG_ATTR, 1), Bytes());
  std::uint8_t two[2];
  // The limit of 2 cuts the four data bytes, and the result is the number copied, not the entry's
  // length.
  EXPECT_EQ(config_find(screen_, CONFIG_ATTR, 1, 2, two), 2);
  const std::uint8_t* text = config_find_text(screen_, CONFIG_ATTR, 1);
  // The text form starts with its length byte, hence 4 before the data. For a missing entry it
  // points at a zero length, so a caller may read the first byte without a null check.
  EXPECT_EQ(Bytes(text, text + 5), Bytes({4, 1, 2, 3, 4}));
  EXPECT_EQ(config_find_text(screen_, CONFIG_ATTR, 9)[0], 0);
  EXPECT_EQ(config_find(nullptr, CONFIG_ATTR, 0, 1, two), 0);
}

TEST_F(ConfigFileTest, LongLinesAreReadInPieces) {
  // The digit, the blank and 254 letters make 256 characters, which are read as one piece. The
  // rest, "9 5", is then parsed as a line of its own and gives entry 9.
  load("[IBMPC-FUNC]\n1 " + std::string(254, 'A') + "9 5\n");
  EXPECT_EQ(find(screen_, CONFIG_FUNC, 1), Bytes());
  EXPECT_EQ(find(screen_, CONFIG_FUNC, 9), Bytes({5}));
}

TEST_F(ConfigFileTest, CrLfLinesReadAsLf) {
  load("[IBMPC-FUNC]\r\n11 79 24\r\n");
  EXPECT_EQ(find(screen_, CONFIG_FUNC, 11), Bytes({79, 24}));
}

TEST_F(ConfigFileTest, At511EntriesFurtherOnesAreDropped) {
  std::string text = "[IBMPC-KEYS]\n";
  // These 520 lines overfill the table by themselves, so the line with code 200 finds no room. A
  // code in the summary is therefore no proof that its entry can be found.
  for (int i = 0; i < 520; ++i) text += "1 " + std::to_string(i % 256) + "\n";
  text += "200 1\n";
  load(text);
  EXPECT_NE(screen_->config_table[511], nullptr);
  EXPECT_EQ(find(screen_, CONFIG_KEYS, 200), Bytes());
  EXPECT_EQ(find(screen_, CONFIG_SUMMARY, 0)[SUMMARY_KEYS], 200);  // counted though dropped
}

TEST_F(ConfigFileTest, FileNameChoice) {
  char saved[4096];
  ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
  // The default name is relative, so the test has to run inside directory_. The working directory
  // belongs to the whole process and is put back at the end.
  ASSERT_EQ(chdir(directory_.c_str()), 0);
  std::ofstream("vantrl.cnf") << "[IBMPC-FUNC]\n11 1 1\n";

  load("[IBMPC-FUNC]\n11 2 2\n");  // VLCONFIG wins
  EXPECT_EQ(find(screen_, CONFIG_FUNC, 11), Bytes({2, 2}));
  close_root();

  unsetenv("VLCONFIG");  // default name in the current directory
  first_screen = 1;
  ASSERT_EQ(screen_create(&screen_, nullptr), 0);
  ASSERT_EQ(config_load(screen_, nullptr), 0);
  EXPECT_EQ(find(screen_, CONFIG_FUNC, 11), Bytes({1, 1}));
  close_root();

  // The default name is looked up as written and upper-cased only, never by reading the
  // directory: VANTRL.CNF is found, Vantrl.Cnf is not.
  for (const char* name : {"VANTRL.CNF", "Vantrl.Cnf"}) {
    // The second letter tells the rounds apart: the first renames vantrl.cnf to VANTRL.CNF, the
    // second that file to Vantrl.Cnf. The second expectation needs a file system that keeps case
    // apart.
    ASSERT_EQ(rename(name[1] == 'A' ? "vantrl.cnf" : "VANTRL.CNF", name), 0);
    first_screen = 1;
    ASSERT_EQ(screen_create(&screen_, nullptr), 0);
    ASSERT_EQ(config_load(screen_, nullptr), 0);
    EXPECT_EQ(find(screen_, CONFIG_FUNC, 11), name[1] == 'A' ? Bytes({1, 1}) : Bytes()) << name;
    close_root();
  }
  // With the default file back under its own name, the empty variable below shows that it
  // suppresses the default, where an unset one falls back to it.
  ASSERT_EQ(rename("Vantrl.Cnf", "vantrl.cnf"), 0);

  setenv("VLCONFIG", "", 1);  // set but empty: no file at all
  first_screen = 1;
  ASSERT_EQ(screen_create(&screen_, nullptr), 0);
  ASSERT_EQ(config_load(screen_, nullptr), 0);
  EXPECT_EQ(screen_->config_table[0], nullptr);
  close_root();

  setenv("VLCONFIG", "missing.cnf", 1);
  first_screen = 1;
  ASSERT_EQ(screen_create(&screen_, nullptr), 0);
  ASSERT_EQ(config_load(screen_, nullptr), 0);
  EXPECT_EQ(screen_->config_table[0], nullptr);
  EXPECT_EQ(find(screen_, CONFIG_SUMMARY, 0), Bytes());
  ASSERT_EQ(chdir(saved), 0);
}

TEST_F(ConfigFileTest, OutOfMemory) {
  write_config("[IBMPC-FUNC]\n11 79 24\n12 1 1\n13 1 1\n");
  ASSERT_EQ(screen_create(&screen_, nullptr), 0);
  // The load allocates the table first and then one block for each entry. With no table the
  // pointer stays null, and the file is closed all the same.
  mem_fail_at(1);  // the table
  EXPECT_EQ(config_load(screen_, nullptr), CONFIG_NO_MEMORY);
  EXPECT_EQ(screen_->config_table, nullptr);
  EXPECT_EQ(file_open_handles(), 0);

  mem_fail_at(3);  // the table, the first entry, then the second fails
  EXPECT_EQ(config_load(screen_, nullptr), CONFIG_NO_MEMORY);
  mem_fail_at(0);
  EXPECT_EQ(find(screen_, CONFIG_FUNC, 11), Bytes({79, 24}));
  EXPECT_EQ(find(screen_, CONFIG_FUNC, 12), Bytes());
  // Entry 12 failed to get its block but is in the summary, so codes are counted before the
  // allocation. Entry 11 stays usable although the load reported failure.
  EXPECT_EQ(find(screen_, CONFIG_SUMMARY, 0), Bytes({12, 0, 0, 0, 0}));
  EXPECT_EQ(file_open_handles(), 0);
}

}  // namespace
}  // namespace vantrel
