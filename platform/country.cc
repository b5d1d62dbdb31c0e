/*
 * Fills the DOS country record from the C library's current locale. The monetary category decides
 * whether the record is filled at all; the date and time formats give the field order and clock
 * type, and localeconv gives the money conventions. Locale texts are converted to code page 437,
 * with a substitute where that fails. A program starts in the C locale, so setlocale must have
 * been called before country_info can return 1.
 */
#include "platform/country.h"

#include <langinfo.h>

#include <climits>
#include <clocale>
#include <cstring>

#include "platform/code_page.h"

namespace vantrel {

namespace {

bool c_locale(const char* name) {
  if (name == nullptr) return true;
  return std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0 ||
         std::strncmp(name, "C.", 2) == 0;
}

// Converts a UTF-8 text to code page 437 into out (size bytes with the NUL); false when a
// character has no code.
bool to_cp437(const char* text, char* out, int size) {
  int length = static_cast<int>(std::strlen(text));
  int used = 0;
  for (int i = 0; i < length;) {
    char32_t c;
    int n = utf8_decode(text + i, length - i, &c);
    i += n;
    int code = unicode_to_cp437(c);
    // Code 0 is refused along with -1, as it would end the text early. One byte is kept for the
    // NUL, so a size of 5 holds 4 characters. After a false return, out may hold a beginning
    // without a NUL.
    if (code <= 0 || used + 1 >= size) return false;
    out[used++] = static_cast<char>(code);
  }
  out[used] = '\0';
  return true;
}

// The fallback serves only a missing or empty locale text; one that does not convert to exactly
// one character gives a blank.
void separator(const char* text, char fallback, char out[2]) {
  out[0] = fallback;
  out[1] = '\0';
  if (text == nullptr || text[0] == '\0') return;
  char converted[8];
  if (to_cp437(text, converted, sizeof converted) && std::strlen(converted) == 1) {
    out[0] = converted[0];
  } else {
    out[0] = ' ';  // a separator the character set cannot show (a narrow blank, mostly)
  }
}

}  // namespace

int country_info(CountryInfo* info) {
  if (c_locale(std::setlocale(LC_MONETARY, nullptr))) return 0;
  std::memset(info, 0, sizeof *info);

  const char* date = nl_langinfo(D_FMT);
  int day = -1, month = -1, year = -1, position = 0;
  char date_separator = '/';
  for (const char* p = date; *p != '\0'; ++p) {
    if (*p != '%') {
      // Only marks between the first and third fields count, so a dot after the last field is
      // ignored.
      if (position > 0 && position < 3 && (*p == '/' || *p == '.' || *p == '-'))
        date_separator = *p;
      continue;
    }
    ++p;
    while (*p == 'E' || *p == 'O' || *p == '-' || *p == '0') ++p;
    switch (*p) {
      case 'd':
      case 'e':
        day = position++;
        break;
      case 'm':
        month = position++;
        break;
      case 'y':
      case 'Y':
        year = position++;
        break;
      case 'D':
        month = 0;
        day = 1;
        year = 2;
        position = 3;
        break;
      case 'F':
        year = 0;
        month = 1;
        day = 2;
        position = 3;
        date_separator = '-';
        break;
      default:
        break;
    }
    // A format that ends inside a conversion leaves p on the NUL, and the loop's own step would
    // then run past the end.
    if (*p == '\0') break;
  }
  // "%d.%m.%Y" sets day 0, month 1 and year 2, which gives 1; "%m/%d/%Y" has the month before the
  // day and gives 0. The test for day >= 0 keeps a missing day (-1) from counting as first.
  info->date_format = year == 0 ? 2 : (day >= 0 && day < month) ? 1 : 0;
  info->date_separator[0] = date_separator;

  const char* time = nl_langinfo(T_FMT);
  info->time_separator[0] = std::strchr(time, '.') != nullptr ? '.' : ':';
  info->time_format =
      (std::strstr(time, "%H") != nullptr || std::strstr(time, "%T") != nullptr) ? 1 : 0;

  const lconv* conventions = std::localeconv();
  separator(conventions->mon_thousands_sep, ',', info->thousands_separator);
  separator(conventions->mon_decimal_point, '.', info->decimal_separator);
  if (!to_cp437(conventions->currency_symbol, info->currency_symbol,
                sizeof info->currency_symbol)) {
    // The international symbol, without its trailing blank.
    std::memset(info->currency_symbol, 0, sizeof info->currency_symbol);
    // The euro sign, for one, has no code and becomes "EUR". Three letters in five zeroed bytes
    // leave the text terminated.
    std::strncpy(info->currency_symbol, conventions->int_curr_symbol, 3);
  }
  bool after = conventions->p_cs_precedes == 0;
  bool blank = conventions->p_sep_by_space == 1;
  info->currency_format = static_cast<std::uint8_t>((after ? 1 : 0) | (blank ? 2 : 0));
  // CHAR_MAX is how localeconv marks a value the locale does not specify.
  info->currency_decimals = conventions->frac_digits == CHAR_MAX
                                ? 2
                                : static_cast<std::uint8_t>(conventions->frac_digits);
  info->data_separator[0] = ';';
  return 1;
}

}  // namespace vantrel
