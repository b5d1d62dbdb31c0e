// The framed window the screen tools show a list or a text in: a bordered field of its
// own level, drawn above any panel, with scroll bars that repeat while held.
#pragma once

#include <cstdint>

#include "panelfile/panel.h"

namespace vantrel {

constexpr std::uint16_t FRAMED_WINDOW_FLAGS =
    BORDER | NO_TERMINATOR | SHORT_FORM | SHOW_VALUE | NO_AUTO_EXIT;
constexpr std::uint8_t FRAMED_WINDOW_LEVEL = 0x7E;
constexpr std::uint32_t FRAMED_WINDOW_REPEAT = 5;  // hundredths between repeats of a held bar
constexpr std::int16_t FRAMED_WINDOW_BARS = 1;     // the scroll bars' attribute number

// The window's field, without its place and size: a one-character value, the border texts
// in xa.
inline void frame_window(PanelField& window, char* value, XaDetails& xa) {
  window.fill = ' ';
  window.level = FRAMED_WINDOW_LEVEL;
  window.flags = FRAMED_WINDOW_FLAGS;
  window.element_size = window.occurrences = 1;
  window.data = value;
  window.xa = &xa;
}

}  // namespace vantrel
