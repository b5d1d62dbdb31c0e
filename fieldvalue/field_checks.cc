/*
 * Judges what was entered in a field: plain text or a number, a choice from a list, or a date.
 * check_standard can rewrite the text it reads, while check_list and check_date leave it as it is.
 * date_could_fit applies the date rules to unfinished input, and date_pattern spells out the form
 * wanted. The date functions share one source for the order of the numbers: the check type or,
 * failing that, the country's conventions, refreshed at each call.
 */
#include "fieldvalue/field_checks.h"

#include <cctype>
#include <cstdio>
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
  // Year 0 passes this test as well, and date_could_fit relies on that for a year not yet
  // complete.
  if (month == 2 && year % 4 == 0) return 29;
  return days[month];
}

// The order of a date check's numbers: 0 month-day-year, 1 day-month-year, 2 year-month-
// day; -1 when the country's date format is none of them.
int date_order(const Screen* screen, const FieldView* view) {
  int type = view->check_type;
  // With this option the low four bits alone name the check, so 0x1B is read as 11.
  if (screen->option_flags & OPTION_LOW_TYPES) type &= 0x0F;
  switch (type) {
    case 11:
      return 1;
    case 12:
      return 0;
    case 13:
      return 2;
    default: {
      const CountryFormat& country = refresh_country_format();
      // Month-day-year also stands in when the country information cannot be read.
      const int order = country.valid ? country.date_format : 0;
      return order > 2 ? -1 : order;
    }
  }
}

// The values a number of a date may still take from 1 to `most`: every one when nothing of
// it is typed, the one typed when it is complete, else those that begin with what is typed
// (leading zeros begin anything). A bit per value.
std::uint64_t date_candidates(int state, std::uint32_t typed, int most) {
  std::uint64_t set = 0;
  for (int v = 1; v <= most; ++v) {
    const std::uint32_t value = static_cast<std::uint32_t>(v);
    // While being typed, a 1 leaves the months 1, 10, 11 and 12 open and a 2 leaves only 2; a
    // completed 0 leaves none.
    const bool possible = state == 0   ? true
                          : state == 2 ? value == typed
                                       : typed == 0 || value == typed || value / 10 == typed;
    if (possible) set |= std::uint64_t(1) << v;
  }
  return set;
}

}  // namespace

bool date_could_fit(const Screen* screen, const FieldView* view, const char* text, int length) {
  const int order = date_order(screen, view);
  if (order < 0) return false;
  const char fill = static_cast<char>(view->fill);
  int at = 0;
  while (at < length && (text[at] == ' ' || text[at] == fill)) ++at;
  std::uint32_t numbers[3] = {0, 0, 0};
  int state[3] = {0, 0, 0};  // 0 nothing typed, 1 being typed, 2 complete
  int separators = 0;
  for (; at < length; ++at) {
    const char c = text[at];
    if (c >= '0' && c <= '9') {
      std::uint32_t& n = numbers[separators];
      // The limit is tested before a digit is added, so the number ends at 999999 at most and
      // cannot wrap.
      if (n < DATE_NUMBER_LIMIT) n = n * 10 + static_cast<std::uint32_t>(c - '0');
      state[separators] = 1;
    } else if (c == fill) {
      // skipped, as the check skips it
    } else if (c == ' ' || std::ispunct(static_cast<unsigned char>(c)) != 0) {
      state[separators] = 2;
      // A separator after the third number is refused, which also keeps the index inside both
      // arrays.
      if (++separators > 2) return false;
    } else {
      return false;  // a letter, or a character beyond ASCII, never fits a date
    }
  }
  const int month_at = order == 2 ? 1 : order;
  const int day_at = order == 0 ? 1 : order == 1 ? 0 : 2;
  const int year_at = order == 2 ? 0 : 2;
  if (view->flags & ZERO_BLANK) {
    // An untouched field passes here too, since the three numbers start at zero.
    bool zeros = true;
    for (int i = 0; i < 3; ++i) zeros = zeros && numbers[i] == 0;
    if (zeros) return true;  // 00-00-00 is a date for such a field
  }
  const std::uint64_t months = date_candidates(state[month_at], numbers[month_at], 12);
  const std::uint64_t days = date_candidates(state[day_at], numbers[day_at], 31);
  // Until the year is complete it may still be a leap year.
  const std::uint32_t year = state[year_at] == 2 ? numbers[year_at] : 0;
  // One month with one day still in reach is enough. In day-month-year order "31-1" passes, as
  // January has 31 days, but "30-2" fails, as February is the only month left and ends at 29.
  for (int m = 1; m <= 12; ++m) {
    if (!(months & (std::uint64_t(1) << m))) continue;
    for (int d = 1; d <= last_day(m, year); ++d)
      if (days & (std::uint64_t(1) << d)) return true;
  }
  return false;
}

void date_pattern(const Screen* screen, const FieldView* view, char* out) {
  const int order = date_order(screen, view);
  const char* parts[3][3] = {{"MM", "DD", "YY"}, {"DD", "MM", "YY"}, {"YY", "MM", "DD"}};
  char separator = '-';
  int type = view->check_type;
  if (screen->option_flags & OPTION_LOW_TYPES) type &= 0x0F;
  // Check types 11 to 13 keep the '-'; the others take the country's separator when there is one.
  if (type < 11 || type > 13) {
    const CountryFormat& country = refresh_country_format();
    if (country.valid && country.date_separator[0] != '\0') separator = country.date_separator[0];
  }
  // An order of -1 falls back to the month-day-year parts.
  const int o = order < 0 ? 0 : order;
  std::snprintf(out, DATE_PATTERN_SIZE, "%s%c%s%c%s", parts[o][0], separator, parts[o][1],
                separator, parts[o][2]);
}

std::uint16_t check_standard(Screen* screen, FieldView* view) {
  char text[STANDARD_TEXT_SIZE];
  copy_occurrence_text(view, text, sizeof text);
  int blanks = 0;
  if (!field_has_mask(view)) {
    const char fill = static_cast<char>(view->fill);
    // Walks back over trailing fill and blanks, cutting both but counting only the blanks. With
    // the fill '_', "12 _" becomes "12" with one blank counted, which causes a rewrite below; when
    // the fill is itself a blank, nothing is counted.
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
    // A secret field is not rewritten because of trailing blanks alone.
    if (view->entry_type == ENTRY_TYPE_SECRET) blanks = 0;
  }
  // AMOUNT is tested first and so wins over INTEGER; numeric fields do not reach the text store
  // below.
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
  // The smaller of the shown width and the stored size bounds the comparison, so it stays within
  // both.
  const int width = view->width < view->element_size ? view->width : view->element_size;
  std::uint16_t answer = CHECK_INVALID;
  for (int i = 0; i < split.count && answer != CHECK_VALID; ++i) {
    const char* part = text_split_part(split, i);
    const int length = static_cast<int>(std::strlen(part));
    if (length > width || std::memcmp(text, part, length) != 0) continue;
    // The rest of the field must be fill: with the fill '_' and a width of 5, the part YES matches
    // "YES__" but not "YESNO".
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
  // Without ZERO_BLANK an empty date goes on and fails below for want of two separators.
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
      // Counting goes on past two, so a fourth number makes the date invalid although its digits
      // are not stored.
      ++separators;
    }
  }
  if (separators != 2) return CHECK_INVALID;

  const int order = date_order(screen, view);
  if (order < 0) return CHECK_INVALID;
  std::uint32_t day, month, year;
  if (order == 0) {
    month = numbers[0], day = numbers[1], year = numbers[2];
  } else if (order == 1) {
    day = numbers[0], month = numbers[1], year = numbers[2];
  } else {
    year = numbers[0], month = numbers[1], day = numbers[2];
  }
  if (zero_blank && day == 0 && month == 0 && year == 0) return CHECK_VALID;
  // The month must be bounded before last_day uses it as an index into 13 entries. Month 0 needs
  // no test of its own: last_day gives it 0 days, so a day of 1 is already too many.
  if (day == 0 || month > 12) return CHECK_INVALID;
  if (day > static_cast<std::uint32_t>(last_day(static_cast<int>(month), year)))
    return CHECK_INVALID;
  return CHECK_VALID;
}

}  // namespace vantrel
