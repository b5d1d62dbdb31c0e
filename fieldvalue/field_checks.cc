#include "fieldvalue/field_checks.h"

#include <cstring>

#include "fieldvalue/country_format.h"
#include "fieldvalue/numeric_field.h"
#include "fieldvalue/value_text.h"
#include "fieldvalue/xa_item.h"
#include "panelfile/text_split.h"

namespace vantrel {

namespace {

constexpr int STANDARD_TEXT_SIZE = 256;
constexpr int DATE_TEXT_SIZE = 21;
constexpr std::uint32_t DATE_NUMBER_LIMIT = 100000;  // far past any day, month or year

int last_day(int month, std::uint32_t year) {
  static constexpr int days[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && year % 4 == 0) return 29;
  return days[month];
}

}  // namespace

std::uint16_t check_standard(Screen* screen, FieldView* view) {
  char text[STANDARD_TEXT_SIZE];
  copy_occurrence_text(view, text, sizeof text);
  int blanks = 0;
  if (!field_has_mask(view)) {
    const char fill = static_cast<char>(view->fill);
    for (int end = static_cast<int>(std::strlen(text)); end > 0; --end) {
      const char c = text[end - 1];
      if (c == fill) {
        // not counted: the field already shows fill characters there
      } else if (c == ' ') {
        ++blanks;
      } else {
        break;
      }
      text[end - 1] = '\0';
    }
    if (view->entry_type == ENTRY_TYPE_SECRET) blanks = 0;
  }
  if (view->flags & AMOUNT)
    return check_number(screen, view, NUMBER_AMOUNT, text) ? CHECK_CHANGED : CHECK_INVALID;
  if (view->flags & INTEGER)
    return check_number(screen, view, NUMBER_INTEGER, text) ? CHECK_CHANGED : CHECK_INVALID;
  if ((view->flags & RIGHT_JUSTIFY) || blanks > 0) {
    store_occurrence_text(view, text);
    return CHECK_CHANGED;
  }
  return CHECK_VALID;
}

std::uint16_t check_list(Screen*, FieldView* view) {
  const char* list = xa_item(view, XA_VALUE_LIST);
  if (list == nullptr) return CHECK_INVALID;
  TextSplit split{};
  split.source = list;
  if (text_split(split) < 0) return CHECK_INVALID;
  const char* text = current_occurrence(view);
  const int width = view->width < view->element_size ? view->width : view->element_size;
  std::uint16_t answer = CHECK_INVALID;
  for (int i = 0; i < split.count && answer != CHECK_VALID; ++i) {
    const char* part = text_split_part(split, i);
    const int length = static_cast<int>(std::strlen(part));
    if (length > width || std::memcmp(text, part, length) != 0) continue;
    bool padded = true;
    for (int j = length; j < width; ++j)
      if (static_cast<unsigned char>(text[j]) != view->fill) padded = false;
    if (padded) answer = CHECK_VALID;
  }
  text_split_release(split);
  return answer;
}

std::uint16_t check_date(Screen* screen, FieldView* view) {
  char text[DATE_TEXT_SIZE];
  copy_occurrence_text(view, text, sizeof text);
  const char fill = static_cast<char>(view->fill);
  const char* p = text;
  while (*p == ' ' || *p == fill) ++p;
  const bool zero_blank = view->flags & ZERO_BLANK;
  if (*p == '\0' && zero_blank) return CHECK_VALID;

  // Three numbers; any character other than a digit or the fill character separates them.
  std::uint32_t numbers[3] = {0, 0, 0};
  int separators = 0;
  for (; *p != '\0'; ++p) {
    if (*p >= '0' && *p <= '9') {
      if (separators < 3) {
        std::uint32_t& n = numbers[separators];
        if (n < DATE_NUMBER_LIMIT) n = n * 10 + static_cast<std::uint32_t>(*p - '0');
      }
    } else if (*p != fill) {
      ++separators;
    }
  }
  if (separators != 2) return CHECK_INVALID;

  int type = view->check_type;
  if (screen->option_flags & OPTION_LOW_TYPES) type &= 0x0F;
  int order = 0;  // 0 month-day-year, 1 day-month-year, 2 year-month-day
  switch (type) {
    case 11:
      order = 1;
      break;
    case 12:
      order = 0;
      break;
    case 13:
      order = 2;
      break;
    default: {
      const CountryFormat& country = refresh_country_format();
      order = country.valid ? country.date_format : 0;
      if (order > 2) return CHECK_INVALID;
      break;
    }
  }
  std::uint32_t day, month, year;
  if (order == 0) {
    month = numbers[0], day = numbers[1], year = numbers[2];
  } else if (order == 1) {
    day = numbers[0], month = numbers[1], year = numbers[2];
  } else {
    year = numbers[0], month = numbers[1], day = numbers[2];
  }
  if (zero_blank && day == 0 && month == 0 && year == 0) return CHECK_VALID;
  if (day == 0 || month > 12) return CHECK_INVALID;
  if (day > static_cast<std::uint32_t>(last_day(static_cast<int>(month), year)))
    return CHECK_INVALID;
  return CHECK_VALID;
}

}  // namespace vantrel
