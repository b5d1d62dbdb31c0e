// Printing a panel file as panel text (the form panel_text_reader.h describes): fields one
// paragraph each, flags by name, texts quoted with code page 437 shown as UTF-8, and the
// bytes a loader ignores kept as raw statements, so that reading the text back gives the
// same file byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>

#include "panelfile/panel_text_buffer.h"

namespace vantrel {

// Results of panel_text_write.
constexpr int PANEL_TEXT_WRITTEN = 0;
constexpr int PANEL_TEXT_NOT_LOADABLE = 1;  // the loader would refuse these bytes
constexpr int PANEL_TEXT_OUT_OF_MEMORY = 2;

// The most fields a panel is printed with, as the tools load them; further field records
// are bytes after the panel.
constexpr int PANEL_TEXT_MAX_FIELDS = 1000;

// Prints the panel held in bytes[0..size) (one panel file, as the loader reads it with a
// maximum of PANEL_TEXT_MAX_FIELDS fields) into `out` (emptied first).
int panel_text_write(const std::uint8_t* bytes, std::size_t size, TextBuffer& out);

// True when the loader would accept the bytes as a panel (as panel_text_write prints them).
bool panel_bytes_loadable(const std::uint8_t* bytes, std::size_t size);

}  // namespace vantrel
