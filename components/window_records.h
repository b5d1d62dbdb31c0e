// The built-in window records of every screen: MESSAGE (the message row), HELPMSGE (a
// field's help line) and HELPBOX (a framed help box). Each screen gets its own copies of
// the prototypes, with the message buffer and the work line that go with them.
#pragma once

#include <cstdint>

#include "panelfile/panel.h"
#include "runtime/screen_record.h"

namespace vantrel {

// A field record drawn by the run time like any panel field.
struct WindowRecord : PanelField {};

constexpr int MESSAGE_BUFFER_SIZE = 254;
constexpr int WORK_LINE_SIZE = 80;
constexpr int MESSAGE_SETUP_NO_MEMORY = -1;

// Shown bits of a screen.
constexpr std::uint16_t SHOWN_HELP_LINE = 0x01;
constexpr std::uint16_t SHOWN_HELP_BOX = 0x02;

extern const WindowRecord message_prototype;

// Allocates the three record copies, the work line (the message prefix, empty) and the
// message buffer, which becomes the MESSAGE record's text. 0, or -1 when memory runs out
// (what was allocated stays for message_release).
int message_setup(Screen* screen);

// Frees what message_setup allocated.
void message_release(Screen* screen);

}  // namespace vantrel
