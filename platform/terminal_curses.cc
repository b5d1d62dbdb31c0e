#include "platform/terminal_curses.h"

#include <errno.h>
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
#include <cwchar>
#include <string>

#include "platform/cell_renderer.h"
#include "platform/code_page.h"
#include "platform/input_decoder.h"
#include "platform/key_words.h"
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

constexpr int WHEEL_LINES = 3;  // Up or Down keys per wheel notch
constexpr std::uint16_t WHEEL_UP_WORD = Up;
constexpr std::uint16_t WHEEL_DOWN_WORD = Down;
constexpr std::uint16_t CTRL_L_WORD = ctrl_letter('L');
constexpr int MIN_COLUMNS = 10, MIN_ROWS = 4;  // smaller terminals keep the 80 x 25 screen

// Terminfo key names and the key words they stand for.
struct NamedKey {
  const char* name;
  std::uint16_t word;
};
constexpr NamedKey named_keys[] = {
    {"kcub1", Left},     {"kcuf1", Right},     {"kcuu1", Up},       {"kcud1", Down},
    {"khome", Home},     {"kend", End},        {"kpp", PgUp},       {"knp", PgDn},
    {"kich1", Ins},      {"kdch1", Del},       {"kent", PadEnter},  {"kcbt", ShiftTab},
    {"kf1", F1},         {"kf2", F2},          {"kf3", F3},         {"kf4", F4},
    {"kf5", F5},         {"kf6", F6},          {"kf7", F7},         {"kf8", F8},
    {"kf9", F9},         {"kf10", F10},        {"kf11", F11},       {"kf12", F12},
    {"kf13", ShiftF1},   {"kf14", ShiftF2},    {"kf15", ShiftF3},   {"kf16", ShiftF4},
    {"kf17", ShiftF5},   {"kf18", ShiftF6},    {"kf19", ShiftF7},   {"kf20", ShiftF8},
    {"kf21", ShiftF9},   {"kf22", ShiftF10},   {"kf23", ShiftF11},  {"kf24", ShiftF12},
    {"kLFT5", CtrlLeft}, {"kRIT5", CtrlRight}, {"kUP5", CtrlUp},    {"kDN5", CtrlDown},
    {"kHOM5", CtrlHome}, {"kEND5", CtrlEnd},   {"kPRV5", CtrlPgUp}, {"kNXT5", CtrlPgDn},
    {"kIC5", CtrlIns},   {"kDC5", CtrlDel},    {"kLFT3", AltLeft},  {"kRIT3", AltRight},
    {"kUP3", AltUp},     {"kDN3", AltDown},    {"kHOM3", AltHome},  {"kEND3", AltEnd},
    {"kPRV3", AltPgUp},  {"kNXT3", AltPgDn},   {"kIC3", AltIns},    {"kDC3", AltDel},
    {"kLFT", Left},      {"kRIT", Right},      {"kri", Up},         {"kind", Down},
    {"kHOM", Home},      {"kEND", End},        {"kPRV", PgUp},      {"kNXT", PgDn},
    {"kIC", Ins},        {"kDC", Del},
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
    if (written < 0 && errno == EINTR) continue;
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
volatile sig_atomic_t suspend_asked = 0;
volatile sig_atomic_t continued = 0;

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

void wake() {
  if (wake_pipe[1] >= 0) {
    char byte = 'w';
    ssize_t ignored = write(wake_pipe[1], &byte, 1);
    (void)ignored;
  }
}

void on_resize(int) {
  resized = 1;
  wake();
}
void on_suspend(int) {
  suspend_asked = 1;
  wake();
}
void on_continue(int) {
  continued = 1;
  wake();
}

// The signals that must not land inside a take-over, a give-back or a suspension.
sigset_t guarded_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT, SIGWINCH}) sigaddset(&set, s);
  return set;
}

class SignalGuard {
 public:
  SignalGuard() {
    sigset_t set = guarded_signals();
    sigprocmask(SIG_BLOCK, &set, &saved_);
  }
  ~SignalGuard() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }
  SignalGuard(const SignalGuard&) = delete;
  SignalGuard& operator=(const SignalGuard&) = delete;

 private:
  sigset_t saved_;
};

// The code page 437 codes of the bytes 80h to FFh of the locale's own character set (0 where
// it has no character there, as in the C locale, or code page 437 lacks it).
void locale_high_bytes(std::uint8_t (&codes)[128]) {
  for (int b = 0x80; b <= 0xFF; ++b) {
    const wint_t c = btowc(b);
    const int code = c == WEOF ? 0 : unicode_to_cp437(static_cast<char32_t>(c));
    codes[b - 0x80] = static_cast<std::uint8_t>(code > 0 ? code : 0);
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
  bool size(int* columns, int* rows) override;

 private:
  bool open_tty();
  bool open_screen();
  void set_up_input();
  void build_mode_strings();
  void build_key_table();
  void setup_colours();
  void own_signals();
  void restore_signals();
  void enter_modes();
  void leave_modes();
  void handle_signals();
  void handle_resize();
  void suspend();
  [[noreturn]] void hang_up();
  bool read_input();
  void decode_input();
  bool input_waiting();
  void update();
  cchar_t to_cchar(const RenderedCell& cell, const VideoGlyph* glyph = nullptr);

  FILE* tty_ = nullptr;
  SCREEN* screen_ = nullptr;
  int fd_ = -1;
  bool utf8_ = false;
  bool mouse_ = false;
  int mouse_checked_ = 0;      // 0 unknown, 1 no, 2 yes
  int cursor_visibility_ = 1;  // what curs_set last set: 0 hidden, 1 normal, 2 very visible,
                               // -1 not known (after a suspension)
  bool sixteen_ = false;       // 16 colours with pairs for all of them
  bool refused_ = false;       // a take-over failed: the terminal cannot be used
  InputDecoder decoder_;
  long escape_delay_ = DEFAULT_ESCAPE_DELAY_MS;
  long last_byte_ms_ = 0;           // when the newest undecoded bytes arrived
  std::uint16_t suspend_word_ = 0;  // the key word of the suspend character, 0 when none
  std::string on_;                  // keypad and mouse reporting on
  std::string off_;                 // and off again
  struct sigaction saved_tstp_ {};
  struct sigaction saved_cont_ {};
  struct sigaction saved_winch_ {};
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

bool CursesTerminal::size(int* columns, int* rows) {
  int fd = fd_ >= 0 ? fd_ : open("/dev/tty", O_RDONLY | O_NOCTTY);
  if (fd < 0) return false;
  winsize window{};
  bool known = ioctl(fd, TIOCGWINSZ, &window) == 0;
  if (fd != fd_) close(fd);
  if (!known || window.ws_col < MIN_COLUMNS || window.ws_row < MIN_ROWS) return false;
  *columns = window.ws_col;
  *rows = window.ws_row;
  return true;
}

void CursesTerminal::build_key_table() {
  KeyString strings[sizeof named_keys / sizeof named_keys[0]];
  int count = 0;
  for (const NamedKey& key : named_keys) {
    if (const char* bytes = capability(key.name)) strings[count++] = {bytes, key.word};
  }
  decoder_.set_key_strings(strings, count);  // copied: the description may go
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
  for (int background = 0; background < colours; ++background) {
    for (int foreground = 0; foreground < colours; ++foreground) {
      std::int16_t pair = colour_pair(foreground, background, colours);
      if (pair != 0) init_pair(pair, ansi_colour(foreground), ansi_colour(background));
    }
  }
}

// Ours for as long as there is a screen: the library's own handlers for these would run on
// a screen being taken down.
void CursesTerminal::own_signals() {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = on_resize;
  sigaction(SIGWINCH, &action, &saved_winch_);
  action.sa_handler = on_continue;
  sigaction(SIGCONT, &action, &saved_cont_);
  sigaction(SIGTSTP, nullptr, &saved_tstp_);
  if (saved_tstp_.sa_handler != SIG_IGN) {  // no job control wanted: leave it so
    action.sa_handler = on_suspend;
    sigaction(SIGTSTP, &action, nullptr);
  }
}

void CursesTerminal::restore_signals() {
  sigaction(SIGWINCH, &saved_winch_, nullptr);
  sigaction(SIGCONT, &saved_cont_, nullptr);
  sigaction(SIGTSTP, &saved_tstp_, nullptr);
}

void CursesTerminal::enter_modes() {
  std::fflush(tty_);
  write_all(fd_, on_.data(), on_.size());
}

void CursesTerminal::leave_modes() {
  write_all(fd_, off_.data(), off_.size());
}

bool CursesTerminal::open_screen() {
  screen_ = newterm(nullptr, tty_, tty_);
  if (screen_ == nullptr) {
    const char* term = std::getenv("TERM");
    std::fprintf(stderr, "cannot use the terminal: TERM=%s is not known\n",
                 term != nullptr ? term : "");
    return false;
  }
  set_term(screen_);
  if (capability("cup") == nullptr) {
    const char* term = std::getenv("TERM");
    endwin();
    delscreen(screen_);
    screen_ = nullptr;
    std::fprintf(stderr, "cannot use the terminal: TERM=%s cannot address the cursor\n",
                 term != nullptr ? term : "");
    return false;
  }
  return true;
}

// The controlling terminal, and the modes to restore at the end; false after the message.
bool CursesTerminal::open_tty() {
  tty_ = std::fopen("/dev/tty", "r+");
  if (tty_ == nullptr) {
    std::fputs("cannot use the terminal: there is no terminal (/dev/tty)\n", stderr);
    return false;
  }
  fd_ = fileno(tty_);
  if (tcgetattr(fd_, &restore_modes) != 0) {
    std::fputs("cannot use the terminal: /dev/tty is not a terminal\n", stderr);
    std::fclose(tty_);
    tty_ = nullptr;
    fd_ = -1;
    return false;
  }
  return true;
}

// Our handlers first, so that the curses library installs none of its own. Once a run.
void install_fatal_handlers() {
  static bool handlers = false;
  if (handlers) return;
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

// The input modes of the library, and the decoder for this terminal and locale.
void CursesTerminal::set_up_input() {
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
  decoder_.reset();
  decoder_.set_utf8(utf8_);
  if (!utf8_) {
    std::uint8_t codes[128];
    locale_high_bytes(codes);
    decoder_.set_high_bytes(codes);
  }
  escape_delay_ = escape_delay_ms(std::getenv("ESCDELAY"));
  mouse_ = has_mouse();
  decoder_.set_mouse(mouse_);
  // Ctrl-Z (or whatever the terminal suspends with) suspends, when job control is wanted.
  cc_t suspend_character = restore_modes.c_cc[VSUSP];
  suspend_word_ = 0;
  if ((restore_modes.c_lflag & ISIG) && saved_tstp_.sa_handler != SIG_IGN &&
      suspend_character >= 1 && suspend_character <= 26) {
    suspend_word_ = ctrl_letter(static_cast<char>('@' + suspend_character));
  }
}

// The bytes that switch the terminal's keypad and mouse modes on and off, and those an
// emergency exit writes.
void CursesTerminal::build_mode_strings() {
  on_.clear();
  off_.clear();
  if (const char* keypad_on = capability("smkx")) on_ += keypad_on;
  if (mouse_) on_ += "\033[?1002;1006h";  // button and drag reports, SGR form
  if (mouse_) off_ += "\033[?1006;1002l";
  // Keypad mode off comes with the library's end of the screen; an emergency exit, which
  // has no library to call, sends it itself.
  std::string restore = off_;
  if (const char* keypad_off = capability("rmkx")) restore += keypad_off;
  if (const char* normal = capability("sgr0")) restore += normal;
  if (const char* cursor = capability("cnorm")) restore += cursor;
  if (const char* leave = capability("rmcup")) restore += leave;
  restore_length = restore.size() < sizeof restore_bytes ? restore.size() : 0;
  std::memcpy(restore_bytes, restore.data(), restore_length);
  restore_fd = fd_;
}

bool CursesTerminal::take_over() {
  if (refused_) return false;  // said once why; asking again changes nothing
  refused_ = true;
  if (!open_tty()) return false;
  if (wake_pipe[0] < 0 && pipe(wake_pipe) == 0) {
    fcntl(wake_pipe[0], F_SETFL, O_NONBLOCK);
    fcntl(wake_pipe[1], F_SETFL, O_NONBLOCK);
  }
  SignalGuard guard;
  install_fatal_handlers();
  own_signals();
  if (!open_screen()) {
    restore_signals();
    std::fclose(tty_);
    tty_ = nullptr;
    fd_ = -1;
    return false;
  }
  set_up_input();
  build_mode_strings();
  enter_modes();
  suspend_asked = 0;
  continued = 0;
  taken = 1;
  refused_ = false;
  cursor_visibility_ = 1;
  erase();
  return true;
}

void CursesTerminal::give_back() {
  if (screen_ == nullptr) return;
  SignalGuard guard;
  taken = 0;
  leave_modes();
  endwin();
  std::fflush(tty_);
  tcsetattr(fd_, TCSADRAIN, &restore_modes);
  delscreen(screen_);
  screen_ = nullptr;
  restore_signals();
  std::fclose(tty_);
  tty_ = nullptr;
  fd_ = -1;
  restore_fd = -1;
  suspend_asked = 0;
  continued = 0;
}

// Gives the terminal back completely, stops, and when continued takes it over again.
void CursesTerminal::suspend() {
  {
    SignalGuard guard;
    suspend_asked = 0;
    taken = 0;
    leave_modes();
    endwin();
    std::fflush(tty_);
    tcsetattr(fd_, TCSADRAIN, &restore_modes);
    struct sigaction stop {};
    sigemptyset(&stop.sa_mask);
    stop.sa_handler = SIG_DFL;
    sigaction(SIGTSTP, &stop, nullptr);
    raise(SIGTSTP);  // pending until the guard lifts the block: the stop happens there
  }
  // Continued.
  SignalGuard guard;
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = on_suspend;
  sigaction(SIGTSTP, &action, nullptr);
  tcgetattr(fd_, &restore_modes);  // the shell's modes now
  reset_prog_mode();
  cursor_visibility_ = -1;
  continued = 0;
  taken = 1;
  handle_resize();
  enter_modes();
}

void CursesTerminal::hang_up() {
  emergency_restore();
  ::signal(SIGHUP, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGHUP);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(SIGHUP);
  _exit(128 + SIGHUP);
}

void CursesTerminal::handle_resize() {
  resized = 0;
  winsize window{};
  if (ioctl(fd_, TIOCGWINSZ, &window) == 0 && window.ws_row > 0 && window.ws_col > 0) {
    const bool changed = window.ws_row != LINES || window.ws_col != COLS;
    resizeterm(window.ws_row, window.ws_col);
    if (changed) terminal_resized();
  }
  clearok(curscr, TRUE);
  video_mark_all_changed();
}

void CursesTerminal::handle_signals() {
  if (screen_ == nullptr) return;
  if (suspend_asked) {
    suspend();
    update();
  }
  if (continued) {  // stopped by something else: the terminal may show anything now
    continued = 0;
    cursor_visibility_ = -1;
    handle_resize();
    enter_modes();
    update();
  }
  if (resized) {
    handle_resize();
    update();
  }
}

cchar_t CursesTerminal::to_cchar(const RenderedCell& rendered, const VideoGlyph* glyph) {
  std::uint8_t flags = rendered.flags | (glyph != nullptr ? glyph->flags : 0);
  attr_t attributes = A_NORMAL;
  if (flags & CELL_BOLD) attributes |= A_BOLD;
  if (flags & CELL_BLINK) attributes |= A_BLINK;
  if (flags & CELL_REVERSE) attributes |= A_REVERSE;
  if (flags & CELL_UNDERLINE) attributes |= A_UNDERLINE;
  wchar_t text[4] = {static_cast<wchar_t>(rendered.glyph), 0, 0, 0};
  if (glyph != nullptr && glyph->text[0] != 0 && utf8_) {
    for (int k = 0; k < 3; ++k) text[k] = static_cast<wchar_t>(glyph->text[k]);
  } else if (rendered.line_drawing) {
    chtype line = NCURSES_ACS(static_cast<unsigned char>(rendered.glyph));
    text[0] = static_cast<wchar_t>(line & A_CHARTEXT);
    attributes |= line & A_ATTRIBUTES;
  }
  cchar_t cell;
  setcchar(&cell, text, attributes, rendered.pair, nullptr);
  return cell;
}

bool CursesTerminal::input_waiting() {
  if (keyboard_waiting() || mouse_reports_pending() || decoder_.buffered() > 0) return true;
  pollfd ready{fd_, POLLIN, 0};
  return poll(&ready, 1, 0) > 0 && (ready.revents & POLLIN);
}

void CursesTerminal::flush() {
  if (screen_ == nullptr) return;
  // Input that is already there will change the screen again: the update waits until it
  // is handled, so a burst of keys costs one update instead of one per key.
  if (!resized && input_waiting()) return;
  update();
}

void CursesTerminal::update() {
  if (resized) handle_resize();
  const VideoDisplay& display = video_display();
  RenderOptions options{display.mode == MODE_COLOUR_TEXT && has_colors(), sixteen_, display.blink,
                        utf8_};
  int rows = display.rows < LINES ? display.rows : LINES;
  int columns = display.columns < COLS ? display.columns : COLS;
  for (int row = 0; row < rows; ++row) {
    if (!display.row_changed[row]) continue;
    const std::uint8_t* cells = display.cells + 2 * row * display.columns;
    for (int column = 0; column < columns; ++column) {
      const VideoGlyph* glyph = video_glyph(column, row);
      RenderedCell rendered = render_cell(cells[2 * column], cells[2 * column + 1], options);
      if (glyph != nullptr && utf8_ && glyph->part != 0) {
        // A double-width character: drawn from its left half when both halves are shown;
        // a half on its own is a blank.
        const VideoGlyph* right = glyph->part == 1 ? video_glyph(column + 1, row) : nullptr;
        if (glyph->part == 1 && column + 1 < columns && right != nullptr && right->part == 2) {
          cchar_t cell = to_cchar(rendered, glyph);
          mvwadd_wch(stdscr, row, column, &cell);
          ++column;
          continue;
        }
        if (glyph->part == 2 && column > 0) {
          const VideoGlyph* left = video_glyph(column - 1, row);
          if (left != nullptr && left->part == 1) continue;
        }
        VideoGlyph blank = *glyph;
        blank.text[0] = ' ';
        blank.text[1] = blank.text[2] = 0;
        cchar_t cell = to_cchar(rendered, &blank);
        mvwadd_wch(stdscr, row, column, &cell);
        continue;
      }
      cchar_t cell = to_cchar(rendered, glyph);
      mvwadd_wch(stdscr, row, column, &cell);  // the bottom-right cell reports ERR: harmless
    }
  }
  video_clear_changed();
  bool hidden = display.cursor_start > display.cursor_end || (display.cursor_start & 0x20);
  leaveok(stdscr, hidden ? TRUE : FALSE);  // a hidden cursor need not be moved
  const int visibility = hidden ? 0 : display.cursor_end - display.cursor_start >= 6 ? 2 : 1;
  // Some terminals' very-visible sequence only changes the cursor's style (screen and tmux
  // send no show-cursor in it): a hidden cursor is made normal first.
  if (visibility == 2 && cursor_visibility_ != 2) curs_set(1);
  if (visibility != cursor_visibility_ && curs_set(visibility) != ERR)
    cursor_visibility_ = visibility;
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

// Reads what is ready, as much as the decoder has room for: the rest stays in the terminal's
// queue. A terminal that has gone away ends the run.
bool CursesTerminal::read_input() {
  bool got = false;
  char bytes[InputDecoder::CAPACITY];
  while (decoder_.room() > 0) {
    pollfd ready{fd_, POLLIN, 0};
    int count = poll(&ready, 1, 0);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    if (!(ready.revents & POLLIN)) {
      if (ready.revents & (POLLHUP | POLLERR | POLLNVAL)) hang_up();
      break;
    }
    ssize_t read_count = read(fd_, bytes, static_cast<std::size_t>(decoder_.room()));
    if (read_count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (read_count <= 0) hang_up();
    decoder_.feed(bytes, static_cast<int>(read_count));
    last_byte_ms_ = now_ms();
    got = true;
  }
  return got;
}

// Decodes while the keyboard buffer has room for what may come out (a full mouse queue
// applies its oldest report to make room).
void CursesTerminal::decode_input() {
  while (keyboard_room() >= WHEEL_LINES) {
    bool timed_out = now_ms() - last_byte_ms_ >= escape_delay_;
    InputEvent event;
    if (!decoder_.next(timed_out, &event)) break;
    switch (event.kind) {
      case InputEventKind::KEY:
        if (event.key_word == suspend_word_ && suspend_word_ != 0) {
          suspend();
          update();
          break;
        }
        if (event.key_word == CTRL_L_WORD) clearok(curscr, TRUE);  // the next update repaints all
        keyboard_push(event.key_word);
        break;
      case InputEventKind::MOUSE:
        mouse_report(event.column, event.row, event.buttons);
        break;
      case InputEventKind::WHEEL_UP:
      case InputEventKind::WHEEL_DOWN:
        for (int i = 0; i < WHEEL_LINES; ++i)
          keyboard_push(event.kind == InputEventKind::WHEEL_UP ? WHEEL_UP_WORD : WHEEL_DOWN_WORD);
        break;
      case InputEventKind::DISCARDED:
        break;
    }
  }
}

void CursesTerminal::pump() {
  if (fd_ < 0) return;
  handle_signals();
  decode_input();
  if (read_input()) decode_input();
}

bool CursesTerminal::wait_input(long timeout_hundredths) {
  if (fd_ < 0 && !terminal_take_over()) {
    // Waiting for a key needs the terminal; without one, Esc ends the key loop that waits.
    if (timeout_hundredths == WAIT_FOREVER) {
      keyboard_push(Esc);
      return true;
    }
    timespec pause{timeout_hundredths / 100, (timeout_hundredths % 100) * 10000000L};
    nanosleep(&pause, nullptr);
    return false;
  }
  handle_signals();
  long timeout_ms = timeout_hundredths == WAIT_FOREVER ? -1 : timeout_hundredths * 10;
  if (decoder_.buffered() > 0) {
    // The start of a sequence: wait for its rest no longer than the escape delay.
    long rest = escape_delay_ - (now_ms() - last_byte_ms_);
    if (rest <= 0) return true;
    if (timeout_ms < 0 || rest < timeout_ms) timeout_ms = rest;
  }
  pollfd ready[2] = {{fd_, POLLIN, 0}, {wake_pipe[0], POLLIN, 0}};
  int count = poll(ready, wake_pipe[0] >= 0 ? 2 : 1, static_cast<int>(timeout_ms));
  if (count > 0 && wake_pipe[0] >= 0 && (ready[1].revents & POLLIN)) {
    char drain[16];
    while (read(wake_pipe[0], drain, sizeof drain) > 0) {
    }
  }
  handle_signals();
  if (count > 0 && (ready[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) return true;
  return decoder_.buffered() > 0 && now_ms() - last_byte_ms_ >= escape_delay_;
}

}  // namespace

void terminal_use_curses() {
  terminal_set_backend(&curses_terminal);
}

}  // namespace vantrel
