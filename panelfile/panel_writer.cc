/*
 * Turns a panel held in memory back into its file of 32-byte records. panel_rewrite runs the whole
 * path: it recounts the sizes, settles the target path and panel name, works out the field order,
 * then opens the file, writes header, title and fields, and commits. The recount has to come
 * first, because field_count sizes the order array and the header takes its totals from the panel.
 * Fields are numbered from 1, so element 0 of the order, sequence and done arrays stays unused.
 */
#include "panelfile/panel_writer.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "panelfile/byte_order.h"
#include "panelfile/panel_file_batch.h"
#include "panelfile/record_format.h"
#include "panelfile/record_io.h"
#include "platform/memory.h"

namespace vantrel {
namespace {

// Counters of one level: all fields, and the three groups each field falls in exactly once.
struct LevelCounts {
  std::uint16_t all;
  std::uint16_t group[3];  // 0: with a sequence number, 1: entry fields, 2: the others
};

// Sorting moves these small items instead of the fields; `field` leads back to the panel's entry.
// Fields with a sequence number set only key_1.
struct SortItem {
  std::int16_t key_1;
  std::int16_t key_2;
  std::uint16_t field;
};

// The mask keeps the result in 0..127, a valid index for LEVEL_COUNT entries: a stored level of
// 0x85 groups with level 5. The stored byte itself is written back unmasked.
int field_level(const PanelField& f) {
  return f.level & 0x7F;
}

// A nonzero sequence number wins over the ENTRY flag, so a numbered entry field lands in group 0.
int field_group(const PanelField& f, std::uint16_t sequence_number) {
  if (sequence_number != 0) return 0;
  return (f.flags & ENTRY) ? 1 : 2;
}

// The keys compare through their 16-bit difference taken as a signed number.
int compare_keys(std::int16_t a, std::int16_t b) {
  // Sequence numbers above 32767 are held as negative keys, yet 40000 against 39999 still gives 1.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(a - b));
}

int compare_items(const SortItem& a, const SortItem& b) {
  int d = compare_keys(a.key_1, b.key_1);
  return d != 0 ? d : compare_keys(a.key_2, b.key_2);
}

// Exchanges items in place at shrinking gaps. Equal items are not swapped directly but can still
// change their relative order: with keys 2a, 2b, 1, 3 the gap of 2 swaps 2a with 1, leaving 2b
// ahead of 2a.
void shell_sort(SortItem* items, int count) {
  for (int gap = count / 2; gap > 0; gap /= 2) {
    for (int p = gap; p < count; ++p) {
      for (int j = p - gap; j >= 0 && compare_items(items[j], items[j + gap]) > 0; j -= gap) {
        SortItem swap = items[j];
        items[j] = items[j + gap];
        items[j + gap] = swap;
      }
    }
  }
}

// Appends the fields of one group of one level to the order. 0, or nonzero out of memory.
int place_group(const Panel& panel, int mode, const std::uint16_t* sequence, int level, int group,
                int count, std::uint8_t* done, std::uint16_t* order, int& k) {
  auto* items = mem_alloc_array<SortItem>(static_cast<std::size_t>(count));
  if (items == nullptr) return 1;
  const int n = panel.field_count;
  int used = 0;
  // `count` is the exact size of the group, so the scan can stop once that many fields are
  // collected.
  for (int i = 1; i <= n && used < count; ++i) {
    const PanelField& f = *panel.fields[i];
    if (field_level(f) != level || done[i] || field_group(f, sequence[i]) != group) continue;
    SortItem& item = items[used++];
    if (group == 0) {
      item.key_1 = static_cast<std::int16_t>(sequence[i]);
    } else if (mode == ORDER_BY_ROW) {
      item.key_1 = f.row;
      item.key_2 = f.column;
    } else if (mode == ORDER_BY_COLUMN) {
      item.key_1 = f.column;
      item.key_2 = f.row;
    }
    item.field = static_cast<std::uint16_t>(i);
  }
  // In ORDER_STORED the numbered fields also stay in panel order; only the split into levels and
  // groups applies.
  if (mode != ORDER_STORED) shell_sort(items, used);
  for (int j = 0; j < used; ++j) {
    done[items[j].field] = 1;
    // k is the last filled position and carries over from one group to the next; the increment
    // first makes the order start at 1.
    order[++k] = items[j].field;
  }
  mem_free(items);
  return 0;
}

// The path to write and the header's panel name. A panel loaded from a file (and still
// named as it was loaded) goes back to exactly that file; otherwise the path is
// panel_write_path's. The panel name is the base name up to its first dot, upper-cased, cut
// to 8 bytes (never inside a UTF-8 sequence) and blank-padded. 0, or REWRITE_BAD_NAME.
int build_names(const Panel& panel, char* path, std::size_t size, char* panel_name) {
  const std::size_t length = strnlen(panel.file_name, PANEL_FILE_NAME_SIZE);
  if (length == PANEL_FILE_NAME_SIZE) return REWRITE_BAD_NAME;
  // loaded_name is compared so that a panel renamed since loading does not overwrite the file it
  // came from.
  if (panel.found_name[0] != '\0' &&
      strncmp(panel.loaded_name, panel.file_name, PANEL_FILE_NAME_SIZE) == 0) {
    const std::size_t found = strnlen(panel.found_name, PANEL_FILE_NAME_SIZE);
    if (found + 1 > size) return REWRITE_BAD_NAME;
    std::memcpy(path, panel.found_name, found + 1);
  } else if (panel_write_path(panel.file_name, path, size) != 0) {
    return REWRITE_BAD_NAME;
  }
  const char* slash = std::strrchr(path, '/');
  const char* base = slash == nullptr ? path : slash + 1;
  std::size_t base_length = std::strcspn(base, ".");
  if (base_length > header::PANEL_NAME_SIZE) {
    base_length = header::PANEL_NAME_SIZE;
    // Back off to the start of a UTF-8 sequence cut in two.
    const auto continuation = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
    // base[8] is the first byte cut off; if it is a continuation byte, walk back to its lead. For
    // "ABCDEFG" followed by a two-byte character, the lead is at 7 and 7 + 2 exceeds 8, so the
    // name is cut to 7 bytes and padded with one blank.
    std::size_t start = base_length;
    while (start > 0 && continuation(base[start])) --start;
    if (start < base_length && static_cast<unsigned char>(base[start]) >= 0xC0) {
      const unsigned char lead = static_cast<unsigned char>(base[start]);
      const std::size_t sequence = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
      if (start + sequence > base_length) base_length = start;
    }
  }
  std::memset(panel_name, ' ', header::PANEL_NAME_SIZE);
  for (std::size_t i = 0; i < base_length; ++i) {
    char c = base[i];
    panel_name[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return 0;
}

// Writes size bytes in records of 32, the last one zero-padded.
int write_text_records(PanelFileState& state, const std::uint8_t* bytes, std::size_t size) {
  for (std::size_t offset = 0; offset < size; offset += RECORD_SIZE) {
    std::uint8_t record[RECORD_SIZE] = {};
    // A size of 33 gives two records, the second with 1 byte of text and 31 zeros; a size of 0
    // writes none.
    std::size_t take = size - offset < RECORD_SIZE ? size - offset : RECORD_SIZE;
    std::memcpy(record, bytes + offset, take);
    if (record_write(state, record)) return 1;
  }
  return 0;
}

}  // namespace

int panel_write_path(const char* file_name, char* path, std::size_t size) {
  const std::size_t length = strnlen(file_name, PANEL_FILE_NAME_SIZE);
  // The 5 is ".pnl" plus its terminating NUL, which also guarantees that the strcat below fits in
  // `built`.
  if (length == PANEL_FILE_NAME_SIZE || length + 5 > size) return REWRITE_BAD_NAME;
  char* built = static_cast<char*>(mem_alloc(size));
  if (built == nullptr) return REWRITE_BAD_NAME;
  std::memcpy(built, file_name, length);
  built[length] = '\0';
  // Looks backwards for the extension, stopping at a separator so that a dot in a directory name
  // is left alone: "a.b/menu" becomes "a.b/menu.pnl". Index 0 is not examined, so a leading dot is
  // not taken for an extension.
  for (std::size_t i = length; i-- > 1;) {
    if (built[i] == '/' || built[i] == '\\') break;
    if (built[i] == '.') {
      built[i] = '\0';
      break;
    }
  }
  std::strcat(built, ".pnl");
  int resolved = file_resolve_name(built, path, size);
  mem_free(built);
  if (resolved != 0) return REWRITE_BAD_NAME;
  struct stat st;
  // lstat does not follow links, so a symbolic link counts as an existing file even when its
  // target is missing. Only the last path component is upper-cased: "out/menu.pnl" becomes
  // "out/MENU.PNL".
  if (::lstat(path, &st) != 0) {
    for (std::size_t i = std::strlen(path); i-- > 0 && path[i] != '/';) {
      if (path[i] >= 'a' && path[i] <= 'z') path[i] = static_cast<char>(path[i] - 'a' + 'A');
    }
  }
  return 0;
}

int panel_recount(Panel& panel) {
  unsigned count = 0;
  unsigned long total = 0;
  unsigned long entry_total = 0;
  // The null entry ends the panel here, whatever field_count said before.
  for (int i = 1; i < PANEL_FIELD_TABLE_SIZE && panel.fields[i] != nullptr; ++i) {
    const PanelField& f = *panel.fields[i];
    ++count;
    total += field_data_size(f);
    if (f.flags & ENTRY) entry_total += field_data_size(f);
  }
  // The check precedes the assignments, so a refused panel keeps its old counts. For example,
  // 65000 data bytes in 600 fields make 65600 and are refused.
  if (total + count > 0xFFFF) return REWRITE_TOO_LARGE;
  panel.field_count = static_cast<std::int16_t>(count);
  panel.text_size = static_cast<std::uint16_t>(total);
  panel.entry_data_size = static_cast<std::uint16_t>(entry_total);
  return 0;
}

// A title without a leading '*' returns before title[1] is read, so an empty title is fine. "*V"
// has no case of its own and falls to the default.
int order_mode_from_title(const char* title) {
  if (title[0] != '*') return ORDER_BY_ROW;
  switch (title[1]) {
    case 'H':
    case 'h':
      return ORDER_BY_COLUMN;
    case 'U':
    case 'u':
      return ORDER_STORED;
    default:
      return ORDER_BY_ROW;
  }
}

// Walks the levels upwards and, within each, groups 0, 1 and 2. With field 1 on level 1, field 2
// an entry field on level 0 and field 3 on level 0 with a sequence number, the order is 3, 2, 1.
// ORDER_AS_HELD does not read `sequence`; the other modes need it non-null.
int order_fields(const Panel& panel, int mode, const std::uint16_t* sequence,
                 std::uint16_t* order) {
  const int n = panel.field_count;
  if (mode == ORDER_AS_HELD) {
    for (int i = 1; i <= n; ++i) order[i] = static_cast<std::uint16_t>(i);
    return 0;
  }
  // The flags and counters are read before this code sets them, so both allocations must come back
  // zeroed.
  auto* done = static_cast<std::uint8_t*>(mem_alloc(static_cast<std::size_t>(n) + 1));
  auto* levels = mem_alloc_array<LevelCounts>(LEVEL_COUNT);
  int result = (done == nullptr || levels == nullptr) ? 1 : 0;
  if (result == 0) {
    for (int i = 1; i <= n; ++i) {
      const PanelField& f = *panel.fields[i];
      LevelCounts& level = levels[field_level(f)];
      ++level.all;
      ++level.group[field_group(f, sequence[i])];
    }
    int k = 0;
    for (int level = 0; level < LEVEL_COUNT && result == 0; ++level) {
      if (levels[level].all == 0) continue;
      for (int group = 0; group < 3 && result == 0; ++group) {
        int count = levels[level].group[group];
        if (count != 0)
          result = place_group(panel, mode, sequence, level, group, count, done, order, k);
      }
    }
  }
  mem_free(levels);
  mem_free(done);
  return result;
}

// Takes the counts as they stand in the panel, so panel_recount must have run after the last
// change to the fields.
int write_panel_head(PanelFileState& state, const Panel& panel, const char* panel_name) {
  std::uint8_t record[RECORD_SIZE];
  HeaderRecord head = {};
  head.header_word_0 = panel.header_word_0;
  head.field_count = static_cast<std::uint16_t>(panel.field_count);
  head.header_word_2 = panel.header_word_2;
  head.total_data_size = panel.text_size;
  head.entry_data_size = panel.entry_data_size;
  std::memcpy(head.panel_name, panel_name, header::PANEL_NAME_SIZE);
  encode_header(head, record);
  if (record_write(state, record)) return 1;

  TitleRecord title = {};
  // The limit of 31 is also the largest length the reader's 5-bit mask can return.
  std::size_t length = strnlen(panel.title, title::MAX_LENGTH);
  title.length = static_cast<std::uint8_t>(length);
  std::memcpy(title.text, panel.title, length);
  encode_title(title, record);
  return record_write(state, record) ? 1 : 0;
}

int write_field(PanelFileState& state, const PanelField& f, std::uint16_t sequence_number) {
  std::uint8_t record[RECORD_SIZE];
  FieldRecord out = {};
  out.column = f.column;
  out.row = f.row;
  out.width = f.width;
  out.height = f.height;
  out.fill = f.fill;
  out.level = f.level;
  out.flags = f.flags;
  out.mask_bits = f.mask_bits;
  out.highlight_type = f.highlight_type;
  out.highlight_modifier = f.highlight_modifier;
  out.element_size = f.element_size;
  out.occurrences = f.occurrences;
  out.size_valid = get_u16(field::SIZE_VALID_MARK);
  out.sequence = sequence_number;
  out.entry_type = f.entry_type;
  out.check_type = f.check_type;
  std::memcpy(out.extension, f.extension, field::EXTENSION_SIZE);
  encode_field(out, record);
  if (record_write(state, record)) return 1;

  // Without TEXT_STORED no data records follow, although panel_recount still counts the field's
  // data size in the totals.
  if ((f.flags & TEXT_STORED) &&
      write_text_records(state, reinterpret_cast<const std::uint8_t*>(f.data), field_data_size(f)))
    return 1;

  if (!(f.flags & HAS_XA) || f.xa == nullptr) return 0;
  int present = 0;
  for (const char* item : f.xa->items) present += item != nullptr ? 1 : 0;
  int j = 0;
  for (int item = 0; item < xa::ITEM_COUNT; ++item) {
    const char* text = f.xa->items[item];
    if (text == nullptr) continue;
    ++j;
    std::size_t length = std::strlen(text);
    // A longer text would need more continuation records than the count can say.
    if (length > xa::MAX_TEXT_LENGTH) return 1;
    XaHeadRecord head = {};
    // The tag marks where the item groups end: with items 2 and 5 set, item 2 gets TAG_MORE and
    // item 5 TAG_LAST.
    head.tag = j == present ? xa::TAG_LAST : xa::TAG_MORE;
    head.continuations = static_cast<std::uint8_t>(xa::continuation_count(length));
    head.item = static_cast<std::uint8_t>(item);
    // A text of 100 bytes puts 28 in the head and 72 in three continuation records, matching
    // continuation_count(100).
    std::size_t first = length < xa::HEAD_TEXT_SIZE ? length : xa::HEAD_TEXT_SIZE;
    std::memcpy(head.text, text, first);
    encode_xa_head(head, record);
    if (record_write(state, record)) return 1;
    if (write_text_records(state, reinterpret_cast<const std::uint8_t*>(text) + first,
                           length - first))
      return 1;
  }
  return 0;
}

int panel_rewrite(PanelFileState& state, Panel& panel, int mode, std::uint16_t** sequence) {
  if (panel_recount(panel) != 0) {
    errno = EFBIG;
    return REWRITE_TOO_LARGE;
  }
  char path[PANEL_FILE_NAME_SIZE];
  char panel_name[header::PANEL_NAME_SIZE];
  if (build_names(panel, path, sizeof path, panel_name) != 0) {
    errno = ENAMETOOLONG;
    return REWRITE_BAD_NAME;
  }
  if (mode == ORDER_FROM_TITLE) mode = order_mode_from_title(panel.title);

  const int n = panel.field_count;
  auto* order = mem_alloc_array<std::uint16_t>(static_cast<std::size_t>(n) + 2);
  if (order == nullptr) {
    errno = ENOMEM;
    return REWRITE_NO_MEMORY;
  }
  std::uint16_t* numbers = sequence != nullptr ? *sequence : nullptr;
  std::uint16_t* own_numbers = nullptr;
  // With no array from the caller, the fresh one stands for "no field has a sequence number".
  if (numbers == nullptr) {
    own_numbers = mem_alloc_array<std::uint16_t>(static_cast<std::size_t>(n) + 1);
    if (own_numbers == nullptr) {
      mem_free(order);
      errno = ENOMEM;
      return REWRITE_NO_MEMORY;
    }
    numbers = own_numbers;
  }

  // These values stand if order_fields fails, since its only failure is lack of memory.
  int result = REWRITE_NO_MEMORY;
  int cause = ENOMEM;
  if (order_fields(panel, mode, numbers, order) == 0) {
    // A result of 0 or more is kept and becomes the return value when the writing succeeds.
    result = panel_file_open_write(state, path);
    cause = errno;
    if (result < 0) {
      result = REWRITE_CANNOT_CREATE;
    } else {
      bool failed = write_panel_head(state, panel, panel_name) != 0;
      for (int k = 1; k <= n && !failed; ++k) {
        PanelField work = *panel.fields[order[k]];
        failed = write_field(state, work, numbers[order[k]]) != 0;
      }
      // The commit is skipped once a record has failed, so an incomplete file does not replace the
      // panel.
      if (failed || panel_file_commit(state) != 0) result = REWRITE_WRITE_FAILED;
      // Saved before the close and the frees below, which may change errno.
      cause = errno;
      panel_file_close(state);
    }
  }
  mem_free(own_numbers);
  mem_free(order);
  if (result < 0) errno = cause;
  return result;
}

int panel_rewrite(Panel& panel, int mode, std::uint16_t** sequence) {
  return panel_rewrite(panel_file_state(), panel, mode, sequence);
}
// Neither this form nor write_field below opens a file; the default state must already be open for
// writing.
int write_panel_head(const Panel& panel, const char* panel_name) {
  return write_panel_head(panel_file_state(), panel, panel_name);
}
int write_field(const PanelField& field, std::uint16_t sequence_number) {
  return write_field(panel_file_state(), field, sequence_number);
}

}  // namespace vantrel
