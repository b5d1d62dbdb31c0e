// Whole panel files for the panel text form: read as bytes the way the loader finds them,
// and written back byte for byte through the panel file output (temporary file, then the
// earlier file kept as the backup and the new one put in place).
#pragma once

#include <cstddef>
#include <cstdint>

#include "panelfile/panel_text_buffer.h"

namespace vantrel {

// Results of panel_file_read_bytes.
constexpr int PANEL_BYTES_READ = 0;
constexpr int PANEL_BYTES_CANNOT_OPEN = 1;
constexpr int PANEL_BYTES_READ_FAILED = 2;
constexpr int PANEL_BYTES_NAME_TOO_LONG = 3;
constexpr int PANEL_BYTES_NO_MEMORY = 4;
constexpr int PANEL_BYTES_TOO_LARGE = 5;  // beyond PANEL_FILE_SIZE_LIMIT

// No panel file comes near this size: a panel's data is at most 64 KiB, and its fields
// with their texts make real ones tens of kilobytes. A larger file is refused rather than
// read whole into memory and printed line by line.
constexpr std::size_t PANEL_FILE_SIZE_LIMIT = std::size_t{16} << 20;

// The panel file name for a panel name, as the loader builds it: the last extension (after
// the last directory separator, not at the start) replaced by ".pnl". False when the result
// does not fit `size` or the record layer's name buffer.
bool panel_bytes_file_name(const char* panel_name, char* out, std::size_t size);

// The header name for a panel name: its base name without the extension, a-z upper-cased.
// False when it does not fit `size` (NUL included).
bool panel_bytes_header_name(const char* panel_name, char* out, std::size_t size);

// Reads the whole panel file of the panel name into `out` (at most PANEL_FILE_SIZE_LIMIT
// bytes: a larger file gives PANEL_BYTES_TOO_LARGE).
int panel_file_read_bytes(const char* panel_name, TextBuffer& out);

// Writes bytes as the panel file of the panel name: REWRITE_NEW_FILE, REWRITE_BACKUP_KEPT,
// REWRITE_BAD_NAME, REWRITE_CANNOT_CREATE or REWRITE_WRITE_FAILED (panel_writer.h). On
// failure the panel file and its backup are left as they were.
int panel_file_write_bytes(const char* panel_name, const std::uint8_t* bytes, std::size_t size);

}  // namespace vantrel
