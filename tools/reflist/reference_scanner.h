// Finding panel references in text: a reference is the marker ">>>>" (or, when asked for,
// "--->") in a comment line, a line whose first character is '|' or ';', followed by
// blanks and the name. Lines are taken as a text-mode line read into a 256-byte buffer
// gives them: CR LF reads as LF, and a line of more than 255 characters (its LF included)
// arrives in pieces of 255, each piece counting as a line of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "tools/reflist/plain_blocks.h"

namespace vantrel {

constexpr std::size_t REFERENCE_PIECE_SIZE = 255;  // a 256-byte line buffer less its NUL

class ReferenceScanner {
 public:
  explicit ReferenceScanner(bool secondary_marker) : secondary_(secondary_marker) {}

  // The line number of the next line (piece); 1 at the start of a file.
  long line() const { return line_; }
  void start_file() { line_ = 1; }

  // Scans the lines of data[0, size). Without at_end the text goes on after data: the
  // last, unfinished line is left for the next call except for whole pieces that cannot
  // be affected by what follows, so that fewer than 256 bytes are left. Calls
  // found(name, length, line) for each reference. Returns the number of bytes consumed.
  template <typename Found>
  std::size_t scan(const char* data, std::size_t size, bool at_end, Found&& found) {
    const char* line_start = data;
    const char* end = data + size;
    const char* p = data;
    // Runs of lines with nothing to find only have their line ends counted; each line that
    // needs a look is taken on its own.
    for (;;) {
      const PlainRun run = take_plain_lines(p, end);
      line_ += run.lines;
      line_start = run.line_start;
      if (!run.found) {
        p = run.stop;
        break;
      }
      const char* nl = static_cast<const char*>(
          std::memchr(line_start, '\n', static_cast<std::size_t>(end - line_start)));
      if (nl == nullptr) {
        p = line_start;
        break;
      }
      take_line(line_start, nl, found);
      line_start = p = nl + 1;
    }
    while (const char* nl =
               static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)))) {
      take_line(line_start, nl, found);
      line_start = p = nl + 1;
    }
    const std::size_t rest = static_cast<std::size_t>(end - line_start);
    if (at_end) {
      if (rest > 0) scan_line(line_start, rest, rest, found);
      return size;
    }
    // Whole pieces of the unfinished line; its last byte may be a CR that a LF would drop.
    const std::size_t whole =
        rest == 0 ? 0 : (rest - 1) / REFERENCE_PIECE_SIZE * REFERENCE_PIECE_SIZE;
    if (whole > 0) scan_line(line_start, whole, whole, found);
    return static_cast<std::size_t>(line_start - data) + whole;
  }

 private:
  // The line from start up to its LF at nl.
  template <typename Found>
  void take_line(const char* start, const char* nl, Found& found) {
    const auto length = static_cast<std::size_t>(nl - start);
    if (length < REFERENCE_PIECE_SIZE && (length == 0 || (*start != '|' && *start != ';'))) {
      ++line_;
      return;
    }
    std::size_t text = length;
    if (text > 0 && start[text - 1] == '\r') --text;
    scan_line(start, text, text + 1, found);
  }

  // A line of text_length characters (LF and the CR before it not counted) and a length of
  // length characters as read (text_length + 1 with its LF), piece by piece.
  template <typename Found>
  void scan_line(const char* start, std::size_t text_length, std::size_t length, Found& found) {
    for (std::size_t piece = 0; piece < length; piece += REFERENCE_PIECE_SIZE, ++line_) {
      if (piece >= text_length) continue;  // the piece is the LF alone
      const char first = start[piece];
      if (first != '|' && first != ';') continue;
      std::size_t stop = piece + REFERENCE_PIECE_SIZE;
      if (stop > text_length) stop = text_length;
      find_reference(start + piece, start + stop, found);
    }
  }

  // One comment piece: the first marker, then the name after it and its blanks. The piece
  // ends at a NUL, as the text of a line read into a string does.
  template <typename Found>
  void find_reference(const char* text, const char* stop, Found& found) {
    if (const void* nul = std::memchr(text, '\0', static_cast<std::size_t>(stop - text)))
      stop = static_cast<const char*>(nul);
    const char* marker = find_marker(text, stop, ">>>>");
    if (marker == nullptr && secondary_) marker = find_marker(text, stop, "--->");
    if (marker == nullptr) return;
    const char* name = marker + 4;
    while (name < stop && *name == ' ') ++name;
    const char* name_end = name;
    while (name_end < stop && *name_end != ' ') ++name_end;
    found(name, static_cast<std::size_t>(name_end - name), line_);
  }

  // The first place of the four-byte marker in [text, stop): its first byte by memchr, the
  // rest compared there (cheaper than memmem's set-up on short comment lines).
  static const char* find_marker(const char* text, const char* stop, const char* marker) {
    for (const char* q = text; stop - q >= 4; ++q) {
      q = static_cast<const char*>(
          std::memchr(q, marker[0], static_cast<std::size_t>(stop - q - 3)));
      if (q == nullptr) return nullptr;
      if (std::memcmp(q, marker, 4) == 0) return q;
    }
    return nullptr;
  }

  bool secondary_;
  long line_ = 1;
};

// Scans a whole text through buffer (more than 256 bytes): fill(destination, room) puts
// up to room bytes of the text at destination and returns how many, 0 at the end.
template <typename Fill, typename Found>
void scan_references(ReferenceScanner& scanner, char* buffer, std::size_t capacity, Fill&& fill,
                     Found&& found) {
  std::size_t kept = 0;
  for (;;) {
    const std::size_t got = fill(buffer + kept, capacity - kept);
    const std::size_t size = kept + got;
    const std::size_t used = scanner.scan(buffer, size, got == 0, found);
    kept = size - used;
    if (got == 0) return;
    std::memmove(buffer, buffer + used, kept);
  }
}

}  // namespace vantrel
