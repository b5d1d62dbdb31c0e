/*
 * Checks how a multiple file, several panels joined end to end, is opened with its index, searched
 * by name and loaded from. library_open reads the index into a linked list, library_select looks a
 * name up there and puts its record number in the state, and panel_load reads at that number and
 * moves it past the panel. Calls without a state argument use the default state, which outlives a
 * test, so the fixture closes the library after each one. It then compares open handles and live
 * blocks, so a leak in a test body fails that test.
 */
#include "panelfile/library_index.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "panelfile/panel_loader.h"
#include "panelfile/record_io.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "support/allocation_failures.h"
#include "support/panel_builder.h"
#include "support/test_directory.h"

namespace vantrel {
namespace {

using testing::WorkInTestDirectory;

std::vector<std::uint8_t> panel_bytes(const std::string& description) {
  testing::BuildPanel panel;
  std::string error;
  // EXPECT, because ASSERT cannot be used in a function that returns a value; after a parse
  // failure the bytes are still built and returned.
  EXPECT_TRUE(testing::parse_panel_description(description, panel, error)) << error;
  return testing::build_panel_bytes(panel);
}

// Index records for the entries, two to a record; an odd count leaves the last entry zero.
std::vector<std::uint8_t> index_bytes(const std::vector<std::pair<std::string, int>>& entries) {
  // Rounds up to whole 32-byte records of two 16-byte entries: one or two entries give 32 bytes,
  // three give 64.
  std::vector<std::uint8_t> bytes((entries.size() + 1) / 2 * 32, 0);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    std::uint8_t* entry = bytes.data() + 16 * i;
    // Names are padded with blanks to 8 characters; the copy has no length check, so callers must
    // keep to 8.
    std::memset(entry, ' ', 8);
    std::memcpy(entry, entries[i].first.data(), entries[i].first.size());
    entry[10] = static_cast<std::uint8_t>(entries[i].second);
    entry[11] = static_cast<std::uint8_t>(entries[i].second >> 8);
  }
  return bytes;
}

// Walks the default state's list in link order, so comparing the result checks the order too. The
// padding blanks stay in the names.
std::vector<std::string> node_names() {
  std::vector<std::string> names;
  for (const IndexNode* node = library_index_first(); node != nullptr; node = node->next)
    names.push_back(std::string(node->name) + "@" + std::to_string(node->record_number));
  return names;
}

class LibraryIndex : public ::testing::Test {
 protected:
  WorkInTestDirectory work;
  long live_before = mem_live_blocks();

  // Panels ONE (2 records), TWO (6 records: a field with one data record and an XA group
  // with a continuation) and THREE (3 records), joined in MULTI.LIB, indexed in MULTI.IDX.
  void SetUp() override {
    std::vector<std::uint8_t> multi = panel_bytes("name ONE\ntitle first\n");
    auto two = panel_bytes(
        "name TWO\ntitle second\nfield 1 1 4 1\n  data \"abcd\"\n"
        "  xa 0 \"a help line of more than twenty-eight bytes\"\n");
    auto three = panel_bytes("name THREE\ntitle third\nfield 2 2 3 1\n");
    // Header, title, field, data record, xa record and continuation make six. The index below
    // relies on it: TWO starts at 2, so THREE starts at 2 + 6 = 8.
    ASSERT_EQ(two.size(), 6u * 32);
    multi.insert(multi.end(), two.begin(), two.end());
    multi.insert(multi.end(), three.begin(), three.end());
    ASSERT_TRUE(testing::write_file_bytes("MULTI.LIB", multi));
    ASSERT_TRUE(testing::write_file_bytes("MULTI.IDX",
                                          index_bytes({{"ONE", 0}, {"TWO", 2}, {"THREE", 8}})));
  }
  void TearDown() override {
    // Has to come before the checks, since an open library holds a file handle and its index
    // nodes. States that a test makes itself must be closed there.
    library_close();
    EXPECT_FALSE(panel_file_state().library_mode);
    EXPECT_EQ(file_open_handles(), 0);
    EXPECT_EQ(mem_live_blocks(), live_before);
  }
};

// Loads the panel at the current record number; returns its title or the result code.
std::string load_title() {
  Panel panel{};
  // Goes in as the largest number of fields to load; a successful load replaces it with the number
  // loaded.
  panel.field_count = 1000;
  int result = panel_load(panel, FULL_FORM, nullptr);
  if (result != LOAD_OK) return "result " + std::to_string(result);
  std::string title = panel.title;
  panel_free(panel, nullptr);
  return title;
}

Panel named(const char* name) {
  Panel panel{};
  // The zeroed struct and the size less one keep a terminator behind a name that fills the buffer.
  std::strncpy(panel.file_name, name, sizeof panel.file_name - 1);
  return panel;
}

// Odd counts leave a zero entry that must not become a node. 0xFFFF shows that the record number
// is read without a sign, as 65535 and not -1.
TEST_F(LibraryIndex, IndexFilesGiveOneNodePerEntry) {
  const struct {
    std::vector<std::pair<std::string, int>> entries;
    std::vector<std::string> nodes;
  } cases[] = {
      {{{"ONE", 0}}, {"ONE     @0"}},
      {{{"ONE", 0}, {"TWO", 2}}, {"ONE     @0", "TWO     @2"}},
      {{{"ONE", 0}, {"TWO", 2}, {"THREE", 8}}, {"ONE     @0", "TWO     @2", "THREE   @8"}},
      {{{"BIG", 0xFFFF}}, {"BIG     @65535"}},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(testing::write_file_bytes("CASE.IDX", index_bytes(c.entries)));
    ASSERT_EQ(library_open("multi.lib", "case.idx"), LIBRARY_OK);
    EXPECT_EQ(node_names(), c.nodes);
    EXPECT_EQ(file_open_handles(), 1);  // the multiple file only
    // Without this the next open would find library mode on and keep the old index.
    library_close();
    EXPECT_EQ(library_index_first(), nullptr);
  }
}

TEST_F(LibraryIndex, ReadingStopsAtTheFirstEmptySecondEntryOrAPartRecord) {
  // Records after an empty second entry are not read; a short last record ends the file.
  std::vector<std::uint8_t> bytes = index_bytes({{"ONE", 0}});
  auto more = index_bytes({{"TWO", 2}, {"THREE", 8}});
  bytes.insert(bytes.end(), more.begin(), more.end());
  ASSERT_TRUE(testing::write_file_bytes("STOP.IDX", bytes));
  ASSERT_EQ(library_open("MULTI.LIB", "STOP.IDX"), LIBRARY_OK);
  EXPECT_EQ(node_names(), (std::vector<std::string>{"ONE     @0"}));
  library_close();

  bytes = index_bytes({{"ONE", 0}, {"TWO", 2}});
  // Twenty bytes would hold one whole entry but not a 32-byte record, so not even that entry may
  // give a node.
  bytes.resize(bytes.size() + 20, 'X');
  ASSERT_TRUE(testing::write_file_bytes("PART.IDX", bytes));
  ASSERT_EQ(library_open("MULTI.LIB", "PART.IDX"), LIBRARY_OK);
  EXPECT_EQ(node_names(), (std::vector<std::string>{"ONE     @0", "TWO     @2"}));
}

// Names are cut or padded to 8 characters and compared whole: ordersmain becomes ORDERSMA and
// finds 7, while order does not match ORDERS. The numbers need not be starts of panels, because
// nothing is loaded.
TEST_F(LibraryIndex, SelectBuildsAnEightCharacterUpperCaseKey) {
  ASSERT_TRUE(testing::write_file_bytes("KEYS.IDX",
                                        index_bytes({{"ORDERS", 2}, {"ORDERSMA", 7}, {"A.B", 0}})));
  ASSERT_EQ(library_open("MULTI.LIB", "KEYS.IDX"), LIBRARY_OK);
  const struct {
    const char* name;
    int result;
    int record_number;  // after the call
  } cases[] = {
      {"orders", 0, 2},
      {"ordersmain", 0, 7},
      {"ORDERSMA", 0, 7},
      {"a.b", 0, 0},
      {"orders.pnl", 1, 0},  // the key is ORDERS.P: no entry, the record number
                             // stays
      {"order", 1, 0},
      {"", 1, 0},
  };
  for (const auto& c : cases) {
    // Reset so that a number found by the case before cannot pass for this one's result.
    panel_file_state().record_number = 0;
    EXPECT_EQ(library_select(named(c.name)), c.result) << c.name;
    EXPECT_EQ(panel_file_state().record_number, c.record_number) << c.name;
  }
}

// One select serves a run of loads: TWO covers records 2 to 7, THREE 8 to 10, and at 11 the file
// ends. A select after that failed load works as before.
TEST_F(LibraryIndex, LoadsFollowOneAnotherAfterSelect) {
  ASSERT_EQ(library_open("MULTI.LIB", "MULTI.IDX"), LIBRARY_OK);
  ASSERT_EQ(library_select(named("two")), 0);
  EXPECT_EQ(load_title(), "second");
  EXPECT_EQ(panel_file_state().record_number, 8);
  EXPECT_EQ(load_title(), "third");
  EXPECT_EQ(load_title(), "result 253");  // at the end of the multiple file
  ASSERT_EQ(library_select(named("ONE")), 0);
  EXPECT_EQ(load_title(), "first");
  EXPECT_EQ(file_open_handles(), 1);  // loads neither open nor close a file
}

// Each state holds its own multiple file, index and position: loads from two open at once
// do not disturb each other, nor the program's default state.
TEST_F(LibraryIndex, TwoStatesHoldTwoMultipleFilesAtOnce) {
  ASSERT_TRUE(testing::write_file_bytes("OTHER.LIB", panel_bytes("name OTHER\ntitle other\n")));
  ASSERT_TRUE(testing::write_file_bytes("OTHER.IDX", index_bytes({{"OTHER", 0}})));
  auto first = std::make_unique<PanelFileState>();
  auto second = std::make_unique<PanelFileState>();
  ASSERT_EQ(library_open(*first, "MULTI.LIB", "MULTI.IDX"), LIBRARY_OK);
  ASSERT_EQ(library_open(*second, "OTHER.LIB", "OTHER.IDX"), LIBRARY_OK);
  EXPECT_FALSE(panel_file_state().library_mode);
  EXPECT_EQ(file_open_handles(), 2);

  const auto title = [](PanelFileState& state, const char* name) -> std::string {
    Panel panel = named(name);
    if (library_select(state, panel) != 0) return "not found";
    if (panel_load(state, panel, FULL_FORM, nullptr) != LOAD_OK) return "not loaded";
    std::string text = panel.title;
    panel_free(state, panel, nullptr);
    return text;
  };
  // The states are used in turn, so a position or index shared between them would give a wrong
  // title.
  EXPECT_EQ(title(*first, "three"), "third");
  EXPECT_EQ(title(*second, "other"), "other");
  EXPECT_EQ(title(*first, "two"), "second");
  EXPECT_EQ(title(*second, "two"), "not found");
  EXPECT_EQ(library_index_first(*second)->record_number, 0);
  EXPECT_EQ(std::string(library_index_first(*first)->name), "ONE     ");

  // Closed by hand because TearDown closes the default state only.
  library_close(*first);
  EXPECT_EQ(title(*second, "OTHER"), "other");
  library_close(*second);
  EXPECT_EQ(file_open_handles(), 0);
}

// Names of files that do not exist still give LIBRARY_OK while the mode is on. The position goes
// from 8 back to 0, so the next load gives the first panel.
TEST_F(LibraryIndex, OpenWhileOnKeepsTheLibraryAndResetsTheRecordNumber) {
  ASSERT_EQ(library_open("MULTI.LIB", "MULTI.IDX"), LIBRARY_OK);
  ASSERT_EQ(library_select(named("THREE")), 0);
  EXPECT_EQ(library_open("NONE.LIB", "NONE.IDX"), LIBRARY_OK);
  EXPECT_EQ(panel_file_state().record_number, 0);
  EXPECT_EQ(node_names().size(), 3u);
  EXPECT_EQ(load_title(), "first");
}

// library_set_mode returns the mode in force before the call. Switching off keeps the index, so
// the last select finds TWO without a new open; while off, a select returns 0 and leaves the
// record number alone.
TEST_F(LibraryIndex, SetModeSuspendsLibraryMode) {
  EXPECT_EQ(library_select(named("TWO")), 0);  // off: nothing to do
  ASSERT_EQ(library_open("MULTI.LIB", "MULTI.IDX"), LIBRARY_OK);
  EXPECT_EQ(library_set_mode(0), 1);
  EXPECT_EQ(library_select(named("TWO")), 0);
  EXPECT_EQ(panel_file_state().record_number, 0);
  EXPECT_EQ(library_set_mode(1), 0);
  EXPECT_EQ(library_set_mode(1), 1);
  EXPECT_EQ(library_select(named("TWO")), 0);
  EXPECT_EQ(panel_file_state().record_number, 2);
}

TEST_F(LibraryIndex, FailedOpenLeavesLibraryModeOffAndNothingBehind) {
  EXPECT_EQ(library_open("MULTI.LIB", "NONE.IDX"), LIBRARY_NO_INDEX_FILE);
  EXPECT_EQ(library_open("NONE.LIB", "MULTI.IDX"), LIBRARY_NO_MULTIPLE_FILE);
  EXPECT_FALSE(panel_file_state().library_mode);
  EXPECT_EQ(library_index_first(), nullptr);
  EXPECT_EQ(file_open_handles(), 0);

  // Each of the three node allocations in turn.
  const long failures =
      testing::fail_each_allocation([] { return library_open("MULTI.LIB", "MULTI.IDX"); },
                                    [&](long n, int result) {
                                      // Success ends the run. The library is then open, so the
                                      // checks below would not hold, and TearDown closes it.
                                      if (result == LIBRARY_OK) return true;
                                      EXPECT_EQ(result, LIBRARY_NO_MEMORY) << n;
                                      EXPECT_FALSE(panel_file_state().library_mode);
                                      EXPECT_EQ(library_index_first(), nullptr);
                                      EXPECT_EQ(file_open_handles(), 0);
                                      EXPECT_EQ(mem_live_blocks(), live_before);
                                      return false;
                                    });
  EXPECT_EQ(failures, 3);
}

// The record number is moved to 8 first, so its return to 0 is seen to come from the close.
TEST_F(LibraryIndex, CloseEndsLibraryMode) {
  EXPECT_EQ(library_close(), 0);  // off: nothing to do
  ASSERT_EQ(library_open("MULTI.LIB", "MULTI.IDX"), LIBRARY_OK);
  ASSERT_EQ(library_select(named("THREE")), 0);
  EXPECT_EQ(library_close(), 0);
  EXPECT_FALSE(panel_file_state().library_mode);
  EXPECT_EQ(panel_file_state().record_number, 0);
  EXPECT_EQ(panel_file_state().current, NO_FILE);
  EXPECT_EQ(library_index_first(), nullptr);
}

}  // namespace
}  // namespace vantrel
