// The plain read the tool benchmarks compare with: a minimal stdio program that opens each
// file named on its command line and reads it to the end in 32-byte records.
#include <cstdio>

int main(int argc, char** argv) {
  unsigned char record[32];
  unsigned checksum = 0;
  for (int i = 1; i < argc; ++i) {
    std::FILE* file = std::fopen(argv[i], "rb");
    if (file == nullptr) continue;
    while (std::fread(record, 1, sizeof record, file) == sizeof record) checksum += record[0];
    std::fclose(file);
  }
  return checksum == 1 ? 1 : 0;  // uses the checksum so that the reads stay
}
