#include "tools/common/file_arguments.h"

#include <cstring>

#include "platform/directory_search.h"
#include "platform/memory.h"

namespace vantrel {
namespace {

constexpr std::size_t PATTERN_BUFFER_SIZE = 128;
constexpr std::size_t MAX_PATTERN = 120;
constexpr std::size_t SHORT_NAME_SIZE = 13;  // an 8.3 name and its NUL

char** built_list = nullptr;
// One byte per slot after the list's slots: 1 where the slot refers to the argument itself.
unsigned char* built_references = nullptr;
char* empty_list[2] = {nullptr, nullptr};

char* copy_text(const char* text, std::size_t length) {
  auto* copy = static_cast<char*>(mem_alloc(length + 1));
  if (copy != nullptr) std::memcpy(copy, text, length);
  return copy;
}

bool has_wildcard(const char* text) {
  return std::strchr(text, '?') != nullptr || std::strchr(text, '*') != nullptr;
}

}  // namespace

void expand_file_arguments_reset() {
  if (built_list == nullptr) return;
  for (int i = 0; built_list[i] != nullptr; ++i) {
    if (!built_references[i]) mem_free(built_list[i]);
  }
  mem_free(built_list);
  built_list = nullptr;
}

int expand_wildcard(const char* pattern, char** slots, int room) {
  if (std::strlen(pattern) > MAX_PATTERN) return -2;
  DirSearch* search = nullptr;
  const char* name = nullptr;
  int count = 0;
  int result = 0;
  for (int found = dir_find_first(pattern, &search, &name); found == 0 && count < room;
       found = dir_find_next(search, &name)) {
    mem_free(slots[count]);
    slots[count] = nullptr;
    // Linux names can be longer than the 8.3 form, so the copy takes the whole name.
    std::size_t length = std::strlen(name);
    auto* copy = static_cast<char*>(mem_alloc(length + 1 > SHORT_NAME_SIZE ? length + 1
                                                                          : SHORT_NAME_SIZE));
    if (copy == nullptr) {
      // Out of memory: the names stored so far are taken back.
      for (int k = 0; k < count; ++k) {
        mem_free(slots[k]);
        slots[k] = nullptr;
      }
      result = -1;
      break;
    }
    std::memcpy(copy, name, length);
    slots[count++] = copy;
  }
  dir_find_close(search);
  return result < 0 ? result : count;
}

char** expand_file_arguments(char** arguments, int capacity) {
  if (built_list != nullptr) return built_list;
  if (capacity < 2) return empty_list;
  const auto slots = static_cast<std::size_t>(capacity);
  auto** list = static_cast<char**>(mem_alloc(slots * sizeof(char*) + slots));
  if (list == nullptr) return empty_list;
  auto* references = reinterpret_cast<unsigned char*>(list + slots);

  int filled = 0;
  for (char** argument = arguments; *argument != nullptr && filled < capacity - 1; ++argument) {
    const char* text = *argument;
    std::size_t length = std::strlen(text);
    if (text[0] == '-') {
      references[filled] = 1;
      list[filled++] = *argument;
      continue;
    }
    if (!has_wildcard(text)) {
      // A copy that cannot be made leaves its slot empty, which ends the list there.
      if ((list[filled] = copy_text(text, length)) == nullptr) break;
      ++filled;
      continue;
    }
    if (length >= PATTERN_BUFFER_SIZE) continue;
    char pattern[PATTERN_BUFFER_SIZE];
    std::memcpy(pattern, text, length + 1);
    std::size_t directory_length = 0;
    for (std::size_t i = 0; i < length; ++i) {
      if (pattern[i] == ':' || pattern[i] == '\\' || pattern[i] == '/') directory_length = i + 1;
    }
    int found = expand_wildcard(pattern, list + filled, capacity - 1 - filled);
    if (found < 0) break;
    int prefixed = 0;
    for (; prefixed < found; ++prefixed) {
      char* name = list[filled + prefixed];
      std::size_t name_length = std::strlen(name);
      char* full = static_cast<char*>(mem_alloc(directory_length + name_length + 1));
      if (full == nullptr) break;
      std::memcpy(full, pattern, directory_length);
      std::memcpy(full + directory_length, name, name_length);
      mem_free(name);
      list[filled + prefixed] = full;
    }
    // A prefixed name that cannot be made ends the list at its slot.
    for (int k = prefixed; k < found; ++k) {
      mem_free(list[filled + k]);
      list[filled + k] = nullptr;
    }
    filled += prefixed;
    if (prefixed < found) break;
  }
  if (list[0] == nullptr) {  // not even the program path: nothing to keep
    mem_free(list);
    return empty_list;
  }
  built_list = list;
  built_references = references;
  return list;
}

}  // namespace vantrel
