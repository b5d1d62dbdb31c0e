/*
 * Converts between raw 32-byte records and their decoded structs, one decode and encode pair for
 * each record kind. The functions only copy: they check no values, and the caller must supply a
 * full 32-byte record. Since each encoder fills the whole record, a caller such as
 * write_panel_head can reuse one buffer for successive records. 16-bit values pass through get_u16
 * and put_u16, which keeps the byte order out of this code.
 */
#include "panelfile/record_format.h"

#include <cstring>

#include "panelfile/byte_order.h"

namespace vantrel {

// Bytes 10 to 23 are not carried over, so decoding and encoding again turns them into blanks.
void decode_header(const std::uint8_t* r, HeaderRecord& out) {
  out.header_word_0 = get_u16(r + header::WORD_0);
  out.field_count = get_u16(r + header::FIELD_COUNT);
  out.header_word_2 = get_u16(r + header::WORD_2);
  out.total_data_size = get_u16(r + header::TOTAL_DATA_SIZE);
  out.entry_data_size = get_u16(r + header::ENTRY_DATA_SIZE);
  std::memcpy(out.panel_name, r + header::PANEL_NAME, header::PANEL_NAME_SIZE);
}

void encode_header(const HeaderRecord& in, std::uint8_t* r) {
  put_u16(r + header::WORD_0, in.header_word_0);
  put_u16(r + header::FIELD_COUNT, in.field_count);
  put_u16(r + header::WORD_2, in.header_word_2);
  put_u16(r + header::TOTAL_DATA_SIZE, in.total_data_size);
  put_u16(r + header::ENTRY_DATA_SIZE, in.entry_data_size);
  std::memset(r + header::BLANKS, ' ', header::PANEL_NAME - header::BLANKS);
  std::memcpy(r + header::PANEL_NAME, in.panel_name, header::PANEL_NAME_SIZE);
}

void decode_title(const std::uint8_t* r, TitleRecord& out) {
  // Kept unmasked so the stored byte survives a round trip; a stored 0x25 means 5 characters once
  // masked.
  out.length = r[title::LENGTH];
  std::memcpy(out.text, r + title::TEXT, title::MAX_LENGTH);
}

// Copies all 31 text bytes whatever the length says, so the caller must clear the unused tail.
void encode_title(const TitleRecord& in, std::uint8_t* r) {
  r[title::LENGTH] = in.length;
  std::memcpy(r + title::TEXT, in.text, title::MAX_LENGTH);
}

void decode_field(const std::uint8_t* r, FieldRecord& out) {
  out.column = r[field::COLUMN];
  out.row = r[field::ROW];
  out.width = r[field::WIDTH];
  out.height = r[field::HEIGHT];
  out.fill = r[field::FILL];
  out.level = r[field::LEVEL];
  out.flags = get_u16(r + field::FLAGS);
  out.mask_bits = get_u16(r + field::MASK_BITS);
  out.highlight_type = r[field::HIGHLIGHT_TYPE];
  out.highlight_modifier = r[field::HIGHLIGHT_MODIFIER];
  out.element_size = r[field::ELEMENT_SIZE];
  out.occurrences = r[field::OCCURRENCES];
  out.size_valid = get_u16(r + field::SIZE_VALID);
  out.sequence = get_u16(r + field::SEQUENCE);
  out.entry_type = r[field::ENTRY_TYPE];
  out.check_type = r[field::CHECK_TYPE];
  std::memcpy(out.extension, r + field::EXTENSION, field::EXTENSION_SIZE);
}

void encode_field(const FieldRecord& in, std::uint8_t* r) {
  // Must come first: bytes 20 to 23 have no member in FieldRecord and get their zeros only from
  // here.
  std::memset(r, 0, RECORD_SIZE);
  r[field::COLUMN] = in.column;
  r[field::ROW] = in.row;
  r[field::WIDTH] = in.width;
  r[field::HEIGHT] = in.height;
  r[field::FILL] = in.fill;
  r[field::LEVEL] = in.level;
  put_u16(r + field::FLAGS, in.flags);
  put_u16(r + field::MASK_BITS, in.mask_bits);
  r[field::HIGHLIGHT_TYPE] = in.highlight_type;
  r[field::HIGHLIGHT_MODIFIER] = in.highlight_modifier;
  r[field::ELEMENT_SIZE] = in.element_size;
  r[field::OCCURRENCES] = in.occurrences;
  put_u16(r + field::SIZE_VALID, in.size_valid);
  put_u16(r + field::SEQUENCE, in.sequence);
  r[field::ENTRY_TYPE] = in.entry_type;
  r[field::CHECK_TYPE] = in.check_type;
  std::memcpy(r + field::EXTENSION, in.extension, field::EXTENSION_SIZE);
}

// The record holds no exact text length. The zero padding ends the text, and 28 full bytes leave
// no NUL in `text`.
void decode_xa_head(const std::uint8_t* r, XaHeadRecord& out) {
  out.tag = r[xa::TAG];
  out.continuations = r[xa::CONTINUATIONS];
  out.item = r[xa::ITEM];
  std::memcpy(out.text, r + xa::TEXT, xa::HEAD_TEXT_SIZE);
}

void encode_xa_head(const XaHeadRecord& in, std::uint8_t* r) {
  r[xa::TAG] = in.tag;
  r[xa::CONTINUATIONS] = in.continuations;
  r[xa::ITEM] = in.item;
  // Byte 3 lies between ITEM and TEXT and has no member; decode_xa_head ignores it.
  r[3] = 0;
  std::memcpy(r + xa::TEXT, in.text, xa::HEAD_TEXT_SIZE);
}

}  // namespace vantrel
