// A root screen on the scripted terminal, built the way start-up builds it, with a
// configuration file written by the test; released again with a leak check.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "platform/memory.h"
#include "platform/terminal_scripted.h"
#include "platform/video.h"
#include "runtime/config_file.h"
#include "runtime/input.h"
#include "runtime/screen_buffer.h"
#include "runtime/screen_record.h"
#include "runtime/terminal_description.h"

namespace vantrel {

class RuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("VLCONFIG");
    unsetenv("PNLMONO");
    unsetenv("NO_COLOR");
    box_sets_reset();
    first_screen = 1;
    char pattern[] = "/tmp/vantrel-runtime-XXXXXX";
    directory_ = mkdtemp(pattern);
    live_before_ = mem_live_blocks();
  }

  void TearDown() override {
    close_root();
    mem_fail_at(0);
    EXPECT_EQ(mem_live_blocks(), live_before_) << "blocks leaked";
    std::string command = "rm -rf " + directory_;
    EXPECT_EQ(system(command.c_str()), 0);
  }

  // Writes the configuration file and points VLCONFIG at it.
  std::string write_config(const std::string& text, const std::string& name = "test.cnf") {
    std::string path = directory_ + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    setenv("VLCONFIG", path.c_str(), 1);
    return path;
  }

  // Creates the root and runs configuration, terminal set-up, input set-up and the buffer
  // allocation on it. Screen geometry fields can be preset through prepare.
  Screen* open_root(const std::string& config = "", bool item_map = false,
                    void (*prepare)(Screen*) = nullptr) {
    if (!config.empty()) write_config(config);
    EXPECT_EQ(screen_create(&screen_, nullptr), 0);
    if (prepare != nullptr) prepare(screen_);
    screen_->item_map_enable = item_map ? 1 : 0;
    EXPECT_EQ(config_load(screen_, nullptr), 0);
    EXPECT_EQ(terminal_setup(screen_), 0);
    EXPECT_EQ(input_setup(screen_), 0);
    EXPECT_EQ(screen_buffers_allocate(screen_), 0);
    // As start-up leaves it: blank in attribute 0, nothing dirty.
    std::uint8_t blank = attribute_byte(screen_, 0);
    for (std::size_t i = 0;
         screen_->cells != nullptr &&
         i < std::size_t(screen_->virtual_last_column + 1) * (screen_->virtual_last_row + 1);
         ++i) {
      screen_->cells[2 * i] = ' ';
      screen_->cells[2 * i + 1] = blank;
    }
    return screen_;
  }

  void close_root() {
    if (screen_ == nullptr) return;
    input_shutdown(screen_);
    screen_buffers_release(screen_);
    terminal_release(screen_);
    config_release(screen_);
    mem_free(screen_);
    screen_ = nullptr;
  }

  // Text of a buffer row, characters only.
  std::string buffer_row(int row, int first = 0, int count = -1) const {
    int columns = screen_->virtual_last_column + 1;
    if (count < 0) count = columns - first;
    std::string text;
    for (int i = 0; i < count; ++i)
      text += static_cast<char>(screen_->cells[2 * (row * columns + first + i)]);
    return text;
  }

  ScriptedTerminal terminal_;
  Screen* screen_ = nullptr;
  std::string directory_;
  long live_before_ = 0;
};

}  // namespace vantrel
