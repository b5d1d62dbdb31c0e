/*
 * Reads numbered entries for one terminal from a text file and answers lookups by section kind and
 * code. config_load picks the sections by their headers, config_parse_line turns each line into an
 * entry with the help of config_next_token, and store_entry hangs a copy on a global chain and
 * puts its address in the screen's table. Slot 0 is kept for a summary of the highest codes. The
 * chain owns the entries and the table only points at them, so lookups must end before
 * config_release.
 */
#include "runtime/config_file.h"

#include <cstring>

#include "platform/environment.h"
#include "platform/files.h"
#include "platform/memory.h"

namespace vantrel {

namespace {

// Entries are allocated with a link so that they can all be released at the end even
// after the table that pointed at them is gone.
struct EntryBlock {
  EntryBlock* next;
  ConfigEntry entry;
};

EntryBlock* entry_chain = nullptr;
// Reads as a length-prefixed text of length 0.
const std::uint8_t empty_text[1] = {0};

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// ^X with X from 40h to 5Fh is the control character X - 40h.
bool control_escape(const char* text, int length, std::uint8_t* out) {
  if (length >= 2 && text[0] == '^') {
    unsigned char x = static_cast<unsigned char>(text[1]);
    if (x >= 0x40 && x <= 0x5F) {
      *out = static_cast<std::uint8_t>(x - 0x40);
      return true;
    }
  }
  return false;
}

void add_byte(ConfigEntry* entry, unsigned value) {
  // Data past 255 bytes is dropped, which also keeps the one-byte length from wrapping.
  if (entry->length < CONFIG_MAX_DATA) entry->data[entry->length++] = value & 0xFF;
}

void add_marker(ConfigEntry* entry, unsigned parameter) {
  add_byte(entry, 0xFF);
  add_byte(entry, parameter);
}

// Takes a token of at least one character, as cut by config_next_token: the opening quote is
// included, the closing one is not. The first character alone decides the form.
void add_token_bytes(ConfigEntry* entry, const char* token, int length) {
  char first = token[0];
  // A single quote yields one byte and ignores the rest of the token: 'AB' gives 41h.
  if (first == '\'') {
    std::uint8_t c;
    if (control_escape(token + 1, length - 1, &c)) {
      add_byte(entry, c);
    } else if (length > 1) {
      add_byte(entry, static_cast<unsigned char>(token[1]));
    }
    return;
  }
  if (first == '"') {
    for (int i = 1; i < length; ++i) {
      std::uint8_t c;
      if (control_escape(token + i, length - i, &c)) {
        add_byte(entry, c);
        // The escape used two characters; the loop steps over the second. "A^[B" gives 41h 1Bh
        // 42h.
        ++i;
      } else {
        add_byte(entry, static_cast<unsigned char>(token[i]));
      }
    }
    return;
  }
  // Numbers keep their low 8 bits, so 300 becomes 44. A hexadecimal number must start with a digit
  // to get here: 0FFh gives 255, while FFh would be taken as a letter token and add nothing.
  if (is_digit(first)) {
    unsigned value = 0;
    char last = token[length - 1];
    if (last == 'h' || last == 'H') {
      for (int i = 0; i < length && hex_value(token[i]) >= 0; ++i)
        value = (value * 16 + hex_value(token[i])) & 0xFF;
    } else {
      for (int i = 0; i < length && is_digit(token[i]); ++i)
        value = (value * 10 + (token[i] - '0')) & 0xFF;
    }
    add_byte(entry, value);
    return;
  }
  // Only the first letter counts, in upper case; other letters add no bytes.
  switch (first) {
    case 'E':
      add_byte(entry, 0x1B);
      break;
    case '[':
      add_byte(entry, 0x5B);
      break;
    case 'D':
      add_marker(entry, 0);
      break;
    case 'P':
    case 'X':
      add_marker(entry, 1);
      break;
    case 'N':
    case 'I':
      add_marker(entry, 2);
      break;
    case 'S':
    case 'Y':
      add_marker(entry, 3);
      break;
    case 'M':
    case 'J':
      add_marker(entry, 4);
      break;
    case 'K':
      add_marker(entry, 5);
      break;
    case 'L':
      add_marker(entry, 6);
      break;
    case 'U':
      add_marker(entry, 7);
      break;
    case 'V':
      add_marker(entry, 8);
      break;
    default:
      break;
  }
}

// The block is linked into the chain as well as the table, so it is still released if the table
// goes first. A full table is not an error, and loading carries on.
int store_entry(Screen* screen, int* next_slot, const ConfigEntry& parsed) {
  if (*next_slot >= screen->config_capacity) return 0;  // full: dropped
  EntryBlock* block = mem_alloc_array<EntryBlock>(1);
  if (block == nullptr) return CONFIG_NO_MEMORY;
  block->entry = parsed;
  block->next = entry_chain;
  entry_chain = block;
  screen->config_table[(*next_slot)++] = &block->entry;
  return 0;
}

// Compares a header (the text after '[') with the working terminal name; on a match
// returns the section kind, else 0.
std::uint8_t match_header(const char* header, const char* name) {
  // An all-blank name accepts the header of any terminal, looking only at what follows its first
  // '-'.
  bool all_blank = true;
  for (int i = 0; i < TERMINAL_NAME_SIZE; ++i) all_blank = all_blank && name[i] == ' ';
  const char* rest = header;
  if (all_blank) {
    while (*rest != '\0' && *rest != '-') ++rest;
  } else {
    int i = 0;
    for (; i < TERMINAL_NAME_SIZE; ++i) {
      // The name is padded with blanks, so a blank in it against a '-' in the header means both
      // names ended together. For the name VT, the header VT-KEYS] matches and returns 3, but
      // VT1-KEYS] does not.
      if (name[i] == ' ' && header[i] == '-') break;
      if (header[i] == '\0' || header[i] != name[i]) return 0;
    }
    rest = header + i;
  }
  if (*rest != '-') return 0;
  ++rest;
  // The order must follow the CONFIG_FUNC to CONFIG_USER constants, since the index plus 1 is
  // returned as the kind.
  static const char* const sections[] = {"FUNC]", "ATTR]", "KEYS]", "KEYN]", "USER]"};
  for (int k = 0; k < 5; ++k) {
    if (std::strncmp(rest, sections[k], 5) == 0) return static_cast<std::uint8_t>(k + 1);
  }
  return 0;
}

}  // namespace

int config_next_token(const char** position, const char** token) {
  const char* p = *position;
  while (*p == ' ' || *p == '\t') ++p;
  *token = p;
  // A '/' starts a comment only at the beginning of a token; A/B is one token. The position moves
  // to the line end, so further calls also return 0.
  if (*p == '\0' || *p == '/') {
    while (*p != '\0') ++p;
    *position = p;
    return 0;
  }
  const char* start = p;
  if (*p == '\'' || *p == '"') {
    char quote = *p++;
    while (*p != '\0' && *p != quote) ++p;
    // Measured before the closing quote is stepped over: "AB" has length 3, and an empty pair of
    // quotes has length 1, which keeps it distinct from the end of the line.
    int length = static_cast<int>(p - start);
    if (*p == quote) ++p;
    *position = p;
    return length;
  }
  while (*p != '\0' && *p != ' ' && *p != '\t') ++p;
  *position = p;
  return static_cast<int>(p - start);
}

bool config_parse_line(const char* line, std::uint8_t kind, ConfigEntry* entry) {
  std::memset(entry, 0, sizeof *entry);
  entry->kind = kind;
  const char* position = line;
  const char* token;
  int length = config_next_token(&position, &token);
  if (length == 0) return false;
  // The code is the leading digits of the first token, modulo 256: 261 becomes 5, and a token
  // without leading digits gives code 0.
  unsigned code = 0;
  for (int i = 0; i < length && is_digit(token[i]); ++i)
    code = (code * 10 + (token[i] - '0')) & 0xFF;
  entry->code = static_cast<std::uint8_t>(code);
  while ((length = config_next_token(&position, &token)) > 0) add_token_bytes(entry, token, length);
  return true;
}

int config_load(Screen* screen, const char* file_name) {
  if (screen->config_capacity != 0 && screen->config_table == nullptr) {
    screen->config_table = mem_alloc_array<ConfigEntry*>(screen->config_capacity);
    if (screen->config_table == nullptr) return CONFIG_NO_MEMORY;
  }
  if (screen->config_table == nullptr) return 0;
  // The default file is looked up as written and upper-cased only: searching the current
  // directory without regard to case would read all of it on every start.
  bool default_name = false;
  if (file_name == nullptr) {
    file_name = env_get("VLCONFIG");
    if (file_name == nullptr) {
      file_name = "vantrl.cnf";
      default_name = true;
    }
  }
  if (file_name[0] == '\0') return 0;
  FileHandle file = default_name ? file_open_named(file_name, FileAccess::READ)
                                 : file_open(file_name, FileAccess::READ);
  if (file == NO_FILE) return 0;

  // A working copy, because a USER entry can switch the name while the screen's own terminal_name
  // stays as it is.
  char name[TERMINAL_NAME_SIZE];
  std::memcpy(name, screen->terminal_name, TERMINAL_NAME_SIZE);
  std::uint8_t highest[5] = {0, 0, 0, 0, 0};
  std::uint8_t section = 0;
  bool section_read = false;
  // Slot 0 is left for the summary written at the end.
  int next_slot = 1;
  int result = 0;
  char line[CONFIG_LINE_SIZE + 1];
  ConfigEntry parsed;

  while (file_gets(line, sizeof line, file) != nullptr) {
    std::size_t length = std::strlen(line);
    if (length > 0 && line[length - 1] == '\n') line[length - 1] = '\0';
    const char* first = line;
    while (*first == ' ') ++first;
    if (*first == '[') {
      std::uint8_t kind = match_header(first + 1, name);
      if (kind != 0) {
        section = kind;
        section_read = true;
        continue;
      }
      // Once a section has matched, the first header that does not match ends the reading, so the
      // sections of one terminal must stand together in the file.
      if (section_read) break;
      section = 0;
      continue;
    }
    if (section == 0 || !config_parse_line(line, section, &parsed)) continue;
    // The entry's data becomes the new name, cut or padded with blanks to the full size. Reading
    // goes on from here without rewinding, so the sections of that terminal must come later in the
    // file. Entries already stored are kept.
    if (section == CONFIG_USER && parsed.code == CONFIG_SWITCH_TERMINAL) {
      for (int i = 0; i < TERMINAL_NAME_SIZE; ++i)
        name[i] = i < parsed.length ? static_cast<char>(parsed.data[i]) : ' ';
      section = 0;
      section_read = false;
      continue;
    }
    if (parsed.code > highest[section - 1]) highest[section - 1] = parsed.code;
    result = store_entry(screen, &next_slot, parsed);
    if (result != 0) break;
  }

  // Also reached after store_entry fails, so the entries read so far still get their summary and
  // the file is closed.
  EntryBlock* summary = mem_alloc_array<EntryBlock>(1);
  if (summary == nullptr) {
    result = CONFIG_NO_MEMORY;
  } else {
    summary->next = entry_chain;
    entry_chain = summary;
    summary->entry.kind = CONFIG_SUMMARY;
    summary->entry.code = 0;
    summary->entry.length = 5;
    std::memcpy(summary->entry.data, highest, 5);
    screen->config_table[0] = &summary->entry;
  }
  file_close(file);
  return result;
}

namespace {

// The first entry in file order wins. A negative kind skips one match: -3 returns the second KEYS
// entry with that code, or null if there is only one. A null slot ends the search, so the table
// must be filled without gaps.
const ConfigEntry* find_entry(const Screen* screen, int kind, int code) {
  if (screen == nullptr || screen->config_table == nullptr) return nullptr;
  bool second = kind < 0;
  if (second) kind = -kind;
  bool seen = false;
  for (int i = 0; i < screen->config_capacity; ++i) {
    const ConfigEntry* entry = screen->config_table[i];
    if (entry == nullptr) break;
    if (entry->kind != kind || entry->code != code) continue;
    if (!second || seen) return entry;
    seen = true;
  }
  return nullptr;
}

}  // namespace

int config_find(const Screen* screen, int kind, int code, int maximum, void* destination) {
  const ConfigEntry* entry = find_entry(screen, kind, code);
  if (entry == nullptr || maximum <= 0) return 0;
  int count = entry->length < maximum ? entry->length : maximum;
  std::memcpy(destination, entry->data, count);
  return count;
}

const std::uint8_t* config_find_text(const Screen* screen, int kind, int code) {
  const ConfigEntry* entry = find_entry(screen, kind, code);
  // The data bytes follow length directly in the record, so its address serves as a
  // length-prefixed text. The pointer is valid until config_release.
  return entry == nullptr ? empty_text : &entry->length;
}

void config_release(Screen* screen) {
  while (entry_chain != nullptr) {
    // The link has to be read before the block holding it is freed.
    EntryBlock* next = entry_chain->next;
    mem_free(entry_chain);
    entry_chain = next;
  }
  // The table's pointers are now dead, so the table goes too. The chain is shared by all screens:
  // after this call no other table filled by config_load may be searched either.
  if (screen != nullptr) {
    mem_free(screen->config_table);
    screen->config_table = nullptr;
  }
}

}  // namespace vantrel
