// Giving fields their initial contents before a panel is shown or printed: blanks, today's
// date, lists of values, the selected entry of a choice list, the literals of an entry
// picture, and the layout of numeric fields from their value slots.
#pragma once

#include <cstdint>

#include "panelfile/panel.h"
#include "runtime/field_view.h"
#include "runtime/screen_record.h"

namespace vantrel {

// Prepare mode bits (the view's mode).
constexpr std::uint16_t KEEP_CONTENTS = 0x01;     // pad what the text holds; keep picture literals
constexpr std::uint16_t CHECK_AFTER_INIT = 0x02;  // standard check on numeric initial values

// Field selection for the walkers (combined with the walker's own options).
constexpr std::uint16_t PREPARE_ENTRY_FIELDS = 0x02;
constexpr std::uint16_t PREPARE_OTHER_FIELDS = 0x04;

// Prepares one field through its view (a walker routine). Returns 0.
std::uint16_t prepare_field_value(Screen* screen, FieldView* view);

// Prepares one field record with the given mode; numeric fields get their view written
// back. The result of prepare_field_value.
int prepare_one_field(Screen* screen, PanelField* field, std::uint16_t mode);

// Prepares the selected fields of a panel (at most its field count) or of a null-ended
// list, within the screen's visible level range. The walker's result.
int prepare_panel_values(Screen* screen, Panel* panel, std::uint16_t mode, std::uint16_t selection);
int prepare_field_list_values(Screen* screen, PanelField** list, std::uint16_t mode,
                              std::uint16_t selection);

}  // namespace vantrel
