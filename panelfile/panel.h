// A panel in memory: the Panel record the caller owns, its field records and XA details.
#pragma once

#include <climits>
#include <cstdint>

#include "panelfile/record_format.h"

namespace vantrel {

// Field flags (field record bytes 6-7).
constexpr std::uint16_t TEXT_STORED = 0x8000;
constexpr std::uint16_t ENTRY = 0x4000;
constexpr std::uint16_t REQUIRED = 0x2000;
constexpr std::uint16_t MASK = 0x1000;
constexpr std::uint16_t NO_TERMINATOR = 0x0800;
constexpr std::uint16_t BORDER = 0x0400;
constexpr std::uint16_t HAS_XA = 0x0200;
constexpr std::uint16_t SHORT_FORM = 0x0100;
constexpr std::uint16_t UPPER_CASE = 0x0080;
constexpr std::uint16_t SHOW_VALUE = 0x0040;
constexpr std::uint16_t NO_AUTO_EXIT = 0x0020;
constexpr std::uint16_t CLEAR_ON_TYPING = 0x0010;
constexpr std::uint16_t RIGHT_JUSTIFY = 0x0008;
constexpr std::uint16_t INTEGER = 0x0004;
constexpr std::uint16_t AMOUNT = 0x0002;
constexpr std::uint16_t ZERO_BLANK = 0x0001;

// Known XA items.
constexpr int XA_HELP_LINE = 0;
constexpr int XA_ALLOWED = 1;
constexpr int XA_VALUE_LIST = 2;
constexpr int XA_CLASS_MASK = 3;
constexpr int XA_BD_ATTRIBUTE = 4;
constexpr int XA_NUMBER = 5;
constexpr int XA_HELP_BOX = 6;
constexpr int XA_PICTURE = 7;
constexpr int XA_INITIAL_VALUE = 8;

// The BD attribute used when a field has no item 4.
constexpr const char* DEFAULT_BD_ATTRIBUTE = ".......";

struct XaDetails {
  std::uint16_t presence;       // bit k set when item k is present
  char* items[xa::ITEM_COUNT];  // NUL-terminated texts, or null
};

// One field. The short form is the members up to `xa`; the full form adds the display
// state and the extension bytes. Both forms are allocated as this record; in the short
// form the full-form members stay zero and SHORT_FORM is set in `flags`.
struct PanelField {
  std::uint8_t column, row, width, height, fill, level;
  std::uint16_t flags;
  std::uint16_t mask_bits;
  std::uint8_t highlight_type, highlight_modifier;
  std::uint8_t element_size, occurrences;
  char* data;  // element_size * occurrences bytes inside the panel's text area, then a NUL
  std::uint8_t entry_type, check_type;
  XaDetails* xa;
  // Full form only.
  std::uint8_t cursor_column, cursor_row, scroll_column, top_occurrence;
  std::uint8_t extension[field::EXTENSION_SIZE];
};

// True when position k of a data element is an entry position of a field's old-style mask
// (MASK flag): bits 7 down to 0 of mask_bits give positions 0 to 7, bits 15 down to 8
// positions 8 to 15; every other position holds a literal of the field's data.
inline bool mask_entry_position(std::uint16_t mask_bits, int k) {
  if (k < 0 || k >= 16) return false;
  const int bit = k < 8 ? 7 - k : 23 - k;
  return (mask_bits >> bit) & 1;
}

// The field table holds the 1000 fields the tools allow, plus entry 0 and the ending null.
constexpr int PANEL_FIELD_TABLE_SIZE = 1002;
constexpr int PANEL_MAX_FIELDS = 1000;
constexpr int PANEL_TITLE_SIZE = 32;
// File names of any length the system accepts.
constexpr int PANEL_FILE_NAME_SIZE = PATH_MAX;

struct Panel {
  std::uint16_t header_word_0;
  std::int16_t field_count;  // in: the most to load (0 = 255); out: the number loaded
  std::uint16_t header_word_2;
  std::uint16_t text_size;
  std::uint16_t entry_data_size;
  char* text;
  char title[PANEL_TITLE_SIZE];
  char file_name[PANEL_FILE_NAME_SIZE];
  PanelField* fields[PANEL_FIELD_TABLE_SIZE];
  // The exact path the panel was loaded from, and the file_name it was loaded by (both empty
  // when it came from a multiple file or was not loaded): while file_name is unchanged, a
  // rewrite replaces exactly that file.
  char found_name[PANEL_FILE_NAME_SIZE];
  char loaded_name[PANEL_FILE_NAME_SIZE];
};

// The field's data size: element size times occurrences.
inline unsigned field_data_size(const PanelField& f) {
  return static_cast<unsigned>(f.element_size) * f.occurrences;
}

}  // namespace vantrel
