#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "panelfile/panel.h"
#include "platform/memory.h"
#include "tools/hiremap/highlight_remap.h"

namespace vantrel {
namespace {

TEST(HiremapControl, LinesAreReadAsThreeNumbers) {
  struct Case {
    const char* line;
    int used;
    ConversionEntry entry;
  } cases[] = {
      {"3 8 5", 1, {3, 8, 5}},
      {"   -3\t+8   5 trailing", 1, {-3, 8, 5}},
      {"3-8 5", 1, {3, -8, 5}},  // "%d %d %d" needs no blank before a sign
      {"3,8,5", 1, {3, 0, 0}},   // reading stops at the comma
      {"", 1, {0, 0, 0}},
      {"x 1 2", 1, {0, 0, 0}},
      {"70000 1 1", 1, {4464, 1, 1}},  // 16-bit values
      {"/ 1 2 3", 0, {0, 0, 0}},
      {" / 1 2 3", 1, {0, 0, 0}},  // only a '/' in the first column makes a comment
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    static ConversionTable table;
    table = ConversionTable{};
    add_control_line(table, c.line);
    ASSERT_EQ(table.used, c.used);
    EXPECT_EQ(table.entries[0].old_type, c.entry.old_type);
    EXPECT_EQ(table.entries[0].old_modifier, c.entry.old_modifier);
    EXPECT_EQ(table.entries[0].new_type, c.entry.new_type);
  }
}

// One field of a panel with a BD attribute, built in memory.
struct OneFieldPanel {
  OneFieldPanel(std::uint8_t type, std::uint8_t modifier, const char* border) {
    field.highlight_type = type;
    field.highlight_modifier = modifier;
    field.flags = HAS_XA;
    field.xa = mem_alloc_array<XaDetails>(1);
    field.xa->items[XA_BD_ATTRIBUTE] = static_cast<char*>(mem_alloc(std::strlen(border) + 1));
    std::strcpy(field.xa->items[XA_BD_ATTRIBUTE], border);
    panel.field_count = 1;
    panel.fields[1] = &field;
  }
  ~OneFieldPanel() {
    mem_free(field.xa->items[XA_BD_ATTRIBUTE]);
    mem_free(field.xa);
  }
  const char* border() const { return field.xa->items[XA_BD_ATTRIBUTE]; }
  PanelField field{};
  Panel panel{};
};

TEST(HiremapConvert, BorderPairsAreRebuilt) {
  static ConversionTable table;
  table = ConversionTable{};
  add_control_line(table, "3 8 5");
  add_control_line(table, "4 1 300");
  add_control_line(table, "-4 2 7");
  struct Case {
    std::uint8_t type, modifier;
    const char* border;
    int conversions;
    const char* rebuilt;
  } cases[] = {
      {3, 8, "|3|8|x|y|3|8|", 3, "|5||x|y|5||"},
      {2, 0, "|-3|8||||", 1, "|-5||||||"},
      {3, 8, "|||||3|8|", 2, "|||||5||"},  // empty first pair: not converted
      {3, 8, "|3|", 1, "|3|"},            // the modifier defaults to the field's, already converted
      {3, 8, "/3/8/a/b/c/d/e/f/", 3, "/5//a/b/5//"},  // parts after 5 are dropped
      {1, 0, "|-4|1||||", 1, "|-300||||||"},
      {1, 0, "|-4|2|", 0, "|-4|2|"},  // the marker is not part of the number
      {3, 8, "", 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.border);
    OneFieldPanel one(c.type, c.modifier, c.border);
    EXPECT_EQ(convert_modifiers(one.panel, table), c.conversions);
    EXPECT_STREQ(one.border(), c.rebuilt);
  }
}

TEST(HiremapConvert, OutOfMemoryLeavesNothingBehind) {
  static ConversionTable table;
  table = ConversionTable{};
  add_control_line(table, "3 8 5");
  // The split buffer, then the rebuilt text.
  for (long n = 1; n <= 2; ++n) {
    SCOPED_TRACE(n);
    OneFieldPanel one(2, 0, "|3|8||||");
    const long live = mem_live_blocks();
    mem_fail_at(n);
    EXPECT_EQ(convert_modifiers(one.panel, table), -1);
    mem_fail_at(0);
    EXPECT_EQ(mem_live_blocks(), live);
    EXPECT_STREQ(one.border(), "|3|8||||");
  }
}

}  // namespace
}  // namespace vantrel
