// A program that uses curses itself: <curses.h> and <term.h> (whose macros include lines,
// columns and the KEY_ names) come first, then every public header.
#include <curses.h>
#include <term.h>

#include <cstdio>

#include <vantrel/vantrel.h>

int main(int argc, char** argv) {
  std::printf("vantrel %s\n", vantrel::version_string);
  if (argc == 2) {
    const vantrel::Panel panel = vantrel::Panel::load(argv[1]);
    std::printf("%s: %s\n", argv[1], panel.title().c_str());
  }
  return 0;
}
