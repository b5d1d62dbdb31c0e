/*
 * Turns panel text into panel records with panel_text_read, and reads and writes whole files of
 * bytes. Checking and building share read_text: the check drops the records and keeps the text
 * with its field count, and the build reads that kept text again under a header name. A caller
 * therefore parses into a BuildPanel first, may set its name, and then builds.
 */
#include "support/panel_builder.h"

#include <fstream>
#include <iterator>

#include "panelfile/panel_text_reader.h"

namespace vantrel::testing {
namespace {

// Reads the text; the bytes in `bytes` when given.
bool read_text(const std::string& text, const std::string& name, std::string& error,
               std::vector<std::uint8_t>* bytes, PanelTextSummary& summary) {
  TextBuffer out;
  PanelTextError failure;
  int result = panel_text_read(text.data(), text.size(), name.c_str(), out, failure, &summary);
  // The records are copied out before text_buffer_release gives up the buffer they lie in.
  if (result == PANEL_TEXT_OK && bytes != nullptr) bytes->assign(out.data, out.data + out.size);
  text_buffer_release(out);
  if (result == PANEL_TEXT_OK) return true;
  error = failure.line > 0 ? "line " + std::to_string(failure.line) + ": " + failure.message
                           : std::string(failure.message);
  return false;
}

}  // namespace

std::string panel_name_for(const std::string& path) {
  std::size_t slash = path.find_last_of("/\\");
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  std::size_t dot = base.rfind('.');
  // Only the last extension goes, and a leading dot stays: "a.b.pnl" gives "A.B", ".pnl" gives
  // ".PNL".
  if (dot != std::string::npos && dot > 0) base.resize(dot);
  for (char& c : base) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  return base;
}

bool parse_panel_description(const std::string& text, BuildPanel& panel, std::string& error) {
  PanelTextSummary summary;
  // The panel is changed only after a successful read, so a mistake leaves its earlier text and
  // count.
  if (!read_text(text, "", error, nullptr, summary)) return false;
  panel.text = text;
  panel.field_count = summary.fields;
  return true;
}

std::vector<std::uint8_t> build_panel_bytes(const BuildPanel& panel) {
  std::vector<std::uint8_t> bytes;
  std::string error;
  PanelTextSummary summary;
  // Fixtures with long file names get the first 8 characters as their header name.
  read_text(panel.text, panel.name.substr(0, 8), error, &bytes, summary);
  return bytes;
}

bool write_file_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

std::vector<std::uint8_t> read_file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace vantrel::testing
