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

void expand_file_arguments_reset() { built_list = nullptr; }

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
  auto** list = mem_alloc_array<char*>(static_cast<std::size_t>(capacity));
  if (list == nullptr) return empty_list;

  int filled = 0;
  for (char** argument = arguments; *argument != nullptr && filled < capacity - 1; ++argument) {
    const char* text = *argument;
    std::size_t length = std::strlen(text);
    if (text[0] == '-') {
      list[filled++] = *argument;
      continue;
    }
    if (!has_wildcard(text)) {
      list[filled++] = copy_text(text, length);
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
    for (int k = 0; k < found; ++k) {
      char* name = list[filled + k];
      std::size_t name_length = std::strlen(name);
      char* full = static_cast<char*>(mem_alloc(directory_length + name_length + 1));
      if (full != nullptr) {
        std::memcpy(full, pattern, directory_length);
        std::memcpy(full + directory_length, name, name_length);
      }
      mem_free(name);
      list[filled + k] = full;
    }
    filled += found;
  }
  // A slot left empty by a failed copy ends the list there.
  if (list[0] == nullptr) {
    for (int i = 0; i < filled; ++i) {
      if (list[i] != nullptr && list[i][0] != '-') mem_free(list[i]);
    }
    mem_free(list);
    return empty_list;
  }
  built_list = list;
  return list;
}

}  // namespace vantrel
