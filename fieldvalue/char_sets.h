// The two character sets of the default key filters: the letters a restricted field accepts
// and the characters of a numeric field (which follow the country's conventions).
#pragma once

namespace vantrel {

constexpr const char* LETTER_SET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr const char* PLAIN_NUMBER_SET = " 0123456789-.";

// Writes the number set into buffer (at least NUMBER_SET_SIZE bytes): PLAIN_NUMBER_SET when
// the country information cannot be read, else blank, the digits, '-', the thousands and
// decimal separators, the currency symbol and "()".
void build_number_set(char* buffer);

}  // namespace vantrel
