/*
 * Walks a null-terminated field list and calls a routine on a view of each field that passes the
 * suppression, kind and level tests. Fields are numbered from 1, and skipped ones keep their
 * numbers.
 */
#include "runtime/field_walk.h"

#include <cstring>

#include "platform/memory.h"
#include "runtime/save_areas.h"

namespace vantrel {

namespace {

// The suppression bytes carry their count in a word just before them, so that a field
// number past the end is never read.
constexpr std::size_t SUPPRESSION_HEADER = sizeof(std::uint16_t);

std::uint16_t suppression_count(const Screen* screen) {
  std::uint16_t count;
  std::memcpy(&count, screen->field_suppression - SUPPRESSION_HEADER, sizeof count);
  return count;
}

}  // namespace

// A pop-up level names a save area: 83h gives the level saved in area 3. It returns -1, which the
// walk skips, if that level is 0 or itself a pop-up.
int walk_level(const Screen* screen, int level) {
  if (!(level & 0x80)) return level;
  int saved = saved_level_of(screen, level & 0x7F);
  if (saved == 0 || (saved & 0x80)) return -1;
  return saved;
}

std::uint16_t for_each_field(Screen* screen, PanelField** list, FieldRoutine routine,
                             std::uint16_t mode, std::uint16_t select, std::uint16_t extra_select,
                             int limit) {
  if (limit == 0) limit = WALK_NO_LIMIT;
  // Kinds named in extra_select replace those in select instead of adding to them.
  if (extra_select & WALK_KINDS) select &= static_cast<std::uint16_t>(~WALK_KINDS);
  select |= extra_select;
  // A walk that names neither kind visits both (drawing asks for no kind at all).
  if (!(select & WALK_KINDS)) select |= WALK_KINDS;
  std::uint16_t result = 0;
  int k = 1;
  for (; k <= limit && list != nullptr && list[k - 1] != nullptr; ++k) {
    PanelField& field = *list[k - 1];
    if (field_suppressed(screen, k)) continue;
    std::uint16_t kind = (field.flags & ENTRY) ? WALK_ENTRY : WALK_OTHER;
    if (!(select & kind)) continue;
    if (!(select & WALK_ALL_LEVELS)) {
      int level = walk_level(screen, field.level);
      if (level < 0 || level < screen->lowest_level || level > screen->highest_level) continue;
    }
    FieldView view;
    make_field_view(screen, view, field);
    view.mode = mode;
    view.list = list;
    // A walk limited to one field leaves the screen's current item alone, here and at the end.
    if (limit != 1) {
      view.field_number = static_cast<std::uint16_t>(k);
      screen->current_item = static_cast<std::uint16_t>(k);
    }
    result = routine(screen, &view);
    // Stored before the stop test, so the field that ends the walk keeps its changes.
    if ((select & WALK_STORE) ||
        ((select & WALK_STORE_NUMERIC) && (field.flags & (AMOUNT | INTEGER))))
      store_field_view(field, view);
    if ((select & WALK_STOP) && result != 0) break;
  }
  // The stopping field's number, or one past the end: 4 after a full walk of three fields.
  screen->last_field = static_cast<std::uint16_t>(k);
  if (limit != 1) {
    screen->item_map_enable = 0;
    screen->current_item = 0;
  }
  return result;
}

// Replaces the old bytes. They are indexed by field number, so covering field n takes a count of n
// + 1. If allocation fails, nothing is suppressed.
int set_field_suppression(Screen* screen, int count) {
  if (screen->field_suppression != nullptr)
    mem_free(screen->field_suppression - SUPPRESSION_HEADER);
  screen->field_suppression = nullptr;
  if (count <= 0) return 0;
  if (count > 0xFFFF) count = 0xFFFF;
  std::uint8_t* block = static_cast<std::uint8_t*>(mem_alloc(SUPPRESSION_HEADER + count));
  if (block == nullptr) return 1;
  std::uint16_t stored = static_cast<std::uint16_t>(count);
  std::memcpy(block, &stored, sizeof stored);
  screen->field_suppression = block + SUPPRESSION_HEADER;
  return 0;
}

bool field_suppressed(const Screen* screen, int k) {
  if (screen->field_suppression == nullptr || k < 0 || k >= suppression_count(screen)) return false;
  return screen->field_suppression[k] != 0;
}

}  // namespace vantrel
