// Fuzzes the configuration file reader and what is built from it: any file must load,
// describe the terminal and build the key table without faults or leaks.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/memory.h"
#include "runtime/config_file.h"
#include "runtime/input.h"
#include "runtime/screen_buffer.h"
#include "runtime/screen_record.h"
#include "runtime/terminal_description.h"

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = "/tmp/fuzz_config_file_" + std::to_string(getpid()) + ".cnf";
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);

  long live = mem_live_blocks();
  first_screen = 1;
  box_sets_reset();
  Screen* screen = nullptr;
  if (screen_create(&screen, nullptr) != 0) std::abort();
  // Names picked by the data's first byte: the default one, or one that no header names.
  if (size > 0 && (data[0] & 1)) {
    for (int i = 0; i < TERMINAL_NAME_SIZE; ++i) screen->terminal_name[i] = ' ';
  }
  if (config_load(screen, path.c_str()) != 0) std::abort();
  if (terminal_setup(screen) != 0 || input_setup(screen) != 0) std::abort();
  if (screen->screen_last_row > 49 || screen->attribute_count > 256) std::abort();
  std::uint8_t bytes[256];
  for (int kind = -6; kind <= 6; ++kind) {
    for (int code = 0; code < 256; code += 17) {
      int count = config_find(screen, kind, code, sizeof bytes, bytes);
      if (count != config_find_text(screen, kind, code)[0] && count != 0) std::abort();
    }
  }
  if (screen_buffers_allocate(screen) == 0) {
    put_string(screen, "fuzz");
    screen->display_update_mask = 0;
    clear_screen(screen);
  }
  input_shutdown(screen);
  screen_buffers_release(screen);
  terminal_release(screen);
  config_release(screen);
  mem_free(screen);
  if (mem_live_blocks() != live) std::abort();
  return 0;
}
