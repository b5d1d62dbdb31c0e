// The pager's window over a text: the framed window of the browse window's viewer (same
// frame, keys, scroll bar and mouse), drawing the lines of a TextSource as they are reached,
// of any length and in any number, laid out as code page 437 or UTF-8, with searching.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "panelfile/panel.h"
#include "runtime/field_view.h"
#include "runtime/screen_record.h"
#include "tools/textpager/line_layout.h"
#include "tools/textpager/text_source.h"

namespace textpager {

// Called for the events the window does not handle itself (the browse window's callback
// results: CALLBACK_END, CALLBACK_CANCEL).
using PagerHook = std::uint16_t (*)(vantrel::Screen* screen, std::uint16_t event);

// The search the pager remembers from file to file.
struct PagerSearch {
  std::string pattern;  // code page 437 characters, as typed
  bool backward = false;
};

struct PagerOptions {
  std::int16_t attr_bars = 1;
  std::int16_t attr_prompt = 2;
  std::uint32_t repeat_interval = 5;  // hundredths
  bool scroll_bar = false;
  PagerHook hook = nullptr;
};

// Where the view stands: the first line shown and the first cell shown of each line.
struct PagerPosition {
  std::int64_t top = 0;
  std::int64_t h_offset = 0;
};

// Results of pager_view_run.
constexpr int PAGER_DRAW_FAILED = -2;
constexpr int PAGER_BAD_WINDOW = -1;
constexpr int PAGER_ENDED = 0;
constexpr int PAGER_RESIZED = 1;  // the terminal changed size: lay out again and go on

// Shows the text in the window (opened and drawn at the start, left in place at the end,
// its level written back as the browse window does) from the position until an event ends
// the browse or the terminal changes size; the position is written back. PAGER_ENDED,
// PAGER_RESIZED, or a negative result when the window cannot be drawn.
int pager_view_run(vantrel::Screen* screen, vantrel::PanelField& window, TextSource& text,
                   Encoding encoding, const PagerOptions& options, PagerSearch& search,
                   PagerPosition& position);

// The places where the pattern occurs in a line as it is shown (overstruck characters
// count once): the byte ranges of the line they cover, first to last.
struct Match {
  std::uint32_t first, end;
};
std::vector<Match> find_matches(std::string_view line, std::string_view pattern);

// The pattern, typed in code page 437, as the bytes it stands for in a text of this encoding.
std::string pattern_bytes(const std::string& typed, Encoding encoding);

}  // namespace textpager
