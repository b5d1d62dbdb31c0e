#include "tools/common/file_arguments.h"

#include <cstring>

#include "platform/directory_search.h"
#include "platform/memory.h"

namespace vantrel {
namespace {

// The list under construction: slots, then one byte per slot that is 1 where the slot
// refers to the argument itself (options are kept, not copied).
struct FileList {
  char** slots = nullptr;
  unsigned char* references = nullptr;
  std::size_t capacity = 0;  // slots, including the one that ends the list
  std::size_t used = 0;
};

FileList built;
bool built_complete = true;
char* empty_list[2] = {nullptr, nullptr};

bool allocate_list(FileList& list, std::size_t capacity) {
  auto** slots = static_cast<char**>(mem_alloc(capacity * sizeof(char*) + capacity));
  if (slots == nullptr) return false;
  auto* references = reinterpret_cast<unsigned char*>(slots + capacity);
  if (list.slots != nullptr) {
    std::memcpy(slots, list.slots, list.used * sizeof(char*));
    std::memcpy(references, list.references, list.used);
    mem_free(list.slots);
  }
  list.slots = slots;
  list.references = references;
  list.capacity = capacity;
  return true;
}

// Makes room for one more name (and the null slot after it).
bool reserve_one(FileList& list) {
  if (list.used + 1 < list.capacity) return true;
  return allocate_list(list, list.capacity * 2);
}

bool append(FileList& list, char* name, bool reference) {
  if (!reserve_one(list)) return false;
  list.references[list.used] = reference ? 1 : 0;
  list.slots[list.used++] = name;
  return true;
}

char* copy_text(const char* first, std::size_t first_length, const char* second = "",
                std::size_t second_length = 0) {
  auto* copy = static_cast<char*>(mem_alloc(first_length + second_length + 1));
  if (copy == nullptr) return nullptr;
  std::memcpy(copy, first, first_length);
  std::memcpy(copy + first_length, second, second_length);
  return copy;
}

bool has_wildcard(const char* text) {
  return std::strchr(text, '?') != nullptr || std::strchr(text, '*') != nullptr;
}

// Appends the files matching pattern, each prefixed with the pattern's directory part.
// False when memory ran out (the names appended before stay).
bool append_matches(FileList& list, const char* pattern) {
  std::size_t directory_length = 0;
  for (std::size_t i = 0; pattern[i] != '\0'; ++i) {
    if (pattern[i] == ':' || pattern[i] == '\\' || pattern[i] == '/') directory_length = i + 1;
  }
  DirSearch* search = nullptr;
  const char* name = nullptr;
  bool complete = true;
  for (int found = dir_find_first(pattern, &search, &name); found == 0;
       found = dir_find_next(search, &name)) {
    char* full = copy_text(pattern, directory_length, name, std::strlen(name));
    if (full == nullptr || !append(list, full, false)) {
      mem_free(full);
      complete = false;
      break;
    }
  }
  dir_find_close(search);
  return complete;
}

void release(FileList& list) {
  for (std::size_t i = 0; i < list.used; ++i) {
    if (!list.references[i]) mem_free(list.slots[i]);
  }
  mem_free(list.slots);
  list = FileList{};
}

}  // namespace

void expand_file_arguments_reset() {
  release(built);
  built_complete = true;
}

bool file_arguments_complete() {
  return built_complete;
}

char** expand_file_arguments(char** arguments, int capacity) {
  if (built.slots != nullptr) return built.slots;
  FileList list;
  if (!allocate_list(list, capacity < 2 ? 2 : static_cast<std::size_t>(capacity))) {
    built_complete = false;
    return empty_list;
  }
  bool complete = true;
  for (char** argument = arguments; complete && *argument != nullptr; ++argument) {
    char* text = *argument;
    if (text[0] == '-') {
      complete = append(list, text, true);
    } else if (!has_wildcard(text)) {
      char* copy = copy_text(text, std::strlen(text));
      complete = copy != nullptr && append(list, copy, false);
      if (!complete) mem_free(copy);
    } else {
      complete = append_matches(list, text);
    }
  }
  built_complete = complete;
  if (list.used == 0) {  // not even the program path: nothing to keep
    release(list);
    return empty_list;
  }
  built = list;
  return built.slots;
}

}  // namespace vantrel
