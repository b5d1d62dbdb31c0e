// Writing a loaded panel back to its panel file: sizes recounted, fields put in level and
// group order, the earlier file kept as the backup (".pnb").
#pragma once

#include <cstddef>
#include <cstdint>

#include "panelfile/panel.h"

namespace vantrel {

struct PanelFileState;

// Order modes: how the fields of one group are sorted.
constexpr int ORDER_FROM_TITLE = 0;  // from the title's "*V" / "*H" / "*U" directive, default 2
constexpr int ORDER_STORED = 1;      // stored order
constexpr int ORDER_BY_ROW = 2;      // by row, then column
constexpr int ORDER_BY_COLUMN = 3;   // by column, then row
constexpr int ORDER_AS_HELD = 4;     // the panel's own field order, ungrouped (an editor
                                     // writing back a panel as it was loaded)

// Results of panel_rewrite.
constexpr int REWRITE_NEW_FILE = 0;        // written, no earlier file existed
constexpr int REWRITE_BACKUP_KEPT = 1;     // written, the earlier file is now the backup
constexpr int REWRITE_TOO_LARGE = -1;      // total data size plus field count above 65535
constexpr int REWRITE_BAD_NAME = -2;       // a file name longer than the system accepts
constexpr int REWRITE_NO_MEMORY = -3;      // out of memory while ordering
constexpr int REWRITE_CANNOT_CREATE = -4;  // the file cannot be created
constexpr int REWRITE_WRITE_FAILED = -5;   // a record could not be written

// The number of levels fields are grouped by (level & 0x7F).
constexpr int LEVEL_COUNT = 128;

// Writes the panel (loaded with FULL_FORM) to the file it was loaded from, or else to the
// file named by panel.file_name, replacing it atomically (platform/safe_replace.h). sequence
// may be null or point to the loader's sequence-number array (or to null). On any failure
// the panel file and its backup are left as they were, and errno names the cause
// (platform/safe_replace.h's replace_error_text gives its text).
// The forms with a state write through it (panelfile/record_io.h); the others through the
// program's default state.
int panel_rewrite(PanelFileState& state, Panel& panel, int mode, std::uint16_t** sequence);
int panel_rewrite(Panel& panel, int mode, std::uint16_t** sequence);

// The path a panel named file_name is written to: the name as the loader builds it (the
// last extension replaced by ".pnl"); an existing file of that name (by the system's
// lookup rules) is replaced, else a new one gets the name upper-cased, as the system
// builds it. 0, or REWRITE_BAD_NAME.
int panel_write_path(const char* file_name, char* path, std::size_t size);

// Counts the fields up to the first null entry and sums their data sizes; sets field_count,
// text_size and entry_data_size. 0, or -1 when total plus count exceeds 65535.
int panel_recount(Panel& panel);

// The order mode a title's directive gives (mode 0).
int order_mode_from_title(const char* title);

// Fills order[1..n] with the field numbers in writing order. 0, or nonzero out of memory.
int order_fields(const Panel& panel, int mode, const std::uint16_t* sequence, std::uint16_t* order);

// Writes the header and title records; 0, or nonzero when a write failed.
int write_panel_head(PanelFileState& state, const Panel& panel, const char* panel_name);
int write_panel_head(const Panel& panel, const char* panel_name);

// Writes one field's record, data records and XA item groups; 0, or nonzero on failure.
int write_field(PanelFileState& state, const PanelField& field, std::uint16_t sequence_number);
int write_field(const PanelField& field, std::uint16_t sequence_number);

}  // namespace vantrel
