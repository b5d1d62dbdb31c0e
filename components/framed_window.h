// The framed window a pick list or a pager is shown in: a bordered field of its own
// level, drawn above any panel, with scroll bars that repeat while held, and a title in
// its top border.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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

// The border text (the BD attribute) that centres title in the top border: a separator
// that does not occur in the title, then the title. Empty for no title.
inline std::string framed_window_title(const std::string& title) {
  if (title.empty()) return "";
  const std::string_view candidates = "*|~^#!%&=@$;:/";
  char separator = '\x01';
  for (char c : candidates)
    if (title.find(c) == std::string::npos) {
      separator = c;
      break;
    }
  return std::string(4, separator) + "+ " + title + " " + std::string(3, separator);
}

}  // namespace vantrel
