// The panel file format: a sequence of 32-byte records (header, title, then per field its
// field record, data records and XA item groups). Offsets are shared by reader and writer.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vantrel {

constexpr std::size_t RECORD_SIZE = 32;
using PanelFileRecord = std::uint8_t[RECORD_SIZE];

// Header record.
namespace header {
constexpr std::size_t WORD_0 = 0;
constexpr std::size_t FIELD_COUNT = 2;
constexpr std::size_t WORD_2 = 4;
constexpr std::size_t TOTAL_DATA_SIZE = 6;
constexpr std::size_t ENTRY_DATA_SIZE = 8;
constexpr std::size_t BLANKS = 10;  // bytes 10-23 are blanks
constexpr std::size_t PANEL_NAME = 24;
constexpr std::size_t PANEL_NAME_SIZE = 8;
}  // namespace header

// Title record.
namespace title {
constexpr std::size_t LENGTH = 0;
constexpr std::size_t TEXT = 1;
constexpr std::size_t MAX_LENGTH = 31;
constexpr std::uint8_t LENGTH_MASK = 0x1F;
}  // namespace title

// Field record.
namespace field {
constexpr std::size_t COLUMN = 0;
constexpr std::size_t ROW = 1;
constexpr std::size_t WIDTH = 2;
constexpr std::size_t HEIGHT = 3;
constexpr std::size_t FILL = 4;
constexpr std::size_t LEVEL = 5;
constexpr std::size_t FLAGS = 6;
constexpr std::size_t MASK_BITS = 8;
constexpr std::size_t HIGHLIGHT_TYPE = 10;
constexpr std::size_t HIGHLIGHT_MODIFIER = 11;
constexpr std::size_t ELEMENT_SIZE = 12;
constexpr std::size_t OCCURRENCES = 13;
constexpr std::size_t SIZE_VALID = 14;
constexpr std::size_t SEQUENCE = 16;
constexpr std::size_t ENTRY_TYPE = 18;
constexpr std::size_t CHECK_TYPE = 19;
constexpr std::size_t EXTENSION = 24;
constexpr std::size_t EXTENSION_SIZE = 8;
// The writer's size-valid marker: the characters "VL".
constexpr std::uint8_t SIZE_VALID_MARK[2] = {0x56, 0x4C};
}  // namespace field

// XA head record; continuation records carry 32 bytes of text each.
namespace xa {
constexpr std::size_t TAG = 0;
constexpr std::size_t CONTINUATIONS = 1;
constexpr std::size_t ITEM = 2;
constexpr std::size_t TEXT = 4;
constexpr std::size_t HEAD_TEXT_SIZE = 28;
constexpr std::uint8_t TAG_MORE = 0xFF;
constexpr std::uint8_t TAG_LAST = 0xFE;
constexpr int ITEM_COUNT = 16;
constexpr std::size_t MAX_TEXT_LENGTH = HEAD_TEXT_SIZE + 255 * RECORD_SIZE;

// Continuation records needed for a text of the given length.
constexpr unsigned continuation_count(std::size_t length) {
  return length <= HEAD_TEXT_SIZE ? 0 : static_cast<unsigned>((length - 29) / 32 + 1);
}
}  // namespace xa

// Decoded records. The encoders write every byte of the 32 (blanks and zeros included).
struct HeaderRecord {
  std::uint16_t header_word_0;
  std::uint16_t field_count;
  std::uint16_t header_word_2;
  std::uint16_t total_data_size;
  std::uint16_t entry_data_size;
  char panel_name[header::PANEL_NAME_SIZE];  // blank-padded, no NUL
};

struct TitleRecord {
  std::uint8_t length;  // as stored; readers use length & LENGTH_MASK
  char text[title::MAX_LENGTH];
};

struct FieldRecord {
  std::uint8_t column, row, width, height, fill, level;
  std::uint16_t flags;
  std::uint16_t mask_bits;
  std::uint8_t highlight_type, highlight_modifier;
  std::uint8_t element_size, occurrences;
  std::uint16_t size_valid;
  std::uint16_t sequence;
  std::uint8_t entry_type, check_type;
  std::uint8_t extension[field::EXTENSION_SIZE];
};

struct XaHeadRecord {
  std::uint8_t tag;
  std::uint8_t continuations;
  std::uint8_t item;
  std::uint8_t text[xa::HEAD_TEXT_SIZE];
};

void decode_header(const std::uint8_t* record, HeaderRecord& out);
void encode_header(const HeaderRecord& in, std::uint8_t* record);
void decode_title(const std::uint8_t* record, TitleRecord& out);
void encode_title(const TitleRecord& in, std::uint8_t* record);
void decode_field(const std::uint8_t* record, FieldRecord& out);
void encode_field(const FieldRecord& in, std::uint8_t* record);
void decode_xa_head(const std::uint8_t* record, XaHeadRecord& out);
void encode_xa_head(const XaHeadRecord& in, std::uint8_t* record);

// Data records needed for a field of the given data size.
constexpr std::size_t data_record_count(std::size_t data_size) {
  return (data_size + RECORD_SIZE - 1) / RECORD_SIZE;
}

}  // namespace vantrel
