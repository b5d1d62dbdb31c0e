/*
 * Checks the 32-byte record layouts and the text helpers that split and parse parts. The record
 * tests go through raw byte arrays, so a member that is moved or has its bytes swapped shows up as
 * a difference. The text tests run small inputs through the splitter and the number parser, and
 * fix what happens to empty, unclosed, surplus and out-of-range parts.
 */
#include "panelfile/record_format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "panelfile/text_split.h"

namespace vantrel {
namespace {

TEST(RecordFormat, HeaderIsLittleEndianWithBlanksAndName) {
  HeaderRecord head{0x1234, 3, 0xABCD, 0x0102, 0x0001, {'O', 'R', 'D', 'E', 'R', 'S', ' ', ' '}};
  std::uint8_t r[RECORD_SIZE];
  // No expected byte has this value, so a byte the encoder leaves unwritten is caught, the blanks
  // at 10 to 23 included.
  std::memset(r, 0xEE, sizeof r);
  encode_header(head, r);
  const std::uint8_t expected[RECORD_SIZE] = {0x34, 0x12, 3, 0, 0xCD, 0xAB, 0x02, 0x01, 0x01, 0x00,
                                              ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                              ' ', ' ', ' ', ' ', 'O', 'R', 'D', 'E', 'R', 'S',
                                              ' ', ' '};
  EXPECT_EQ(0, std::memcmp(r, expected, RECORD_SIZE));
  HeaderRecord back{};
  decode_header(r, back);
  EXPECT_EQ(back.header_word_0, 0x1234);
  EXPECT_EQ(back.header_word_2, 0xABCD);
  EXPECT_EQ(back.total_data_size, 0x0102);
}

TEST(RecordFormat, FieldRecordBytesRoundTrip) {
  std::uint8_t r[RECORD_SIZE];
  // The values run from 1 to 31 * 7 + 1 = 218 without repeating, so two exchanged bytes cannot go
  // unnoticed.
  for (unsigned i = 0; i < RECORD_SIZE; ++i) r[i] = static_cast<std::uint8_t>(i * 7 + 1);
  std::memset(r + 20, 0, 4);  // bytes 20-23 are always zero
  FieldRecord f{};
  decode_field(r, f);
  // The low byte comes first: r[6] is 43 and r[7] is 50, which makes 43 + 50 * 256 = 12843.
  EXPECT_EQ(f.flags, r[6] | r[7] << 8);
  EXPECT_EQ(f.size_valid, r[14] | r[15] << 8);
  EXPECT_EQ(f.sequence, r[16] | r[17] << 8);
  EXPECT_EQ(f.entry_type, r[18]);
  std::uint8_t again[RECORD_SIZE];
  std::memset(again, 0xEE, sizeof again);
  encode_field(f, again);
  EXPECT_EQ(0, std::memcmp(r, again, RECORD_SIZE));
}

TEST(RecordFormat, ContinuationAndDataRecordCounts) {
  // The lengths sit on both sides of each step: 28 bytes fit the first record and every
  // continuation adds 32, so 8188 = 28 + 255 * 32 needs exactly 255.
  struct Case {
    std::size_t length;
    unsigned continuations;
  } cases[] = {{0, 0}, {28, 0}, {29, 1}, {60, 1}, {61, 2}, {8188, 255}};
  for (const Case& c : cases) EXPECT_EQ(xa::continuation_count(c.length), c.continuations) << c.length;
  EXPECT_EQ(data_record_count(0), 0u);
  EXPECT_EQ(data_record_count(32), 1u);
  EXPECT_EQ(data_record_count(33), 2u);
}

std::vector<std::string> split_parts(const std::string& text, int* count = nullptr) {
  TextSplit split{};
  split.source = text.c_str();
  int n = text_split(split);
  if (count != nullptr) *count = n;
  std::vector<std::string> parts;
  for (int k = 0; k < n; ++k) parts.emplace_back(text_split_part(split, k));
  // The parts were copied into strings of their own, so the result does not depend on the split
  // after its release.
  text_split_release(split);
  return parts;
}

TEST(TextSplit, SeparatorLedTexts) {
  using Parts = std::vector<std::string>;
  // The first character serves as the separator, and a part counts only once another separator
  // closes it. So "|a|b" gives just "a", and seven dots give six empty parts.
  struct Case {
    std::string text;
    Parts parts;
  } cases[] = {
      {"|a|b|", {"a", "b"}},
      {"|a||b|", {"a", "", "b"}},
      {"|a|b", {"a"}},
      {".......", {"", "", "", "", "", ""}},
      {"", {}},
      {"|", {}},
      {"/7/1/a/b/9/2/", {"7", "1", "a", "b", "9", "2"}},
      {"/7/1", {"7"}},
  };
  for (const Case& c : cases) EXPECT_EQ(split_parts(c.text), c.parts) << c.text;

  std::string forty = "|";
  // This offers 40 parts numbered from 0; the splitter stops at 32, so the last one kept is "31".
  for (int i = 0; i < 40; ++i) forty += std::to_string(i) + "|";
  Parts first32 = split_parts(forty);
  ASSERT_EQ(first32.size(), 32u);
  EXPECT_EQ(first32[31], "31");
}

TEST(TextSplit, CallerBufferCutsTheText) {
  char buffer[6];
  TextSplit split{};
  split.source = "|ab|cd|ef|";
  split.buffer = buffer;
  split.buffer_size = sizeof buffer;
  EXPECT_EQ(text_split(split), 1);  // "|ab|c" fits: only "ab" is closed
  EXPECT_STREQ(text_split_part(split, 0), "ab");
  // An index past the count gives an empty text, not the unclosed "c".
  EXPECT_STREQ(text_split_part(split, 1), "");
}

TEST(ParseIntField, ReadsDecimalPartsIn16Bits) {
  // Blank parts succeed and "1x2" fails, but both leave the 99 in place. A minus sign counts once
  // wherever it stands, and a blank after the digits ends the number. Larger numbers wrap to 16
  // bits: 65537 - 65536 = 1 and 40000 - 65536 = -25536.
  struct Case {
    const char* part;
    int result;
    std::int16_t value;  // starting from 99
  } cases[] = {
      {"  ", 1, 99},  {"", 1, 99},     {"12", 1, 12},      {"-5", 1, -5},   {"5-", 1, -5},
      {"--5", 1, -5}, {"1x2", 0, 99},  {"  7 8", 1, 7},    {"65537", 1, 1}, {"40000", 1, -25536},
  };
  for (const Case& c : cases) {
    std::int16_t value = 99;
    EXPECT_EQ(parse_int_field(c.part, value), c.result) << c.part;
    EXPECT_EQ(value, c.value) << c.part;
  }
}

}  // namespace
}  // namespace vantrel
