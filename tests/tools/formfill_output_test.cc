// formfill's output: the value of an occurrence as printed, code page 437 in the locale's
// encoding, the lines and the JSON document.
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "tools/formfill/value_output.h"

namespace formfill {
namespace {

using vantrel::PanelField;

struct ValueCase {
  const char* name;
  std::string data;  // every occurrence, element_size bytes each
  std::uint8_t element_size;
  int occurrence;
  std::uint16_t flags;
  const char* picture;  // XA item 7, or null
  const char* expected;
  std::uint16_t mask_bits = 0;  // an old-style mask (with the MASK flag)
};

TEST(FormfillValue, OccurrenceText) {
  const ValueCase cases[] = {
      {"trailing fill", "abc__", 5, 0, 0, nullptr, "abc"},
      {"fill and blanks mixed", "ab _ _", 6, 0, 0, nullptr, "ab"},
      {"inner fill kept", "a_b__", 5, 0, 0, nullptr, "a_b"},
      {"leading blanks kept", "  ab_", 5, 0, 0, nullptr, "  ab"},
      {"a NUL ends it", std::string("ab\0cd", 5), 5, 0, 0, nullptr, "ab"},
      {"all fill", "_____", 5, 0, 0, nullptr, ""},
      {"right-justified", "   42", 5, 0, vantrel::RIGHT_JUSTIFY, nullptr, "42"},
      {"second occurrence", "ab__cd__", 4, 1, 0, nullptr, "cd"},
      {"picture untouched", "(___) ___-____", 14, 0, 0, "(^^^) ^^^-^^^^", ""},
      {"picture begun", "(555) ___-____", 14, 0, 0, "(^^^) ^^^-^^^^", "(555) ___-"},
      {"picture full", "(555) 123-4567", 14, 0, 0, "(^^^) ^^^-^^^^", "(555) 123-4567"},
      // A picture on a numeric field is not used: the text counts as it stands.
      {"numeric ignores picture", "12-__", 5, 0, vantrel::INTEGER, "^^-^^", "12-"},
      // An old-style mask keeps its literals in the data (0x3B9F: positions 1, 2, 8, 9 and
      // 13 up are literals).
      {"old mask untouched", "__/___ __ __ ", 13, 0, vantrel::MASK, nullptr, "", 0x3B9F},
      {"old mask begun", "5_/___ __ __ ", 13, 0, vantrel::MASK, nullptr, "5_/", 0x3B9F},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string data = c.data;
    vantrel::XaDetails xa{};
    PanelField field{};
    field.fill = '_';
    field.flags = c.flags;
    field.mask_bits = c.mask_bits;
    field.element_size = c.element_size;
    field.occurrences = static_cast<std::uint8_t>(data.size() / c.element_size);
    field.data = data.data();
    std::string picture = c.picture != nullptr ? c.picture : "";
    if (c.picture != nullptr) {
      xa.presence = 1u << vantrel::XA_PICTURE;
      xa.items[vantrel::XA_PICTURE] = picture.data();
      field.xa = &xa;
    }
    EXPECT_EQ(occurrence_value(field, c.occurrence), c.expected);
  }
}

TEST(FormfillValue, CodePageToTheLocale) {
  // u-umlaut, a double box corner, a block, code 0, the glyph of code 0Ah.
  const std::string text("a\x81\xC9\xDB\0\x0A", 6);
  EXPECT_EQ(encode_text(text, OutputEncoding::UTF8), "a\u00FC\u2554\u2588 \u25D9");
  ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
  EXPECT_EQ(locale_encoding(), OutputEncoding::LOCALE);
  EXPECT_EQ(encode_text(text, OutputEncoding::LOCALE), "a??? ?");
  if (std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr) {
    EXPECT_EQ(locale_encoding(), OutputEncoding::UTF8);
    EXPECT_EQ(encode_text("\x81", OutputEncoding::LOCALE), "\u00FC");
  }
  std::setlocale(LC_CTYPE, "C");
}

std::vector<FieldOutput> sample_fields() {
  return {
      {3, 3, 16, 0, false, {"Ann \"Al\" Lee"}},
      {17, 17, 16, 0, true, {"Bo", "", "M\x81ller\\"}},
      {23, 7, 52, 1, false, {""}},
  };
}

TEST(FormfillOutput, Lines) {
  EXPECT_EQ(format_lines(sample_fields(), OutputEncoding::UTF8),
            "3\tAnn \"Al\" Lee\n"
            "17.1\tBo\n"
            "17.2\t\n"
            "17.3\tM\u00FCller\\\n"
            "23\t\n");
  EXPECT_EQ(format_lines({}, OutputEncoding::UTF8), "");
}

TEST(FormfillOutput, Json) {
  const std::string head = "[\n  {\"field\": 3, \"row\": 3, \"column\": 16, \"level\": 0, ";
  EXPECT_EQ(format_json(sample_fields(), OutputEncoding::UTF8),
            head +
                "\"value\": \"Ann \\\"Al\\\" Lee\"},\n"
                "  {\"field\": 17, \"row\": 17, \"column\": 16, \"level\": 0, "
                "\"value\": [\"Bo\", \"\", \"M\u00FCller\\\\\"]},\n"
                "  {\"field\": 23, \"row\": 7, \"column\": 52, \"level\": 1, \"value\": \"\"}\n"
                "]\n");
  // Outside UTF-8 the document stays ASCII: every other character is escaped.
  const std::string ascii = format_json(sample_fields(), OutputEncoding::LOCALE);
  EXPECT_NE(ascii.find("\"M\\u00fcller\\\\\""), std::string::npos) << ascii;
  EXPECT_EQ(format_json({}, OutputEncoding::UTF8), "[]\n");
}

}  // namespace
}  // namespace formfill
