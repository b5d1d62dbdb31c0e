/*
 * Turns panel names into starting record numbers inside a multiple file. library_open reads the
 * index file into a linked list, opens the multiple file and switches library mode on;
 * library_select then searches the list and sets state.record_number, and library_close undoes all
 * of this. The forms without a state argument pass panel_file_state().
 */
#include "panelfile/library_index.h"

#include <cstring>

#include "panelfile/byte_order.h"
#include "panelfile/record_format.h"
#include "panelfile/record_io.h"
#include "platform/memory.h"

namespace vantrel {
namespace {

// Reads each next pointer before freeing its node; the cleared head makes a second call do
// nothing.
void release_index_list(PanelFileState& state) {
  for (IndexNode* node = state.index_list; node != nullptr;) {
    IndexNode* next = node->next;
    mem_free(node);
    node = next;
  }
  state.index_list = nullptr;
}

// Appends a node for the 16-byte entry after last (the list's last node, so that appending
// does not walk the list): 0, or LIBRARY_NO_MEMORY.
int append_entry(PanelFileState& state, IndexNode*& last, const std::uint8_t* entry) {
  auto* node = mem_alloc_array<IndexNode>(1);
  if (node == nullptr) return LIBRARY_NO_MEMORY;
  // The name ends at its NUL (byte 8 in a well-formed entry); the node keeps it terminated.
  for (std::size_t i = 0; i < sizeof node->name - 1 && entry[index_entry::NAME + i] != 0; ++i)
    node->name[i] = static_cast<char>(entry[index_entry::NAME + i]);
  node->record_number = get_u16(entry + index_entry::RECORD_NUMBER);
  if (last == nullptr)
    state.index_list = node;
  else
    last->next = node;
  last = node;
  return LIBRARY_OK;
}

// Takes up to two entries from each 32-byte record until a read returns nonzero or a second entry
// is empty. When memory runs out, the nodes already linked stay in the list for library_open to
// release.
int read_index_list(PanelFileState& state) {
  std::uint8_t record[RECORD_SIZE];
  IndexNode* last = nullptr;
  while (record_read(state, record) == 0) {
    if (append_entry(state, last, record) != LIBRARY_OK) return LIBRARY_NO_MEMORY;
    const std::uint8_t* second = record + index_entry::SIZE;
    // With three entries, the second record has only its first half filled; a zero first name byte
    // in the other half ends the list.
    if (second[0] == 0) break;
    if (append_entry(state, last, second) != LIBRARY_OK) return LIBRARY_NO_MEMORY;
  }
  return LIBRARY_OK;
}

}  // namespace

int library_open(PanelFileState& state, const char* multiple_file, const char* index_file) {
  state.record_number = 0;
  if (state.library_mode) return LIBRARY_OK;

  // A list left by an earlier use of the module is not carried into this library.
  release_index_list(state);
  if (panel_file_open_read(state, index_file)) return LIBRARY_NO_INDEX_FILE;
  int result = read_index_list(state);
  // Index and multiple file are opened through the same state, so the index is closed before the
  // other open.
  panel_file_close(state);
  if (result == LIBRARY_OK && panel_file_open_read(state, multiple_file))
    result = LIBRARY_NO_MULTIPLE_FILE;
  if (result != LIBRARY_OK) {
    release_index_list(state);
    return result;
  }
  state.library_mode = true;
  return LIBRARY_OK;
}

int library_close(PanelFileState& state) {
  if (!state.library_mode) return 0;
  panel_file_close(state);
  release_index_list(state);
  state.record_number = 0;
  state.library_mode = false;
  return 0;
}

// Compares exactly eight bytes, so the key needs no NUL: "orders" becomes ORDERS plus two blanks,
// and characters past the eighth are ignored. The first match wins among duplicates, and a failed
// search leaves record_number unchanged.
int library_select(PanelFileState& state, const Panel& panel) {
  if (!state.library_mode) return 0;
  char key[index_entry::NAME_SIZE];
  std::memset(key, ' ', sizeof key);
  for (std::size_t i = 0;
       i < sizeof key && i < sizeof panel.file_name && panel.file_name[i] != '\0'; ++i) {
    char c = panel.file_name[i];
    key[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  for (const IndexNode* node = state.index_list; node != nullptr; node = node->next) {
    if (std::strncmp(node->name, key, sizeof key) == 0) {
      state.record_number = node->record_number;
      return 0;
    }
  }
  return 1;
}

// Changes the flag alone: no file is opened or closed and the list stays.
int library_set_mode(PanelFileState& state, int flag) {
  int previous = state.library_mode ? 1 : 0;
  state.library_mode = flag != 0;
  return previous;
}

const IndexNode* library_index_first(const PanelFileState& state) {
  return state.index_list;
}

int library_open(const char* multiple_file, const char* index_file) {
  return library_open(panel_file_state(), multiple_file, index_file);
}
int library_close() {
  return library_close(panel_file_state());
}
int library_select(const Panel& panel) {
  return library_select(panel_file_state(), panel);
}
int library_set_mode(int flag) {
  return library_set_mode(panel_file_state(), flag);
}
const IndexNode* library_index_first() {
  return library_index_first(panel_file_state());
}

}  // namespace vantrel
