/*
 * Checks that a panel's record bytes survive being printed as text and read back, and that damaged
 * panels are refused instead of printed. The round-trip tests share one path: bytes are built from
 * a description or a file, a lambda may alter a copy, and expect_round_trip prints them, reads the
 * text back and compares byte for byte. The bytes are the reference, so even those without meaning
 * to the loader have to appear in the text. The remaining tests fix the exact wording, the
 * refusals and the cleanup after a failed allocation.
 */
#include "panelfile/panel_text_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "panelfile/panel_text_reader.h"
#include "panelfile/record_format.h"
#include "platform/memory.h"
#include "support/panel_builder.h"

namespace vantrel {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes build(const std::string& text) {
  TextBuffer out;
  PanelTextError error;
  // EXPECT and not ASSERT: GoogleTest's ASSERT macros return without a value, which a function
  // returning Bytes cannot do. After a failed read the test goes on with whatever the buffer
  // holds.
  EXPECT_EQ(panel_text_read(text.data(), text.size(), "", out, error), PANEL_TEXT_OK)
      << error.line << ": " << error.message;
  Bytes bytes(out.data, out.data + out.size);
  text_buffer_release(out);
  return bytes;
}

// Prints the bytes; the printed text, or "" when the printer refuses them.
std::string print(const Bytes& bytes, int* result = nullptr) {
  TextBuffer out;
  int r = panel_text_write(bytes.data(), bytes.size(), out);
  if (result != nullptr) *result = r;
  // The characters are copied before the release below, and only when the text was finished. The
  // release itself runs for every result.
  std::string text = r == PANEL_TEXT_WRITTEN ? std::string(out.data, out.data + out.size) : "";
  text_buffer_release(out);
  return text;
}

// Printing and reading back gives the same bytes.
void expect_round_trip(const Bytes& bytes, const std::string& what) {
  int result;
  std::string text = print(bytes, &result);
  // A failed ASSERT leaves only this helper, so a caller that loops over cases goes on with the
  // next one.
  ASSERT_EQ(result, PANEL_TEXT_WRITTEN) << what;
  TextBuffer out;
  PanelTextError error;
  // The name passed here differs from the "" that build passes, so the bytes can match only if the
  // printed text settles by itself whatever this argument might supply.
  ASSERT_EQ(panel_text_read(text.data(), text.size(), "OTHER", out, error), PANEL_TEXT_OK)
      << what << ": line " << error.line << ": " << error.message << "\n"
      << text;
  EXPECT_EQ(Bytes(out.data, out.data + out.size), bytes) << what << "\n" << text;
  text_buffer_release(out);
}

// This makes seven records of 32 bytes. Field 1 has 10 x 1 = 10 data bytes although its data line
// gives three, and field 2 has 5 x 2 = 10 but no data line, so no data record follows it.
const char* const BASE = R"(
name BASE
title Base
field 1 2 10 1
  flags ENTRY
  data "abc"
  xa 0 "help"
  xa 2 ".A.one.two."
field 3 4 5 2
)";

// Offsets in BASE: header 0, title 32, field 1 at 64, its data at 96, its groups at 128
// and 160, field 2 at 192.
TEST(PanelTextWriter, KeepsEveryByteTheLoaderIgnores) {
  // Each change adds a position inside a record to the record's offset. The text "help" starts at
  // 128 + 4 and its zero is at 136, so 128 + 9 is the first byte behind it. The title length 4
  // becomes 0xE4 when the top three bits are set, and its low five bits still say 4.
  struct Case {
    const char* what;
    std::function<void(Bytes&)> change;
  } cases[] = {
      {"unchanged", [](Bytes&) {}},
      {"header blanks", [](Bytes& b) { b[10] = 0, b[23] = 'x'; }},
      {"title length high bits", [](Bytes& b) { b[32] |= 0xE0; }},
      {"bytes after the title", [](Bytes& b) { b[32 + 6] = 1, b[63] = 0xFF; }},
      {"field bytes 20-23", [](Bytes& b) { b[64 + 20] = 7, b[64 + 23] = 9; }},
      {"data record padding", [](Bytes& b) { b[96 + 10] = 'z', b[127] = 1; }},
      {"xa byte 3", [](Bytes& b) { b[128 + 3] = 0x33; }},
      {"bytes after the xa text's zero", [](Bytes& b) { b[128 + 9] = 'q', b[159] = 'r'; }},
      {"size bytes under marker 0",
       [](Bytes& b) { b[192 + 14] = b[192 + 15] = 0, b[192 + 12] = 200, b[192 + 13] = 3; }},
      {"odd marker", [](Bytes& b) { b[192 + 14] = 1, b[192 + 15] = 0; }},
      {"name in lower case with a NUL",
       [](Bytes& b) { std::memcpy(b.data() + 24, "ab\0d   e", 8); }},
      {"total above the sum", [](Bytes& b) { b[6] = 200; }},
      {"entry total wrong", [](Bytes& b) { b[8] = 3; }},
      {"count below the fields", [](Bytes& b) { b[2] = 1; }},
      {"a partial record after the panel",
       [](Bytes& b) {
         // 224 + 5 = 229 bytes, so the text has to carry a tail shorter than one record.
         b.insert(b.end(), {1, 2, 0, 0, 5});
       }},
      {"records after the panel",
       [](Bytes& b) { b.insert(b.end(), 64, 0), b[b.size() - 40] = 0xFE; }},
      {"every flag", [](Bytes& b) { b[192 + 6] = 0xFF, b[192 + 7] = 0x7D; }},
      {"fill 0 and fill 0xFF", [](Bytes& b) { b[64 + 4] = 0, b[192 + 4] = 0xFF; }},
      {"extension and sequence",
       [](Bytes& b) { b[64 + 24] = 1, b[64 + 31] = 0x80, b[64 + 16] = 3, b[64 + 17] = 1; }},
  };
  const Bytes base = build(BASE);
  // The changes use fixed offsets, so the test stops here if BASE no longer has the layout they
  // were written for.
  ASSERT_EQ(base.size(), 224u);
  for (const Case& c : cases) {
    // A fresh copy for each case keeps the changes from adding up.
    Bytes bytes = base;
    c.change(bytes);
    expect_round_trip(bytes, c.what);
  }
}

TEST(PanelTextWriter, RoundTripsUnusualLayouts) {
  // The first record of an xa group has room for 32 - 4 = 28 text bytes and each continuation for
  // 32 more, so texts of 28 and 28 + 32 = 60 bytes leave no room for a closing zero.
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"no fields", "title \"\"\n"},
      {"every byte value in the data",
       [] {
         // 64 x 4 = 256 data bytes, one for each value appended by the loop.
         std::string t = "field 0 0 64 4\n  data \"";
         // The counter is an int because an 8-bit one would wrap from 255 to 0 and never end the
         // loop.
         for (int c = 0; c < 256; ++c) {
           char hex[8];
           std::snprintf(hex, sizeof hex, "\\x%02X", c);
           t += hex;
         }
         return t + "\"\n";
       }()},
      {"xa texts of 28 and 60 bytes fill their records",
       "field 0 0 1 1\n  xa 3 \"" + std::string(28, 'a') + "\"\n  xa 3 \"" + std::string(60, 'b') +
           "\"\n"},
      {"more continuations than the text needs",
       "field 0 0 1 1\n  xa 1 \"ab\"\n  continuations 3\n"},
      {"an empty xa text", "field 0 0 1 1\n  xa 15 \"\"\n"},
      {"stored text of size 0", "field 0 0 0 0\n  data \"\"\n"},
      {"data of 33 bytes", "field 0 0 33 1\n  data \"x\"\n"},
      {"a fill that ends the data", "field 0 0 6 1\n  fill _\n  data \"a_b___\"\n"},
      {"a title of 31 bytes with a quote and controls",
       "title \"\\\"\\x01\\t" + std::string(28, '.') + "\"\n"},
      {"header words", "header 0xFFFF 1\n"},
      {"the most fields the tools load, and one more",
       [] {
         std::string t;
         for (int i = 0; i < PANEL_TEXT_MAX_FIELDS + 1; ++i) t += "field 1 1 1 1\n";
         return t;
       }()},
  };
  for (const Case& c : cases) expect_round_trip(build(c.text), c.what);
}

TEST(PanelTextWriter, RoundTripsEveryExampleAndFixture) {
  namespace fs = std::filesystem;
  int checked = 0;
  for (const char* dir : {"examples", "tests/golden"}) {
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(VANTREL_SOURCE_DIR) / dir)) {
      std::string extension = entry.path().extension().string();
      if (extension == ".PNL" || extension == ".pnl") {
        Bytes bytes = testing::read_file_bytes(entry.path().string());
        int result;
        // This first print only finds out whether the file can be printed, since expect_round_trip
        // would report a refused file as a failure.
        print(bytes, &result);
        if (result == PANEL_TEXT_WRITTEN) expect_round_trip(bytes, entry.path().string());
        // Refused files count too, so the total says how many were visited, not how many made the
        // round trip.
        ++checked;
      } else if (extension == ".panel") {
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        testing::BuildPanel panel;
        std::string error;
        ASSERT_TRUE(testing::parse_panel_description(text.str(), panel, error)) << error;
        panel.name = "FIXTURE";
        Bytes bytes = testing::build_panel_bytes(panel);
        int result;
        print(bytes, &result);
        // Damaged fixtures the loader refuses are refused here too.
        if (result == PANEL_TEXT_WRITTEN) expect_round_trip(bytes, entry.path().string());
        ++checked;
      }
    }
  }
  // Without a minimum, a search that found no files would pass without having checked anything.
  EXPECT_GT(checked, 50);
}

TEST(PanelTextWriter, PrintsFlagsByNameAndTextsAsUnicode) {
  // The description puts size before highlight and the expected text has them the other way round,
  // so the output order does not depend on the input. The size 4 x 4 makes 16 data bytes; eight
  // are given, and the output lists just those eight.
  Bytes bytes = build(
      "name DEMO\ntitle Demo\nfield 2 3 8 2\n  level 1\n  flags ENTRY SHOW_VALUE\n  fill 0xB0\n"
      "  size 4 4\n  highlight 3 8\n  data \"\\xC4\\xC4\\x01\\\"\\\\\\n\\xFF\\x7F\"\n"
      "  xa 4 \"|2||\\xC9\\xCD\\xBB|+T|\"\n");
  // The bytes C4, C9, CD and BB come out as box-drawing characters, while 01, FF and 7F stay hex
  // escapes.
  EXPECT_EQ(print(bytes),
            "name DEMO\n"
            "title Demo\n"
            "\n"
            "field 2 3 8 2\n"
            "  level 1\n"
            "  flags ENTRY SHOW_VALUE\n"
            "  fill 0xB0\n"
            "  highlight 3 8\n"
            "  size 4 4\n"
            "  data \"\u2500\u2500\\x01\\\"\\\\\\n\\xFF\\x7F\"\n"
            "  xa 4 \"|2||\u2554\u2550\u2557|+T|\"\n");
}

TEST(PanelTextWriter, RefusesWhatTheLoaderRefuses) {
  const Bytes base = build(BASE);
  // The two fields need 10 + 10 = 20 data bytes, so a total of 5 is refused while 200 passes the
  // round trip above. Cutting the file at 110 keeps all ten data bytes of field 1 (96 to 105), but
  // the incomplete record is enough for a refusal. Item 16 is one past the item 15 that
  // round-trips.
  struct Case {
    const char* what;
    std::function<void(Bytes&)> change;
  } cases[] = {
      {"no title record", [](Bytes& b) { b.resize(40); }},
      {"a negative field count", [](Bytes& b) { b[3] = 0x80; }},
      {"total and count above 65535", [](Bytes& b) { b[6] = b[7] = 0xFF; }},
      {"data past the text area", [](Bytes& b) { b[6] = 5; }},
      {"an xa tag of FD", [](Bytes& b) { b[128] = 0xFD; }},
      {"xa item 16", [](Bytes& b) { b[160 + 2] = 16; }},
      {"the file ends in the data", [](Bytes& b) { b.resize(110); }},
      {"a missing field", [](Bytes& b) { b[2] = 3; }},
  };
  for (const Case& c : cases) {
    Bytes bytes = base;
    c.change(bytes);
    int result;
    print(bytes, &result);
    EXPECT_EQ(result, PANEL_TEXT_NOT_LOADABLE) << c.what;
  }
}

TEST(PanelTextWriter, EveryAllocationFailureIsReportedAndLeaksNothing) {
  Bytes bytes = build(BASE);
  long live = mem_live_blocks();
  // The loop fails the first allocation, then the second, and so on. It has no bound of its own:
  // it ends at the first n beyond the allocations the call makes, when printing succeeds.
  for (long n = 1;; ++n) {
    TextBuffer out;
    mem_fail_at(n);
    int result = panel_text_write(bytes.data(), bytes.size(), out);
    // On the last pass the failure point was not reached, so it has to be switched off before it
    // can hit a later allocation.
    mem_fail_at(0);
    text_buffer_release(out);
    EXPECT_EQ(mem_live_blocks(), live) << "allocation " << n;
    if (result == PANEL_TEXT_WRITTEN) break;
    // Any other result must end the test, or the loop might never stop.
    ASSERT_EQ(result, PANEL_TEXT_OUT_OF_MEMORY) << "allocation " << n;
  }
}

}  // namespace
}  // namespace vantrel
