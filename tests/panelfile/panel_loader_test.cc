/*
 * Checks that panel_load turns a panel file into field records, text, xa items and a sequence
 * array, and gives its memory back when it fails. Tests write a described panel to the test
 * directory; Loaded loads it in its constructor and frees it in its destructor, so its scope
 * decides when block counts can be compared. Outside library mode a load finds the file by name;
 * in library mode it reads the file already open, at the shared state's record number. A test that
 * changes that state has to put it back.
 */
#include "panelfile/panel_loader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "panelfile/record_io.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "support/panel_builder.h"
#include "support/test_directory.h"

namespace vantrel {
namespace {

using testing::BuildPanel;
using testing::WorkInTestDirectory;

// A failed ASSERT leaves only this helper, not the test that called it.
void write_panel(const std::string& path, const std::string& description) {
  BuildPanel panel;
  std::string error;
  ASSERT_TRUE(testing::parse_panel_description(description, panel, error)) << error;
  ASSERT_TRUE(testing::write_file_bytes(path, testing::build_panel_bytes(panel)));
}

void write_bytes(const std::string& path, std::vector<std::uint8_t> bytes) {
  ASSERT_TRUE(testing::write_file_bytes(path, bytes));
}

// One panel loaded in a test, released at the end.
struct Loaded {
  Panel panel{};
  std::uint16_t* sequence = nullptr;
  int result = -1;
  Loaded(const char* name, int options = FULL_FORM, int maximum = 1000, bool with_sequence = true) {
    // The maximum goes in through field_count and the number loaded comes back in it; 0 stands for
    // 255.
    panel.field_count = static_cast<std::int16_t>(maximum);
    std::strncpy(panel.file_name, name, sizeof panel.file_name - 1);
    result = panel_load(panel, options, with_sequence ? &sequence : nullptr);
  }
  // Also runs after a failed load, and with sequence still null when none was asked for.
  ~Loaded() { panel_free(panel, &sequence); }
  // Fields are numbered from 1; i must not go past the loaded count, where the pointer is null.
  const PanelField& field(int i) const { return *panel.fields[i]; }
};

// The fields cover a fill without stored text, a size taken from width and height with two xa
// items, and 33 bytes of data, one more than a data record holds. Expected sums and allocation
// counts below depend on them.
const char* const ORDERS = R"(
header 0x1234 0x5678
title Order entry
field 2 3 10 1
  level 5
  flags ENTRY SHOW_VALUE
  fill _
  highlight 3 8
  sequence 7
  types 1 2
  extension 1 2 3 4 5 6 7 8
field 1 1 20 2
  marker 0
  size 9 9
  data "stored text"
  xa 7 "^^^-^^^^"
  xa 4 "|1||A|Title|2||"
field 5 5 33 1
  data "012345678901234567890123456789012"
)";

class PanelLoad : public ::testing::Test {
 protected:
  WorkInTestDirectory work;
  long live_before = mem_live_blocks();
  void TearDown() override {
    EXPECT_EQ(file_open_handles(), 0);
    EXPECT_EQ(panel_file_state().current, NO_FILE);
  }
};

TEST_F(PanelLoad, LoadsFieldsDataAndXaItems) {
  write_panel("ORDERS.PNL", ORDERS);
  {
    // The inner block releases l before the live blocks are counted below.
    Loaded l("ORDERS");
    ASSERT_EQ(l.result, LOAD_OK);
    const Panel& p = l.panel;
    EXPECT_EQ(p.header_word_0, 0x1234);
    EXPECT_EQ(p.header_word_2, 0x5678);
    EXPECT_EQ(p.field_count, 3);
    // Width times height, 10 x 1, 20 x 2 and 33 x 1, plus one zero byte for each field: 86.
    EXPECT_EQ(p.text_size, 10 + 40 + 33 + 3);
    EXPECT_EQ(p.entry_data_size, 10);
    EXPECT_STREQ(p.title, "Order entry");
    EXPECT_EQ(p.fields[0], nullptr);
    EXPECT_EQ(p.fields[4], nullptr);

    const PanelField& f1 = l.field(1);
    EXPECT_EQ(f1.column, 2);
    EXPECT_EQ(f1.level, 5);
    EXPECT_EQ(f1.flags, ENTRY | SHOW_VALUE | NO_TERMINATOR);
    EXPECT_EQ(f1.highlight_modifier, 8);
    EXPECT_EQ(f1.check_type, 2);
    EXPECT_STREQ(f1.data, "__________");  // fill character, no stored text
    EXPECT_EQ(f1.extension[7], 8);
    EXPECT_EQ(f1.xa, nullptr);
    EXPECT_EQ(l.sequence[0], 0);
    EXPECT_EQ(l.sequence[1], 7);

    // Size-valid marker 0: element size and occurrences come from width and height.
    const PanelField& f2 = l.field(2);
    // Taken from the width 20; the 9 of the size line is not used.
    EXPECT_EQ(f2.element_size, 20);
    EXPECT_EQ(f2.occurrences, 2);
    // 11 stored bytes, 29 blanks up to 20 x 2 = 40, then the zero byte.
    EXPECT_EQ(std::string(f2.data, 41), std::string("stored text") + std::string(29, ' ') + '\0');
    ASSERT_NE(f2.xa, nullptr);
    // One bit for each item number present, here 4 and 7.
    EXPECT_EQ(f2.xa->presence, (1 << 4) | (1 << 7));
    EXPECT_STREQ(f2.xa->items[7], "^^^-^^^^");
    EXPECT_STREQ(f2.xa->items[4], "|1||A|Title|2||");
    EXPECT_EQ(f2.data, p.text + 11);

    // 33 bytes take two data records; the last holds one byte.
    EXPECT_STREQ(l.field(3).data, "012345678901234567890123456789012");
  }
  EXPECT_EQ(mem_live_blocks(), live_before);
}

TEST_F(PanelLoad, OptionsShortFormOneBlockSizeFromDisplay) {
  write_panel("ORDERS.PNL", ORDERS);
  Loaded full("ORDERS", FULL_FORM);
  Loaded compact("ORDERS", ONE_BLOCK | SIZE_FROM_DISPLAY, 1000, false);
  ASSERT_EQ(compact.result, LOAD_OK);
  EXPECT_EQ(compact.sequence, nullptr);
  // In one block the records lie side by side from fields[0], so record i is fields[0] + i; with
  // separate records fields[0] is null.
  ASSERT_NE(compact.panel.fields[0], nullptr);
  EXPECT_EQ(compact.panel.fields[2], compact.panel.fields[0] + 2);
  EXPECT_EQ(compact.field(1).flags, full.field(1).flags | SHORT_FORM);
  EXPECT_EQ(compact.field(1).extension[7], 0);  // kept only in the full form
  // SIZE_FROM_DISPLAY: 33 x 1 taken from the display size as well.
  EXPECT_EQ(compact.field(3).element_size, 33);
}

// An extension is replaced, not added to: a.b opens A.PNL, while a.b.pnl opens A.B.PNL. A dot in a
// directory name is no extension, a backslash separates directories, and Lower finds a file that
// is in lower case on disk.
TEST_F(PanelLoad, FileNamesAreUpperCasedAndGetTheirExtension) {
  write_panel("ORDERS.PNL", "title x\n");
  write_panel("A.PNL", "title a\n");
  write_panel("A.B.PNL", "title ab\n");
  std::filesystem::create_directory("DIR.X");
  write_panel("DIR.X/PANEL.PNL", "title dx\n");
  write_panel("lower.pnl", "title lower\n");
  struct Case {
    const char* name;
    const char* title;
  } cases[] = {
      {"orders", "x"},   {"orders.pnl", "x"},      {"ORDERS.PNL", "x"}, {"a.b.pnl", "ab"},
      {"a.b", "a"},      {"dir.x\\panel", "dx"},   {"Lower", "lower"},  {"./A", "a"},
  };
  for (const Case& c : cases) {
    Loaded l(c.name);
    ASSERT_EQ(l.result, LOAD_OK) << c.name;
    EXPECT_STREQ(l.panel.title, c.title) << c.name;
  }
  EXPECT_STREQ(panel_file_state().name, "./A.PNL");
  Loaded missing("NOSUCH");
  EXPECT_EQ(missing.result, LOAD_CANNOT_OPEN);
}

// A maximum below the file's count is no error: with 300 fields, 0 gives 255 and 2 gives two, with
// a null pointer behind the last.
TEST_F(PanelLoad, FieldCountLimits) {
  std::string many = "title many\n";
  for (int i = 0; i < 300; ++i) many += "field 1 1 1 1\n";
  write_panel("MANY.PNL", many);
  Loaded default_maximum("MANY", FULL_FORM, 0);
  EXPECT_EQ(default_maximum.result, LOAD_OK);
  EXPECT_EQ(default_maximum.panel.field_count, 255);
  Loaded all("MANY", FULL_FORM, 1000);
  EXPECT_EQ(all.panel.field_count, 300);
  Loaded few("MANY", FULL_FORM, 2);
  EXPECT_EQ(few.panel.field_count, 2);
  EXPECT_EQ(few.panel.fields[3], nullptr);

  write_panel("EMPTY.PNL", "title\n");
  Loaded empty("EMPTY");
  EXPECT_EQ(empty.result, LOAD_OK);
  EXPECT_EQ(empty.panel.field_count, 0);
  EXPECT_EQ(empty.panel.text_size, 0);
  EXPECT_EQ(empty.panel.fields[1], nullptr);
}

// As a signed 16-bit number, count 40000 is 40000 - 65536 = -25536. In the case with total 5, two
// fields of 4 bytes need 8.
TEST_F(PanelLoad, ResultCodesForDamagedFiles) {
  struct Case {
    const char* what;
    std::string description;
    int result;
  } cases[] = {
      {"too large", "total 65000\ncount 600\n", LOAD_TOO_LARGE},
      {"sizes run past the text area", "total 5\nfield 1 1 4 1\nfield 1 1 4 1\n", LOAD_MALFORMED},
      {"tag FD", "field 1 1 4 1\n  xa 2 \"x\"\n", LOAD_MALFORMED},
      {"item 16", "field 1 1 4 1\n  xa 16 \"x\"\n", LOAD_MALFORMED},
      {"ends in the data", "field 1 1 40 1\n  data \"x\"\n", LOAD_READ_FAILED},
      {"missing fields", "count 3\nfield 1 1 4 1\n", LOAD_READ_FAILED},
      {"negative count", "count 40000\n", LOAD_MALFORMED},
  };
  for (const Case& c : cases) {
    BuildPanel panel;
    std::string error;
    ASSERT_TRUE(testing::parse_panel_description(c.description, panel, error)) << error;
    std::vector<std::uint8_t> bytes = testing::build_panel_bytes(panel);
    // Header, title and field record take bytes 0 to 95, so byte 96 is the tag of the xa record.
    if (std::string(c.what) == "tag FD") bytes[64 + 32] = 0xFD;
    // 40 bytes take two data records. The 16 bytes left of the second would cover the 8 still
    // needed, but a record must be there in full.
    if (std::string(c.what) == "ends in the data") bytes.resize(bytes.size() - 16);
    write_bytes("BAD.PNL", bytes);
    {
      Loaded l("BAD");
      EXPECT_EQ(l.result, c.result) << c.what;
      EXPECT_EQ(l.panel.field_count, c.result == LOAD_TOO_LARGE ? 600 : 0) << c.what;
    }
    EXPECT_EQ(mem_live_blocks(), live_before) << c.what;
  }
  write_bytes("HALF.PNL", std::vector<std::uint8_t>(20, 0));
  Loaded half("HALF");
  EXPECT_EQ(half.result, LOAD_READ_FAILED);
}

TEST_F(PanelLoad, EveryAllocationFailureGives254AndLeaksNothing) {
  write_panel("ORDERS.PNL", ORDERS);
  for (int options : {FULL_FORM, ONE_BLOCK}) {
    int failures = 0;
    // Fails the first allocation, then the second and so on, until n is past the last one and the
    // load succeeds.
    for (long n = 1;; ++n) {
      mem_fail_at(n);
      Loaded l("ORDERS", options);
      mem_fail_at(0);
      if (l.result == LOAD_OK) break;
      ++failures;
      EXPECT_EQ(l.result, LOAD_NO_MEMORY) << "allocation " << n;
      EXPECT_EQ(l.sequence, nullptr);
      // l is still alive here, so the load itself must have released what it took.
      EXPECT_EQ(mem_live_blocks(), live_before) << "allocation " << n;
    }
    // Field records, text, sequence array, two XA records and their two items.
    EXPECT_EQ(failures, options == ONE_BLOCK ? 6 : 8);
  }
}

TEST_F(PanelLoad, LoadingTwiceGivesIdenticalRecords) {
  write_panel("ORDERS.PNL", ORDERS);
  Loaded first("ORDERS");
  Loaded second("ORDERS");
  ASSERT_EQ(first.panel.field_count, second.panel.field_count);
  EXPECT_EQ(0, std::memcmp(first.panel.text, second.panel.text, first.panel.text_size));
  for (int i = 1; i <= first.panel.field_count; ++i) {
    PanelField a = first.field(i), b = second.field(i);
    // These pointers differ between loads; cleared, they let memcmp compare the rest of the
    // record.
    a.data = b.data = nullptr;
    a.xa = b.xa = nullptr;
    EXPECT_EQ(0, std::memcmp(&a, &b, sizeof a)) << i;
  }
}

TEST_F(PanelLoad, LibraryModeReadsAtTheRecordNumberAndAdvances) {
  // Two panels end to end, read one after the other through the record number.
  BuildPanel one, two;
  std::string error;
  ASSERT_TRUE(testing::parse_panel_description("title one\nfield 1 1 4 1\n  xa 0 \"help\"\n", one, error));
  ASSERT_TRUE(testing::parse_panel_description("title two\n", two, error));
  std::vector<std::uint8_t> bytes = testing::build_panel_bytes(one);
  std::vector<std::uint8_t> second = testing::build_panel_bytes(two);
  bytes.insert(bytes.end(), second.begin(), second.end());
  write_bytes("MULTI.PNL", bytes);

  PanelFileState& state = panel_file_state();
  // Opened by hand before the mode is switched on, because a load in library mode ignores the
  // panel's name and reads the current file.
  ASSERT_EQ(panel_file_open_read("MULTI.PNL"), 0);
  state.library_mode = true;
  state.record_number = 0;
  {
    Loaded a("ignored");
    EXPECT_EQ(a.result, LOAD_OK);
    EXPECT_STREQ(a.panel.title, "one");
    // Header, title, field and xa record make four. The second panel has two records, so the third
    // load meets the end of the file at 6.
    EXPECT_EQ(state.record_number, 4);
    Loaded b("ignored");
    EXPECT_EQ(b.result, LOAD_OK);
    EXPECT_STREQ(b.panel.title, "two");
    Loaded c("ignored");
    EXPECT_EQ(c.result, LOAD_LIBRARY_FAILED);
  }
  // Left on, the mode would make later loads in this process ignore their file names.
  state.library_mode = false;
  panel_file_close();
}

}  // namespace
}  // namespace vantrel
