// The line a field entry run edits, without a screen: its text, the positions that take a
// typed character (from the entry picture when there is one), and the cursor moves and
// edits on them. Positions count from the start of the line, scrolled or not. Each edit
// says which positions it changed, so that a renderer redraws only those.
#pragma once

namespace vantrel {

// Positions from..to (one past the last) whose text changed; empty when from == to.
struct Damage {
  int from = 0, to = 0;
  bool empty() const { return from >= to; }
  bool operator==(const Damage&) const = default;
};

struct EditLine {
  char* text = nullptr;  // the line's bytes from position 0
  int length = 0;        // bytes the cursor can reach
  int first = 0;         // the first entry position (at or after the scroll column)
  int end = 0;           // one past the last entry position
  unsigned char fill = ' ';
  const char* picture = nullptr;  // '^' marks an entry position; null: every position
  int picture_length = 0;

  // Sets first and end from the picture, for a line scrolled to scroll_column. A picture
  // without an entry position is dropped: every position takes a character.
  void find_positions(int scroll_column);

  unsigned char at(int p) const { return static_cast<unsigned char>(text[p]); }
  bool entry_at(int p) const;
  bool word_at(int p) const { return entry_at(p) && at(p) != ' '; }

  // The entry position before p (never before first) and after p (never after end).
  int previous_position(int p) const;
  int next_position(int p) const;
  // Just after the last character that is not the fill character; end when the line holds
  // only fill characters.
  int end_of_text() const;
  // The start of the word before p, or p when there is none on the line.
  int previous_word(int p) const;
  // The start of the next word after p, or end when there is none on the line.
  int next_word(int p) const;
  // True when the last byte of the line is blank, so an insert pushes no text off.
  bool end_is_blank() const;

  // The edits: c written at p; c put in at p, the rest moving right and the last byte
  // dropped; the byte at p taken out, the rest moving left and the fill coming in at the
  // end; p to the end set to the fill character.
  Damage put(int p, char c);
  Damage insert(int p, char c);
  Damage remove(int p);
  Damage clear_from(int p);
};

}  // namespace vantrel
