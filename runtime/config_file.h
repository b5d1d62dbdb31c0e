// The terminal configuration file: per-terminal sections of numbered entries (geometry,
// colours, border characters, keys), read once at start-up into the root screen's table.
#pragma once

#include <cstdint>

#include "runtime/screen_record.h"

namespace vantrel {

// Section kinds.
constexpr std::uint8_t CONFIG_FUNC = 1;
constexpr std::uint8_t CONFIG_ATTR = 2;
constexpr std::uint8_t CONFIG_KEYS = 3;
constexpr std::uint8_t CONFIG_KEYN = 4;
constexpr std::uint8_t CONFIG_USER = 5;
constexpr std::uint8_t CONFIG_SUMMARY = 6;

// Summary entry data: the highest code of each section.
constexpr int SUMMARY_FUNC = 0;
constexpr int SUMMARY_ATTR = 1;
constexpr int SUMMARY_KEYS = 2;
constexpr int SUMMARY_KEYN = 3;
constexpr int SUMMARY_USER = 4;

constexpr int CONFIG_NO_MEMORY = -8;
constexpr std::uint8_t CONFIG_SWITCH_TERMINAL = 255;  // USER code naming another terminal
constexpr int CONFIG_LINE_SIZE = 256;                 // bytes per read, newline included
constexpr int CONFIG_MAX_DATA = 255;

struct ConfigEntry {
  std::uint8_t kind;
  std::uint8_t code;
  std::uint8_t length;  // data bytes; with data, a length-prefixed text
  std::uint8_t data[CONFIG_MAX_DATA];
};

// Reads the configuration file (null: "VLCONFIG", else "vantrl.cnf") into the screen's
// table. 0, also when there is no file; CONFIG_NO_MEMORY when memory runs out.
int config_load(Screen* screen, const char* file_name);

// Cuts the next token from *position (advancing it). Returns its length, 0 at the end of
// the line or at a comment. A quoted token starts at its quote and runs to the matching
// quote (not included) or the line end.
int config_next_token(const char** position, const char** token);

// Parses one entry line. False for a blank line or one that starts with a comment;
// otherwise fills entry (kind, code, data) and returns true.
bool config_parse_line(const char* line, std::uint8_t kind, ConfigEntry* entry);

// Copies at most maximum data bytes of the entry (kind, code) to destination; a negative
// kind asks for the second such entry. Returns the number of bytes copied, 0 when none.
int config_find(const Screen* screen, int kind, int code, int maximum, void* destination);

// The entry's length-prefixed data, or a shared empty text.
const std::uint8_t* config_find_text(const Screen* screen, int kind, int code);

// Releases every entry read so far by any config_load (they outlive the table itself) and
// the screen's table when it still has one.
void config_release(Screen* screen);

}  // namespace vantrel
