// A screen with a cell buffer, the default field type tables and 16 value slots of each
// kind, and fields built in memory with their own value text and XA items. The date is
// fixed at 4 July 1990 and the country information is that of the C locale (none) unless
// a test sets a country record.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "fieldvalue/country_format.h"
#include "fieldvalue/field_types.h"
#include "fieldvalue/value_slots.h"
#include "panelfile/panel.h"
#include "platform/calendar.h"
#include "platform/memory.h"
#include "runtime/field_view.h"
#include "runtime/screen_buffer.h"
#include "runtime/screen_record.h"
#include "support/test_field.h"

namespace vantrel {

class FieldValueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    live_before_ = mem_live_blocks();
    screen_ = std::make_unique<Screen>();
    screen_->virtual_last_column = screen_->view_last_column = 79;
    screen_->virtual_last_row = screen_->view_last_row = 24;
    screen_->screen_last_column = 79;
    screen_->screen_last_row = 24;
    screen_->highest_level = 1;
    screen_->option_flags = OPTION_ALTERNATE_KEYS;  // as screen_create leaves it
    screen_->display_update_mask = 0;               // nothing reaches a terminal
    ASSERT_EQ(screen_buffers_allocate(screen_.get()), 0);
    for (int i = 0; i < 80 * 25; ++i) {
      screen_->cells[2 * i] = ' ';
      screen_->cells[2 * i + 1] = 0x07;
    }
    calendar_use_fixed(true, 1990, 7, 4);
    country_format_override(nullptr);
    ASSERT_EQ(install_field_types(screen_.get()), 0);
    ASSERT_EQ(set_value_slots(screen_.get(), 16, 16), 0);
  }

  void TearDown() override {
    mem_fail_at(0);
    release_field_types(screen_.get());
    set_value_slots(screen_.get(), 0, 0);
    screen_buffers_release(screen_.get());
    country_format_override(nullptr);
    calendar_use_fixed(false);
    EXPECT_EQ(mem_live_blocks(), live_before_) << "blocks leaked";
  }

  // Characters of buffer row `row` from `column`.
  std::string screen_text(int column, int row, int count) const {
    std::string text;
    for (int i = 0; i < count; ++i)
      text += static_cast<char>(screen_->cells[2 * (row * 80 + column + i)]);
    return text;
  }

  Screen* screen() { return screen_.get(); }

  std::unique_ptr<Screen> screen_;
  long live_before_ = 0;
};

// The money conventions of a country record built in a test.
inline CountryFormat country(std::uint16_t date_format, char date_separator, char thousands,
                             char decimal, const char* symbol, std::uint16_t currency_format,
                             std::uint16_t decimals) {
  CountryFormat format{};
  format.valid = 1;
  format.date_format = date_format;
  format.date_separator[0] = date_separator;
  format.time_separator[0] = ':';
  format.thousands_separator[0] = thousands;
  format.decimal_separator[0] = decimal;
  std::strncpy(format.currency_symbol, symbol, sizeof format.currency_symbol - 1);
  format.currency_format = currency_format;
  format.currency_decimals = decimals;
  return format;
}

}  // namespace vantrel
