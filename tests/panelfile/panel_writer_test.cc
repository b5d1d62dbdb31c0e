#include "panelfile/panel_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "panelfile/panel_loader.h"
#include "panelfile/record_format.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "support/panel_builder.h"
#include "support/test_directory.h"

namespace vantrel {
namespace {

namespace fs = std::filesystem;
using testing::read_file_bytes;
using testing::TestDirectory;

using Bytes = std::vector<std::uint8_t>;

// Runs the test inside a fresh directory, so that panel names stay short and relative.
class PanelWriterTest : public ::testing::Test {
 protected:
  PanelWriterTest() : previous_(fs::current_path()) { fs::current_path(directory_.path()); }
  ~PanelWriterTest() override {
    if (loaded_) panel_free(panel_, &sequence_);
    fs::current_path(previous_);
  }

  static void build(const std::string& path, const std::string& description) {
    testing::BuildPanel built;
    std::string error;
    ASSERT_TRUE(testing::parse_panel_description(description, built, error)) << error;
    ASSERT_TRUE(testing::write_file_bytes(path, testing::build_panel_bytes(built)));
  }

  // Loads the named panel into panel_ (released again by the fixture).
  void load(const std::string& name) {
    if (loaded_) panel_free(panel_, &sequence_);
    std::memset(&panel_, 0, sizeof panel_);
    panel_.field_count = PANEL_MAX_FIELDS;
    std::strcpy(panel_.file_name, name.c_str());
    ASSERT_EQ(panel_load(panel_, FULL_FORM, &sequence_), LOAD_OK) << name;
    loaded_ = true;
  }

  // The files of the directory, sorted.
  static std::vector<std::string> listing(const std::string& directory = ".") {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  TestDirectory directory_;
  fs::path previous_;
  Panel panel_ = {};
  std::uint16_t* sequence_ = nullptr;
  bool loaded_ = false;
};

// A sample panel of the source tree.
fs::path example(const char* name) {
  return fs::path(__FILE__).parent_path().parent_path().parent_path() / "examples" / name;
}

// Positions "row,column" of the panel's fields in stored order.
std::string positions(const Panel& panel) {
  std::string out;
  for (int i = 1; i <= panel.field_count; ++i) {
    if (!out.empty()) out += ' ';
    out += std::to_string(panel.fields[i]->row) + "," + std::to_string(panel.fields[i]->column);
  }
  return out;
}

TEST_F(PanelWriterTest, FieldsAreWrittenByLevelGroupAndMode) {
  const std::string three_fields = "field 10 5 1 1\nfield 40 2 1 1\nfield 3 2 1 1\n";
  const std::string groups =
      "field 1 1 1 1\n"
      "field 9 9 1 1\n sequence 3\n"
      "field 5 5 1 1\n flags ENTRY\n"
      "field 8 8 1 1\n sequence 1\n flags ENTRY\n";
  const std::string levels =
      "field 1 1 1 1\n level 2\n"
      "field 0 0 1 1\n level 130\n"
      "field 3 3 1 1\n level 0\n"
      "field 4 4 1 1\n level 1\n";
  // Sequence numbers compare by their 16-bit difference as a signed number:
  // 1 - 40000 is positive there, so 40000 sorts first.
  const std::string wide_sequence = "field 1 1 1 1\n sequence 1\nfield 2 2 1 1\n sequence 40000\n";
  struct Case {
    const char* name;
    std::string description;
    int mode;
    const char* expected;
  } cases[] = {
      {"by row", three_fields, ORDER_BY_ROW, "2,3 2,40 5,10"},
      {"by column", three_fields, ORDER_BY_COLUMN, "2,3 5,10 2,40"},
      {"stored", three_fields, ORDER_STORED, "5,10 2,40 2,3"},
      {"no directive", "title plain\n" + three_fields, ORDER_FROM_TITLE, "2,3 2,40 5,10"},
      {"*h directive", "title *hold\n" + three_fields, ORDER_FROM_TITLE, "2,3 5,10 2,40"},
      {"*h, stored asked", "title *h\n" + three_fields, ORDER_STORED, "5,10 2,40 2,3"},
      {"*V directive", "title *V\n" + three_fields, ORDER_FROM_TITLE, "2,3 2,40 5,10"},
      {"*u directive", "title *u\n" + three_fields, ORDER_FROM_TITLE, "5,10 2,40 2,3"},
      {"sequence, entry, other", groups, ORDER_BY_ROW, "8,8 9,9 5,5 1,1"},
      {"groups by column", groups, ORDER_BY_COLUMN, "8,8 9,9 5,5 1,1"},
      {"groups stored", groups, ORDER_STORED, "9,9 8,8 5,5 1,1"},
      {"levels", levels, ORDER_BY_ROW, "3,3 4,4 0,0 1,1"},
      {"16-bit keys", wide_sequence, ORDER_BY_ROW, "2,2 1,1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    build("ORDER.PNL", c.description);
    load("ORDER");
    ASSERT_EQ(panel_rewrite(panel_, c.mode, &sequence_), REWRITE_BACKUP_KEPT);
    load("ORDER");
    EXPECT_EQ(positions(panel_), c.expected);
  }
}

TEST_F(PanelWriterTest, LevelBitSevenAndSequenceNumbersAreKept) {
  build("KEEP.PNL", "field 0 0 1 1\n level 130\n sequence 7\nfield 1 1 1 1\n level 2\n");
  load("KEEP");
  ASSERT_EQ(panel_rewrite(panel_, ORDER_STORED, &sequence_), REWRITE_BACKUP_KEPT);
  load("KEEP");
  EXPECT_EQ(panel_.fields[1]->level, 130);
  EXPECT_EQ(sequence_[1], 7);
  EXPECT_EQ(sequence_[2], 0);
}

TEST_F(PanelWriterTest, HeaderTitleAndFieldRecordBytes) {
  build("HEAD.PNL",
        "header 0x1234 0xBEEF\ntitle A title\n"
        "field 1 2 3 1\n size 10 2\n flags ENTRY\n highlight 4 5\n types 6 7\n mask 0x0102\n"
        " extension 1 2 3 4 5 6 7 8\n sequence 9\n marker 0\n"
        "field 1 3 5 1\n data \"abcde\"\n");
  load("HEAD");
  ASSERT_EQ(panel_rewrite(panel_, ORDER_STORED, &sequence_), REWRITE_BACKUP_KEPT);
  // The recount leaves the sizes in the panel.
  EXPECT_EQ(panel_.field_count, 2);
  EXPECT_EQ(panel_.text_size, 3 + 5);
  EXPECT_EQ(panel_.entry_data_size, 3);

  Bytes file = read_file_bytes("HEAD.PNL");
  ASSERT_EQ(file.size(), 5 * RECORD_SIZE);
  const Bytes head(file.begin(), file.begin() + 32);
  const Bytes expected_head = {0x34, 0x12, 2,   0,   0xEF, 0xBE, 8,   0,   3,   0,   ' ',
                               ' ',  ' ',  ' ', ' ', ' ',  ' ',  ' ', ' ', ' ', ' ', ' ',
                               ' ',  ' ',  'H', 'E', 'A',  'D',  ' ', ' ', ' ', ' '};
  EXPECT_EQ(head, expected_head);
  EXPECT_EQ(file[32], 7);
  EXPECT_EQ(std::string(file.begin() + 33, file.begin() + 40), "A title");
  EXPECT_TRUE(std::all_of(file.begin() + 40, file.begin() + 64, [](auto b) { return b == 0; }));
  // The size-valid marker was 0: element size and occurrences came from width and height.
  const Bytes field(file.begin() + 64, file.begin() + 96);
  const Bytes expected_field = {1, 2, 3, 1, ' ', 0, 0, 0x48, 2, 1, 4, 5, 3, 1, 'V', 'L',
                                9, 0, 6, 7, 0,   0, 0, 0,    1, 2, 3, 4, 5, 6, 7,   8};
  EXPECT_EQ(field, expected_field);
  EXPECT_EQ(std::string(file.begin() + 128, file.begin() + 133), "abcde");
  EXPECT_TRUE(std::all_of(file.begin() + 133, file.end(), [](auto b) { return b == 0; }));
}

TEST_F(PanelWriterTest, XaGroupsInItemOrderWithTagsAndContinuations) {
  const std::string text_61(61, 'x');
  build("XA.PNL", "field 0 0 1 1\n xa 7 \"" + text_61 +
                      "\"\n xa 4 \"|1|2|\"\n"
                      "field 0 1 1 1\n xa 7 \"^^\"\n");
  load("XA");
  ASSERT_EQ(panel_rewrite(panel_, ORDER_STORED, &sequence_), REWRITE_BACKUP_KEPT);
  Bytes file = read_file_bytes("XA.PNL");
  ASSERT_EQ(file.size(), 9 * RECORD_SIZE);
  auto record = [&](int r) { return file.data() + RECORD_SIZE * r; };
  // Record 2 is field 1; item 4 first (more follow), then item 7 with two continuations.
  EXPECT_EQ(Bytes(record(3), record(3) + 9), (Bytes{0xFF, 0, 4, 0, '|', '1', '|', '2', '|'}));
  EXPECT_EQ(Bytes(record(4), record(4) + 4), (Bytes{0xFE, 2, 7, 0}));
  EXPECT_EQ(std::string(record(4) + 4, record(6) + 1), text_61);
  EXPECT_TRUE(std::all_of(record(6) + 1, record(7), [](auto b) { return b == 0; }));
  // Field 2's only item is the last group.
  EXPECT_EQ(Bytes(record(8), record(8) + 6), (Bytes{0xFE, 0, 7, 0, '^', '^'}));
}

TEST_F(PanelWriterTest, DirectoryAndBaseNameRules) {
  fs::create_directory("FORMS");
  build("FORMS/ORDERS.PNL", "title forms\nfield 0 0 1 1\n");
  const Bytes original = read_file_bytes("FORMS/ORDERS.PNL");
  load("FORMS\\ORDERS.PNL");
  ASSERT_EQ(panel_rewrite(panel_, ORDER_STORED, &sequence_), REWRITE_BACKUP_KEPT);
  EXPECT_EQ(listing("FORMS"), (std::vector<std::string>{"ORDERS.PNB", "ORDERS.PNL"}));
  EXPECT_EQ(read_file_bytes("FORMS/ORDERS.PNB"), original);
  Bytes written = read_file_bytes("FORMS/ORDERS.PNL");
  EXPECT_EQ(std::string(written.begin() + 24, written.begin() + 32), "ORDERS  ");

  // A name with two dots is rewritten as itself, its backup beside it; the header's name
  // is the base name up to its first dot.
  build("a.b.pnl", "field 0 0 1 1\n");
  const Bytes two_dots = read_file_bytes("a.b.pnl");
  load("a.b.pnl");
  ASSERT_EQ(panel_rewrite(panel_, ORDER_STORED, &sequence_), REWRITE_BACKUP_KEPT);
  EXPECT_EQ(read_file_bytes("a.b.pnb"), two_dots);
  written = read_file_bytes("a.b.pnl");
  ASSERT_EQ(written.size(), 3 * RECORD_SIZE);
  EXPECT_EQ(std::string(written.begin() + 24, written.begin() + 32), "A       ");
  EXPECT_EQ(listing(), (std::vector<std::string>{"FORMS", "a.b.pnb", "a.b.pnl"}));
}

// No DOS limits on names: long base names, UTF-8 names and long paths are written as they
// are; the header's name is cut to 8 bytes, never inside a character.
TEST_F(PanelWriterTest, LongAndNonAsciiNames) {
  const std::string deep = std::string(60, 'd') + "/" + std::string(60, 'e');
  fs::create_directories(deep);
  struct Case {
    std::string file, header;
  } cases[] = {
      {"CUSTOMERS.PNL", "CUSTOMER"},
      {"\xc3\x84rger\xc3\xbc\xc3\x9f.pnl", "\xc3\x84RGER\xc3\xbc"},  // 7 letters, 10 bytes
      {"\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac.pnl", "\xe2\x82\xac\xe2\x82\xac  "},
      {deep + "/orders.v2.pnl", "ORDERS  "},  // a path of more than 128 characters
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    build(c.file, "field 0 0 1 1\n");
    const Bytes original = read_file_bytes(c.file);
    load(c.file);
    ASSERT_EQ(panel_rewrite(panel_, ORDER_STORED, &sequence_), REWRITE_BACKUP_KEPT);
    std::string backup = c.file;
    backup.back() = 'b';
    if (c.file == "CUSTOMERS.PNL") backup.back() = 'B';
    EXPECT_EQ(read_file_bytes(backup), original);
    const Bytes written = read_file_bytes(c.file);
    ASSERT_EQ(written.size(), 3 * RECORD_SIZE);
    EXPECT_EQ(std::string(written.begin() + 24, written.begin() + 32), c.header);
  }
  // A panel not loaded from a file is written under its name upper-cased, as a new file.
  panel_free(panel_, &sequence_);
  loaded_ = false;
  build("SRC.PNL", "field 0 0 1 1\n");
  load("SRC");
  std::strcpy(panel_.file_name, "abcdefghi");
  EXPECT_EQ(panel_rewrite(panel_, ORDER_STORED, &sequence_), REWRITE_NEW_FILE);
  const Bytes written = read_file_bytes("ABCDEFGHI.PNL");
  ASSERT_EQ(written.size(), 3 * RECORD_SIZE);
  EXPECT_EQ(std::string(written.begin() + 24, written.begin() + 32), "ABCDEFGH");
}

TEST_F(PanelWriterTest, LowerCaseNamesKeepTheirCaseOnDisk) {
  fs::create_directory("forms");
  build("forms/orders.pnl", "field 0 0 1 1\n");
  const Bytes original = read_file_bytes("forms/orders.pnl");
  testing::write_file_bytes("forms/ORDERS.PNB", Bytes(32, 'o'));  // the old backup
  load("FORMS\\orders");
  ASSERT_EQ(panel_rewrite(panel_, ORDER_STORED, &sequence_), REWRITE_BACKUP_KEPT);
  // The backup is the name found with its last letter changed: ORDERS.PNB is another file.
  EXPECT_EQ(listing("forms"),
            (std::vector<std::string>{"ORDERS.PNB", "orders.pnb", "orders.pnl"}));
  EXPECT_EQ(read_file_bytes("forms/orders.pnb"), original);
  EXPECT_EQ(read_file_bytes("forms/ORDERS.PNB"), Bytes(32, 'o'));
  // New files get read and write permission for all, less the umask.
  mode_t mask = umask(0);
  umask(mask);
  struct stat st;
  ASSERT_EQ(stat("forms/orders.pnl", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

TEST_F(PanelWriterTest, SecondRewriteReplacesTheBackup) {
  build("TWICE.PNL", "field 0 0 1 1\n highlight 3 8\n");
  const Bytes original = read_file_bytes("TWICE.PNL");
  load("TWICE");
  ASSERT_EQ(panel_rewrite(panel_, ORDER_STORED, &sequence_), REWRITE_BACKUP_KEPT);
  const Bytes first = read_file_bytes("TWICE.PNL");
  EXPECT_NE(first, original);  // the "VL" marker and NO_TERMINATOR are new
  EXPECT_EQ(read_file_bytes("TWICE.PNB"), original);
  ASSERT_EQ(panel_rewrite(panel_, ORDER_STORED, &sequence_), REWRITE_BACKUP_KEPT);
  EXPECT_EQ(read_file_bytes("TWICE.PNB"), first);
  EXPECT_EQ(read_file_bytes("TWICE.PNL"), first);
  EXPECT_EQ(listing(), (std::vector<std::string>{"TWICE.PNB", "TWICE.PNL"}));
}

// Every member of each field (with its sequence number, data and XA items) as one text.
std::vector<std::string> describe_fields(const Panel& p, const std::uint16_t* sequence) {
  std::vector<std::string> fields;
  for (int i = 1; i <= p.field_count; ++i) {
    const PanelField& f = *p.fields[i];
    std::string d = std::string(reinterpret_cast<const char*>(&f), offsetof(PanelField, data));
    d += "|" + std::string(f.data, field_data_size(f) + 1);
    d += "|" + std::to_string(f.entry_type) + "," + std::to_string(f.check_type);
    d += "|" + std::to_string(sequence[i]) + "|";
    d += std::string(reinterpret_cast<const char*>(f.extension), sizeof f.extension);
    if (f.xa != nullptr) {
      d += "|" + std::to_string(f.xa->presence);
      for (int k = 0; k < xa::ITEM_COUNT; ++k)
        d += "|" + (f.xa->items[k] ? std::to_string(k) + "=" + f.xa->items[k] : std::string());
    }
    fields.push_back(d);
  }
  return fields;
}

TEST_F(PanelWriterTest, LoadRewriteLoadGivesTheSameRecords) {
  fs::copy_file(example("ORDERS.PNL"), "ORDERS.PNL");
  load("ORDERS");
  const std::string title = panel_.title;
  const auto words = std::make_pair(panel_.header_word_0, panel_.header_word_2);
  std::vector<std::string> first = describe_fields(panel_, sequence_);
  ASSERT_EQ(panel_rewrite(panel_, ORDER_STORED, &sequence_), REWRITE_BACKUP_KEPT);
  load("ORDERS");
  EXPECT_EQ(panel_.title, title);
  EXPECT_EQ(std::make_pair(panel_.header_word_0, panel_.header_word_2), words);
  // The entry fields of a level now come first; the records themselves are the same.
  std::vector<std::string> second = describe_fields(panel_, sequence_);
  EXPECT_NE(second, first);
  std::sort(first.begin(), first.end());
  std::vector<std::string> sorted = second;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, first);
  // Written again, the order and the file do not change any more.
  const Bytes written = read_file_bytes("ORDERS.PNL");
  ASSERT_EQ(panel_rewrite(panel_, ORDER_STORED, &sequence_), REWRITE_BACKUP_KEPT);
  EXPECT_EQ(read_file_bytes("ORDERS.PNL"), written);
  load("ORDERS");
  EXPECT_EQ(describe_fields(panel_, sequence_), second);
}

TEST_F(PanelWriterTest, TooLargeForTheLoaderIsRefused) {
  static PanelField big[2];
  static Panel panel;
  for (PanelField& f : big) f.element_size = f.occurrences = 255;
  panel.fields[1] = &big[0];
  panel.fields[2] = &big[1];
  std::strcpy(panel.file_name, "BIG");
  EXPECT_EQ(panel_rewrite(panel, ORDER_STORED, nullptr), REWRITE_TOO_LARGE);
  big[1].occurrences = 1;  // 65025 + 255 + 2 fields still fits
  EXPECT_EQ(panel_recount(panel), 0);
  EXPECT_EQ(panel.text_size, 65280);
  EXPECT_TRUE(listing().empty());
}

// A failure at any record leaves the panel file and its old backup as they were and no
// temporary file behind.
TEST_F(PanelWriterTest, WriteFailureAtEveryRecordKeepsBothFiles) {
  fs::copy_file(example("ORDERS.PNL"), "ORDERS.PNL");
  testing::write_file_bytes("ORDERS.PNB", Bytes(64, 'b'));
  const Bytes original = read_file_bytes("ORDERS.PNL");
  const Bytes old_backup = read_file_bytes("ORDERS.PNB");
  load("ORDERS");
  const long records = static_cast<long>(original.size() / RECORD_SIZE);
  for (long n = 1; n <= records; ++n) {
    SCOPED_TRACE(n);
    file_fail_write_at(n);
    EXPECT_EQ(panel_rewrite(panel_, ORDER_STORED, &sequence_), REWRITE_WRITE_FAILED);
    file_fail_write_at(0);
    EXPECT_EQ(read_file_bytes("ORDERS.PNL"), original);
    EXPECT_EQ(read_file_bytes("ORDERS.PNB"), old_backup);
    EXPECT_EQ(listing(), (std::vector<std::string>{"ORDERS.PNB", "ORDERS.PNL"}));
    EXPECT_EQ(file_open_handles(), 0);
  }
  // The panel has exactly that many records: one more write point succeeds.
  file_fail_write_at(records + 1);
  EXPECT_EQ(panel_rewrite(panel_, ORDER_STORED, &sequence_), REWRITE_BACKUP_KEPT);
  file_fail_write_at(0);
  EXPECT_EQ(read_file_bytes("ORDERS.PNB"), original);
}

TEST_F(PanelWriterTest, FileThatCannotBeCreated) {
  build("X.PNL", "field 0 0 1 1\n");
  load("X");
  std::strcpy(panel_.file_name, "NODIR/X");
  EXPECT_EQ(panel_rewrite(panel_, ORDER_STORED, &sequence_), REWRITE_CANNOT_CREATE);
  EXPECT_EQ(file_open_handles(), 0);

  // A directory where the panel file would be: neither kept nor replaced.
  fs::create_directory("D.PNL");
  std::strcpy(panel_.file_name, "D");
  EXPECT_EQ(panel_rewrite(panel_, ORDER_STORED, &sequence_), REWRITE_CANNOT_CREATE);
  EXPECT_EQ(listing(), (std::vector<std::string>{"D.PNL", "X.PNL"}));
  EXPECT_TRUE(fs::is_empty("D.PNL"));
}

TEST_F(PanelWriterTest, ReadOnlyDirectory) {
  fs::create_directory("ro");
  build("ro/X.PNL", "field 0 0 1 1\n");
  const Bytes original = read_file_bytes("ro/X.PNL");
  load("ro/X");
  ASSERT_EQ(chmod("ro", 0555), 0);
  if (access("ro", W_OK) == 0) GTEST_SKIP() << "permissions do not apply to this user";
  EXPECT_EQ(panel_rewrite(panel_, ORDER_STORED, &sequence_), REWRITE_CANNOT_CREATE);
  EXPECT_EQ(listing("ro"), std::vector<std::string>{"X.PNL"});
  EXPECT_EQ(read_file_bytes("ro/X.PNL"), original);
}

TEST_F(PanelWriterTest, OutOfMemoryWhileOrdering) {
  build("MEM.PNL",
        "field 0 0 1 1\n sequence 1\nfield 0 1 1 1\n flags ENTRY\nfield 0 2 1 1\n"
        "field 0 0 1 1\n level 1\n");
  load("MEM");
  // Without a sequence-number array the writer makes its own: one more allocation.
  for (std::uint16_t** numbers : {&sequence_, static_cast<std::uint16_t**>(nullptr)}) {
    const Bytes before = read_file_bytes("MEM.PNL");
    const std::vector<std::string> files = listing();
    int failures = 0;
    for (long n = 1;; ++n) {
      SCOPED_TRACE(n);
      const long live = mem_live_blocks();
      mem_fail_at(n);
      int result = panel_rewrite(panel_, ORDER_BY_ROW, numbers);
      mem_fail_at(0);
      EXPECT_EQ(mem_live_blocks(), live);
      if (result != REWRITE_NO_MEMORY) {
        EXPECT_EQ(result, REWRITE_BACKUP_KEPT);
        break;
      }
      ++failures;
      EXPECT_EQ(read_file_bytes("MEM.PNL"), before);
      EXPECT_EQ(listing(), files);
    }
    // The order array, the done flags, the level table and one sort array per group: four
    // groups with the sequence numbers; without them, the writer's own zeroed array and three
    // groups (the sequenced field joins the others).
    EXPECT_EQ(failures, 7);
  }
}

}  // namespace
}  // namespace vantrel
