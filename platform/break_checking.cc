#include "platform/break_checking.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/terminal.h"

namespace vantrel {

namespace {

std::uint8_t state = 1;

// The controlling terminal, when the program has taken it over and runs in its foreground
// (a background process changing the terminal's modes would be stopped); -1 otherwise.
int open_terminal() {
  if (!terminal_taken_over()) return -1;
  int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd >= 0 && tcgetpgrp(fd) != getpgrp()) {
    close(fd);
    fd = -1;
  }
  return fd;
}

}  // namespace

std::uint8_t break_checking() {
  int fd = open_terminal();
  if (fd < 0) return state;
  termios modes;
  if (tcgetattr(fd, &modes) == 0) state = (modes.c_lflag & ISIG) ? 1 : 0;
  close(fd);
  return state;
}

void set_break_checking(std::uint8_t on) {
  state = on != 0 ? 1 : 0;
  int fd = open_terminal();
  if (fd < 0) return;
  termios modes;
  if (tcgetattr(fd, &modes) == 0) {
    tcflag_t wanted =
        state ? (modes.c_lflag | ISIG) : (modes.c_lflag & ~static_cast<tcflag_t>(ISIG));
    if (wanted != modes.c_lflag) {
      modes.c_lflag = wanted;
      tcsetattr(fd, TCSANOW, &modes);
    }
  }
  close(fd);
}

}  // namespace vantrel
