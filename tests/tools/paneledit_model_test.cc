/*
 * Drives EditModel through its editing commands and compares the outcome as text, with describe()
 * turning the field list into one string per state. The command table runs small lambdas on fresh
 * 80 by 25 models, and the undo test keeps a description of each typed state to walk back through.
 * The save tests write panels into a temporary directory, load them again and compare file bytes.
 * The last test hands the model's panel to the formprint drawing code and searches the page it
 * prints.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "panelfile/panel_loader.h"
#include "panelfile/panel_writer.h"
#include "runtime/screen_buffer.h"
#include "startup/screen_startup.h"
#include "support/test_directory.h"
#include "tools/formprint/form_print.h"
#include "tools/paneledit/edit_model.h"

namespace vantrel {
namespace {

// The fields as one line each: kind, place, size, level, data.
std::string describe(const EditModel& model) {
  std::string text;
  // Fields are listed in the model's own order, so comparing two descriptions also compares the
  // indexes that move, remove and set_level take.
  for (const EditField& field : model.fields()) {
    const PanelField& f = field.record;
    text += (f.flags & ENTRY) != 0 ? "entry " : "text ";
    text += std::to_string(f.column) + "," + std::to_string(f.row) + " " + std::to_string(f.width) +
            "x" + std::to_string(f.height) + " L" + std::to_string(f.level) + " '" + field.data +
            "'\n";
  }
  return text;
}

// Types left to right on one row, one command per character, so each character is its own undo
// step. A failed ASSERT returns from this helper only; the calling test records the failure and
// runs on.
void type(EditModel& model, int column, int row, const std::string& text) {
  for (char c : text) ASSERT_TRUE(model.type_character(column++, row, c));
}

std::vector<char> bytes_of(const std::string& path) {
  // Binary mode keeps the bytes as stored, and a file that cannot be opened gives an empty vector.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The offsets where two files differ, with the bytes before and after.
std::string differences(const std::vector<char>& before, const std::vector<char>& after) {
  std::string text;
  // Only the length both files share is compared byte by byte; a difference in length is added
  // after the loop. Equal files give an empty string.
  for (std::size_t i = 0; i < before.size() && i < after.size(); ++i) {
    if (before[i] != after[i])
      text += std::to_string(i) + ":" + std::to_string(static_cast<unsigned char>(before[i])) +
              ">" + std::to_string(static_cast<unsigned char>(after[i])) + " ";
  }
  if (before.size() != after.size())
    text += "sizes " + std::to_string(before.size()) + ">" + std::to_string(after.size());
  return text;
}

using Commands = std::function<void(EditModel&)>;

TEST(EditModel, CommandsOnANewPanel) {
  struct Case {
    const char* name;
    Commands commands;
    const char* fields;
  } cases[] = {
      {"typing makes and extends a text field", [](EditModel& m) { type(m, 2, 1, "Name:"); },
       "text 2,1 5x1 L0 'Name:'\n"},
      {"typing over a text field replaces its character",
       [](EditModel& m) {
         // The text covers columns 2 to 5, so column 3 holds the 'o' that becomes 'a'.
         type(m, 2, 1, "Nome");
         EXPECT_TRUE(m.type_character(3, 1, 'a'));
       },
       "text 2,1 4x1 L0 'Name'\n"},
      {"a gap starts another field",
       [](EditModel& m) {
         // "ab" covers columns 0 and 1. Column 2 stays free, so the 'c' at column 3 does not touch
         // the first field and cannot extend it.
         type(m, 0, 0, "ab");
         type(m, 3, 0, "c");
       },
       "text 0,0 2x1 L0 'ab'\ntext 3,0 1x1 L0 'c'\n"},
      {"an entry field with its width",
       [](EditModel& m) {
         type(m, 2, 3, "No:");
         EXPECT_TRUE(m.add_entry(6, 3, 8));
       },
       "text 2,3 3x1 L0 'No:'\nentry 6,3 8x1 L0 '        '\n"},
      {"typing on an entry field is refused",
       [](EditModel& m) {
         // The entry field covers columns 0 to 3, which is why an entry starting at column 3 is
         // refused. Both refusals leave the field list as it was.
         EXPECT_TRUE(m.add_entry(0, 0, 4));
         EXPECT_FALSE(m.type_character(1, 0, 'x'));
         EXPECT_FALSE(m.add_entry(3, 0, 2));  // overlaps
       },
       "entry 0,0 4x1 L0 '    '\n"},
      {"move, and moves off the screen refused",
       [](EditModel& m) {
         // The arguments of move are distances, not places. From 1,1 the first move leads to 4,3;
         // five columns left would be column -1. The last move ends at 77,24, where 77 + 3 is
         // exactly 80 and row 24 is the last of 25.
         type(m, 1, 1, "abc");
         EXPECT_TRUE(m.move(0, 3, 2));
         EXPECT_FALSE(m.move(0, -5, 0));
         EXPECT_FALSE(m.move(0, 74, 0));  // 4 + 74 + 3 > 80
         EXPECT_TRUE(m.move(0, 73, 21));
       },
       "text 77,24 3x1 L0 'abc'\n"},
      {"resize cuts and pads the data that matches the size",
       [](EditModel& m) {
         // Cutting to width 3 loses "def" for good: growing to 4x2 needs 8 characters and fills
         // the other 5 with blanks instead of bringing the 'd' back.
         type(m, 0, 0, "abcdef");
         EXPECT_TRUE(m.resize(0, 3, 1));
         EXPECT_TRUE(m.resize(0, 4, 2));
         EXPECT_FALSE(m.resize(0, 0, 1));
         EXPECT_FALSE(m.resize(0, 81, 1));
       },
       "text 0,0 4x2 L0 'abc     '\n"},
      {"delete, copy and paste",
       [](EditModel& m) {
         // The copy outlives changes to the list: removing field 0 moves "two" from index 1 to 0,
         // and the paste adds index 1. A paste at column 79 would need columns up to 81, and index
         // 2 is past the two fields left.
         type(m, 0, 0, "one");
         type(m, 0, 1, "two");
         EXPECT_TRUE(m.copy(1));
         EXPECT_TRUE(m.remove(0));
         EXPECT_TRUE(m.paste(10, 5));
         EXPECT_FALSE(m.paste(79, 5));
         EXPECT_FALSE(m.remove(2));
       },
       "text 0,1 3x1 L0 'two'\ntext 10,5 3x1 L0 'two'\n"},
      {"levels: set, and typing on a level shown",
       [](EditModel& m) {
         // The field typed while level 5 is shown takes that level. Hidden fields do not block
         // typing, so two fields may share a cell on different levels.
         type(m, 0, 0, "base");
         EXPECT_TRUE(m.set_level(0, 3));
         EXPECT_FALSE(m.set_level(0, 128));
         m.show_level(5);
         EXPECT_EQ(m.field_at(0, 0), -1);  // hidden on level 5
         type(m, 0, 0, "x");               // so the cell is free there
         m.show_all();
         EXPECT_EQ(m.field_at(0, 0), 1);  // the later field is on top
       },
       "text 0,0 4x1 L3 'base'\ntext 0,0 1x1 L5 'x'\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new model for each case keeps fields, copied data and the shown level from passing to the
    // next.
    EditModel model(80, 25, "NEW.PNL");
    c.commands(model);
    EXPECT_EQ(describe(model), c.fields);
  }
}

TEST(EditModel, UndoAndRedoHaveNoFixedDepth) {
  EditModel model(80, 25, "NEW.PNL");
  // The description of the empty model comes first, so 1000 typed characters leave 1001 states.
  std::vector<std::string> states{describe(model)};
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 40; ++column) {
      ASSERT_TRUE(model.type_character(column, row, static_cast<char>('a' + column % 26)));
      states.push_back(describe(model));
    }
  }
  // These three changes are not added to the states; they are undone first, which brings the model
  // back to the newest state in the list.
  ASSERT_TRUE(model.move(0, 1, 0));
  ASSERT_TRUE(model.set_level(3, 9));
  ASSERT_TRUE(model.remove(5));
  const std::string last = describe(model);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(model.undo());
  for (auto state = states.rbegin(); state != states.rend(); ++state) {
    ASSERT_EQ(describe(model), *state);
    // No undo follows the oldest state, so the refused undo after the loop shows that the history
    // is used up exactly there.
    if (state + 1 != states.rend()) {
      ASSERT_TRUE(model.undo());
    }
  }
  EXPECT_FALSE(model.undo());
  EXPECT_FALSE(model.modified());
  while (model.redo()) {
  }
  EXPECT_EQ(describe(model), last);
  EXPECT_TRUE(model.modified());

  // A new change after an undo drops what could have been redone.
  ASSERT_TRUE(model.undo());
  // The field of row 0 was moved to columns 1 to 40, so columns 50 to 54 are free and the entry is
  // accepted as a new change.
  ASSERT_TRUE(model.add_entry(50, 0, 5));
  EXPECT_FALSE(model.redo());
  // Refused and empty commands leave nothing to undo.
  EditModel fresh(80, 25, "NEW.PNL");
  // The new model has no field 0 to move, and columns run from 0 to 79, so both commands are
  // refused.
  EXPECT_FALSE(fresh.move(0, 1, 1));
  EXPECT_FALSE(fresh.type_character(80, 0, 'x'));
  EXPECT_FALSE(fresh.undo());
}

TEST(EditModel, SavedPanelLoadsBack) {
  testing::TestDirectory directory;
  const std::string file = directory.file("FORM.PNL");
  EditModel model(80, 25, file.c_str());
  type(model, 2, 1, "Name:");
  ASSERT_TRUE(model.add_entry(8, 1, 20));
  type(model, 2, 3, "Town:");
  ASSERT_TRUE(model.add_entry(8, 3, 12));
  // Index 3 is the fourth field made, the entry beside "Town:", which reads back as L2 below.
  ASSERT_TRUE(model.set_level(3, 2));
  ASSERT_EQ(model.save(), REWRITE_NEW_FILE);
  EXPECT_FALSE(model.modified());

  int result = -1;
  std::optional<EditModel> loaded = EditModel::load(file.c_str(), 80, 25, &result);
  // Stops the test before the optional is dereferenced when the load reports anything but success.
  ASSERT_EQ(result, LOAD_OK);
  // Written in the editor's order.
  EXPECT_EQ(describe(*loaded),
            "text 2,1 5x1 L0 'Name:'\nentry 8,1 20x1 L0 '                    '\n"
            "text 2,3 5x1 L0 'Town:'\nentry 8,3 12x1 L2 '            '\n");
  ASSERT_TRUE(loaded->move(0, 1, 0));
  EXPECT_EQ(loaded->save(), REWRITE_BACKUP_KEPT);
  EXPECT_TRUE(std::filesystem::exists(directory.file("FORM.PNB")));
}

// Saving a loaded panel writes back the bytes the editor did not touch: nothing at all
// changes after no edit, and moving one field changes only bytes of that field's record.
TEST(EditModel, UntouchedBytesStayAsTheyWere) {
  testing::TestDirectory directory;
  const std::string file = directory.file("ORDERS.PNL");
  // Works on a copy, since the saves below rewrite the file and put a backup beside it.
  std::filesystem::copy_file(VANTREL_SOURCE_DIR "/examples/ORDERS.PNL", file);
  const std::vector<char> original = bytes_of(file);

  int result = -1;
  std::optional<EditModel> model = EditModel::load(file.c_str(), 80, 25, &result);
  ASSERT_EQ(result, LOAD_OK);
  ASSERT_EQ(model->save(), REWRITE_BACKUP_KEPT);
  ASSERT_EQ(differences(original, bytes_of(file)), "");

  // Finds the first entry field; the loop ends once an index is held, and -1 means the panel has
  // none.
  int moved = -1;
  for (int i = 0; i < static_cast<int>(model->fields().size()) && moved < 0; ++i)
    if ((model->fields()[i].record.flags & ENTRY) != 0) moved = i;
  ASSERT_GE(moved, 0);
  ASSERT_TRUE(model->move(moved, 1, 0));
  ASSERT_EQ(model->save(), REWRITE_BACKUP_KEPT);
  const std::vector<char> edited = bytes_of(file);
  // Equal sizes must be certain before the loop below indexes both vectors with one counter.
  ASSERT_EQ(edited.size(), original.size());
  std::vector<std::size_t> changed;
  for (std::size_t i = 0; i < edited.size(); ++i)
    if (edited[i] != original[i]) changed.push_back(i);
  ASSERT_EQ(changed.size(), 1u) << differences(original, edited);  // the column byte
  EXPECT_EQ(static_cast<unsigned char>(edited[changed[0]]),
            static_cast<unsigned char>(original[changed[0]]) + 1);
  // The earlier save wrote identical bytes, so the backup equals the original although the file
  // was saved twice.
  EXPECT_EQ(bytes_of(directory.file("ORDERS.PNB")), original);
}

// The model's panel is what the run time draws: pictured as formprint pictures a file.
TEST(EditModel, HeldPanelIsDrawnAsTheRunTimeDrawsIt) {
  EditModel model(80, 25, "NEW.PNL");
  type(model, 2, 1, "A<B");
  ASSERT_TRUE(model.add_entry(6, 1, 4));
  type(model, 0, 3, "up");
  // Index 2 is "up", after the text and the entry, so it alone is on level 1.
  ASSERT_TRUE(model.set_level(2, 1));
  HeldPanel held = model.held_panel();

  Screen* screen = nullptr;
  ASSERT_EQ(screen_create(&screen, nullptr), 0);
  screen->display_update_mask = 0;
  ASSERT_EQ(screen_open(&screen, nullptr, 0), 0);
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  print_level_pictures(screen, *held.panel, 0, LevelOutput::HTML, out);
  screen_close(&screen);
  // The stream was just written, so it must be repositioned before it can be read from the start.
  std::rewind(out);
  std::string page;
  for (int c; (c = std::fgetc(out)) != EOF;) page += static_cast<char>(c);
  std::fclose(out);
  // Two grids, level 0 then level 1, each with its own fields only.
  const std::size_t first = page.find("<pre title=\"NEW.PNL level 0\">");
  const std::size_t second = page.find("<pre title=\"NEW.PNL level 1\">");
  ASSERT_NE(first, std::string::npos) << page;
  ASSERT_NE(second, std::string::npos) << page;
  // The typed '<' must come out escaped in HTML, and its place before the second heading puts it
  // in the level 0 grid.
  EXPECT_NE(page.find("A&lt;B"), std::string::npos);
  EXPECT_LT(page.find("A&lt;B"), second);
  EXPECT_GT(page.find(">up<"), second);
}

}  // namespace
}  // namespace vantrel
