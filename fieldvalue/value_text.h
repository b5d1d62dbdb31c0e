// A field's value text: occurrences of element_size bytes each, written and read through
// the field's entry picture (XA item 7), blanked and padded with the fill character.
#pragma once

#include "panelfile/panel.h"
#include "runtime/field_view.h"
#include "runtime/screen_record.h"

namespace vantrel {

// The bytes of one slot that hold text: element_size, less the terminator unless
// NO_TERMINATOR is set.
int usable_length(const FieldView* view);

// The start of the current occurrence (top_occurrence + cursor_row).
char* current_occurrence(const FieldView* view);

// Writes the NUL at the end of every slot, unless NO_TERMINATOR is set or the field is at
// least as wide as its slots.
void terminate_occurrences(FieldView* view);

// Stores text into the current occurrence: right-justified with blanks under
// RIGHT_JUSTIFY, else followed by fill characters. 0, or 1 when the text is longer than the
// usable length (nothing written).
int store_occurrence_text(FieldView* view, const char* text);

// Stores text into the entry positions of the field's current occurrence, the picture's
// literals around it (positions past the picture's end get the fill character). 0, or 1
// when the text does not fill the entry positions exactly (nothing written). Without an
// entry picture it is store_occurrence_text.
int store_masked_text(Screen* screen, PanelField* field, const char* text);

// Copies the current occurrence into buffer (at most size - 1 bytes), NUL-terminated. 0.
int copy_occurrence_text(const FieldView* view, char* buffer, int size);

// Copies only the characters at entry positions of the field's current occurrence. 0.
int copy_masked_text(Screen* screen, PanelField* field, char* buffer, int size);

// Every byte of every occurrence becomes the fill character; then the terminators.
void fill_field(FieldView* view);

// The first width bytes of the first height occurrences become the fill character (nothing
// when element_size < width); no terminators.
void fill_shown_rows(FieldView* view);

// The entry positions of every occurrence become the fill character (without a picture:
// fill_field); then the terminators.
void clear_field(FieldView* view);

// Trailing blanks, fill characters and NULs (with a picture: every blank at an entry
// position) become the fill character; then the terminators.
void pad_field(FieldView* view);

// True when the field has an entry picture that is used: XA item 7 present and none of
// AMOUNT, INTEGER and RIGHT_JUSTIFY set.
bool field_has_mask(const FieldView* view);

// Whether position pos (0-based) of an occurrence takes a typed character: with a used
// picture, a '^' there; otherwise every position. A negative position asks field_has_mask.
bool is_entry_position(const FieldView* view, int pos);

// The same operations on a field record (its view is built first).
int store_field_text(Screen* screen, PanelField* field, const char* text);
// Occurrence counted from 0; 1 also when the field has no such occurrence.
int store_field_occurrence_text(Screen* screen, PanelField* field, int occurrence,
                                const char* text);
int copy_field_text(Screen* screen, PanelField* field, char* buffer, int size);
int copy_field_occurrence_text(Screen* screen, PanelField* field, int occurrence, char* buffer,
                               int size);
void fill_field_record(Screen* screen, PanelField* field);

}  // namespace vantrel
