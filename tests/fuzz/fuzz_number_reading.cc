// Fuzzes the reading of amounts and integers: any text must read or be refused without
// faults, a value that was read must be stored and laid out within the field, and a layout
// that fits must read back as the same value.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fieldvalue/country_format.h"
#include "fieldvalue/numeric_field.h"
#include "fieldvalue/value_slots.h"
#include "fieldvalue/value_text.h"
#include "platform/memory.h"
#include "runtime/field_view.h"
#include "runtime/screen_record.h"

using namespace vantrel;

namespace {

CountryFormat make_country(std::uint8_t pick) {
  CountryFormat f{};
  switch (pick & 3) {
    case 0:
      return f;  // not available: the defaults
    case 1:
      f = CountryFormat{1, 1, ".", ":", ",", ".", "Kr", 3, 1, 2};
      break;
    case 2:
      f = CountryFormat{1, 2, "-", ":", ".", ",", "DM", 2, 1, 3};
      break;
    default:
      f = CountryFormat{1, 0, "/", ":", ",", ".", "Y", 1, 0, 0};
      break;
  }
  return f;
}

// The value a field of these flags and number description holds after its text is read.
FieldView make_view(char* data, std::uint16_t flags, int element_size, XaDetails* xa) {
  FieldView v{};
  v.width = static_cast<std::int16_t>(element_size);
  v.height = 1;
  v.fill = ' ';
  v.flags = static_cast<std::uint16_t>(flags | NO_TERMINATOR);
  v.element_size = static_cast<std::uint16_t>(element_size);
  v.occurrences = 1;
  v.data = data;
  v.xa = xa;
  return v;
}

std::string trailing_blanks_cut(const char* data, int size) {
  std::string s(data, size);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  static Screen screen{};
  static bool ready = false;
  if (!ready) {
    if (set_value_slots(&screen, 16, 16) != 0) std::abort();
    ready = true;
  }
  const long live = mem_live_blocks();
  const std::uint8_t control = data[0];
  const std::uint8_t width_byte = data[1];
  std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
  text = text.substr(0, std::strlen(text.c_str()));  // up to the first NUL
  if (text.size() > 255) text.resize(255);

  const CountryFormat country = make_country(control >> 4);
  country_format_override(&country);
  const int money = control & 1;
  const std::uint16_t flags = (control & 2) ? (money ? AMOUNT | INTEGER : AMOUNT) : INTEGER;
  static const char* styles[] = {".0.", ".0......P3.", ".0......C.", ".0......N."};
  char number[16];
  std::strcpy(number, styles[(control >> 2) & 3]);
  XaDetails xa{};
  xa.presence = 1u << XA_NUMBER;
  xa.items[XA_NUMBER] = number;

  std::int32_t value = 0;
  const int read = parse_amount(text.c_str(), &value, money);

  // check_number on a field of 1 to 40 bytes.
  const int element_size = 1 + width_byte % 40;
  char field[41];
  std::memset(field, ' ', sizeof field);
  field[40] = '\0';
  FieldView v = make_view(field, flags, element_size, &xa);
  const int mode = (flags & AMOUNT) ? NUMBER_AMOUNT : NUMBER_INTEGER;
  check_number(&screen, &v, mode, text.c_str());
  if (field[40] != '\0' || std::memchr(field, '\0', element_size) != nullptr) std::abort();

  // A value read as an amount lays out and reads back the same, when its layout fits (a
  // negative money amount in style N shows no sign, so it reads back positive).
  const bool unsigned_style = money && number[8] == 'N' && value < 0;
  if (read == 1 && (flags & AMOUNT) && !unsigned_style) {
    screen.amount_slots[0] = value;
    char wide[33];
    std::memset(wide, ' ', sizeof wide);
    FieldView w = make_view(wide, flags, 32, &xa);
    if (format_number(&screen, &w) == 0) {
      std::int32_t again = 0;
      std::string laid_out = trailing_blanks_cut(wide, 32);
      if (parse_amount(laid_out.c_str(), &again, money) != 1 || again != value) std::abort();
    }
  }
  country_format_override(nullptr);
  if (mem_live_blocks() != live) std::abort();
  return 0;
}
