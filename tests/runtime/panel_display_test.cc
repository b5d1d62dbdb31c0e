/*
 * Draws fields on the in-memory screen and checks the characters, attributes and return codes that
 * result: borders and titles, drop shadows, value lines, draw hooks, and pop-ups that save what
 * they cover. A typical test opens a root screen, adds fields, sets BD strings or levels, calls a
 * drawing function and reads the cell buffer back. Pop-ups tie several calls together: drawing one
 * takes a save area and puts that area's number in the level, and hiding it needs that number to
 * restore the cells and the old level. Tests that fail an allocation on purpose check that nothing
 * is drawn and no area stays taken.
 */
#include "runtime/panel_display.h"

#include <cstring>

#include "display_fixture.h"

namespace vantrel {
namespace {

// Takes a string rather than a char, so the whole of c is added each time; a count of zero or less
// gives an empty string.
std::string repeat(const char* c, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += c;
  return text;
}

// One bordered field drawn on an empty 80 x 25 screen, and the rows it leaves.
struct BorderCase {
  const char* name;
  int column, row, width, height;
  const char* text;
  const char* bd;  // XA item 4, or null
  std::uint16_t mode;
  int first_column;                               // where the expected rows start
  std::vector<std::pair<int, std::string>> rows;  // row, text from first_column
};

// Adds nothing to the fixture; it gives these tests their own suite name.
class PanelDisplayTest : public DisplayTest {};

// A border lies one cell outside the field, so a field at column 5, row 3, width 4 has its box at
// columns 4 to 9 and rows 2 to 4. Where any side would leave the screen the whole border is
// dropped but the value is still drawn: column 75 puts the right side at 79 and fits, column 76
// would need 80.
TEST_F(PanelDisplayTest, BordersTitlesAndCharacters) {
  const std::string single_top = "\xDA" + repeat("\xC4", 4) + "\xBF";
  const std::string single_bottom = "\xC0" + repeat("\xC4", 4) + "\xD9";
  // The BD string is split at the bars: part 1 is the border highlight (a minus sign means border
  // without value), part 3 the characters, part 4 the title, part 5 the title highlight. Six
  // characters are taken in the order top left, top right, bottom left, bottom right, horizontal,
  // vertical, and the last one given repeats, so "*-" is an asterisk and five hyphens. A title
  // with + is centred: HELP on 20 columns leaves (20 - 4) / 2 = 8 on each side.
  const BorderCase cases[] = {
      {"single line by default",
       5,
       3,
       4,
       1,
       "abcd",
       nullptr,
       0,
       4,
       {{2, single_top},
        {3,
         "\xB3"
         "abcd\xB3"},
        {4, single_bottom}}},
      {"asterisk and hyphen",
       5,
       3,
       4,
       1,
       "abcd",
       "|2||*-||",
       0,
       4,
       {{2, "*-----"}, {3, "-abcd-"}, {4, "------"}}},
      {"double line",
       5,
       3,
       4,
       1,
       "abcd",
       "|||a|",
       0,
       4,
       {{2, "\xC9" + repeat("\xCD", 4) + "\xBB"},
        {3,
         "\xBA"
         "abcd\xBA"},
        {4, "\xC8" + repeat("\xCD", 4) + "\xBC"}}},
      {"mode 04h forces double",
       5,
       3,
       4,
       1,
       "abcd",
       "|||*|",
       DRAW_DOUBLE_BORDER,
       4,
       {{2, "\xC9" + repeat("\xCD", 4) + "\xBB"}}},
      {"longer character text is cut to six",
       5,
       3,
       4,
       1,
       "abcd",
       "|||123456789|",
       0,
       4,
       {{2,
         "15555"
         "2"},
        {3, "6abcd6"},
        {4,
         "35555"
         "4"}}},
      {"centred title on 20 columns",
       10,
       5,
       20,
       1,
       "",
       "||||+HELP|",
       0,
       9,
       {{4, "\xDA" + repeat("\xC4", 8) + "HELP" + repeat("\xC4", 8) + "\xBF"}}},
      {"title after one horizontal, cut to fit",
       5,
       3,
       4,
       1,
       "abcd",
       "||||Longer|",
       0,
       4,
       {{2, "\xDA\xC4Lon\xBF"}}},
      {"shade set",
       5,
       3,
       4,
       2,
       "abcdefgh",
       "|||S|",
       0,
       4,
       {{2, "      "}, {3, " abcd "}, {4, " efgh\xB0"}, {5, "  \xB0\xB0\xB0\xB0"}}},
      {"border only",
       5,
       3,
       4,
       1,
       "abcd",
       "|-3|||",
       0,
       4,
       {{2, single_top}, {3, "\xB3    \xB3"}, {4, single_bottom}}},
      {"mode 01h: border only",
       5,
       3,
       4,
       1,
       "abcd",
       nullptr,
       DRAW_BORDER_ONLY,
       4,
       {{3, "\xB3    \xB3"}}},
      {"blank border and title",
       5,
       3,
       4,
       1,
       "abcd",
       "|2||A|Title|4|",
       DRAW_BLANK_BORDER,
       4,
       {{2, "      "}, {3, " abcd "}, {4, "      "}}},
      {"column 0: no border",
       0,
       3,
       4,
       1,
       "abcd",
       nullptr,
       0,
       0,
       {{2, "      "}, {3, "abcd  "}, {4, "      "}}},
      {"row 0: no border", 5, 0, 4, 1, "abcd", nullptr, 0, 4, {{0, " abcd "}, {1, "      "}}},
      {"right edge still fits",
       75,
       3,
       4,
       1,
       "abcd",
       nullptr,
       0,
       74,
       {{2, single_top},
        {3,
         "\xB3"
         "abcd\xB3"}}},
      {"past the right edge: no border",
       76,
       3,
       4,
       1,
       "abcd",
       nullptr,
       0,
       75,
       {{2, "     "}, {3, " abcd"}}},
      {"past the last row: no border",
       5,
       24,
       4,
       1,
       "abcd",
       nullptr,
       0,
       4,
       {{23, "      "}, {24, " abcd "}}},
  };
  for (const BorderCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a new root, because cells left by the previous border would otherwise
    // show up in the rows that are expected blank.
    first_screen = 1;
    close_root();
    open_root();
    TestField& f = add(c.column, c.row, c.width, c.height, c.text, NO_TERMINATOR | BORDER);
    // A null bd leaves the item unset, which is how the default single line gets tested; an empty
    // string would be a different input.
    if (c.bd != nullptr) f.set_item(XA_BD_ATTRIBUTE, c.bd);
    EXPECT_EQ(show_field(screen_, f.field, c.mode), 0);
    // The expected text sets how many cells are compared, so trailing blanks in a row are part of
    // the check, and rows that a case does not list are not looked at.
    for (const auto& [row, text] : c.rows)
      EXPECT_EQ(buffer_row(row, c.first_column, int(text.size())), text) << "row " << row;
  }
}

TEST_F(PanelDisplayTest, BorderAndTitleHighlights) {
  open_root();
  // Field attribute 1 (70h); border highlight 3 (0Fh); title highlight 4 (7Eh).
  TestField& f = add(5, 3, 10, 1, "value", NO_TERMINATOR | BORDER);
  // Part 1 asks for highlight 3 and part 5 for highlight 4. The title T follows one horizontal, so
  // it lands on column 6, with border cells on both sides of it.
  f.set_item(XA_BD_ATTRIBUTE, "|3|||T|4|");
  show_field(screen_, f.field, 0);
  EXPECT_EQ(attribute_at(4, 2), 0x0F);
  EXPECT_EQ(attribute_at(6, 2), 0x7E);  // the title
  EXPECT_EQ(attribute_at(7, 2), 0x0F);
  EXPECT_EQ(attribute_at(5, 3), 0x70);
  // The right side is at column 5 + 10 = 15, in the border's highlight although the value next to
  // it keeps 70h.
  EXPECT_EQ(attribute_at(15, 3), 0x0F);
  // Drawing selects several attributes on the way; the current one must be 0 again for whatever is
  // written next.
  EXPECT_EQ(screen_->current_attribute, 0);

  // Without numbers both follow the field's attribute, here the modifier's (5: 1Fh); a
  // part that is not a number keeps the default.
  TestField& g = add(5, 10, 10, 1, "value", NO_TERMINATOR | BORDER);
  // The modifier replaces the field's own attribute for the value as well, so border, title and
  // text all come out as 1Fh.
  g.field.highlight_modifier = 5;
  g.set_item(XA_BD_ATTRIBUTE, "|x||A|T|y|");
  show_field(screen_, g.field, 0);
  EXPECT_EQ(attribute_at(4, 9), 0x1F);
  EXPECT_EQ(attribute_at(6, 9), 0x1F);
  EXPECT_EQ(attribute_at(5, 10), 0x1F);

  // Blank borders are drawn in attribute 0.
  TestField& h = add(5, 15, 10, 1, "value", NO_TERMINATOR | BORDER);
  h.set_item(XA_BD_ATTRIBUTE, "|3|||T|4|");
  show_field(screen_, h.field, DRAW_BLANK_BORDER);
  // Corner, title position and right side: the highlights 3 and 4 in the BD string have no effect
  // on a blank border.
  for (int column : {4, 6, 15}) EXPECT_EQ(attribute_at(column, 14), 0x17) << column;
  EXPECT_EQ(attribute_at(5, 15), 0x70);
}

TEST_F(PanelDisplayTest, HighAttributeBoxSetWithoutEntryUsesTheHighlight) {
  // Box set 1 with its high-attribute flag; 7 attributes, so 3 + 128 has no entry.
  open_root("[IBMPC-FUNC]\n19 1 0 218 191 192 217 196 179\n");
  TestField& f = add(5, 3, 4, 1, "abcd", NO_TERMINATOR | BORDER);
  f.set_item(XA_BD_ATTRIBUTE, "|3||||");
  show_field(screen_, f.field, 0);
  // The border falls back to the plain highlight 3, 0Fh, when the raised number 131 is not in the
  // table.
  EXPECT_EQ(attribute_at(4, 2), 0x0F);
  EXPECT_EQ(attribute_at(5, 3), 0x70);
}

TEST_F(PanelDisplayTest, DropShadowOnColourOnly) {
  for (bool monochrome : {false, true}) {
    SCOPED_TRACE(monochrome ? "monochrome" : "colour");
    first_screen = 1;
    close_root();
    // The variable has to be set before the root is opened and is removed right after, so the
    // setting does not carry over into later roots.
    if (monochrome) setenv("PNLMONO", "1", 1);
    open_root();
    unsetenv("PNLMONO");
    // Width 6 and height 2 at column 10, row 5 give a box over columns 9 to 16 and rows 4 to 7.
    // The shadow then covers columns 17 and 18 on rows 5 to 8, and row 8 from column 10.
    TestField& f = add(10, 5, 6, 2, "", NO_TERMINATOR | BORDER);
    f.set_item(XA_BD_ATTRIBUTE, "|||AX|");
    show_field(screen_, f.field, 0);
    EXPECT_EQ(char_at(9, 4), 0xC9);  // double line: the X only asks for the shadow
    EXPECT_EQ(char_at(16, 4), 0xBB);
    // On monochrome the expected byte is that of attribute 0, the same as the blank screen, so no
    // shadow can be seen there.
    const std::uint8_t shadow = monochrome ? attribute_byte(screen_, 0) : 0x08;
    // Two columns right of the box, from the row below its top to the row below it.
    for (int row = 5; row <= 8; ++row) {
      EXPECT_EQ(attribute_at(17, row), shadow) << row;
      EXPECT_EQ(attribute_at(18, row), shadow) << row;
    }
    // The shadow is offset from the box: the top row has none beside it, column 19 is one past its
    // two columns, and column 9 below the left edge stays free.
    EXPECT_NE(attribute_at(17, 4), 0x08);
    EXPECT_NE(attribute_at(19, 5), 0x08);
    // One row below it, from the column right of its left edge.
    for (int column = 10; column <= 18; ++column) EXPECT_EQ(attribute_at(column, 8), shadow);
    EXPECT_NE(attribute_at(9, 8), 0x08);
    EXPECT_EQ(char_at(17, 5), ' ');  // characters stay
  }
}

TEST_F(PanelDisplayTest, ShadowNeedsRoomForItself) {
  open_root();
  // Fits without the shadow (right edge at 79) but not with it.
  TestField& f = add(74, 5, 5, 1, "abcde", NO_TERMINATOR | BORDER);
  f.set_item(XA_BD_ATTRIBUTE, "|||AX|");
  show_field(screen_, f.field, 0);
  // The value ends at column 78 and the border at 79, but the shadow would need 80 and 81. The
  // border is dropped together with the shadow instead of being drawn without it.
  EXPECT_EQ(buffer_row(5, 73, 7), " abcde ");
}

TEST_F(PanelDisplayTest, ValueLines) {
  open_root();
  // Entry field without SHOW_VALUE: fill characters.
  TestField& entry = add(2, 2, 5, 1, "hello", NO_TERMINATOR | ENTRY);
  entry.field.fill = '_';
  // With SHOW_VALUE: the value.
  TestField& shown = add(2, 3, 5, 1, "hello", NO_TERMINATOR | ENTRY | SHOW_VALUE);
  // More lines than occurrences, or wider than an element: fill characters.
  TestField& tall = add(2, 4, 3, 2, "", NO_TERMINATOR);
  tall.field.fill = '.';
  // One occurrence of three characters on two lines: both lines show the fill character, even the
  // first, for which a value exists.
  tall.set_size(3, 1, "abc");
  TestField& wide = add(2, 7, 4, 1, "", NO_TERMINATOR);
  wide.field.fill = '#';
  wide.set_size(3, 1, "abc");
  // Occurrences shown from the top occurrence and scroll column of the record.
  TestField& scrolled = add(2, 9, 3, 2, "", NO_TERMINATOR);
  // Three occurrences of five characters. From occurrence 1 and column 2, "abcde" shows as "cde"
  // and "VWXYZ" as "XYZ".
  scrolled.set_size(5, 3, "01234abcdeVWXYZ");
  scrolled.field.top_occurrence = 1;
  scrolled.field.scroll_column = 2;
  // A top occurrence that would show lines past the value text shows fill characters there.
  TestField& past = add(2, 12, 3, 2, "", NO_TERMINATOR);
  past.field.fill = '~';
  // Two occurrences of three characters. With top occurrence 1 the first line reads "def" and the
  // second would start at offset 6, the end of the text.
  past.set_size(3, 2, "abcdef");
  past.field.top_occurrence = 1;
  draw_field_list(screen_, list(), 0, 0);
  EXPECT_EQ(buffer_row(2, 2, 5), "_____");
  EXPECT_EQ(buffer_row(3, 2, 5), "hello");
  EXPECT_EQ(buffer_row(4, 2, 3), "...");
  EXPECT_EQ(buffer_row(5, 2, 3), "...");
  EXPECT_EQ(buffer_row(7, 2, 4), "####");
  EXPECT_EQ(buffer_row(9, 2, 3), "cde");
  EXPECT_EQ(buffer_row(10, 2, 3), "XYZ");
  EXPECT_EQ(buffer_row(12, 2, 3), "def");
  EXPECT_EQ(buffer_row(13, 2, 3), "~~~");
  // Field origin moves every field.
  screen_->field_origin_column = 10;
  screen_->field_origin_row = 1;
  // The origin is added to the field's own position: column 2 + 10 = 12, row 3 + 1 = 4.
  show_field(screen_, shown.field, 0);
  EXPECT_EQ(buffer_row(4, 12, 5), "hello");
}

TEST_F(PanelDisplayTest, ResumingDrawsFromTheCurrentLineWithoutBorder) {
  open_root();
  TestField& f = add(5, 3, 3, 3, "aaabbbccc", NO_TERMINATOR | BORDER);
  FieldView view;
  make_field_view(screen_, view, f.field);
  view.cursor_row = 1;
  view.mode = DRAW_RESUME;
  EXPECT_EQ(draw_field(screen_, &view), 0);
  EXPECT_EQ(buffer_row(3, 4, 5), "     ");
  EXPECT_EQ(buffer_row(4, 4, 5), " bbb ");
  EXPECT_EQ(buffer_row(5, 4, 5), " ccc ");
  EXPECT_EQ(buffer_row(2, 4, 5), "     ");
  EXPECT_EQ(view.mode, 0);  // the resume bit is used up
  EXPECT_EQ(view.cursor_row, 1);
}

std::uint16_t hook_answer = 0;
int hook_calls = 0;
// Counts its calls and returns the preset answer. Nonzero tells the caller that the hook has dealt
// with the field, zero lets the normal drawing go on. Both values are globals because a plain
// function pointer cannot carry state.
std::uint16_t draw_hook(Screen*, FieldView*) {
  ++hook_calls;
  return hook_answer;
}

TEST_F(PanelDisplayTest, FieldHookSlotZeroMayDrawInstead) {
  open_root();
  FieldRoutine hooks[4] = {draw_hook, nullptr, nullptr, nullptr};
  screen_->field_types.field_hooks = hooks;
  TestField& f = add(5, 3, 4, 1, "abcd");
  // The answer 1 must come first: it is checked by the cells staying blank, and after a normal
  // draw they would already hold "abcd".
  for (std::uint16_t answer : {std::uint16_t{1}, std::uint16_t{0}}) {
    hook_answer = answer;
    show_field(screen_, f.field, 0);
    EXPECT_EQ(buffer_row(3, 5, 4), answer ? "    " : "abcd");
  }
  EXPECT_EQ(hook_calls, 2);
  screen_->field_types.last_field_hook = -1;  // no slot 0
  // New text makes this draw distinguishable from the "abcd" already in the buffer.
  f.set_text("wxyz");
  show_field(screen_, f.field, 0);
  EXPECT_EQ(buffer_row(3, 5, 4), "wxyz");
  EXPECT_EQ(hook_calls, 2);
  // The table is a local array, so the screen must stop pointing at it before the test returns and
  // the fixture closes the root.
  screen_->field_types.field_hooks = nullptr;
}

TEST_F(PanelDisplayTest, PopUpSavesAndRestoresWhatLiesUnder) {
  open_root("", true);
  set_cursor(screen_, 0, 4, false);
  put_text(screen_, "underneath the pop-up", 21);
  TestField& popup = add(3, 5, 6, 1, "popup!", NO_TERMINATOR | BORDER);
  // Level 2 is above the screen's base level 0, and that alone makes the field a pop-up without
  // any mode bit.
  popup.field.level = 2;
  EXPECT_EQ(show_field(screen_, popup.field, 0), 0);
  // While the field is up its level holds LEVEL_POPUP plus the area number, here 0; the real level
  // 2 is kept in the area until the field is hidden. The area table itself is created by this
  // first use.
  EXPECT_EQ(popup.field.level, LEVEL_POPUP + 0);
  EXPECT_EQ(screen_->save_area_count, DEFAULT_SAVE_AREAS);
  EXPECT_EQ(screen_->save_areas_in_use, 1);
  EXPECT_EQ(screen_->save_areas[0].saved_level, 2);
  // The box covers columns 2 to 9 of row 4, so "un" stays visible on the left and the blank and
  // "t" at columns 10 and 11 on the right.
  EXPECT_EQ(buffer_row(4, 0, 12), "un\xDA" + repeat("\xC4", 6) +
                                      "\xBF"
                                      " t");

  // Drawn again (already a pop-up): nothing more is saved.
  show_field(screen_, popup.field, 0);
  EXPECT_EQ(screen_->save_areas_in_use, 1);

  // A walk over the visible range 2..2 finds it through its area.
  screen_->lowest_level = screen_->highest_level = 2;
  PanelField* one[] = {&popup.field, nullptr};
  int visited = 0;
  // The callback must convert to a plain function pointer, so it cannot capture; a static is
  // reachable without a capture. It is assigned separately because a static initialiser would run
  // just once and keep the address of an old local if the test is repeated.
  static int* counter;
  counter = &visited;
  for_each_field(
      screen_, one, [](Screen*, FieldView*) -> std::uint16_t { return ++*counter, 0; }, 0, 0, 0, 0);
  EXPECT_EQ(visited, 1);

  EXPECT_EQ(hide_field(screen_, popup.field, 0), 0);
  EXPECT_EQ(popup.field.level, 2);
  EXPECT_EQ(buffer_row(4, 0, 21), "underneath the pop-up");
  EXPECT_EQ(screen_->save_areas_in_use, 0);
  EXPECT_EQ(clear_screen_count(screen_), 0);
}

// A field becomes a pop-up if its level is above the base level or the mode has DRAW_POPUP, and
// DRAW_NO_SAVE keeps it in place regardless of its level. The level after drawing shows which way
// was taken.
TEST_F(PanelDisplayTest, PopUpRules) {
  open_root();
  TestField& base = add(2, 2, 4, 1, "base");     // level 0, base level 0
  TestField& forced = add(2, 4, 4, 1, "forc");   // mode 10h
  TestField& unsaved = add(2, 6, 4, 1, "nosv");  // level 3 with mode 20h
  unsaved.field.level = 3;
  show_field(screen_, base.field, 0);
  show_field(screen_, forced.field, DRAW_POPUP);
  show_field(screen_, unsaved.field, DRAW_NO_SAVE);
  EXPECT_EQ(base.field.level, 0);
  EXPECT_EQ(forced.field.level, LEVEL_POPUP + 0);
  EXPECT_EQ(unsaved.field.level, 3);
  // A higher base level draws level 3 in place.
  screen_->base_level = 3;
  TestField& high = add(2, 8, 4, 1, "high");
  high.field.level = 3;
  show_field(screen_, high.field, 0);
  EXPECT_EQ(high.field.level, 3);
}

TEST_F(PanelDisplayTest, RemovingResults) {
  open_root();
  TestField& f = add(2, 2, 4, 1, "abcd");
  f.field.level = 1;
  FieldView view;
  make_field_view(screen_, view, f.field);
  // The same code that means a full table elsewhere is returned here for a view whose level names
  // no area; the level is left alone.
  EXPECT_EQ(remove_field_window(screen_, &view, true), AREA_NONE_FREE);  // not a pop-up
  EXPECT_EQ(view.level, 1);
  ASSERT_EQ(draw_field(screen_, &view), 0);
  ASSERT_EQ(view.level, LEVEL_POPUP + 0);
  // The last argument decides whether the saved cells are put back. With false the area is freed
  // and the level restored, but the drawn text remains.
  EXPECT_EQ(remove_field_window(screen_, &view, false), 0);  // released, cells left as drawn
  EXPECT_EQ(view.level, 1);
  EXPECT_EQ(buffer_row(2, 2, 4), "abcd");
  // The level is set by hand to name area 0, which the call above has released.
  view.level = LEVEL_POPUP + 0;
  EXPECT_EQ(remove_field_window(screen_, &view, true), AREA_NO_MEMORY);  // area not in use
  view.level = LEVEL_POPUP + 100;
  EXPECT_EQ(remove_field_window(screen_, &view, true), AREA_NO_MEMORY);  // no such area
}

TEST_F(PanelDisplayTest, NoFreeAreaOrNoMemoryDrawsNothing) {
  open_root();
  ASSERT_EQ(create_save_areas(screen_, 1), 0);
  // A second table is refused while one exists, even though no area is in use yet; the table of
  // one stays in force for the rest of the test.
  EXPECT_EQ(create_save_areas(screen_, 4), AREA_NONE_FREE);
  TestField& first = add(2, 2, 4, 1, "1111");
  TestField& second = add(2, 4, 4, 1, "2222");
  first.field.level = second.field.level = 1;
  EXPECT_EQ(show_field(screen_, first.field, 0), 0);
  // The single area is held by the first field. The second one is refused before any cell is
  // written and keeps level 1, so the call can be repeated later.
  EXPECT_EQ(show_field(screen_, second.field, 0), AREA_NONE_FREE);
  EXPECT_EQ(second.field.level, 1);
  EXPECT_EQ(buffer_row(4, 2, 4), "    ");

  // Frees the only area, so that the failures below come from memory and not from a full table.
  hide_field(screen_, first.field, 0);
  for (bool fresh_table : {false, true}) {  // the copy of the cells, then the table itself
    // With the table in place the first allocation of a draw is the copy of the cells; without it,
    // the first is the table. Failing allocation 1 therefore hits a different step on each pass.
    if (fresh_table) release_save_areas(screen_);
    mem_fail_at(1);
    EXPECT_EQ(show_field(screen_, second.field, 0), AREA_NO_MEMORY) << fresh_table;
    mem_fail_at(0);
    EXPECT_EQ(second.field.level, 1);
    EXPECT_EQ(buffer_row(4, 2, 4), "    ");
    EXPECT_EQ(screen_->save_areas_in_use, 0);  // the area taken stays free
  }

  // A BD attribute longer than 39 characters is split in its own allocation.
  TestField& long_bd = add(5, 10, 4, 1, "abcd", NO_TERMINATOR | BORDER);
  // The string has 48 characters. The field is at level 0 and needs no save area, so the
  // allocation that fails is the one for splitting.
  long_bd.set_item(XA_BD_ATTRIBUTE, "|||*|a title long enough to need its own buffer|");
  mem_fail_at(1);
  EXPECT_EQ(show_field(screen_, long_bd.field, 0), AREA_NO_MEMORY);
  mem_fail_at(0);
  EXPECT_EQ(buffer_row(10, 4, 6), "      ");
  EXPECT_EQ(show_field(screen_, long_bd.field, 0), 0);
  // Corner and one horizontal, three characters of the title, corner: a width of 4 leaves 3 cells
  // for the title.
  EXPECT_EQ(buffer_row(9, 4, 6), "**a t*");
}

TEST_F(PanelDisplayTest, CreatingAreaTables) {
  open_root();
  // A table may have 1 to 127 areas. Sizes outside that range give the memory error code and leave
  // no table behind.
  EXPECT_EQ(create_save_areas(screen_, 0), AREA_NO_MEMORY);
  EXPECT_EQ(create_save_areas(screen_, 128), AREA_NO_MEMORY);
  EXPECT_EQ(screen_->save_areas, nullptr);
  EXPECT_EQ(create_save_areas(screen_, 127), 0);
  EXPECT_EQ(screen_->save_area_count, 127);
}

TEST_F(PanelDisplayTest, SaveAreaKeepsItemNumbersAndOnlyTheBuffer) {
  open_root("", true);
  screen_->item_map_enable = 1;
  screen_->current_item = 7;
  set_cursor(screen_, 76, 23, false);
  put_text(screen_, "wxyz", 4);
  // The arguments after the area and level are column, row, width and height. Asking for 10 by 5
  // at column 76, row 23 of an 80 x 25 screen leaves 4 columns and 2 rows after cutting.
  ASSERT_EQ(save_area(screen_, 0, 1, 76, 23, 10, 5), AREA_NO_MEMORY);  // no table yet
  // Looking for a free area creates the table if there is none, so this call has to come before
  // save_area.
  ASSERT_EQ(find_free_save_area(screen_), 0);
  ASSERT_EQ(save_area(screen_, 0, 1, 76, 23, 10, 5), 0);
  EXPECT_EQ(screen_->save_areas[0].width, 4);  // cut at the last column and row
  EXPECT_EQ(screen_->save_areas[0].height, 2);
  screen_->current_item = 9;
  set_cursor(screen_, 76, 23, false);
  put_text(screen_, "----", 4);
  EXPECT_EQ(item_at(screen_, 77, 23), 9);
  ASSERT_EQ(restore_area(screen_, 0), 0);
  EXPECT_EQ(buffer_row(23, 76, 4), "wxyz");
  // Restoring brings back the item number saved with each cell, not the current item 9, and leaves
  // the item map enabled.
  EXPECT_EQ(item_at(screen_, 77, 23), 7);
  EXPECT_EQ(screen_->item_map_enable, 1);
  // Returns 1 if the area was in use and 0 if it was already free, so releasing twice does no harm
  // to the count.
  EXPECT_EQ(release_area(screen_, 0), 1);
  EXPECT_EQ(restore_area(screen_, 0), AREA_NO_MEMORY);
  EXPECT_EQ(release_area(screen_, 0), 0);
}

TEST_F(PanelDisplayTest, DrawingAPanelSkipsOtherLevelsAndRefreshes) {
  open_root();
  Panel* panel = new Panel{};
  TestField& zero = add(2, 2, 4, 1, "zero");
  TestField& one = add(2, 3, 4, 1, "one ");
  one.field.level = 1;
  TestField& three = add(2, 4, 4, 1, "thre");
  three.field.level = 3;
  // The fields are entered from index 1, and a field_count of 3 covers indexes 1 to 3.
  panel->fields[1] = &zero.field;
  panel->fields[2] = &one.field;
  panel->fields[3] = &three.field;
  panel->field_count = 3;
  screen_->lowest_level = screen_->highest_level = 3;
  // DRAW_NO_SAVE draws level 3 in place, so its level is still 3 afterwards and no area is taken.
  EXPECT_EQ(draw_panel_fields(screen_, *panel, DRAW_NO_SAVE, 0), 0);
  EXPECT_EQ(buffer_row(2, 2, 4), "    ");
  EXPECT_EQ(buffer_row(3, 2, 4), "    ");
  EXPECT_EQ(buffer_row(4, 2, 4), "thre");
  EXPECT_EQ(three.field.level, 3);
  EXPECT_EQ(terminal_.row_text(4).substr(2, 4), "thre");  // shown: the mask allows 20h
  // The field count limits the walk.
  screen_->lowest_level = 0;
  panel->field_count = 2;
  draw_panel_fields(screen_, *panel, DRAW_NO_SAVE, 0);
  EXPECT_EQ(buffer_row(2, 2, 4), "zero");
  EXPECT_EQ(buffer_row(3, 2, 4), "one ");
  delete panel;
}

TEST_F(PanelDisplayTest, HidingAListOfPopUps) {
  open_root();
  TestField& a = add(2, 2, 4, 1, "aaaa");
  TestField& b = add(2, 4, 4, 1, "bbbb");
  a.field.level = b.field.level = 1;
  draw_field_list(screen_, list(), 0, 0);
  // Each field at level 1 takes an area of its own; hiding the list must give both back and
  // restore both levels.
  EXPECT_EQ(screen_->save_areas_in_use, 2);
  EXPECT_EQ(hide_field_list(screen_, list(), 0, 0), 0);
  EXPECT_EQ(screen_->save_areas_in_use, 0);
  EXPECT_EQ(a.field.level, 1);
  EXPECT_EQ(b.field.level, 1);
  EXPECT_EQ(buffer_row(2, 2, 4), "    ");
  EXPECT_EQ(buffer_row(4, 2, 4), "    ");
}

TEST_F(PanelDisplayTest, ReadingRowsBack) {
  open_root();
  set_cursor(screen_, 0, 3, false);
  put_text(screen_, "row three", 9);
  char row[256];
  // The size includes the terminating null: 256 leaves room for the full 80 columns, while the
  // array of 6 below gets five characters.
  read_row_text(screen_, row, 3, sizeof row);
  EXPECT_EQ(std::string(row), "row three" + std::string(71, ' '));
  // Rows just outside 0 to 24 read as a full line of hyphens instead of touching the buffer.
  for (int outside : {-1, 25}) {
    read_row_text(screen_, row, outside, sizeof row);
    EXPECT_EQ(std::string(row), std::string(80, '-')) << outside;
  }
  char small[6];
  read_row_text(screen_, small, 3, sizeof small);
  EXPECT_EQ(std::string(small), "row t");
}

}  // namespace
}  // namespace vantrel
