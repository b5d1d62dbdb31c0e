// Walking the fields of a list or panel that pass a level and kind filter, calling a
// routine on a working copy of each; and the per-field suppression bytes that exclude
// fields from every walk.
#pragma once

#include <cstdint>

#include "panelfile/panel.h"
#include "runtime/field_view.h"
#include "runtime/screen_record.h"

namespace vantrel {

// Walk select bits.
constexpr std::uint16_t WALK_ALL_LEVELS = 0x01;
constexpr std::uint16_t WALK_ENTRY = 0x02;          // visit ENTRY fields
constexpr std::uint16_t WALK_OTHER = 0x04;          // visit the other fields
constexpr std::uint16_t WALK_STORE = 0x10;          // write the view back after the routine
constexpr std::uint16_t WALK_STOP = 0x20;           // stop at the first nonzero result
constexpr std::uint16_t WALK_STORE_NUMERIC = 0x80;  // write back AMOUNT and INTEGER fields
constexpr std::uint16_t WALK_KINDS = WALK_ENTRY | WALK_OTHER;

constexpr int WALK_NO_LIMIT = 0x7FFF;

// Calls routine for field k = 1, 2, ... (entry k - 1 of list) until the limit (0: none) or
// a null entry. Bits 02h and 04h of extra_select, when it has either, replace those of
// select; its other bits are added. Returns the last routine result (0 when none ran).
std::uint16_t for_each_field(Screen* screen, PanelField** list, FieldRoutine routine,
                             std::uint16_t mode, std::uint16_t select, std::uint16_t extra_select,
                             int limit);

// The level a walk compares with the visible range: a pop-up's level is the level its
// save area was saved with; -1 when that cannot be found.
int walk_level(const Screen* screen, int level);

// Releases the suppression bytes and, for a count above 0, allocates that many zeroed ones.
// 1 when memory runs out, else 0.
int set_field_suppression(Screen* screen, int count);

// True when field number k is excluded from walks.
bool field_suppressed(const Screen* screen, int k);

}  // namespace vantrel
