// Cursor moves and edits on one line of a field.
#include "components/edit_line.h"

#include <cstring>

namespace vantrel {

// Only positions from scroll_column on can become first, while last is taken from the whole line.
// With "^^/^^" and scroll_column 2, first is 3 and end is 5.
void EditLine::find_positions(int scroll_column) {
  if (picture != nullptr) {
    int first_found = -1, last = -1;
    for (int p = 0; p < length; ++p) {
      if (!entry_at(p)) continue;
      if (first_found < 0 && p >= scroll_column) first_found = p;
      last = p;
    }
    if (first_found >= 0) {
      first = first_found;
      end = last + 1;
      return;
    }
    // Entry positions that all lie left of scroll_column also lead here. With a null picture,
    // entry_at accepts the whole line.
    picture = nullptr;
    picture_length = 0;
  }
  first = 0;
  end = length;
}

bool EditLine::entry_at(int p) const {
  if (p < 0 || p >= length) return false;
  return picture == nullptr || (p < picture_length && picture[p] == '^');
}

// With "^^/^^", p = 3 steps over the '/' and gives 1.
int EditLine::previous_position(int p) const {
  int q = p - 1;
  while (q > first && !entry_at(q)) --q;
  return q < first ? first : q;
}

int EditLine::next_position(int p) const {
  int q = p + 1;
  while (q < end && !entry_at(q)) ++q;
  return q > end ? end : q;
}

// Picture literals count as text here, because only the fill character is skipped backwards.
int EditLine::end_of_text() const {
  int p = end;
  while (p > 0 && at(p - 1) == fill) --p;
  if (p == 0) return end;
  while (p < end && !entry_at(p)) ++p;
  return p;
}

int EditLine::previous_word(int p) const {
  int q = p;
  while (q > first && !word_at(q - 1)) --q;
  while (q > first && word_at(q - 1)) --q;
  while (q < end && !entry_at(q)) ++q;
  return q < p ? q : p;
}

// In "ab cd", p = 0 passes the word to 2, then the blank, and gives 3.
int EditLine::next_word(int p) const {
  int q = p;
  while (q < end && word_at(q)) ++q;
  while (q < end && !word_at(q)) ++q;
  return q;
}

// Needs a length of at least 1.
bool EditLine::end_is_blank() const {
  const unsigned char last = at(length - 1);
  return last == ' ' || last == fill;
}

Damage EditLine::put(int p, char c) {
  if (p < 0 || p >= length) return {};
  text[p] = c;
  return {p, p + 1};
}

// "abcd" with x put in at 1 becomes "axbc", and the damage is 1 to 4. Picture literals would shift
// too, so key_loop turns inserting off while there is a picture.
Damage EditLine::insert(int p, char c) {
  if (p < 0 || p >= length) return {};
  std::memmove(text + p + 1, text + p, static_cast<std::size_t>(length - p - 1));
  text[p] = c;
  return {p, length};
}

Damage EditLine::remove(int p) {
  if (p < 0 || p >= length) return {};
  std::memmove(text + p, text + p + 1, static_cast<std::size_t>(length - p - 1));
  // Without this the old last character would stand there twice.
  text[length - 1] = static_cast<char>(fill);
  return {p, length};
}

Damage EditLine::clear_from(int p) {
  if (p < 0 || p >= length) return {};
  std::memset(text + p, fill, static_cast<std::size_t>(length - p));
  return {p, length};
}

}  // namespace vantrel
