// A terminal for tests: plays key words and mouse states from a script, records what the
// run time did to it, and runs the fake clock (clock.h) so that tests control time.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/terminal.h"

namespace vantrel {

class ScriptedTerminal : public TerminalBackend {
 public:
  // Installs itself as the backend, resets the emulated devices and starts the fake clock
  // at start_time; the destructor uninstalls it and stops the fake clock.
  explicit ScriptedTerminal(std::uint32_t start_time = 1000);
  ~ScriptedTerminal() override;

  // Script steps, played one per input pump (clock steps do not count as one).
  void key(std::uint16_t key_word);
  void keys(const std::string& text);  // plain characters
  void mouse(int column, int row, std::uint16_t buttons);
  void advance(long hundredths);
  void pause();  // one pump that finds no input
  bool script_done() const { return steps_.empty(); }

  // The row of the emulated display as text (characters only).
  std::string row_text(int row) const;

  struct Beep {
    std::uint8_t pitch, length;
  };

  bool refuse_take_over = false;  // behave as if there were no terminal
  bool mouse_present = true;
  int columns = 0;  // the terminal's size as size() reports it; 0: not known
  int rows = 0;
  int take_overs = 0;
  int give_backs = 0;
  int flushes = 0;
  bool ran_out = false;     // a wait without timeout found the script empty
  std::vector<long> waits;  // timeouts of the waits, WAIT_FOREVER included
  std::vector<Beep> beeps;

  bool take_over() override;
  void give_back() override;
  void flush() override;
  void pump() override;
  bool wait_input(long timeout_hundredths) override;
  void bell(std::uint8_t pitch, std::uint8_t length) override;
  bool has_mouse() override { return mouse_present; }
  bool size(int* columns_out, int* rows_out) override {
    if (columns == 0 || rows == 0) return false;
    *columns_out = columns;
    *rows_out = rows;
    return true;
  }

 private:
  struct Step {
    enum Kind { KEY, MOUSE, CLOCK, PAUSE } kind;
    std::uint16_t word;
    int column, row;
    long time;
  };
  std::deque<Step> steps_;
};

}  // namespace vantrel
