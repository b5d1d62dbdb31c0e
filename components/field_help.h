// A field's help: its help line (XA item 0) in the message row, or a framed help box
// (XA item 6: column, row and the box lines) placed next to the field.
#pragma once

#include <cstdint>

#include "runtime/field_view.h"
#include "runtime/screen_record.h"

namespace vantrel {

// field_help modes.
constexpr std::uint16_t HELP_LINE = 0x01;
constexpr std::uint16_t HELP_BOX = 0x02;

// The BD attribute a help box is drawn with: single line, title " Help ".
constexpr const char* HELP_BOX_BORDER = "//// Help ///";

// Shows the field's help line (mode 01h) or help box (mode 02h), or calls field hook 2.
// 1 when help was shown, else 0.
int field_help(Screen* screen, FieldView& field, std::uint16_t mode);

// Places the box (its inside; the frame lies one cell outside) below, above, left or right
// of the field, or centred, on a screen of the given size, when its column and row are
// both 0. extra widens the box by 2 x extra columns and extra rows.
void place_help_box(FieldView& box, const FieldView& field, int columns, int rows, int extra);

}  // namespace vantrel
