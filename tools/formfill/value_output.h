// What formfill prints once the form is done: each entry field's value as a line
// ("number<TAB>value", "number.k<TAB>value" for several occurrences) or as a JSON array,
// the code page 437 text converted to the encoding of the locale.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "panelfile/panel.h"

namespace formfill {

// One entry field's values, in code page 437, as they are printed.
struct FieldOutput {
  int number = 0;  // the field's number in the panel's table
  int row = 0, column = 0, level = 0;
  bool several = false;  // more than one occurrence: one value per occurrence
  std::vector<std::string> values;
};

// The text of one occurrence: up to its first NUL, trailing fill characters and blanks
// removed; leading blanks too when the field is right-justified. A field with an entry
// picture, or an old-style mask, whose entry positions are all blank or fill gives the
// empty text.
std::string occurrence_value(const vantrel::PanelField& field, int occurrence);

// The fields with the given numbers, in that order, with their values. Taken before the
// panel is drawn, it keeps each field's level as the panel file gives it (drawing a pop-up
// marks the level); read_values takes the values again after entry.
std::vector<FieldOutput> collect_values(const vantrel::Panel& panel,
                                        const std::vector<int>& numbers);
void read_values(const vantrel::Panel& panel, std::vector<FieldOutput>& fields);

// How text leaves the program: UTF-8, or the locale's own multibyte encoding (a character
// it cannot show becomes '?').
enum class OutputEncoding { UTF8, LOCALE };

// The encoding of the current LC_CTYPE locale.
OutputEncoding locale_encoding();

// Code page 437 text in the given encoding (code 0 shows as a blank, as on the screen).
std::string encode_text(std::string_view cp437, OutputEncoding encoding);

// The output lines: "N\tvalue\n", or "N.K\tvalue\n" per occurrence K (from 1).
std::string format_lines(const std::vector<FieldOutput>& fields, OutputEncoding encoding);

// A JSON array of {"field", "row", "column", "level", "value"}; the value is a string, or an
// array of strings for several occurrences. Outside UTF-8 locales every character beyond
// ASCII is written as a \u escape, so the document stays valid JSON.
std::string format_json(const std::vector<FieldOutput>& fields, OutputEncoding encoding);

}  // namespace formfill
