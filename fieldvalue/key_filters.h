// The default key filters, by entry type: whether a typed character (the view's key) is
// accepted. Answers: 0 accept, 1 refuse (the loop beeps), 2 ignore silently; bit 0x10 asks
// for the field to be redrawn first. The character to show is shown_char; a character the
// loop is to feed next as if typed goes into the high byte of pending_key.
#pragma once

#include <cstdint>

#include "runtime/field_view.h"
#include "runtime/screen_record.h"

namespace vantrel {

constexpr std::uint16_t FILTER_ACCEPT = 0;
constexpr std::uint16_t FILTER_REFUSE = 1;
constexpr std::uint16_t FILTER_IGNORE = 2;
constexpr std::uint16_t FILTER_REDRAW = 0x10;

// The choices of an entry type 5 field without XA item 2.
constexpr const char* DEFAULT_CHOICES = ".Yes.No.";

std::uint16_t filter_default(Screen* screen, FieldView* view);  // 0: free text
std::uint16_t filter_set(Screen* screen, FieldView* view);      // 1: restricted characters
std::uint16_t filter_secret(Screen* screen, FieldView* view);   // 2: shown as '*'
std::uint16_t filter_class(Screen* screen, FieldView* view);    // 3: character-class mask
std::uint16_t filter_digit(Screen* screen, FieldView* view);    // 4: digits only
std::uint16_t filter_choice(Screen* screen, FieldView* view);   // 5: choice by first letter
std::uint16_t filter_unshift(Screen* screen, FieldView* view);  // 6: '<' ',' and '>' '.'
std::uint16_t filter_wrap(Screen* screen, FieldView* view);     // 7: word-wrapping text
std::uint16_t filter_cycle(Screen* screen, FieldView* view);    // 8: cycling list

}  // namespace vantrel
