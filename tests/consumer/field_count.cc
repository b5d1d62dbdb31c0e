// Loads a panel through the installed library and prints how many fields it has.
#include <cstdio>

#include <vantrel/error.h>
#include <vantrel/panel.h>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: field_count panel\n", stderr);
    return 2;
  }
  try {
    const vantrel::Panel panel = vantrel::Panel::load(argv[1]);
    std::printf("%s: %zu fields\n", argv[1], panel.fields().size());
  } catch (const vantrel::Error& e) {
    std::fprintf(stderr, "field_count: %s\n", e.what());
    return 1;
  }
  return 0;
}
