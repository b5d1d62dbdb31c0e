/*
 * Maps the field flag names of the panel text form to their bits. flag_by_name searches the table
 * from its start and returns an int, so that -1 stays apart from all 16 bits.
 */
#include "panelfile/panel_text_flags.h"

#include <cstring>

#include "panelfile/panel.h"

namespace vantrel {

const PanelFlagName panel_flag_names[PANEL_FLAG_COUNT] = {
    {TEXT_STORED, "TEXT_STORED"},
    {ENTRY, "ENTRY"},
    {REQUIRED, "REQUIRED"},
    {MASK, "MASK"},
    {NO_TERMINATOR, "NO_TERMINATOR"},
    {BORDER, "BORDER"},
    {HAS_XA, "HAS_XA"},
    {SHORT_FORM, "SHORT_FORM"},
    {UPPER_CASE, "UPPER_CASE"},
    {SHOW_VALUE, "SHOW_VALUE"},
    {NO_AUTO_EXIT, "NO_AUTO_EXIT"},
    {CLEAR_ON_TYPING, "CLEAR_ON_TYPING"},
    {RIGHT_JUSTIFY, "RIGHT_JUSTIFY"},
    {INTEGER, "INTEGER"},
    {AMOUNT, "AMOUNT"},
    {ZERO_BLANK, "ZERO_BLANK"},
};

int flag_by_name(const char* name, std::size_t size) {
  // Lengths are compared first, so INT does not match INTEGER and name needs no NUL.
  for (const PanelFlagName& flag : panel_flag_names)
    if (std::strlen(flag.name) == size && std::memcmp(flag.name, name, size) == 0) return flag.bit;
  return -1;
}

}  // namespace vantrel
