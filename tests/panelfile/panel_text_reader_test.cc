/*
 * Checks the reader that turns a panel's text description into the bytes of a panel file. The
 * helper read passes a text and a default name to panel_text_read, copies the output and releases
 * the buffer, so tests can compare plain values. Refused texts are checked for line, message and
 * empty output, and accepted ones byte by byte against the 32-byte records. The last test makes
 * each allocation fail in turn and counts live blocks.
 */
#include "panelfile/panel_text_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panelfile/panel.h"
#include "panelfile/record_format.h"
#include "platform/memory.h"

namespace vantrel {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct Read {
  int result;
  Bytes bytes;
  PanelTextError error;
};

Read read(const std::string& text, const char* name = "") {
  TextBuffer out;
  Read r;
  r.result = panel_text_read(text.data(), text.size(), name, out, r.error);
  // Copied before the release, so the result owns its bytes; the buffer is released after a
  // failure too.
  r.bytes.assign(out.data, out.data + out.size);
  text_buffer_release(out);
  return r;
}

// Several limits are tried one step past their edge: 256 for a height, 32 bytes for a title of at
// most 31, 9 for a name of at most 8.
TEST(PanelTextReader, NamesTheLineAndTheMistake) {
  struct Case {
    std::string text;
    // Counted from 1, blank lines included. For the raw title byte 0 that contradicts a later
    // title, it is the line of the raw statement.
    int line;
    // Some numbers follow from the record layout. An xa record holds 28 bytes of text, so 29 need
    // 1 continuation. A title of 4 bytes fills bytes 1 to 4 behind its length, so raw bytes start
    // at 5. Two fields of 255 x 255 add up to 2 x 65025 = 130050.
    const char* message;
  } cases[] = {
      {"title t\nbogus 1\n", 2, "unknown statement bogus"},
      {"level 3\n", 1, "level outside a field"},
      {"field 1 1 4\n", 1, "height missing"},
      {"field 1 1 4 256\n", 1, "height: 256 is more than 255"},
      {"field 1 1 4 -1\n", 1, "height: \"-1\" is not a number"},
      {"field 1 1 4 1 5\n", 1, "unexpected \"5\" at the end"},
      {"field 1 1 4 1\n  flags ENTRY Entry\n", 2, "unknown flag Entry"},
      {"field 1 1 4 1\n  fill ab\n", 2, "fill needs one character or a number"},
      {"field 1 1 4 1\n  marker 0x10000\n", 2, "marker: 65536 is more than 65535"},
      {"field 1 1 4 1\n\n  data \"abcde\"\n", 3, "the data has 5 bytes, the field holds 4"},
      {"field 1 1 4 1\n  data abc\n", 2, "data needs a quoted text"},
      {"field 1 1 4 1\n  data \"abc\n", 2, "the quoted text has no closing quote"},
      {"field 1 1 4 1\n  data \"a\\qb\"\n", 2, "unknown escape \\q"},
      {"field 1 1 4 1\n  data \"a\\x4\"\n", 2, "\\x needs two hex digits"},
      {"field 1 1 4 1\n  data \"ab\"c\n", 2, "a blank must follow the closing quote"},
      {"field 1 1 4 1\n  data \"\xE2\x82\xAC\"\n", 2,
       "U+20AC has no code page 437 character; write it as \\xHH"},
      {"field 1 1 4 1\n  data \"\xC3\"\n", 2, "the text is not valid UTF-8"},
      {"title " + std::string(32, 'x') + "\n", 1, "the title has 32 bytes, more than 31"},
      {"name ABCDEFGHI\n", 1, "the name has 9 bytes, more than 8"},
      {"field 1 1 4 1\n  xa 1 \"a\\x00b\"\n", 2, "an xa text cannot hold a zero byte"},
      {"field 1 1 4 1\n  xa 1 \"" + std::string(29, 'a') + "\"\n  continuations 0\n", 3,
       "the xa text needs 1 continuations"},
      {"field 1 1 4 1\n  continuations 2\n", 2, "continuations without an xa statement"},
      {"raw header 9 20\n", 1, "raw header bytes must lie in bytes 10 to 23"},
      {"raw header 10 2\n", 1, "raw needs 1 to 32 bytes as pairs of hex digits"},
      {"raw header 10 zz\n", 1, "raw needs 1 to 32 bytes as pairs of hex digits"},
      {"raw title 0 05\ntitle abcd\n", 1, "raw title byte 0 must keep the title's length 4"},
      {"title abcd\nraw title 4 01\n", 2, "raw title bytes must lie after the title (byte 5 on)"},
      {"raw field 20 01\n", 1, "raw field outside a field"},
      {"field 1 1 4 1\n  raw field 19 01\n", 2, "raw field bytes must lie in bytes 20 to 23"},
      {"field 1 1 4 1\n  data \"\"\n  raw data 3 01\n", 3,
       "raw data bytes must lie in bytes 4 to 31"},
      {"field 1 1 32 1\n  data \"\"\n  raw data 32 01\n", 3, "the data fills its last record"},
      {"field 1 1 4 1\n  raw data 4 01\n", 2, "raw data without stored text"},
      {"field 1 1 4 1\n  xa 1 \"ab\"\n  raw xa 6 01\n", 3,
       "raw xa bytes must be byte 3 or lie in bytes 7 to 31"},
      {"field 1 1 4 1\n  raw xa 3 01\n", 2, "raw xa without an xa statement"},
      {"raw somewhere 0 01\n", 1, "raw needs header, title, trailing, field, data or xa"},
      {"field 0 0 255 255\nfield 0 0 255 255\n", 2,
       "the data sizes add up to 130050, more than 65535"},
  };
  for (const Case& c : cases) {
    Read r = read(c.text);
    EXPECT_EQ(r.result, PANEL_TEXT_BAD) << c.text;
    EXPECT_EQ(r.error.line, c.line) << c.text;
    EXPECT_STREQ(r.error.message, c.message) << c.text;
    EXPECT_TRUE(r.bytes.empty()) << c.text;
  }
}

TEST(PanelTextReader, BuildsTheRecordsTheStatementsDescribe) {
  Read r = read(
      "# a comment\r\ntitle  Two words \r\nheader 0x0102 3\nfield 1 2 3 1\r\n"
      "\tflags REQUIRED\n  fill 0x2E\n  data \"\\x80\xC3\xBC\"\n  xa 9 \"" +
          std::string(40, 'x') + "\"\n  raw xa 3 AB\n  raw data 3 CD\nraw trailing 2 0102\n",
      "ORDERS");
  ASSERT_EQ(r.result, PANEL_TEXT_OK) << r.error.message;
  // Header, title, field, data, xa record and one continuation make six. The trailing statement
  // puts two bytes at offset 2, so four bytes follow the records.
  ASSERT_EQ(r.bytes.size(), 32u * 6 + 4);
  const std::uint8_t* h = r.bytes.data();
  EXPECT_EQ(h[0], 2);
  EXPECT_EQ(h[1], 1);
  EXPECT_EQ(h[2], 1);  // field count
  EXPECT_EQ(h[4], 3);
  EXPECT_EQ(h[6], 3);  // total data size
  EXPECT_EQ(h[8], 0);  // no ENTRY field
  // Bytes 10 to 23 are blank and the name takes 24 to 31; with no name statement it is the default
  // passed in.
  EXPECT_EQ(std::string(h + 10, h + 32), std::string(14, ' ') + "ORDERS  ");
  EXPECT_EQ(h[32], 10);  // "Two words " keeps its trailing blank, not the CR
  EXPECT_EQ(std::string(h + 33, h + 43), "Two words ");
  const std::uint8_t* f = h + 64;
  // Low byte first. The text states only REQUIRED; the other two flags come with its data and xa
  // statements.
  EXPECT_EQ(f[6] | f[7] << 8, TEXT_STORED | REQUIRED | HAS_XA);
  EXPECT_EQ(f[4], '.');
  EXPECT_EQ(f[12], 3);  // element size and occurrences from width and height
  EXPECT_EQ(f[13], 1);
  EXPECT_EQ(f[14], 'V');
  EXPECT_EQ(f[15], 'L');
  // The field is 3 bytes wide, so the raw byte at offset 3 lands just behind the fill.
  EXPECT_EQ(Bytes(h + 96, h + 100), (Bytes{0x80, 0x81, '.', 0xCD}));  // \x80, ü, fill, raw
  const std::uint8_t* g = h + 128;
  EXPECT_EQ(g[0], xa::TAG_LAST);
  EXPECT_EQ(g[1], 1);  // 40 bytes: one continuation
  EXPECT_EQ(g[2], 9);
  EXPECT_EQ(g[3], 0xAB);
  EXPECT_EQ(Bytes(h + 192, h + 196), (Bytes{0, 0, 1, 2}));
}

// The ten-character default is refused only when it is needed; a name statement takes its place.
TEST(PanelTextReader, RefusesAnOverlongDefaultName) {
  EXPECT_EQ(read("title t\n", "LONGERNAME").result, PANEL_TEXT_BAD);
  Read named = read("name SHORT\n", "LONGERNAME");
  EXPECT_EQ(named.result, PANEL_TEXT_OK);
  EXPECT_EQ(std::string(named.bytes.begin() + 24, named.bytes.begin() + 32), "SHORT   ");
}

TEST(PanelTextReader, EveryAllocationFailureIsReportedAndLeaksNothing) {
  // The field holds 40 x 2 = 80 bytes, which end inside the third data record, so raw byte 80 is
  // the first free one.
  const std::string text = "title t\nfield 1 1 40 2\n  data \"x\"\n  raw data 80 01\n  xa 1 \"" +
                           std::string(90, 'y') + "\"\n  raw xa 3 01\nraw trailing 0 00\n";
  long live = mem_live_blocks();
  for (long n = 1;; ++n) {
    mem_fail_at(n);
    Read r = read(text);
    mem_fail_at(0);
    // Stands before the break, so the successful round must also have given back its blocks.
    EXPECT_EQ(mem_live_blocks(), live) << "allocation " << n;
    if (r.result == PANEL_TEXT_OK) break;
    ASSERT_EQ(r.result, PANEL_TEXT_NO_MEMORY) << "allocation " << n;
    EXPECT_TRUE(r.bytes.empty());
  }
}

}  // namespace
}  // namespace vantrel
