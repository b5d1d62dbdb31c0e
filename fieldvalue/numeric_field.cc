/*
 * Converts between the text of a numeric field and the 32-bit value in its slot. check_number
 * parses the text, tests the limits, stores the value and then calls format_number, which reads
 * the slot again and writes the field's text from it. Amounts are whole numbers of the smallest
 * unit, so no floating point is involved. number_overflow_count links parse_amount and
 * times_ten_checked: a count above 0 means the value was lost.
 */
#include "fieldvalue/numeric_field.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "fieldvalue/country_format.h"
#include "fieldvalue/number_description.h"
#include "fieldvalue/value_text.h"

namespace vantrel {

int number_overflow_count = 0;

namespace {

// Used by parse_amount for amounts that are not money. format_number writes those with a '.' and a
// division by 100, so the two have to agree.
constexpr CountryFormat PLAIN_FORMAT{0, 0, "", "", "", ".", "", 0, 0, 2};
constexpr int LAYOUT_BUFFER_SIZE = 256;

// A text built piece by piece, cut at the buffer's end; length keeps counting.
struct Layout {
  char text[LAYOUT_BUFFER_SIZE] = {};
  int length = 0;

  void add(char c) {
    if (c == '\0') return;  // an empty separator adds nothing
    // Characters past the end are dropped but still counted, which lets format_number see that the
    // text was too long.
    if (length < LAYOUT_BUFFER_SIZE - 1) text[length] = c;
    ++length;
  }
  void add(const char* s) {
    while (*s != '\0') add(*s++);
  }
  void add_number(unsigned long long n, int digits) {
    char number[32];
    std::snprintf(number, sizeof number, "%llu", n);
    // Pads with zeros on the left: 7 in 3 digits gives "007", and digits 0 means no padding.
    for (int pad = digits - static_cast<int>(std::strlen(number)); pad > 0; --pad) add('0');
    add(number);
  }
};

// The value 12345 with 2 decimals splits into whole 123 and fraction 45. Sign marks, symbol and
// separators are then added from left to right.
void layout_money(Layout& out, std::int32_t value, const NumberDescription& number) {
  const CountryFormat& country = money_format();
  const int decimals = country.currency_decimals;
  const bool negative = value < 0;
  // Widened to 64 bits before negating, since the lowest 32-bit value has no positive counterpart
  // in 32 bits.
  const unsigned long long magnitude =
      negative ? 0ULL - static_cast<unsigned long long>(static_cast<long long>(value))
               : static_cast<unsigned long long>(value);
  // s = 10^d; once it passes every 32-bit value the integer part is 0.
  unsigned long long scale = 1;
  bool beyond = false;
  for (int i = 0; i < decimals && !beyond; ++i) {
    scale *= 10;
    // Stopping here also keeps scale from overflowing when the number of decimals is large.
    if (scale > 0xFFFFFFFFULL) beyond = true;
  }
  const unsigned long long whole = beyond ? 0 : magnitude / scale;
  const unsigned long long fraction = beyond ? magnitude : magnitude % scale;
  const char style = number.negative_style;
  // Formats 1 and 3 put the symbol after the number, 0 and 2 before it; 2 and 3 add a blank
  // between.
  const bool after = country.currency_format & 1;

  if (negative && style == 'P') out.add('(');
  if (negative && style == 0) out.add('-');
  if (!after) {
    out.add(country.currency_symbol);
    if (country.currency_format == 2) out.add(' ');
  }
  if (whole == 0) {
    out.add('0');
  } else {
    const unsigned long long groups[3] = {whole / 1000000, whole % 1000000 / 1000, whole % 1000};
    bool printed = false;
    for (int g = 0; g < 3; ++g) {
      // Leading zero groups are skipped and later ones printed in full: 1234567 gives groups 1,
      // 234 and 567, and 1000000 gives 1, 000 and 000.
      if (!printed && groups[g] == 0) continue;
      out.add_number(groups[g], printed ? 3 : 0);
      printed = true;
      if (g < 2) out.add(country.thousands_separator[0]);
    }
  }
  if (decimals > 0) {
    out.add(country.decimal_separator[0]);
    out.add_number(fraction, decimals);
  }
  if (after) {
    if (country.currency_format == 3) out.add(' ');
    out.add(country.currency_symbol);
  }
  // Values that are not negative get blanks of the same length as the mark, so that columns of
  // numbers line up.
  if (style == 'P') out.add(negative ? ")" : " ");
  if (style == 'C') out.add(negative ? " CR" : "   ");
}

// A printf format for one long integer: exactly one conversion (flags, width and precision
// allowed, no '*'), and no other. Sets *conversion to its letter.
bool single_long_conversion(const char* format, char* conversion) {
  int count = 0;
  for (const char* p = format; *p != '\0'; ++p) {
    if (*p != '%') continue;
    ++p;
    // "%%" prints a percent sign and takes no argument, so it does not count.
    if (*p == '%') continue;
    while (*p != '\0' && std::strchr("-+ #0", *p) != nullptr) ++p;
    while (*p >= '0' && *p <= '9') ++p;
    if (*p == '.') {
      ++p;
      while (*p >= '0' && *p <= '9') ++p;
    }
    if (*p != 'l') return false;
    ++p;
    if (*p == '\0' || std::strchr("diouxX", *p) == nullptr) return false;
    *conversion = *p;
    ++count;
  }
  return count == 1;
}

void layout_integer(Layout& out, std::int32_t value, const NumberDescription& number) {
  char conversion = 'd';
  const char* format = number.format;
  // The format comes from the field's description, and exactly one long is passed with it. Any
  // other conversion would make snprintf read an argument of the wrong type or one that is not
  // there: "%5ld" is used, "%d" and "%ld %ld" are replaced.
  if (format[0] == '\0' || !single_long_conversion(format, &conversion)) {
    format = "%-1ld";
    conversion = 'd';
  }
  int n;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  if (conversion == 'd' || conversion == 'i') {
    n = std::snprintf(out.text, sizeof out.text, format, static_cast<long>(value));
  } else {
    // Unsigned conversions see the value as the 32 bits it is.
    n = std::snprintf(out.text, sizeof out.text, format,
                      static_cast<unsigned long>(static_cast<std::uint32_t>(value)));
  }
#pragma GCC diagnostic pop
  // snprintf returns the full length even when it cuts the text, which matches how Layout counts.
  out.length = n < 0 ? 0 : n;
}

// Reads a whole long integer the way "%ld %ld" does, requiring exactly one number that fits
// in 32 bits.
bool read_integer(const char* text, std::int32_t* value) {
  long first = 0, second = 0;
  // The second conversion is there to fail: "12 34" yields 2 and is refused. The range test is
  // needed where long has 64 bits.
  if (std::sscanf(text, "%ld %ld", &first, &second) != 1) return false;
  if (first < INT32_MIN || first > INT32_MAX) return false;
  *value = static_cast<std::int32_t>(first);
  return true;
}

// An unreadable limit gives false, and check_number then skips that limit.
bool read_limit(const char* text, int mode, int money, std::int32_t* value) {
  if (mode == NUMBER_AMOUNT) return parse_amount(text, value, money) == 1;
  long limit = 0;
  if (std::sscanf(text, "%ld", &limit) != 1 || limit < INT32_MIN || limit > INT32_MAX) return false;
  *value = static_cast<std::int32_t>(limit);
  return true;
}

}  // namespace

std::int32_t times_ten_checked(std::int32_t value) {
  // Multiplies unsigned because signed overflow is undefined. 300000000 wraps to -1294967296, and
  // dividing that by 10 does not give the value back.
  const std::int32_t product = static_cast<std::int32_t>(static_cast<std::uint32_t>(value) * 10u);
  if (product / 10 != value) {
    ++number_overflow_count;
    // Zero is also a valid product, so callers must look at number_overflow_count.
    return 0;
  }
  return product;
}

int format_number(Screen* screen, FieldView* view) {
  const bool amount = view->flags & AMOUNT;
  const bool integer = view->flags & INTEGER;
  if (!amount && !integer) return 0;
  NumberDescription number;
  read_number_description(view, &number);
  const std::int32_t* slot = value_slot(screen, view, &number, amount);
  // Without a slot table the field shows the value 0.
  const std::int32_t value = slot != nullptr ? *slot : 0;

  Layout out;
  if ((view->flags & ZERO_BLANK) && value == 0) {
    // empty text: the occurrence shows only fill characters
  } else if (amount && integer) {
    // Both flags together mean money, AMOUNT alone a plain amount in hundredths, INTEGER alone an
    // integer.
    layout_money(out, value, number);
  } else if (amount) {
    const unsigned long long magnitude =
        value < 0 ? 0ULL - static_cast<unsigned long long>(static_cast<long long>(value))
                  : static_cast<unsigned long long>(value);
    if (value < 0) out.add('-');
    // The value -5 becomes "-0.05": the sign is written separately because the whole part 0 cannot
    // carry it.
    out.add_number(magnitude / 100, 0);
    out.add('.');
    out.add_number(magnitude % 100, 2);
  } else {
    layout_integer(out, value, number);
  }

  // Set on each call, so the highlight of an earlier negative value goes away.
  view->alt_highlight =
      (value < 0 && number.negative_highlight != 0) ? number.negative_highlight : 0;

  if (out.length > LAYOUT_LIMIT) {
    // Too long for the layout: what fits of it goes into the slot, reported as not fitting.
    int cut = usable_length(view);
    if (cut > LAYOUT_BUFFER_SIZE - 1) cut = LAYOUT_BUFFER_SIZE - 1;
    if (cut < 0) cut = 0;
    out.text[cut] = '\0';
    store_occurrence_text(view, out.text);
    return 1;
  }
  // Stays within the buffer only while LAYOUT_LIMIT is below LAYOUT_BUFFER_SIZE.
  out.text[out.length] = '\0';
  return store_occurrence_text(view, out.text);
}

// Returns 1 and sets the result, or 0 and leaves it alone. With 2 decimals "12.3" gives 1230 and
// "12.345" rounds to 1235. Digits are gathered as a positive value and the sign is applied last,
// so the lowest possible result is -2147483647.
int parse_amount(const char* text, std::int32_t* result, int money) {
  const CountryFormat& country = money ? money_format() : PLAIN_FORMAT;
  const int decimals = country.currency_decimals;
  const char thousands = country.thousands_separator[0];
  const char decimal = country.decimal_separator[0];
  const char* symbol = country.currency_symbol;
  const std::size_t symbol_length = std::strlen(symbol);

  std::int32_t value = 0;
  int sign = 1;
  bool sign_seen = false, decimal_seen = false, parenthesis = false;
  int after = 0;  // digits read after the decimal separator
  number_overflow_count = 0;

  for (const char* p = text; *p != '\0'; ++p) {
    const char c = *p;
    if (c >= '0' && c <= '9') {
      const int digit = c - '0';
      if (!decimal_seen || after < decimals) {
        value = times_ten_checked(value);
        if (value > INT32_MAX - digit) {
          ++number_overflow_count;
        } else {
          value += digit;
        }
        if (decimal_seen) ++after;
      } else if (after == decimals) {
        // The first digit past the decimals rounds; later ones are ignored.
        if (digit >= 5) {
          if (value == INT32_MAX) {
            ++number_overflow_count;
          } else {
            ++value;
          }
        }
        ++after;
      }
      // Checked after every digit, before a value reset to 0 can go on growing.
      if (number_overflow_count != 0) return 0;
    } else if (decimal != '\0' && c == decimal) {
      if (decimal_seen) return 0;
      decimal_seen = true;
    } else if (thousands != '\0' && c == thousands) {
      // grouping only
    } else if (symbol_length > 0 && c == symbol[0]) {
      if (std::strncmp(p, symbol, symbol_length) != 0) return 0;
      // Stops on the symbol's last character, as the loop itself steps past it; the other jumps
      // count the same way.
      p += symbol_length - 1;
      if (country.currency_format == 2 && p[1] == ' ') ++p;
    } else if (c == ' ' && country.currency_format == 3 && symbol_length > 0 &&
               std::strncmp(p + 1, symbol, symbol_length) == 0) {
      p += symbol_length;
    } else if (money && c == ' ' && std::strcmp(p + 1, "CR") == 0) {
      // One sign mark at most: '-', '(' and " CR" exclude each other.
      if (sign_seen) return 0;
      sign = -1;
      sign_seen = true;
      p += 2;
    } else if (c == '-') {
      if (sign_seen) return 0;
      sign = -1;
      sign_seen = true;
    } else if (money && c == '(') {
      if (sign_seen) return 0;
      sign = -1;
      sign_seen = true;
      parenthesis = true;
    } else if (money && c == ')') {
      // The closing parenthesis needs an open one and must end the text.
      if (!parenthesis || p[1] != '\0') return 0;
      parenthesis = false;
    } else {
      return 0;
    }
  }
  if (parenthesis) return 0;
  // Scales up for decimals that were not typed: "12" with 2 decimals goes from 12 to 1200.
  int missing = decimal_seen ? (after < decimals ? decimals - after : 0) : decimals;
  for (; missing > 0; --missing) {
    value = times_ten_checked(value);
    if (number_overflow_count != 0) return 0;
  }
  *result = value * sign;
  return 1;
}

// Returns 1 when the text is valid and its formatted form fits the field, otherwise 0. Blank text
// counts as 0 and still has to pass the limits.
int check_number(Screen* screen, FieldView* view, int mode, const char* text) {
  while (*text == ' ') ++text;
  const int money = (view->flags & AMOUNT) && (view->flags & INTEGER);
  std::int32_t value = 0;
  if (*text != '\0') {
    if (mode == NUMBER_AMOUNT) {
      if (parse_amount(text, &value, money) == 0) return 0;
    } else if (!read_integer(text, &value)) {
      return 0;
    }
  }

  NumberDescription number;
  read_number_description(view, &number);
  std::int32_t limit = 0;
  // Limits are read by the same rules as the value, so both are in the same unit: for a plain
  // amount a minimum of "10" is 1000.
  if (number.minimum[0] != '\0' && read_limit(number.minimum, mode, money, &limit) && value < limit)
    return 0;
  if (number.maximum[0] != '\0' && read_limit(number.maximum, mode, money, &limit) && value > limit)
    return 0;

  std::int32_t* slot = nullptr;
  if (mode == NUMBER_AMOUNT) {
    slot = value_slot(screen, view, &number, true);
  } else if (view->flags & INTEGER) {
    slot = value_slot(screen, view, &number, false);
  }
  // Must come before format_number, which takes the value from the slot.
  if (slot != nullptr) *slot = value;
  return format_number(screen, view) == 0 ? 1 : 0;
}

}  // namespace vantrel
