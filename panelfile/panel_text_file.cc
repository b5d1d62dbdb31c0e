/*
 * Moves whole panel files between memory and disk, and derives file and header names from a panel
 * name. Reading and writing both use the program's default panel file state, so they must not run
 * while other code is using it. The writer takes the bytes as they are, without checking that they
 * form a panel.
 */
#include "panelfile/panel_text_file.h"

#include <cstring>

#include "panelfile/panel_file_batch.h"
#include "panelfile/panel_writer.h"
#include "panelfile/record_format.h"
#include "panelfile/record_io.h"
#include "platform/files.h"

namespace vantrel {

bool panel_bytes_file_name(const char* panel_name, char* out, std::size_t size) {
  std::size_t length = std::strlen(panel_name);
  // A name longer than the system accepts is refused, not cut.
  if (length + 5 > size || length + 5 > PANEL_NAME_BUFFER_SIZE) return false;
  std::memcpy(out, panel_name, length + 1);
  // Stops before index 0, so .abc keeps its dot and becomes .abc.pnl; dir.x/ab stops at the slash
  // and just gets the ending added.
  for (std::size_t i = length; i-- > 1;) {
    if (out[i] == '/' || out[i] == '\\') break;
    if (out[i] == '.') {
      out[i] = '\0';
      break;
    }
  }
  std::strcat(out, ".pnl");
  return true;
}

bool panel_bytes_header_name(const char* panel_name, char* out, std::size_t size) {
  const char* base = panel_name;
  for (const char* p = panel_name; *p != '\0'; ++p)
    if (*p == '/' || *p == '\\') base = p + 1;
  std::size_t length = std::strlen(base);
  const char* dot = std::strrchr(base, '.');
  if (dot != nullptr && dot != base) length = static_cast<std::size_t>(dot - base);
  if (length + 1 > size) return false;
  for (std::size_t i = 0; i < length; ++i) {
    char c = base[i];
    out[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  out[length] = '\0';
  return true;
}

int panel_file_read_bytes(const char* panel_name, TextBuffer& out) {
  text_buffer_clear(out);
  char name[PANEL_NAME_BUFFER_SIZE];
  if (!panel_bytes_file_name(panel_name, name, sizeof name)) return PANEL_BYTES_NAME_TOO_LONG;
  if (panel_file_open_read(name) != 0) return PANEL_BYTES_CANNOT_OPEN;
  FileHandle file = panel_file_state().current;
  int result = PANEL_BYTES_READ;
  // The end position tells the size, so a file that is too large is refused before memory is taken
  // for it.
  const long long size = file_seek(file, 0, SeekOrigin::END);
  if (size < 0 || file_seek(file, 0, SeekOrigin::START) != 0) {
    panel_file_close();
    return PANEL_BYTES_READ_FAILED;
  }
  if (static_cast<unsigned long long>(size) > PANEL_FILE_SIZE_LIMIT) {
    panel_file_close();
    return PANEL_BYTES_TOO_LARGE;
  }
  for (;;) {
    if (out.size > PANEL_FILE_SIZE_LIMIT) {  // grown while read
      result = PANEL_BYTES_TOO_LARGE;
      break;
    }
    if (!text_buffer_reserve(out, 4096)) {
      result = PANEL_BYTES_NO_MEMORY;
      break;
    }
    // Fills all free room, at least 4096 bytes, so the reads grow with the buffer. Bytes read
    // before a failure stay in out.
    long got = file_read(file, out.data + out.size, out.capacity - out.size);
    if (got < 0) result = PANEL_BYTES_READ_FAILED;
    if (got <= 0) break;
    out.size += static_cast<std::size_t>(got);
  }
  panel_file_close();
  return result;
}

// The one place where a panel's bytes are written as they are: the records go through the
// record layer's output, a last partial record (bytes after a panel need not fill one)
// straight to the same handle, and the commit puts the file in place.
int panel_file_write_bytes(const char* panel_name, const std::uint8_t* bytes, std::size_t size) {
  char name[PANEL_NAME_BUFFER_SIZE];
  if (panel_write_path(panel_name, name, sizeof name) != 0) return REWRITE_BAD_NAME;
  int opened = panel_file_open_write(name);
  if (opened < 0) {
    panel_file_close();
    return REWRITE_CANNOT_CREATE;
  }
  bool failed = false;
  // With 70 bytes, 64 go out as two records and the last 6 directly.
  std::size_t whole = size - size % RECORD_SIZE;
  for (std::size_t at = 0; at < whole && !failed; at += RECORD_SIZE)
    failed = record_write(bytes + at) != 0;
  if (!failed && whole < size) {
    long rest = static_cast<long>(size - whole);
    failed = file_write(panel_file_state().current, bytes + whole, size - whole) != rest;
  }
  // The commit is skipped after a failed write, so an incomplete file is not put in place. In
  // batch mode it just stages the file, and the result below then comes before the replacement.
  if (failed || panel_file_commit() != 0) {
    panel_file_close();
    return REWRITE_WRITE_FAILED;
  }
  panel_file_close();
  return opened == 1 ? REWRITE_BACKUP_KEPT : REWRITE_NEW_FILE;
}

}  // namespace vantrel
