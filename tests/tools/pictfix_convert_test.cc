#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "panelfile/panel.h"
#include "platform/memory.h"
#include "tools/pictfix/mask_conversion.h"

namespace vantrel {
namespace {

TEST(PictfixMask, PositionsFollowTheBitsOfBothBytes) {
  struct Case {
    std::uint16_t mask;
    std::string positions;  // '1' for an entry position, 0 to 16
  } cases[] = {
      {0x00E0, "11100000000000000"}, {0x0080, "10000000000000000"},
      {0x0001, "00000001000000000"}, {0x8000, "00000000100000000"},
      {0x0100, "00000000000000010"}, {0xFFFF, "11111111111111110"},  // position 16 and beyond never
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    std::string got;
    for (int k = 0; k <= 16; ++k) got += mask_entry_position(c.mask, k) ? '1' : '0';
    EXPECT_EQ(got, c.positions);
  }
}

// A panel of one mask field built in memory; panel_free-style release at the end.
struct MaskPanel {
  MaskPanel(std::uint8_t element_size, std::uint8_t occurrences, std::uint16_t mask,
            const char* data) {
    field.element_size = element_size;
    field.occurrences = occurrences;
    field.fill = '_';
    field.flags = MASK | TEXT_STORED;
    field.mask_bits = mask;
    std::strcpy(text, data);
    field.data = text;
    panel.field_count = 1;
    panel.fields[1] = &field;
  }
  ~MaskPanel() {
    if (field.xa == nullptr) return;
    for (char* item : field.xa->items) mem_free(item);
    mem_free(field.xa);
  }
  char text[64] = {};
  PanelField field{};
  Panel panel{};
};

TEST(PictfixConvert, PictureFromMaskAndData) {
  MaskPanel one(8, 1, 0x00E0, "xyz-1234");
  ASSERT_EQ(convert_masks(one.panel), 1);
  EXPECT_STREQ(one.field.xa->items[XA_PICTURE], "^^^-1234");
  EXPECT_EQ(one.field.xa->presence, 1u << XA_PICTURE);
  EXPECT_EQ(one.field.flags, HAS_XA);
  EXPECT_EQ(one.field.mask_bits, 0);
  EXPECT_EQ(convert_masks(one.panel), 0);  // nothing left to convert
}

TEST(PictfixConvert, FieldWithoutOccurrencesTakesItsFill) {
  // No data bytes to read the literals from (the text area ends there).
  MaskPanel one(4, 0, 0x0080, "");
  ASSERT_EQ(convert_masks(one.panel), 1);
  EXPECT_STREQ(one.field.xa->items[XA_PICTURE], "^___");
}

TEST(PictfixConvert, OutOfMemoryKeepsEverythingReleasable) {
  for (long n = 1; n <= 2; ++n) {
    SCOPED_TRACE(n);
    const long live = mem_live_blocks();
    {
      MaskPanel one(3, 1, 0x0080, "x-y");
      mem_fail_at(n);
      EXPECT_EQ(convert_masks(one.panel), -1);
      mem_fail_at(0);
      // What was attached is marked, so that releasing the panel finds it.
      EXPECT_EQ(one.field.xa != nullptr, (one.field.flags & HAS_XA) != 0);
    }
    EXPECT_EQ(mem_live_blocks(), live);
  }
}

}  // namespace
}  // namespace vantrel
