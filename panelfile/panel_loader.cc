#include "panelfile/panel_loader.h"

#include <cerrno>
#include <cstring>

#include "panelfile/panel_file_lock.h"
#include "panelfile/record_format.h"
#include "panelfile/record_io.h"
#include "platform/memory.h"
#include "platform/name_case.h"

namespace vantrel {
namespace {

// Builds the name to open: the caller's name without its last extension (a '.' after the
// last directory separator and not at the start), followed by ".pnl"; an extension that
// already is "pnl" in any case is kept as written.
// False when the result would not fit (a name is never cut: that would open another file).
bool panel_file_name(const Panel& panel, char* name, std::size_t size) {
  std::size_t length = strnlen(panel.file_name, PANEL_FILE_NAME_SIZE);
  if (length + 5 > size) return false;
  std::memcpy(name, panel.file_name, length);
  name[length] = '\0';
  for (std::size_t i = length; i-- > 1;) {
    if (name[i] == '/' || name[i] == '\\') break;
    if (name[i] == '.') {
      if (length - i == 4 && fold_case(name[i + 1]) == 'P' && fold_case(name[i + 2]) == 'N' &&
          fold_case(name[i + 3]) == 'L')
        return true;
      name[i] = '\0';
      break;
    }
  }
  std::strcat(name, ".pnl");
  return true;
}

// Copies a path into a name buffer of the panel: the text and its NUL, not the whole buffer.
void copy_name(char (&to)[PANEL_FILE_NAME_SIZE], const char* from) {
  const std::size_t length = strnlen(from, PANEL_FILE_NAME_SIZE - 1);
  std::memcpy(to, from, length);
  to[length] = '\0';
}

void release_xa(XaDetails* xa) {
  if (xa == nullptr) return;
  for (char* item : xa->items) {
    if (item != nullptr) mem_free(item);  // most fields have one or two of the items
  }
  mem_free(xa);
}

// Releases the fields, text area and sequence array of a panel of `count` fields.
void release_panel(Panel& panel, int count, std::uint16_t** sequence) {
  bool one_block = panel.fields[0] != nullptr;
  for (int i = 1; i <= count; ++i) {
    PanelField* f = panel.fields[i];
    if (f == nullptr) continue;
    if (f->flags & HAS_XA) release_xa(f->xa);
    if (!one_block) mem_free(f);
    panel.fields[i] = nullptr;
  }
  mem_release(panel.text);
  if (one_block) mem_free(panel.fields[0]);
  panel.fields[0] = nullptr;
  if (sequence != nullptr) mem_release(*sequence);
}

// Reads one item group whose head record is in `head`: its continuation records follow.
int read_xa_group(RecordBlockReader& records, const std::uint8_t* head, XaDetails& xa,
                  int& records_read) {
  XaHeadRecord group;
  decode_xa_head(head, group);
  if (group.tag != xa::TAG_MORE && group.tag != xa::TAG_LAST) return LOAD_MALFORMED;
  if (group.item >= xa::ITEM_COUNT) return LOAD_MALFORMED;
  std::size_t block_size = (static_cast<std::size_t>(group.continuations) + 1) * RECORD_SIZE;
  auto* text = static_cast<char*>(mem_alloc(block_size));
  if (text == nullptr) return LOAD_NO_MEMORY;
  // An item met twice keeps its last text; the earlier one is released, not leaked.
  if (xa.items[group.item] != nullptr) mem_free(xa.items[group.item]);
  xa.items[group.item] = text;
  std::memcpy(text, group.text, xa::HEAD_TEXT_SIZE);
  for (unsigned j = 0; j < group.continuations; ++j) {
    if (records.read(reinterpret_cast<std::uint8_t*>(text) + xa::HEAD_TEXT_SIZE + RECORD_SIZE * j))
      return LOAD_READ_FAILED;
    ++records_read;
  }
  xa.presence = static_cast<std::uint16_t>(xa.presence | (1u << group.item));
  return group.tag == xa::TAG_LAST ? -1 : LOAD_OK;  // -1: that was the last group
}

int load_fields(RecordBlockReader& records, Panel& panel, int options, std::uint16_t* sequence,
                int n, int& records_read) {
  std::uint8_t partial[RECORD_SIZE];  // a last data record, of which part is used
  unsigned position = 0;
  for (int i = 1; i <= n; ++i) {
    const std::uint8_t* record = records.next();
    if (record == nullptr) return LOAD_READ_FAILED;
    ++records_read;
    PanelField& f = *panel.fields[i];
    FieldRecord in;
    decode_field(record, in);
    // The record came zero-filled from the allocator: only the loaded members are set.
    f.column = in.column;
    f.row = in.row;
    f.width = in.width;
    f.height = in.height;
    f.fill = in.fill;
    f.level = in.level;
    f.flags = in.flags;
    f.mask_bits = in.mask_bits;
    f.highlight_type = in.highlight_type;
    f.highlight_modifier = in.highlight_modifier;
    f.element_size = in.element_size;
    f.occurrences = in.occurrences;
    f.entry_type = in.entry_type;
    f.check_type = in.check_type;
    if (options & FULL_FORM) std::memcpy(f.extension, in.extension, field::EXTENSION_SIZE);
    if (sequence != nullptr) sequence[i] = in.sequence;
    f.flags |= NO_TERMINATOR;
    if (!(options & FULL_FORM)) f.flags |= SHORT_FORM;
    if (in.size_valid == 0 || (options & SIZE_FROM_DISPLAY)) {
      f.element_size = f.width;
      f.occurrences = f.height;
    }

    unsigned size = field_data_size(f);
    if (position + size > panel.text_size) return LOAD_MALFORMED;
    f.data = panel.text + position;
    if (f.flags & TEXT_STORED) {
      // Whole records go straight to the data; only a last, partly used one is copied.
      for (unsigned j = 0; 32 * j < size; ++j) {
        unsigned take = size - 32 * j < 32 ? size - 32 * j : 32;
        auto* into = reinterpret_cast<std::uint8_t*>(f.data + 32 * j);
        if (records.read(take == 32 ? into : partial)) return LOAD_READ_FAILED;
        ++records_read;
        if (take < 32) std::memcpy(into, partial, take);
      }
    } else {
      std::memset(f.data, f.fill, size);
    }
    f.data[size] = '\0';
    position += size + 1;
    f.xa = nullptr;

    if (f.flags & HAS_XA) {
      f.xa = mem_alloc_array<XaDetails>(1);
      if (f.xa == nullptr) return LOAD_NO_MEMORY;
      for (;;) {
        const std::uint8_t* head = records.next();
        if (head == nullptr) return LOAD_READ_FAILED;
        ++records_read;
        int result = read_xa_group(records, head, *f.xa, records_read);
        if (result < 0) break;
        if (result != LOAD_OK) return result;
      }
    }
  }
  return LOAD_OK;
}

int load(PanelFileState& state, Panel& panel, int options, std::uint16_t** sequence,
         int& records_read, int& allocated) {
  const bool library = state.library_mode;
  if (!library) {
    char name[PANEL_FILE_NAME_SIZE];
    if (!panel_file_name(panel, name, sizeof name)) return LOAD_CANNOT_OPEN;
    const int failed = (options & LOCK_FOR_REWRITE) ? panel_file_open_locked(state, name)
                                                    : panel_file_open_read(state, name);
    // Lack of memory is told apart from a file that is not there.
    if (failed) return errno == ENOMEM ? LOAD_NO_MEMORY : LOAD_CANNOT_OPEN;
    copy_name(panel.found_name, state.name);
    copy_name(panel.loaded_name, panel.file_name);
  } else if (record_seek(state, state.record_number)) {
    return LOAD_LIBRARY_FAILED;
  }

  // A panel file is read from its start to its end: its records are read in blocks.
  RecordBlockReader records(state, !library);
  const std::uint8_t* record = records.next();
  if (record == nullptr) return library ? LOAD_LIBRARY_FAILED : LOAD_READ_FAILED;
  ++records_read;
  HeaderRecord head;
  decode_header(record, head);
  panel.header_word_0 = head.header_word_0;
  int maximum = panel.field_count == 0 ? 255 : panel.field_count;
  // The field table holds PANEL_MAX_FIELDS; a count that reads as negative is malformed.
  if (maximum > PANEL_MAX_FIELDS) maximum = PANEL_MAX_FIELDS;
  const auto file_count = static_cast<std::int16_t>(head.field_count);
  const int n = file_count < maximum ? file_count : maximum;
  panel.field_count = static_cast<std::int16_t>(n < 0 ? 0 : n);
  panel.header_word_2 = head.header_word_2;
  if (n < 0) return LOAD_MALFORMED;
  if (static_cast<unsigned>(head.total_data_size) + head.field_count > 0xFFFF)
    return LOAD_TOO_LARGE;
  panel.text_size = static_cast<std::uint16_t>(head.total_data_size + head.field_count);
  panel.entry_data_size = head.entry_data_size;

  record = records.next();
  if (record == nullptr) return LOAD_READ_FAILED;
  ++records_read;
  TitleRecord title;
  decode_title(record, title);
  std::memset(panel.title, 0, sizeof panel.title);
  std::memcpy(panel.title, title.text, title.length & title::LENGTH_MASK);

  // From here on, failures release what was allocated.
  allocated = n;
  for (int i = 0; i <= n + 1; ++i) panel.fields[i] = nullptr;
  panel.text = nullptr;
  if (options & ONE_BLOCK) {
    auto* block = mem_alloc_array<PanelField>(static_cast<std::size_t>(n) + 2);
    if (block == nullptr) return LOAD_NO_MEMORY;
    panel.fields[0] = block;
    for (int i = 1; i <= n; ++i) panel.fields[i] = block + i;
  } else {
    for (int i = 1; i <= n; ++i) {
      panel.fields[i] = mem_alloc_array<PanelField>(1);
      if (panel.fields[i] == nullptr) return LOAD_NO_MEMORY;
    }
  }
  // One byte more than the text size, so that the NUL after the last field's data stays
  // inside the area even when a damaged header counts too few bytes.
  panel.text = static_cast<char*>(mem_alloc(panel.text_size + 1u));
  if (panel.text == nullptr) return LOAD_NO_MEMORY;
  std::uint16_t* numbers = nullptr;
  if (sequence != nullptr) {
    numbers = mem_alloc_array<std::uint16_t>(static_cast<std::size_t>(n) + 1);
    if (numbers == nullptr) return LOAD_NO_MEMORY;
    *sequence = numbers;
  }
  return load_fields(records, panel, options, numbers, n, records_read);
}

}  // namespace

int panel_load(PanelFileState& state, Panel& panel, int options, std::uint16_t** sequence) {
  int records_read = 0;
  int allocated = -1;  // field count whose records were set up, -1 before that
  if (sequence != nullptr) *sequence = nullptr;
  panel.found_name[0] = '\0';
  panel.loaded_name[0] = '\0';
  int result = load(state, panel, options, sequence, records_read, allocated);
  if (!state.library_mode) panel_file_close(state);
  state.record_number = static_cast<std::uint16_t>(state.record_number + records_read);
  if (result != LOAD_OK && allocated >= 0) {
    release_panel(panel, allocated, sequence);
    panel.field_count = 0;
  }
  if (result != LOAD_OK) panel_file_unlock(state);
  return result;
}

int panel_free(PanelFileState& state, Panel& panel, std::uint16_t** sequence) {
  release_panel(panel, panel.field_count, sequence);
  panel_file_unlock(state);
  return 0;
}

int panel_load(Panel& panel, int options, std::uint16_t** sequence) {
  return panel_load(panel_file_state(), panel, options, sequence);
}

int panel_free(Panel& panel, std::uint16_t** sequence) {
  return panel_free(panel_file_state(), panel, sequence);
}

}  // namespace vantrel
