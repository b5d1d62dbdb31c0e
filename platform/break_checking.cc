#include "platform/break_checking.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace vantrel {

namespace {

std::uint8_t remembered = 1;

// The controlling terminal, when this process is in its foreground (a background process
// changing the terminal's modes would be stopped); -1 otherwise.
int open_terminal() {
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
  if (fd < 0) return remembered;
  termios modes;
  if (tcgetattr(fd, &modes) == 0) remembered = (modes.c_lflag & ISIG) ? 1 : 0;
  close(fd);
  return remembered;
}

void set_break_checking(std::uint8_t on) {
  remembered = on != 0 ? 1 : 0;
  int fd = open_terminal();
  if (fd < 0) return;
  termios modes;
  if (tcgetattr(fd, &modes) == 0) {
    tcflag_t wanted =
        on != 0 ? (modes.c_lflag | ISIG) : (modes.c_lflag & ~static_cast<tcflag_t>(ISIG));
    if (wanted != modes.c_lflag) {
      modes.c_lflag = wanted;
      tcsetattr(fd, TCSANOW, &modes);
    }
  }
  close(fd);
}

}  // namespace vantrel
