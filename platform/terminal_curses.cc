#include "platform/terminal_curses.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/code_page.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/video.h"

// Last: the terminfo header names capabilities by macros that clash with ordinary words.
#include <curses.h>
#include <term.h>
#undef columns
#undef lines
#undef buttons
#undef bell

namespace vantrel {

namespace {

constexpr long LONE_ESCAPE_MS = 25;  // an Esc not followed within this time is a key

// CGA colour order to ANSI colour numbers.
constexpr short cga_to_ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Scan codes of the letters and of the digit keys 1 to 0 for Alt combinations.
constexpr std::uint8_t letter_scans[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                           0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                           0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// Terminfo key names and the key words they stand for.
struct NamedKey {
  const char* name;
  std::uint16_t word;
};
constexpr NamedKey named_keys[] = {
    {"kcub1", 0x4BE0}, {"kcuf1", 0x4DE0}, {"kcuu1", 0x48E0}, {"kcud1", 0x50E0}, {"khome", 0x47E0},
    {"kend", 0x4FE0},  {"kpp", 0x49E0},   {"knp", 0x51E0},   {"kich1", 0x52E0}, {"kdch1", 0x53E0},
    {"kent", 0xE00D},  {"kcbt", 0x0F00},  {"kbs", 0x0E08},   {"kf1", 0x3B00},   {"kf2", 0x3C00},
    {"kf3", 0x3D00},   {"kf4", 0x3E00},   {"kf5", 0x3F00},   {"kf6", 0x4000},   {"kf7", 0x4100},
    {"kf8", 0x4200},   {"kf9", 0x4300},   {"kf10", 0x4400},  {"kf11", 0x8500},  {"kf12", 0x8600},
    {"kf13", 0x5400},  {"kf14", 0x5500},  {"kf15", 0x5600},  {"kf16", 0x5700},  {"kf17", 0x5800},
    {"kf18", 0x5900},  {"kf19", 0x5A00},  {"kf20", 0x5B00},  {"kf21", 0x5C00},  {"kf22", 0x5D00},
    {"kf23", 0x8700},  {"kf24", 0x8800},
};
// Extended names of modified keys (5 Ctrl, 3 Alt), with the base key they modify.
struct ModifiedKey {
  const char* name;
  const char* base;
  int modifier;
  std::uint16_t word;
};
constexpr ModifiedKey modified_keys[] = {
    {"kLFT5", "kcub1", 5, 0x73E0}, {"kRIT5", "kcuf1", 5, 0x74E0}, {"kHOM5", "khome", 5, 0x77E0},
    {"kEND5", "kend", 5, 0x75E0},  {"kPRV5", "kpp", 5, 0x84E0},   {"kNXT5", "knp", 5, 0x76E0},
    {"kIC5", "kich1", 5, 0x92E0},  {"kDC5", "kdch1", 5, 0x93E0},  {"kLFT3", "kcub1", 3, 0x9B00},
    {"kRIT3", "kcuf1", 3, 0x9D00},
};

const char* capability(const char* name) {
  char* value = tigetstr(const_cast<char*>(name));
  if (value == nullptr || value == reinterpret_cast<char*>(-1) || value[0] == '\0') return nullptr;
  return value;
}

long now_ms() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

void write_all(int fd, const char* bytes, std::size_t count) {
  while (count > 0) {
    ssize_t written = write(fd, bytes, count);
    if (written <= 0) return;
    bytes += written;
    count -= static_cast<std::size_t>(written);
  }
}

// What an emergency exit writes: prepared at take-over so that a signal handler only has
// to write bytes and restore the terminal modes.
int restore_fd = -1;
char restore_bytes[256];
std::size_t restore_length = 0;
termios restore_modes;
volatile sig_atomic_t taken = 0;
int wake_pipe[2] = {-1, -1};
volatile sig_atomic_t resized = 0;

void emergency_restore() {
  if (!taken) return;
  taken = 0;
  write_all(restore_fd, restore_bytes, restore_length);
  tcsetattr(restore_fd, TCSANOW, &restore_modes);
}

void on_fatal_signal(int signal_number) {
  emergency_restore();
  ::signal(signal_number, SIG_DFL);
  raise(signal_number);
}

void on_resize(int) {
  resized = 1;
  if (wake_pipe[1] >= 0) {
    char byte = 'r';
    ssize_t ignored = write(wake_pipe[1], &byte, 1);
    (void)ignored;
  }
}

class CursesTerminal : public TerminalBackend {
 public:
  bool take_over() override;
  void give_back() override;
  void flush() override;
  void pump() override;
  bool wait_input(long timeout_hundredths) override;
  void bell(std::uint8_t pitch, std::uint8_t length) override;
  bool has_mouse() override;

 private:
  struct Sequence {
    std::string bytes;
    std::uint16_t word;
  };

  void build_key_table();
  void add_sequence(const char* bytes, std::uint16_t word);
  void add_variants(const std::string& base, int modifier, std::uint16_t word);
  void decode(bool timed_out);
  int decode_mouse(std::size_t* used);
  void handle_resize();
  cchar_t cell_to_cchar(std::uint8_t character, std::uint8_t attribute, bool colour);
  void setup_colours();

  FILE* tty_ = nullptr;
  SCREEN* screen_ = nullptr;
  int fd_ = -1;
  bool utf8_ = false;
  bool mouse_ = false;
  int mouse_checked_ = 0;  // 0 unknown, 1 no, 2 yes
  bool sixteen_ = false;   // 16 colours with pairs for all of them
  std::string input_;      // bytes read and not yet decoded
  long escape_since_ = 0;  // when an incomplete sequence started
  std::vector<Sequence> sequences_;
  std::uint16_t mouse_buttons_ = 0;
};

CursesTerminal curses_terminal;

bool CursesTerminal::has_mouse() {
  if (mouse_checked_ == 0) {
    mouse_checked_ = 1;
    const char* term = std::getenv("TERM");
    int null_fd = open("/dev/null", O_WRONLY);
    int error = 0;
    if (term != nullptr && term[0] != '\0' && null_fd >= 0) {
      TERMINAL* saved = cur_term;
      if (setupterm(term, null_fd, &error) == OK) {
        if (capability("kmous") != nullptr) mouse_checked_ = 2;
        TERMINAL* probe = cur_term;
        set_curterm(saved);
        del_curterm(probe);
      }
    }
    if (null_fd >= 0) close(null_fd);
  }
  return mouse_checked_ == 2;
}

void CursesTerminal::add_sequence(const char* bytes, std::uint16_t word) {
  if (bytes == nullptr || bytes[0] == '\0') return;
  for (const Sequence& s : sequences_)
    if (s.bytes == bytes) return;
  sequences_.push_back({bytes, word});
}

// A modified key the description does not name: the usual form of modified keys, derived
// from the unmodified key's own string (CSI or SS3 with a final letter, or CSI n ~).
void CursesTerminal::add_variants(const std::string& base, int modifier, std::uint16_t word) {
  if (base.size() < 3 || base[0] != '\033') return;
  std::string m = std::to_string(modifier);
  if ((base[1] == 'O' || base[1] == '[') && base.size() == 3) {
    add_sequence(("\033[1;" + m + base[2]).c_str(), word);
  } else if (base[1] == '[' && base.back() == '~') {
    add_sequence(("\033[" + base.substr(2, base.size() - 3) + ";" + m + "~").c_str(), word);
  }
}

void CursesTerminal::build_key_table() {
  sequences_.clear();
  for (const NamedKey& key : named_keys) {
    const char* bytes = capability(key.name);
    add_sequence(bytes, key.word);
    // Cursor keys come in two modes (SS3 and CSI); accept both forms of the same key.
    if (bytes != nullptr && std::strlen(bytes) == 3 && bytes[0] == '\033' &&
        (bytes[1] == 'O' || bytes[1] == '[')) {
      char other[4] = {'\033', bytes[1] == 'O' ? '[' : 'O', bytes[2], 0};
      add_sequence(other, key.word);
    }
  }
  for (const ModifiedKey& key : modified_keys) {
    const char* bytes = capability(key.name);
    if (bytes != nullptr) {
      add_sequence(bytes, key.word);
    } else if (const char* base = capability(key.base)) {
      add_variants(base, key.modifier, key.word);
    }
  }
}

void CursesTerminal::setup_colours() {
  sixteen_ = false;
  if (!has_colors()) return;
  start_color();
  // Pair 0 is grey on black: let it be the terminal's own colours, so that resetting the
  // attributes after an update needs no colour changes.
  use_default_colors();
  sixteen_ = COLORS >= 16 && COLOR_PAIRS >= 257;
  int colours = sixteen_ ? 16 : 8;
  // Pair numbers: background * colours + foreground, with pair 0 (white on black, the
  // terminal's default) and the black-on-black pair swapped.
  for (int background = 0; background < colours; ++background) {
    for (int foreground = 0; foreground < colours; ++foreground) {
      int pair = background * colours + foreground;
      if (pair == 7)
        pair = 0;
      else if (pair == 0)
        pair = 7;
      if (pair == 0) continue;
      auto ansi = [&](int c) { return static_cast<short>(cga_to_ansi[c & 7] + (c >= 8 ? 8 : 0)); };
      init_pair(static_cast<short>(pair), ansi(foreground), ansi(background));
    }
  }
}

bool CursesTerminal::take_over() {
  tty_ = std::fopen("/dev/tty", "r+");
  if (tty_ == nullptr) return false;
  fd_ = fileno(tty_);
  if (tcgetattr(fd_, &restore_modes) != 0) {
    std::fclose(tty_);
    tty_ = nullptr;
    return false;
  }
  // Our own resize handler first, so that curses leaves SIGWINCH to us.
  if (wake_pipe[0] < 0 && pipe(wake_pipe) == 0) {
    fcntl(wake_pipe[0], F_SETFL, O_NONBLOCK);
    fcntl(wake_pipe[1], F_SETFL, O_NONBLOCK);
  }
  struct sigaction resize_action {};
  resize_action.sa_handler = on_resize;
  sigaction(SIGWINCH, &resize_action, nullptr);

  screen_ = newterm(nullptr, tty_, tty_);
  if (screen_ == nullptr) {
    std::fclose(tty_);
    tty_ = nullptr;
    return false;
  }
  set_term(screen_);
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  idlok(stdscr, TRUE);  // lets refreshes scroll lines instead of redrawing them
  idcok(stdscr, TRUE);
  scrollok(stdscr, FALSE);
  leaveok(stdscr, FALSE);
  const char* codeset = nl_langinfo(CODESET);
  utf8_ = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
  setup_colours();
  build_key_table();
  mouse_ = has_mouse();

  std::string on;
  if (const char* keypad_on = capability("smkx")) on += keypad_on;
  if (mouse_) on += "\033[?1002h\033[?1006h";  // button and drag reports, SGR form
  std::string off;
  if (mouse_) off += "\033[?1006l\033[?1002l";
  if (const char* keypad_off = capability("rmkx")) off += keypad_off;
  if (const char* normal = capability("sgr0")) off += normal;
  if (const char* cursor = capability("cnorm")) off += cursor;
  if (const char* leave = capability("rmcup")) off += leave;
  restore_length = off.size() < sizeof restore_bytes ? off.size() : 0;
  std::memcpy(restore_bytes, off.data(), restore_length);
  restore_fd = fd_;
  std::fflush(tty_);
  write_all(fd_, on.data(), on.size());

  static bool handlers = false;
  if (!handlers) {
    handlers = true;
    std::atexit(emergency_restore);
    for (int signal_number :
         {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
      struct sigaction old {};
      sigaction(signal_number, nullptr, &old);
      if (old.sa_handler == SIG_IGN) continue;  // keep what the program chose to ignore
      struct sigaction action {};
      action.sa_handler = on_fatal_signal;
      sigaction(signal_number, &action, nullptr);
    }
  }
  taken = 1;
  input_.clear();
  mouse_buttons_ = 0;
  erase();
  return true;
}

void CursesTerminal::give_back() {
  if (screen_ == nullptr) return;
  taken = 0;
  std::string off;
  if (mouse_) off += "\033[?1006l\033[?1002l";
  if (const char* keypad_off = capability("rmkx")) off += keypad_off;
  endwin();
  std::fflush(tty_);
  write_all(fd_, off.data(), off.size());
  tcsetattr(fd_, TCSADRAIN, &restore_modes);
  delscreen(screen_);
  screen_ = nullptr;
  std::fclose(tty_);
  tty_ = nullptr;
  fd_ = -1;
  restore_fd = -1;
}

cchar_t CursesTerminal::cell_to_cchar(std::uint8_t character, std::uint8_t attribute, bool colour) {
  const VideoDisplay& display = video_display();
  attr_t attributes = A_NORMAL;
  short pair = 0;
  if (colour) {
    int foreground = attribute & 0x0F;
    int background = (attribute >> 4) & 0x07;
    if (attribute & 0x80) {
      if (display.blink)
        attributes |= A_BLINK;
      else if (sixteen_)
        background += 8;
    }
    if (!sixteen_ && foreground >= 8) {
      attributes |= A_BOLD;
      foreground -= 8;
    }
    int colours = sixteen_ ? 16 : 8;
    int number = background * colours + foreground;
    pair = static_cast<short>(number == 7 ? 0 : number == 0 ? 7 : number);
  } else {
    if ((attribute & 0x77) == 0x70) attributes |= A_REVERSE;
    if (attribute & 0x08) attributes |= A_BOLD;
    if ((attribute & 0x07) == 0x01) attributes |= A_UNDERLINE;
    if (attribute & 0x80) attributes |= A_BLINK;
    if ((attribute & 0x77) == 0) character = ' ';  // black on black
  }
  wchar_t text[2] = {L' ', 0};
  cchar_t cell;
  if (utf8_) {
    text[0] = static_cast<wchar_t>(cp437_to_unicode[character]);
    setcchar(&cell, text, attributes, pair, nullptr);
    return cell;
  }
  // Without UTF-8: line drawing from the terminal's alternate set, ASCII as it is.
  if (character >= 0x20 && character < 0x7F) {
    text[0] = character;
    setcchar(&cell, text, attributes, pair, nullptr);
    return cell;
  }
  chtype line = 0;
  switch (character) {
    case 0xB3:
    case 0xBA:
      line = ACS_VLINE;
      break;
    case 0xC4:
    case 0xCD:
      line = ACS_HLINE;
      break;
    case 0xDA:
    case 0xC9:
    case 0xD5:
    case 0xD6:
      line = ACS_ULCORNER;
      break;
    case 0xBF:
    case 0xBB:
    case 0xB8:
    case 0xB7:
      line = ACS_URCORNER;
      break;
    case 0xC0:
    case 0xC8:
    case 0xD4:
    case 0xD3:
      line = ACS_LLCORNER;
      break;
    case 0xD9:
    case 0xBC:
    case 0xBE:
    case 0xBD:
      line = ACS_LRCORNER;
      break;
    case 0xC3:
    case 0xCC:
    case 0xC6:
    case 0xC7:
      line = ACS_LTEE;
      break;
    case 0xB4:
    case 0xB9:
    case 0xB5:
    case 0xB6:
      line = ACS_RTEE;
      break;
    case 0xC2:
    case 0xCB:
    case 0xD1:
    case 0xD2:
      line = ACS_TTEE;
      break;
    case 0xC1:
    case 0xCA:
    case 0xCF:
    case 0xD0:
      line = ACS_BTEE;
      break;
    case 0xC5:
    case 0xCE:
    case 0xD8:
    case 0xD7:
      line = ACS_PLUS;
      break;
    case 0xB0:
    case 0xB1:
    case 0xB2:
      line = ACS_CKBOARD;
      break;
    case 0xDB:
    case 0xDC:
    case 0xDD:
    case 0xDE:
    case 0xDF:
      line = ACS_BLOCK;
      break;
    case 0x18:
      line = ACS_UARROW;
      break;
    case 0x19:
      line = ACS_DARROW;
      break;
    case 0x1A:
      line = ACS_RARROW;
      break;
    case 0x1B:
      line = ACS_LARROW;
      break;
    case 0x00:
    case 0xFF:
      line = ' ';
      break;
    default:
      line = '?';
      break;
  }
  if (line < 0x80) {
    text[0] = static_cast<wchar_t>(line);
    setcchar(&cell, text, attributes, pair, nullptr);
  } else {
    text[0] = static_cast<wchar_t>(line & A_CHARTEXT);
    setcchar(&cell, text, attributes | A_ALTCHARSET, pair, nullptr);
  }
  return cell;
}

void CursesTerminal::handle_resize() {
  resized = 0;
  winsize size{};
  if (ioctl(fd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
    resizeterm(size.ws_row, size.ws_col);
  clearok(curscr, TRUE);
  video_mark_all_changed();
}

void CursesTerminal::flush() {
  if (screen_ == nullptr) return;
  if (resized) handle_resize();
  const VideoDisplay& display = video_display();
  bool colour = display.mode == MODE_COLOUR_TEXT && has_colors();
  int rows = display.rows < LINES ? display.rows : LINES;
  int columns = display.columns < COLS ? display.columns : COLS;
  for (int row = 0; row < rows; ++row) {
    if (!display.row_changed[row]) continue;
    const std::uint8_t* cells = display.cells + 2 * row * display.columns;
    for (int column = 0; column < columns; ++column) {
      cchar_t cell = cell_to_cchar(cells[2 * column], cells[2 * column + 1], colour);
      mvwadd_wch(stdscr, row, column, &cell);  // the bottom-right cell reports ERR: harmless
    }
  }
  video_clear_changed();
  bool hidden = display.cursor_start > display.cursor_end || (display.cursor_start & 0x20);
  leaveok(stdscr, hidden ? TRUE : FALSE);  // a hidden cursor need not be moved
  if (hidden) {
    curs_set(0);
  } else {
    curs_set(display.cursor_end - display.cursor_start >= 6 ? 2 : 1);
  }
  if (!hidden) {
    int cursor_row = display.cursor_row < rows ? display.cursor_row : rows - 1;
    int cursor_column = display.cursor_column < columns ? display.cursor_column : columns - 1;
    wmove(stdscr, cursor_row < 0 ? 0 : cursor_row, cursor_column < 0 ? 0 : cursor_column);
  }
  wrefresh(stdscr);
}

void CursesTerminal::bell(std::uint8_t, std::uint8_t) {
  if (screen_ != nullptr) {
    ::beep();
    std::fflush(tty_);
  }
}

// SGR mouse report: ESC [ < button ; column ; row M (press, motion) or m (release).
// Returns 1 when decoded, 0 when more bytes are needed, -1 when it is no mouse report.
int CursesTerminal::decode_mouse(std::size_t* used) {
  const std::string& s = input_;
  if (s.size() < 3) return std::string("\033[<").compare(0, s.size(), s) == 0 ? 0 : -1;
  if (s.compare(0, 3, "\033[<") != 0) return -1;
  int values[3] = {0, 0, 0};
  int index = 0;
  for (std::size_t i = 3; i < s.size(); ++i) {
    char c = s[i];
    if (c >= '0' && c <= '9') {
      values[index] = values[index] * 10 + (c - '0');
      if (values[index] > 100000) return -1;
    } else if (c == ';' && index < 2) {
      ++index;
    } else if ((c == 'M' || c == 'm') && index == 2) {
      *used = i + 1;
      int code = values[0];
      if (code & 64) return 1;  // wheel: not a button of this system
      int button = code & 3;
      std::uint16_t bit = button == 0 ? MOUSE_LEFT : button == 2 ? MOUSE_RIGHT : 0;
      bool motion = (code & 32) != 0;
      if (!motion && bit != 0) {
        if (c == 'M')
          mouse_buttons_ |= bit;
        else
          mouse_buttons_ &= static_cast<std::uint16_t>(~bit);
      }
      mouse_report(values[1] - 1, values[2] - 1, mouse_buttons_);
      return 1;
    } else {
      return -1;
    }
  }
  return 0;
}

void CursesTerminal::decode(bool timed_out) {
  while (!input_.empty()) {
    unsigned char first = static_cast<unsigned char>(input_[0]);
    // Longest key string of the description that the input starts with; or a prefix.
    std::size_t matched = 0;
    std::uint16_t word = 0;
    bool prefix = false;
    for (const Sequence& s : sequences_) {
      if (input_.compare(0, s.bytes.size(), s.bytes) == 0) {
        if (s.bytes.size() > matched) {
          matched = s.bytes.size();
          word = s.word;
        }
      } else if (s.bytes.size() > input_.size() && s.bytes.compare(0, input_.size(), input_) == 0) {
        prefix = true;
      }
    }
    if (first == 0x1B) {
      std::size_t used = 0;
      int mouse = decode_mouse(&used);
      if (mouse == 1) {
        input_.erase(0, used);
        continue;
      }
      if ((mouse == 0 || prefix) && !timed_out) return;  // wait for the rest
      if (matched > 0) {
        keyboard_push(word);
        input_.erase(0, matched);
        continue;
      }
      // Sequences the description does not name are still sequences, not Alt and
      // characters: CSI ... final byte, and SS3 with one character (keypad keys).
      if (input_.size() >= 2 && input_[1] == '[') {
        std::size_t end = 2;
        while (end < input_.size() && static_cast<unsigned char>(input_[end]) >= 0x20 &&
               static_cast<unsigned char>(input_[end]) < 0x40)
          ++end;
        if (end < input_.size()) {
          unsigned char final_byte = static_cast<unsigned char>(input_[end]);
          if (final_byte >= 0x40 && final_byte <= 0x7E) {
            input_.erase(0, end + 1);
            continue;
          }
        } else if (!timed_out) {
          return;
        }
      }
      if (input_.size() >= 3 && input_[1] == 'O') {
        if (input_[2] == 'M') keyboard_push(0xE00D);  // keypad Enter in keypad mode
        input_.erase(0, 3);
        continue;
      }
      if (input_.size() == 2 && input_[1] == 'O' && !timed_out) return;
      if (input_.size() >= 2 && !prefix && mouse != 0) {
        unsigned char next = static_cast<unsigned char>(input_[1]);
        if (next >= 'a' && next <= 'z') next = static_cast<unsigned char>(next - 'a' + 'A');
        if (next >= 'A' && next <= 'Z') {
          keyboard_push(static_cast<std::uint16_t>(letter_scans[next - 'A'] << 8));
          input_.erase(0, 2);
          continue;
        }
        if (next >= '1' && next <= '9') {
          keyboard_push(static_cast<std::uint16_t>((0x78 + next - '1') << 8));
          input_.erase(0, 2);
          continue;
        }
        if (next == '0') {
          keyboard_push(0x8100);
          input_.erase(0, 2);
          continue;
        }
      }
      if (input_.size() == 1 && !timed_out) return;
      keyboard_push(0x011B);
      input_.erase(0, 1);
      continue;
    }
    if (matched > 0) {
      keyboard_push(word);
      input_.erase(0, matched);
      continue;
    }
    if (first < 0x20 || first == 0x7F) {
      std::uint16_t key = first;
      if (first == 0x0D)
        key = 0x1C0D;
      else if (first == 0x09)
        key = 0x0F09;
      else if (first == 0x08 || first == 0x7F)
        key = 0x0E08;
      else if (first >= 1 && first <= 26)
        key = static_cast<std::uint16_t>(letter_scans[first - 1] << 8 | first);
      keyboard_push(key);
      input_.erase(0, 1);
      continue;
    }
    if (first < 0x80 || !utf8_) {
      keyboard_push(first);
      input_.erase(0, 1);
      continue;
    }
    char32_t c = 0;
    int needed = (first & 0xE0) == 0xC0   ? 2
                 : (first & 0xF0) == 0xE0 ? 3
                 : (first & 0xF8) == 0xF0 ? 4
                                          : 1;
    if (static_cast<int>(input_.size()) < needed && !timed_out) return;
    int used = utf8_decode(input_.data(), static_cast<int>(input_.size()), &c);
    input_.erase(0, used);
    int code = unicode_to_cp437(c);
    if (code > 0) keyboard_push(static_cast<std::uint16_t>(code));  // others are dropped
  }
}

void CursesTerminal::pump() {
  if (fd_ < 0) return;
  if (resized) handle_resize();
  char buffer[256];
  for (;;) {
    pollfd ready{fd_, POLLIN, 0};
    if (poll(&ready, 1, 0) <= 0 || !(ready.revents & POLLIN)) break;
    ssize_t count = read(fd_, buffer, sizeof buffer);
    if (count <= 0) break;
    if (input_.empty()) escape_since_ = now_ms();
    input_.append(buffer, static_cast<std::size_t>(count));
  }
  if (input_.empty()) return;
  bool timed_out = now_ms() - escape_since_ >= LONE_ESCAPE_MS;
  std::size_t before = input_.size();
  decode(timed_out);
  if (!input_.empty() && input_.size() != before) escape_since_ = now_ms();
}

bool CursesTerminal::wait_input(long timeout_hundredths) {
  if (fd_ < 0 && !terminal_take_over()) {
    // Waiting for a key needs the terminal; without one, Esc ends the key loop that waits.
    if (timeout_hundredths == WAIT_FOREVER) {
      keyboard_push(0x011B);
      return true;
    }
    timespec pause{timeout_hundredths / 100, (timeout_hundredths % 100) * 10000000L};
    nanosleep(&pause, nullptr);
    return false;
  }
  long timeout_ms = timeout_hundredths == WAIT_FOREVER ? -1 : timeout_hundredths * 10;
  if (!input_.empty()) {
    long rest = LONE_ESCAPE_MS - (now_ms() - escape_since_);
    if (rest < 0) rest = 0;
    if (timeout_ms < 0 || rest < timeout_ms) timeout_ms = rest;
  }
  pollfd ready[2] = {{fd_, POLLIN, 0}, {wake_pipe[0], POLLIN, 0}};
  int count = poll(ready, wake_pipe[0] >= 0 ? 2 : 1, static_cast<int>(timeout_ms));
  if (count > 0 && wake_pipe[0] >= 0 && (ready[1].revents & POLLIN)) {
    char drain[16];
    while (read(wake_pipe[0], drain, sizeof drain) > 0) {
    }
    if (resized) {
      handle_resize();
      flush();
    }
  }
  return count > 0 && (ready[0].revents & (POLLIN | POLLHUP | POLLERR));
}

}  // namespace

void terminal_use_curses() {
  terminal_set_backend(&curses_terminal);
}

}  // namespace vantrel
