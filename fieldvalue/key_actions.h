// The default key actions, by entry type: whether a control key (the view's key_code, a
// function code) is allowed. Answers: 0 the loop handles it, 1 refused (beep), 2 handled;
// bit 0x10 asks for the field to be redrawn first.
#pragma once

#include <cstdint>

#include "runtime/field_view.h"
#include "runtime/screen_record.h"

namespace vantrel {

constexpr std::uint16_t ACTION_ALLOW = 0;
constexpr std::uint16_t ACTION_REFUSE = 1;
constexpr std::uint16_t ACTION_HANDLED = 2;
constexpr std::uint16_t ACTION_REDRAW = 0x10;

std::uint16_t keys_default(Screen* screen, FieldView* view);
std::uint16_t keys_secret(Screen* screen, FieldView* view);
std::uint16_t keys_class(Screen* screen, FieldView* view);
std::uint16_t keys_choice(Screen* screen, FieldView* view);
std::uint16_t keys_cycle(Screen* screen, FieldView* view);

}  // namespace vantrel
