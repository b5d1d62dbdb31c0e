/*
 * Tests and converts the case of one character, trying the plain letters first and searching the
 * screen's pairs only after them. The public helpers pull the character out with character, and
 * the two converters put their result back with same_form. A character without a counterpart comes
 * back unchanged.
 */
#include "fieldvalue/case_helpers.h"

namespace vantrel {

namespace {

// The character of a plain character or of a key code (character in the high byte).
std::uint8_t character(std::uint16_t c) {
  return static_cast<std::uint8_t>(c > 0xFF ? c >> 8 : c);
}

std::uint16_t same_form(std::uint16_t original, std::uint8_t converted) {
  // The low byte of a key code is kept: 0x611E, with 'a' in its high byte, becomes 0x411E.
  if (original > 0xFF) return static_cast<std::uint16_t>(converted << 8 | (original & 0xFF));
  return converted;
}

// The pair whose byte `side` (0 lower, 1 upper) is c, or null.
const std::uint8_t* find_pair(const Screen* screen, std::uint8_t c, int side) {
  const std::uint8_t* pairs = screen->field_types.case_pairs;
  // Zero is refused because a pair may have a zero upper byte, which a search for 0 on side 1
  // would match.
  if (pairs == nullptr || c == 0) return nullptr;
  for (int i = 0; i < CASE_PAIR_COUNT && pairs[2 * i] != 0; ++i) {
    if (pairs[2 * i + side] == c) return pairs + 2 * i;
  }
  return nullptr;
}

}  // namespace

bool is_upper_char(const Screen* screen, std::uint16_t c) {
  const std::uint8_t ch = character(c);
  return (ch >= 'A' && ch <= 'Z') || find_pair(screen, ch, 1) != nullptr;
}

bool is_lower_char(const Screen* screen, std::uint16_t c) {
  const std::uint8_t ch = character(c);
  if (ch >= 'a' && ch <= 'z') return true;
  const std::uint8_t* pair = find_pair(screen, ch, 0);
  // A lower-case byte paired with zero has no upper case, so it is not reported as lower case and
  // to_upper_char leaves it alone.
  return pair != nullptr && pair[1] != 0;
}

std::uint16_t to_upper_char(const Screen* screen, std::uint16_t c) {
  const std::uint8_t ch = character(c);
  if (ch >= 'a' && ch <= 'z') return same_form(c, static_cast<std::uint8_t>(ch - 'a' + 'A'));
  const std::uint8_t* pair = find_pair(screen, ch, 0);
  if (pair != nullptr && pair[1] != 0) return same_form(c, pair[1]);
  return c;
}

std::uint16_t to_lower_char(const Screen* screen, std::uint16_t c) {
  const std::uint8_t ch = character(c);
  if (ch >= 'A' && ch <= 'Z') return same_form(c, static_cast<std::uint8_t>(ch - 'A' + 'a'));
  const std::uint8_t* pair = find_pair(screen, ch, 1);
  if (pair != nullptr) return same_form(c, pair[0]);
  return c;
}

}  // namespace vantrel
