// The plain read the tool benchmarks compare with: a minimal stdio program that opens each
// file named on its command line and reads it to the end in 32-byte records. With
// --report first, it also writes "NAME : scanned" to standard error (line buffered) as each
// file is done, as the panel tools report their files.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  unsigned char record[32];
  unsigned checksum = 0;
  int first = 1;
  const bool report = argc > 1 && std::strcmp(argv[1], "--report") == 0;
  if (report) {
    static char buffer[4096];
    std::setvbuf(stderr, buffer, _IOLBF, sizeof buffer);
    first = 2;
  }
  for (int i = first; i < argc; ++i) {
    std::FILE* file = std::fopen(argv[i], "rb");
    if (file == nullptr) continue;
    while (std::fread(record, 1, sizeof record, file) == sizeof record) checksum += record[0];
    std::fclose(file);
    if (report) std::fprintf(stderr, "%s : scanned\n", argv[i]);
  }
  return checksum == 1 ? 1 : 0;  // uses the checksum so that the reads stay
}
