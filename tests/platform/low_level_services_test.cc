// The low-level services the run time stands on: video BIOS answers, adapter detection,
// the copy to video memory, the output channel, the country call and the keyboard call.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "platform/country.h"
#include "platform/keyboard.h"
#include "platform/output_channel.h"
#include "platform/terminal_scripted.h"
#include "platform/video.h"

namespace vantrel {
namespace {

// Arguments stand for AX, BX, CX and DX, with the function number in the high byte of AX. The
// position 0x0A05 is row 10, column 5. Setting the cursor shape in between must not disturb it.
TEST(VideoBios, AnswersInAxOrDx) {
  ScriptedTerminal terminal;
  EXPECT_EQ(video_bios(0x0F00, 0, 0, 0), 80 << 8 | MODE_TERMINAL);  // AX: columns, mode
  video_bios(0x0200, 0, 0, 0x0A05);
  video_bios(0x0100, 0, 0x0607, 0);
  EXPECT_EQ(video_bios(0x0300, 0, 0, 0), 0x0A05);  // DX: the cursor position
  const std::uint8_t cell[2] = {'Q', 0x1E};
  // A cell is a character byte and an attribute byte, so row 10, column 5 lies at 2 * 805 = 1610,
  // under the cursor set above.
  video_copy(cell, 2, SEGMENT_COLOUR, 2 * (10 * 80 + 5));
  EXPECT_EQ(video_bios(0x0800, 0, 0, 0), 0x1E00 | 'Q');  // AX: attribute, character
  // Five calls and a copy took the terminal over just once.
  EXPECT_EQ(terminal.take_overs, 1);
}

TEST(VideoBios, ModeSetTakesTheTerminalOverAndTheStartModeGivesItBack) {
  ScriptedTerminal terminal;
  video_bios(0x0003, 0, 0, 0);
  EXPECT_EQ(terminal.take_overs, 1);
  video_bios(0x0003, 0, 0, 0);  // already taken over
  EXPECT_EQ(terminal.take_overs, 1);
  video_bios(MODE_TERMINAL, 0, 0, 0);
  EXPECT_EQ(terminal.give_backs, 1);
}

// Adapter code 0 stands for both CGA and MDA, so the monochrome flag and the segment have to tell
// them apart. CGA is the one case that isn't free of snow.
struct DetectCase {
  VideoHardware hardware;
  int adapter_code, monochrome, snow_free;
  std::uint16_t segment;
};

TEST(VideoDetect, AdapterBlockPerAdapter) {
  const DetectCase cases[] = {
      {VideoHardware::VGA, 8, 0, 1, SEGMENT_COLOUR},
      {VideoHardware::EGA_COLOUR, 4, 0, 1, SEGMENT_COLOUR},
      {VideoHardware::EGA_MONO, 5, 1, 1, SEGMENT_MONO},
      {VideoHardware::CGA, 0, 0, 0, SEGMENT_COLOUR},
      {VideoHardware::MDA, 0, 1, 1, SEGMENT_MONO},
  };
  for (const DetectCase& c : cases) {
    ScriptedTerminal terminal;
    // Has to come before video_detect, which returns the segment and leaves its other answers in
    // the global video_adapter.
    video_emulate(c.hardware);
    EXPECT_EQ(video_detect(), c.segment);
    EXPECT_EQ(video_adapter.adapter_code, c.adapter_code);
    EXPECT_EQ(video_adapter.monochrome, c.monochrome);
    EXPECT_EQ(video_adapter.snow_free, c.snow_free);
  }
}

TEST(VideoCopy, PartOutsideTheDisplayIsCut) {
  ScriptedTerminal terminal;
  std::uint8_t cells[8] = {'a', 7, 'b', 7, 'c', 7, 'd', 7};
  // The display ends after 2000 cells and the copy starts at cell 1998, so a and b land in columns
  // 78 and 79 of the last row while c and d are cut.
  video_copy(cells, sizeof cells, SEGMENT_COLOUR, 2 * (80 * 25 - 2));
  EXPECT_EQ(terminal.row_text(24).substr(78), "ab");
  video_copy(cells, sizeof cells, SEGMENT_COLOUR, 2 * 80 * 25);  // wholly outside
  // The copy that put nothing on the display is counted too.
  EXPECT_EQ(video_display().copies, 2);
}

TEST(Keyboard, BreakWordAndShiftState) {
  ScriptedTerminal terminal;
  EXPECT_EQ(bios_keyboard(KEYBOARD_PEEK), 0);
  // A key word of 0 comes out as the break word, so it can't be confused with the 0 that a peek
  // gives for an empty queue. The peek leaves the word in place for the read.
  terminal.key(0);
  EXPECT_EQ(bios_keyboard(KEYBOARD_PEEK), KEY_WORD_BREAK);
  EXPECT_EQ(bios_keyboard(KEYBOARD_READ), KEY_WORD_BREAK);
  keyboard_set_shift_state(SHIFT_SCROLL_LOCK);
  EXPECT_EQ(bios_keyboard(KEYBOARD_SHIFT), SHIFT_SCROLL_LOCK);
}

TEST(OutputChannel, BuffersUntilFlushedOrFull) {
  // The channel writes to descriptor 2, which is pointed at a pipe meanwhile. Results are kept in
  // variables and checked after it has been restored, so no check runs while stderr is diverted.
  int saved = dup(2);
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  // With nothing in the pipe a read then returns -1 at once instead of hanging the test.
  fcntl(pipe_ends[0], F_SETFL, O_NONBLOCK);
  fcntl(pipe_ends[1], F_SETFL, O_NONBLOCK);
  dup2(pipe_ends[1], 2);
  char buffer[4096];
  output_byte('a');
  // The first byte is the length, 3, and isn't sent itself.
  const std::uint8_t text[] = {3, 'b', 'c', 'd'};
  output_text(text);
  long early = read(pipe_ends[0], buffer, sizeof buffer);
  output_flush();
  long flushed = read(pipe_ends[0], buffer, sizeof buffer);
  std::string first(buffer, flushed > 0 ? flushed : 0);
  // One byte more than the buffer holds: the last one forces a full buffer out and stays behind
  // until the flush.
  for (int i = 0; i < OUTPUT_BUFFER_SIZE + 1; ++i) output_byte('x');
  long full = read(pipe_ends[0], buffer, sizeof buffer);  // the full buffer went out first
  output_flush();
  long rest = read(pipe_ends[0], buffer, sizeof buffer);
  dup2(saved, 2);
  close(saved);
  close(pipe_ends[0]);
  close(pipe_ends[1]);
  EXPECT_EQ(early, -1);
  EXPECT_EQ(first, "abcd");
  EXPECT_EQ(full, OUTPUT_BUFFER_SIZE);
  EXPECT_EQ(rest, 1);
}

TEST(CountryInfo, NotAvailableInTheCLocale) {
  CountryInfo info{};
  // A marker value, to show that a call returning 0 leaves the structure untouched.
  info.date_format = 77;
  for (const char* name : {"C", "C.UTF-8", "POSIX"}) {
    if (std::setlocale(LC_ALL, name) == nullptr) continue;
    EXPECT_EQ(country_info(&info), 0) << name;
    EXPECT_EQ(info.date_format, 77);
  }
  // The locale belongs to the whole process, so later tests would otherwise run under the last one
  // set here.
  std::setlocale(LC_ALL, "C");
}

TEST(CountryInfo, FromTheMonetaryLocale) {
  // Systems spell the same locale differently, so both forms are tried, German first.
  const char* names[] = {"de_DE.UTF-8", "de_DE.utf8", "en_US.UTF-8", "en_US.utf8"};
  const char* found = nullptr;
  std::string built;  // a locale built here, removed at the end
  for (const char* name : names) {
    if (std::setlocale(LC_ALL, name) != nullptr) {
      found = name;
      break;
    }
  }
  if (found == nullptr && system("command -v localedef >/dev/null 2>&1") == 0) {
    // Build the German locale for this test when the system has the sources for it.
    char pattern[] = "/tmp/vantrel-locale-XXXXXX";
    std::string directory = mkdtemp(pattern);
    // Set before the build is tried, so the directory is removed even if localedef fails and the
    // test is skipped.
    built = directory;
    std::string command =
        "localedef -i de_DE -f UTF-8 " + directory + "/de_DE.UTF-8 >/dev/null 2>&1";
    if (system(command.c_str()) == 0) {
      // setlocale searches the directory named by LOCPATH, so the variable must be set before the
      // call below.
      setenv("LOCPATH", directory.c_str(), 1);
      if (std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr) found = "de_DE.UTF-8";
    }
  }
  if (found == nullptr) {
    if (!built.empty()) {
      EXPECT_EQ(system(("rm -rf " + built).c_str()), 0);
    }
    GTEST_SKIP() << "no German or US locale installed";
  }
  CountryInfo info{};
  // Reads the current locale, which is the one whose setlocale call succeeded last.
  ASSERT_EQ(country_info(&info), 1);
  // Compares just the start of the name, so both German spellings and the locale built here take
  // this branch.
  if (std::string(found).rfind("de_DE", 0) == 0) {
    EXPECT_EQ(info.date_format, 1);
    EXPECT_STREQ(info.decimal_separator, ",");
    EXPECT_STREQ(info.thousands_separator, ".");
    EXPECT_STREQ(info.currency_symbol, "EUR");  // code page 437 has no euro sign
    // Just the lowest bit is compared, so the other bits of the format may differ.
    EXPECT_EQ(info.currency_format & 1, 1);
  } else {
    EXPECT_EQ(info.date_format, 0);
    EXPECT_STREQ(info.currency_symbol, "$");
    EXPECT_EQ(info.currency_decimals, 2);
  }
  std::setlocale(LC_ALL, "C");
  if (!built.empty()) {
    // Undone together with the directory, so later setlocale calls don't search a path that no
    // longer exists.
    unsetenv("LOCPATH");
    EXPECT_EQ(system(("rm -rf " + built).c_str()), 0);
  }
}

}  // namespace
}  // namespace vantrel
