#include "components/edit_line.h"

#include <gtest/gtest.h>

#include <string>

namespace vantrel {
namespace {

// A line over a copy of text, with its positions found as field entry finds them.
struct Line {
  std::string text;
  std::string picture;
  EditLine edit;
  Line(std::string t, std::string pic = "", int scroll = 0, char fill = '_')
      : text(std::move(t)), picture(std::move(pic)) {
    edit.text = text.data();
    edit.length = static_cast<int>(text.size());
    edit.fill = static_cast<unsigned char>(fill);
    if (!picture.empty()) {
      edit.picture = picture.c_str();
      edit.picture_length = static_cast<int>(picture.size());
    }
    edit.find_positions(scroll);
  }
};

TEST(EditLine, PositionsComeFromThePicture) {
  struct Case {
    const char* picture;
    int scroll;
    int first, end;
    bool picture_kept;
  } cases[] = {
      {"", 0, 0, 10, false},            // no picture: every position
      {"(^^^) ^^^-", 0, 1, 9, true},    // literals around the entry positions
      {"(^^^) ^^^-", 3, 3, 9, true},    // first counted from the scroll column
      {"----------", 0, 0, 10, false},  // a picture without a '^' is dropped
  };
  for (const Case& c : cases) {
    Line l("__________", c.picture, c.scroll);
    EXPECT_EQ(l.edit.first, c.first) << c.picture;
    EXPECT_EQ(l.edit.end, c.end) << c.picture;
    EXPECT_EQ(l.edit.picture != nullptr, c.picture_kept) << c.picture;
  }
}

TEST(EditLine, CursorMovesSkipPictureLiterals) {
  Line l("(123) 456-", "(^^^) ^^^-");
  struct Case {
    int from, previous, next;
  } cases[] = {
      {1, 1, 2},             // never before the first entry position
      {3, 2, 6},             // over ") " both ways
      {6, 3, 7}, {8, 7, 9},  // the end is one past the last entry position
      {9, 8, 9},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(l.edit.previous_position(c.from), c.previous) << c.from;
    EXPECT_EQ(l.edit.next_position(c.from), c.next) << c.from;
  }
}

TEST(EditLine, EndOfTextAndWords) {
  struct Case {
    const char* text;
    int from;
    int end_of_text, previous_word, next_word;
  } cases[] = {
      {"ab cd_____", 4, 5, 3, 10},   // inside the last word: no next word on the line
      {"ab cd_____", 3, 5, 0, 10},   // at a word start: the word before
      {"ab  cd____", 0, 6, 0, 4},    // at the line start: no word before
      {"__________", 0, 10, 0, 10},  // only fill: the end of text is the line end
      {"abcdefghij", 10, 10, 0, 10},
  };
  for (const Case& c : cases) {
    Line l(c.text);
    EXPECT_EQ(l.edit.end_of_text(), c.end_of_text) << c.text;
    EXPECT_EQ(l.edit.previous_word(c.from), c.previous_word) << c.text << " " << c.from;
    EXPECT_EQ(l.edit.next_word(c.from), c.next_word) << c.text << " " << c.from;
  }
}

TEST(EditLine, EditsChangeTheTextAndSayWhere) {
  struct Case {
    const char* name;
    Damage (*edit)(EditLine&);
    const char* after;
    Damage damage;
  } cases[] = {
      {"put", [](EditLine& l) { return l.put(2, 'X'); }, "abXde_", {2, 3}},
      {"insert", [](EditLine& l) { return l.insert(1, 'X'); }, "aXbcde", {1, 6}},
      {"remove", [](EditLine& l) { return l.remove(1); }, "acde__", {1, 6}},
      {"remove last", [](EditLine& l) { return l.remove(5); }, "abcde_", {5, 6}},
      {"clear", [](EditLine& l) { return l.clear_from(3); }, "abc___", {3, 6}},
      {"past the end", [](EditLine& l) { return l.put(6, 'X'); }, "abcde_", {}},
      {"insert past the end", [](EditLine& l) { return l.insert(6, 'X'); }, "abcde_", {}},
  };
  for (const Case& c : cases) {
    Line l("abcde_");
    EXPECT_EQ(c.edit(l.edit), c.damage) << c.name;
    EXPECT_EQ(l.text, c.after) << c.name;
  }
}

TEST(EditLine, InsertPushesOnlyABlankEndOff) {
  EXPECT_TRUE(Line("abcd__").edit.end_is_blank());
  EXPECT_TRUE(Line("abcd  ").edit.end_is_blank());
  EXPECT_FALSE(Line("abcdef").edit.end_is_blank());
}

}  // namespace
}  // namespace vantrel
