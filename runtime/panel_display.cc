/*
 * Draws panel fields with their borders, titles and shadows into the screen buffer, and takes
 * pop-up fields away again. draw_field works on a copy of the view: it splits the border text,
 * settles the box, saves what a pop-up will cover, and then draws edges, value lines and shadow
 * before refreshing. A pop-up's level carries the number of its save area, and this is how the
 * hide routines find what to restore; the view must therefore be stored back into the field after
 * both drawing and hiding. Lists and panels go through for_each_field with the same routines and
 * one refresh at the end.
 */
#include "runtime/panel_display.h"

#include <cstring>

#include "panelfile/text_split.h"
#include "runtime/field_walk.h"
#include "runtime/save_areas.h"
#include "runtime/screen_buffer.h"
#include "runtime/terminal_description.h"

namespace vantrel {

namespace {

// Room for a text of 39 characters and its end; longer ones get a buffer from text_split.
constexpr std::size_t BD_BUFFER_SIZE = 40;
constexpr int BORDER_CHARACTERS = 6;
// Same order as the characters in a border text and as the bytes of a box set from BOX_TOP_LEFT
// on, since both are copied in one piece.
enum { TOP_LEFT, TOP_RIGHT, BOTTOM_LEFT, BOTTOM_RIGHT, HORIZONTAL, VERTICAL };

// Kinds of border characters: given in the border text, or one of the three box sets.
enum BorderKind { KIND_TEXT = 0, KIND_SINGLE = 1, KIND_DOUBLE = 2, KIND_SHADE = 3 };

// A part read as a number, or the default when it is empty or holds anything else.
int number_or(const char* part, int fallback) {
  std::int16_t value = static_cast<std::int16_t>(fallback);
  if (parse_int_field(part, value) == 0) return fallback;
  return value;
}

// The attribute number in use, raised by 128 for a high-attribute box set (an entry for
// the raised number is used when the table has one, else the number itself).
void use_attribute(Screen* screen, int number, bool raised) {
  select_attribute(screen, number);
  if (raised)
    screen->current_attribute = static_cast<std::int16_t>(screen->current_attribute + 128);
}

void put_at(Screen* screen, int column, int row, std::uint8_t c, int count) {
  // Nothing is drawn and the cursor does not move either, which matters to callers that go on
  // writing from the cursor.
  if (count <= 0) return;
  set_cursor(screen, column, row, false);
  put_repeat(screen, c, count);
}

bool is_popup_level(int level) {
  return (level & LEVEL_POPUP) != 0;
}

// The text of box line k, or null when the line lies outside the value text.
const char* shown_line(const FieldView& view, int k) {
  // The part shown has to lie wholly inside the element: with an element of 20 and a width of 10,
  // scroll column 10 is accepted and 11 gives null. The caller draws fill characters for null.
  if (view.data == nullptr || view.top_occurrence < 0 || view.scroll_column < 0) return nullptr;
  if (view.top_occurrence + k >= view.occurrences) return nullptr;
  if (view.scroll_column + view.width > view.element_size) return nullptr;
  return view_line_text(view, k);
}

// Gives the cells right of and below a bordered box the shadow attribute.
void draw_shadow(Screen* screen, const FieldView& v, std::uint8_t attribute) {
  const int columns = screen->virtual_last_column + 1;
  auto shade = [&](int column, int row, int count) {
    if (row < 0 || row > screen->virtual_last_row) return;
    for (int i = 0; i < count; ++i) {
      int c = column + i;
      if (c < 0 || c > screen->virtual_last_column) continue;
      // Cells are pairs of character and attribute. With 80 columns, row 2, column 5 has its
      // attribute at 2 * 165 + 1 = 331.
      screen->cells[2 * (static_cast<std::size_t>(row) * columns + c) + 1] = attribute;
    }
    set_cursor(screen, column, row, false);
    put_cells(screen, nullptr, 0, count);  // marks the cells for refresh
  };
  // For a box 10 wide at column 5 the right border is in column 15, so the shadow takes columns 16
  // and 17, and the strip below runs from 5 to 17. The two meet in the corner, where setting the
  // attribute twice changes nothing.
  for (int row = v.row; row <= v.row + v.height + 1; ++row) shade(v.column + v.width + 1, row, 2);
  shade(v.column, v.row + v.height + 1, v.width + 3);
}

// The parts of a field's BD attribute (missing parts are empty): split into a local buffer,
// or into one of its own when the text is long; freed with the object.
class BdParts {
 public:
  BdParts() = default;
  // A copy would keep pointing into the other object's local buffer, and both would release an
  // allocated one.
  BdParts(const BdParts&) = delete;
  BdParts& operator=(const BdParts&) = delete;
  ~BdParts() {
    if (allocated_) text_split_release(split_);
  }

  // Splits the field's BD attribute, or the default one. False when memory runs out.
  bool split(const FieldView& v) {
    split_.source = DEFAULT_BD_ATTRIBUTE;
    if (v.xa != nullptr && (v.xa->presence & (1u << XA_BD_ATTRIBUTE)) &&
        v.xa->items[XA_BD_ATTRIBUTE] != nullptr)
      split_.source = v.xa->items[XA_BD_ATTRIBUTE];
    // The length leaves out the terminating zero, so a text of exactly 40 already needs its own
    // buffer.
    const bool own_buffer = std::strlen(split_.source) >= BD_BUFFER_SIZE;
    if (!own_buffer) {
      split_.buffer = local_;
      split_.buffer_size = BD_BUFFER_SIZE;
    }
    if (text_split(split_) < 0) return false;
    // Set after success, so the destructor does not release a split that failed.
    allocated_ = own_buffer;
    return true;
  }
  const char* highlight() const { return text_split_part(split_, 0); }
  const char* characters() const { return text_split_part(split_, 2); }
  const char* title() const { return text_split_part(split_, 3); }
  const char* title_highlight() const { return text_split_part(split_, 4); }

 private:
  TextSplit split_{};
  char local_[BD_BUFFER_SIZE];
  bool allocated_ = false;
};

// Where the field goes: the box with its border and shadow, both dropped when the box
// would not fit the buffer.
struct Box {
  bool border;
  bool shadow;
  bool border_only;  // the border without the value lines
  int column, row, width, height;
};

// Works out the covered rectangle before anything is drawn, because a pop-up saves exactly this
// area.
Box place_box(const Screen* screen, const FieldView& v, const BdParts& parts) {
  Box box{};
  box.border =
      (v.flags & BORDER) || (v.mode & (DRAW_BORDER_ONLY | DRAW_BORDER | DRAW_DOUBLE_BORDER));
  // An 'X' in the characters part asks for a shadow; the characters before it still choose the
  // border.
  box.shadow =
      std::strchr(parts.characters(), 'X') != nullptr &&
      (screen->terminal_state == TERMINAL_READY || screen->terminal_state == TERMINAL_READY_OTHER);
  const int shadow_size = box.shadow ? 1 : 0;
  // The border needs a free column and row on each side, and the shadow two more columns and one
  // more row. With last column 79 and width 10, a shadowed box may start at column 67 at most:
  // border in 77, shadow in 78 and 79. A drawing resumed below the first line also goes without a
  // border.
  if (v.cursor_row > 0 || v.column == 0 || v.row == 0 ||
      v.column + v.width + 2 * shadow_size > screen->virtual_last_column ||
      v.row + v.height + shadow_size > screen->virtual_last_row)
    box.border = false;
  box.border_only = (v.mode & DRAW_BORDER_ONLY) || parts.highlight()[0] == '-';
  box.column = v.column;
  box.row = v.row;
  box.width = v.width;
  box.height = v.height;
  if (box.border) {
    // A field 10 wide and 1 high with border and shadow covers 14 by 4 cells, starting one cell up
    // and to the left.
    box.column = v.column - 1;
    box.row = v.row - 1;
    box.width = v.width + 2 + 2 * shadow_size;
    box.height = v.height + 2 + shadow_size;
  }
  return box;
}

// A pop-up keeps what lies under its box in a save area, and its level becomes that of
// the area (in the caller's view too). 0 or the area error.
std::uint16_t keep_under_popup(Screen* screen, FieldView& v, FieldView* caller, const Box& box) {
  // A view whose level is already a pop-up level has its area, so drawing it again must not save
  // its own box as the background.
  if (!((v.mode & DRAW_POPUP) || static_cast<int>(v.level) > screen->base_level) ||
      is_popup_level(v.level) || (v.mode & DRAW_NO_SAVE))
    return 0;
  const int area = find_free_save_area(screen);
  if (area < 0) return screen->save_areas == nullptr ? AREA_NO_MEMORY : AREA_NONE_FREE;
  // The old level goes into the area with the cells, and release_area hands it back when the field
  // is hidden.
  if (save_area(screen, area, v.level, box.column, box.row, box.width, box.height) != 0)
    return AREA_NO_MEMORY;
  // Area 3 gives LEVEL_POPUP + 3, from which remove_field_window takes 3 again with the mask 7Fh.
  v.level = static_cast<std::uint16_t>(LEVEL_POPUP + area);
  caller->level = v.level;
  return 0;
}

// The border's six characters, highlights and title.
struct Border {
  // One byte more than the six characters, zeroed by choose_border, so that strlen can tell how
  // many were given.
  char characters[BORDER_CHARACTERS + 1];
  BorderKind kind;
  bool raised;  // a high-attribute box set
  int highlight;
  int title_highlight;
  // Borrowed from BdParts, so the parts have to live until the top edge is drawn.
  const char* title;

  std::uint8_t ch(int which) const { return static_cast<std::uint8_t>(characters[which]); }
  bool has_sides() const { return kind != KIND_SHADE; }
};

Border choose_border(const Screen* screen, const FieldView& v, const BdParts& parts,
                     int attribute) {
  Border border{};
  const char* highlight_part = parts.highlight();
  // A leading '-' is the border-only mark, not a sign: "-12" means highlight 12, and "-" alone the
  // field's own attribute.
  border.highlight =
      number_or(highlight_part[0] == '-' ? highlight_part + 1 : highlight_part, attribute);
  border.title_highlight = number_or(parts.title_highlight(), border.highlight);
  border.title = parts.title();
  border.kind = KIND_TEXT;

  const char* characters_part = parts.characters();
  // Just the characters before the 'X' count: "AX" is a double border with shadow, "X" a single
  // one with shadow.
  const char* x = std::strchr(characters_part, 'X');
  std::size_t characters_length =
      x != nullptr ? static_cast<std::size_t>(x - characters_part) : std::strlen(characters_part);
  // Overrides the characters of the text, but not the shadow, which place_box has already decided.
  if (v.mode & DRAW_DOUBLE_BORDER) {
    characters_part = "A";
    characters_length = 1;
  }
  if (characters_length == 0) {
    border.kind = KIND_SINGLE;
  } else if (characters_length == 1 && (characters_part[0] == 'A' || characters_part[0] == 'a')) {
    border.kind = KIND_DOUBLE;
  } else if (characters_length == 1 && (characters_part[0] == 'S' || characters_part[0] == 's')) {
    border.kind = KIND_SHADE;
  }
  if (border.kind == KIND_TEXT) {
    std::size_t n = characters_length < BORDER_CHARACTERS ? characters_length : BORDER_CHARACTERS;
    std::memcpy(border.characters, characters_part, n);
  } else {
    // KIND_SINGLE is 1 and so uses set 0. A set of the screen's own goes before the built-in one.
    const int set_index = border.kind - 1;
    const BoxSet* set =
        screen->box_sets[set_index] != nullptr ? screen->box_sets[set_index] : &box_sets[set_index];
    std::memcpy(border.characters, &set->bytes[BOX_TOP_LEFT], BORDER_CHARACTERS);
    border.raised = set->bytes[BOX_HIGH_ATTRIBUTE] != 0;
  }
  // Also guarantees at least one character, without which the filling below would read before the
  // array.
  if (border.characters[0] == '\0') std::memcpy(border.characters, "++++++", BORDER_CHARACTERS);
  if (v.mode & DRAW_BLANK_BORDER) {
    border.highlight = border.title_highlight = 0;
    border.raised = false;
    // One space followed by zeroes: the filling below spreads the space over all six places.
    std::memcpy(border.characters, " \0\0\0\0\0", BORDER_CHARACTERS);
    border.title = " ";
  }
  // The last character given stands for the missing ones: "+-" becomes "+-----", so just the top
  // left corner is a plus.
  std::size_t given = std::strlen(border.characters);
  for (std::size_t i = given; i < BORDER_CHARACTERS; ++i)
    border.characters[i] = border.characters[given - 1];
  return border;
}

// The top edge with its title: from the left when the title is plain, centred when it
// begins with '+'.
void draw_top_edge(Screen* screen, const FieldView& v, const Border& border, int attribute) {
  // The corner sets the cursor and the rest of the edge is written on from there, so these calls
  // must keep their order.
  use_attribute(screen, border.highlight, border.raised);
  put_at(screen, v.column - 1, v.row - 1, border.ch(TOP_LEFT), 1);
  const char* title = border.title;
  if (title[0] == '\0') {
    put_repeat(screen, border.ch(HORIZONTAL), v.width);
  } else {
    // In a width of 10, "Name" gets 1 filler before and 5 after it, and "+Name" gets 3 on both
    // sides. The limits below make filler and title together at most the width, so the right
    // corner stays in place: a title of 10 in a width of 4 is cut to 3.
    int filler = 1;
    if (title[0] == '+') {
      ++title;
      filler = (v.width - static_cast<int>(std::strlen(title))) / 2;
      if (filler < 1) filler = 1;
    }
    if (filler > v.width) filler = v.width;
    int title_length = static_cast<int>(std::strlen(title));
    if (title_length > v.width - filler) title_length = v.width - filler;
    put_repeat(screen, border.ch(HORIZONTAL), filler);
    use_attribute(screen, border.title_highlight, false);
    put_text(screen, title, title_length);
    use_attribute(screen, border.highlight, border.raised);
    put_repeat(screen, border.ch(HORIZONTAL), v.width - filler - title_length);
  }
  put_char(screen, border.ch(TOP_RIGHT));
  select_attribute(screen, attribute);
}

// The value lines from the cursor row down, between the verticals of the border.
void draw_value_lines(Screen* screen, const FieldView& v, const Box& box, const Border& border,
                      int attribute) {
  // A box higher or wider than its value shows no text at all, just fill characters on each line.
  const bool fill_all =
      (v.mode & DRAW_FILL_ONLY) || v.height > v.occurrences || v.width > v.element_size;
  // After a resumed drawing the cursor row is where it left off, and lines above it are left
  // alone.
  for (int k = v.cursor_row; k < v.height; ++k) {
    if (box.border && border.has_sides()) {
      use_attribute(screen, border.highlight, border.raised);
      put_at(screen, v.column - 1, v.row + k, border.ch(VERTICAL), 1);
    }
    // With a border-only box the cells inside keep what they had.
    if (!box.border_only) {
      select_attribute(screen, attribute);
      const char* text = fill_all ? nullptr : shown_line(v, k);
      set_cursor(screen, v.column, v.row + k, false);
      if (text == nullptr) {
        put_repeat(screen, static_cast<std::uint8_t>(v.fill), v.width);
      } else {
        put_text(screen, text, v.width);
      }
    }
    // The right side of a shade border starts one row down, matching the lower side, which starts
    // one column in.
    if (box.border && !(border.kind == KIND_SHADE && k == 0)) {
      use_attribute(screen, border.highlight, border.raised);
      put_at(screen, v.column + v.width, v.row + k, border.ch(VERTICAL), 1);
    }
  }
}

// The bottom edge; a shade border has only its lower and right sides.
void draw_bottom_edge(Screen* screen, const FieldView& v, const Border& border) {
  use_attribute(screen, border.highlight, border.raised);
  if (border.kind == KIND_SHADE) {
    put_at(screen, v.column + 1, v.row + v.height, border.ch(HORIZONTAL), v.width - 1);
    // With a width of 1 put_at has nothing to draw and leaves the cursor where it was, so the
    // corner's place is set here.
    if (v.width - 1 <= 0) set_cursor(screen, v.column + 1, v.row + v.height, false);
  } else {
    put_at(screen, v.column - 1, v.row + v.height, border.ch(BOTTOM_LEFT), 1);
    put_repeat(screen, border.ch(HORIZONTAL), v.width);
  }
  put_char(screen, border.ch(BOTTOM_RIGHT));
}

}  // namespace

// Returns 0 or the save-area error. A draw hook with a nonzero result replaces the whole drawing,
// including the refresh.
std::uint16_t draw_field(Screen* screen, FieldView* caller) {
  if (const FieldRoutine hook = field_hook(screen->field_types, FIELD_HOOK_DRAW);
      hook != nullptr && hook(screen, caller) != 0)
    return 0;

  // Changes to the copy stay local; the caller gets back just the pop-up level and the cleared
  // resume bit.
  FieldView v = *caller;
  BdParts parts;
  if (!parts.split(v)) return AREA_NO_MEMORY;

  if (!(v.mode & DRAW_RESUME)) {
    v.cursor_column = 0;
    v.cursor_row = 0;
  }
  // An entry field without SHOW_VALUE is drawn as fill characters, so what was typed does not
  // appear.
  if ((v.flags & ENTRY) && !(v.flags & SHOW_VALUE)) v.mode |= DRAW_FILL_ONLY;

  const int attribute = v.alt_highlight != 0 ? v.alt_highlight : v.highlight;
  select_attribute(screen, attribute);

  const Box box = place_box(screen, v, parts);
  // Must come before the first edge is drawn, or the saved cells would already hold parts of the
  // box. An error leaves the field undrawn.
  if (const std::uint16_t kept = keep_under_popup(screen, v, caller, box); kept != 0) return kept;

  const Border border = choose_border(screen, v, parts, attribute);
  if (box.border && border.has_sides()) draw_top_edge(screen, v, border, attribute);
  draw_value_lines(screen, v, box, border, attribute);
  if (box.border) draw_bottom_edge(screen, v, border);
  // Drawn last and just for a bordered box, since its position is counted from the border.
  if (box.border && box.shadow && screen->terminal != nullptr && !screen->terminal->monochrome &&
      screen->cells != nullptr)
    draw_shadow(screen, v, screen->terminal->shadow_attribute);

  select_attribute(screen, 0);
  // The resume bit serves one drawing; the next one starts at the first line again.
  caller->mode &= static_cast<std::uint16_t>(~DRAW_RESUME);
  screen_refresh(screen, REFRESH_FIELD);
  return 0;
}

namespace {

// Runs routine on a view of one field and stores the view back into the field.
std::uint16_t on_field(Screen* screen, PanelField& field, std::uint16_t mode,
                       FieldRoutine routine) {
  FieldView view;
  make_field_view(screen, view, field);
  view.mode = mode;
  std::uint16_t result = routine(screen, &view);
  // Stored even when the routine reports an error, so the field's level always follows the view.
  store_field_view(field, view);
  return result;
}

// Walks a field list (limit 0: up to its null entry) with routine, then refreshes.
std::uint16_t walk_and_refresh(Screen* screen, PanelField** list, FieldRoutine routine,
                               std::uint16_t mode, std::uint16_t select, std::uint16_t extra_select,
                               int limit) {
  std::uint16_t result = for_each_field(screen, list, routine, mode, select, extra_select, limit);
  screen_refresh(screen, REFRESH_FIELDS);
  return result;
}

std::uint16_t remove_and_restore(Screen* screen, FieldView* view);
// WALK_STORE carries the restored level back into each field; without it a hidden field would
// still name a released area. Both field kinds are visited unless extra_select picks one.
constexpr std::uint16_t HIDE_SELECT = WALK_STORE | WALK_KINDS;

}  // namespace

std::uint16_t show_field(Screen* screen, PanelField& field, std::uint16_t mode) {
  return on_field(screen, field, mode, draw_field);
}

std::uint16_t draw_field_list(Screen* screen, PanelField** list, std::uint16_t mode,
                              std::uint16_t extra_select) {
  // No kind bits are set here, so which kinds are drawn depends on extra_select.
  return walk_and_refresh(screen, list, draw_field, mode, WALK_STORE, extra_select, 0);
}

std::uint16_t draw_panel_fields(Screen* screen, Panel& panel, std::uint16_t mode,
                                std::uint16_t extra_select) {
  // Entry 0 of the panel's field array is skipped. A field_count of 0 means no limit to the walk,
  // which then ends at the null entry.
  return walk_and_refresh(screen, &panel.fields[1], draw_field, mode, WALK_STORE, extra_select,
                          panel.field_count);
}

// Returns AREA_NONE_FREE for a view that is not a pop-up and AREA_NO_MEMORY when its area holds no
// saved level. With restore false the area is given up and the box stays on the screen.
std::uint16_t remove_field_window(Screen* screen, FieldView* view, bool restore) {
  if (!is_popup_level(view->level)) return AREA_NONE_FREE;
  int area = view->level & 0x7F;
  if (saved_level_of(screen, area) == 0) return AREA_NO_MEMORY;
  // The cells have to be put back before the area is released.
  if (restore) restore_area(screen, area);
  view->level = static_cast<std::uint16_t>(release_area(screen, area) & 0x7F);
  return 0;
}

namespace {
// Fixes restore to true, giving the signature that field walks call.
std::uint16_t remove_and_restore(Screen* screen, FieldView* view) {
  return remove_field_window(screen, view, true);
}
}  // namespace

std::uint16_t hide_field(Screen* screen, PanelField& field, std::uint16_t mode) {
  return on_field(screen, field, mode, remove_and_restore);
}

std::uint16_t hide_field_list(Screen* screen, PanelField** list, std::uint16_t mode,
                              std::uint16_t extra_select) {
  return walk_and_refresh(screen, list, remove_and_restore, mode, HIDE_SELECT, extra_select, 0);
}

std::uint16_t hide_panel_fields(Screen* screen, Panel& panel, std::uint16_t mode,
                                std::uint16_t extra_select) {
  return walk_and_refresh(screen, &panel.fields[1], remove_and_restore, mode, HIDE_SELECT,
                          extra_select, panel.field_count);
}

int clear_screen_count(Screen* screen) {
  screen_control(screen, CONTROL_CLEAR);
  return screen->save_areas_in_use;
}

void read_row_text(const Screen* screen, char* destination, int row, std::size_t size) {
  // The size counts the terminating zero, so with size 20 a row of 80 gives 19 characters, and
  // size 0 writes nothing. A row outside the buffer reads as dashes of the same length.
  if (size == 0) return;
  std::size_t count = static_cast<std::size_t>(screen->virtual_last_column) + 1;
  if (count > size - 1) count = size - 1;
  if (row < 0 || row > screen->virtual_last_row || screen->cells == nullptr) {
    std::memset(destination, '-', count);
  } else {
    const std::uint8_t* cell =
        screen->cells + 2 * static_cast<std::size_t>(row) * (screen->virtual_last_column + 1);
    for (std::size_t i = 0; i < count; ++i) destination[i] = static_cast<char>(cell[2 * i]);
  }
  destination[count] = '\0';
}

}  // namespace vantrel
