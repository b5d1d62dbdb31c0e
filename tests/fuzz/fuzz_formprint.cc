// Loads any bytes as a panel and prints it the way formprint does, on a screen that is
// never shown: no crash, nothing left allocated, and no more output than one page for
// each level that has fields.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_scratch.h"
#include "panelfile/panel_loader.h"
#include "platform/memory.h"
#include "runtime/break_handling.h"
#include "runtime/panel_display.h"
#include "startup/screen_startup.h"
#include "tools/formprint/form_print.h"

namespace {

std::string fuzz_file() {
  static std::string name = [] {
    unsetenv("VLCONFIG");
    unsetenv("PNLMONO");
    unsetenv("NO_COLOR");
    return vantrel::fuzzing::fuzz_directory() + "/FUZZ.PNL";
  }();
  return name;
}

std::size_t written = 0;
ssize_t count_bytes(void*, const char*, std::size_t size) {
  written += size;
  return static_cast<ssize_t>(size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vantrel;
  const std::string name = fuzz_file();
  FILE* file = std::fopen(name.c_str(), "wb");
  if (file == nullptr) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);

  static Panel panel;
  const long live = mem_live_blocks();
  panel.field_count = PANEL_MAX_FIELDS;
  std::snprintf(panel.file_name, sizeof panel.file_name, "%s", name.c_str());
  if (panel_load(panel, FULL_FORM, nullptr) != LOAD_OK) {
    if (mem_live_blocks() != live) std::abort();
    return 0;
  }
  bool level_used[128] = {};
  int pages = 0;
  for (int i = 1; panel.fields[i] != nullptr; ++i) {
    int level = panel.fields[i]->level;
    if (level < 128 && !level_used[level]) level_used[level] = true, ++pages;
  }

  first_screen = 1;
  Screen* screen = nullptr;
  if (screen_create(&screen, nullptr) == 0) {
    screen->display_update_mask = 0;
    if (screen_open(&screen, nullptr, START_RETURN_FAILURE) == 0) {
      break_restore();
      mark_blank_fills(panel);
      written = 0;
      FILE* out =
          fopencookie(nullptr, "w", cookie_io_functions_t{nullptr, count_bytes, nullptr, nullptr});
      print_level_pages(screen, panel, size > 0 && (data[0] & 1) ? DRAW_BLANK_BORDER : 0, out);
      std::fclose(out);
      // An 80 x 25 page: header, 4 + 3 ruler lines of 85, 25 rows of 89, the form feed.
      const std::size_t page = std::string(panel.file_name).size() + 25 + 7 * 85 + 25 * 89 + 2;
      if (written > static_cast<std::size_t>(pages) * page) std::abort();
      break_disable();
    }
    screen_close(&screen);
  }
  panel_free(panel, nullptr);
  if (mem_live_blocks() != live) std::abort();
  return 0;
}
