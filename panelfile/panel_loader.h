// Loading one panel from a panel file (or, in library mode, from a multiple file) into a
// caller-owned Panel, and releasing it again.
#pragma once

#include <cstdint>

#include "panelfile/panel.h"

namespace vantrel {

struct PanelFileState;

// Load options.
constexpr int FULL_FORM = 1;          // full-form field records, extension bytes kept
constexpr int ONE_BLOCK = 2;          // all field records in one allocation
constexpr int SIZE_FROM_DISPLAY = 4;  // element size = width, occurrences = height, always
constexpr int LOCK_FOR_REWRITE = 8;   // the file stays locked until panel_free or the rewrite

// Results of panel_load.
constexpr int LOAD_OK = 0;
constexpr int LOAD_CANNOT_OPEN = 1;
constexpr int LOAD_READ_FAILED = 2;
constexpr int LOAD_TOO_LARGE = 252;
constexpr int LOAD_LIBRARY_FAILED = 253;
constexpr int LOAD_NO_MEMORY = 254;
constexpr int LOAD_MALFORMED = 255;

// Loads the panel named by panel.file_name, at most panel.field_count fields (0 = 255); the
// path found on disk is stored in panel.found_name.
// When sequence is not null, a new array of field_count + 1 sequence numbers is stored
// through it. On failure everything allocated is released and the panel holds no fields.
// The form with a state reads through it (panelfile/record_io.h: the file, or the open
// multiple file); the other form uses the program's default state.
int panel_load(PanelFileState& state, Panel& panel, int options, std::uint16_t** sequence);
int panel_load(Panel& panel, int options, std::uint16_t** sequence);

// Releases what panel_load allocated; when sequence points to an array, releases it too
// and clears the caller's pointer. Returns 0.
int panel_free(PanelFileState& state, Panel& panel, std::uint16_t** sequence);
int panel_free(Panel& panel, std::uint16_t** sequence);

}  // namespace vantrel
