// reflist's scanner against a plain reading of the same text by 256-byte text-mode line
// reads, with every block loop the processor can run and with small and large buffers:
// comment lines at and across block edges, lines around the 255-character piece length,
// CR LF pairs, NUL bytes and markers split by a piece edge.
#include "tools/reflist/reference_scanner.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "support/line_references.h"
#include "support/test_directory.h"
#include "tools/reflist/file_listing.h"
#include "tools/reflist/plain_blocks.h"

namespace vantrel {
namespace {

using testing::References;

struct Reading {
  References references;
  long next_line = 0;
};

// The first marker of each comment line (piece) as the line reads give them.
Reading read_by_lines(const std::string& name, bool secondary) {
  Reading reading;
  EXPECT_TRUE(testing::references_by_lines(name, secondary, reading.references, reading.next_line));
  return reading;
}

Reading scan(const std::string& text, bool secondary, std::size_t capacity) {
  Reading reading;
  ReferenceScanner scanner(secondary);
  std::vector<char> buffer(capacity);
  std::size_t offset = 0;
  scan_references(
      scanner, buffer.data(), capacity,
      [&](char* destination, std::size_t room) {
        const std::size_t take = std::min(room, text.size() - offset);
        std::memcpy(destination, text.data() + offset, take);
        offset += take;
        return take;
      },
      [&](const char* name, std::size_t length, long line) {
        reading.references.emplace_back(std::string(name, length), line);
      });
  reading.next_line = scanner.line();
  return reading;
}

// Lines of every kind the scanner tells apart, their lengths spread around the block and
// piece sizes.
std::string mixed_text() {
  std::uint64_t state = 12345;
  auto next = [&](unsigned n) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<unsigned>(state >> 33) % n;
  };
  static const char* const pieces[] = {"a", "bb", ">>>>", "--->", ">>>", "-->", "NAME",
                                       " ", "|",  ";",    "\r",   "x y", "\t"};
  std::string text;
  while (text.size() < 300000) {
    std::string line;
    const unsigned kind = next(10);
    if (kind < 3) line = next(2) ? "|" : ";";
    const unsigned length = kind == 9   ? 240 + next(300)  // around one and two pieces
                            : kind == 8 ? 60 + next(10)    // around one block
                                        : next(50);
    while (line.size() < length) line += pieces[next(13)];
    if (!line.empty() && next(50) == 0) line[next(static_cast<unsigned>(line.size()))] = '\0';
    text += line;
    text += next(4) == 0 ? "\r\n" : "\n";
  }
  text += "| the last line >>>>UNENDED";
  return text;
}

TEST(ReferenceScanner, EveryBlockLoopReadsAsTheLineReads) {
  testing::WorkInTestDirectory work;
  const std::string text = mixed_text();
  std::FILE* out = std::fopen("TEXT.TXT", "wb");
  ASSERT_NE(out, nullptr);
  std::fwrite(text.data(), 1, text.size(), out);
  std::fclose(out);
  const Reading expected[2] = {read_by_lines("TEXT.TXT", false), read_by_lines("TEXT.TXT", true)};
  ASSERT_GT(expected[0].references.size(), 100u);

  int loops_run = 0;
  for (BlockLoop loop :
       {BlockLoop::AVX2, BlockLoop::SSE2_POPCNT, BlockLoop::SSE2, BlockLoop::NONE}) {
    if (!use_block_loop(loop)) continue;
    ++loops_run;
    for (bool secondary : {false, true}) {
      for (std::size_t capacity : {std::size_t{300}, std::size_t{1} << 16}) {
        const Reading got = scan(text, secondary, capacity);
        const Reading& want = expected[secondary ? 1 : 0];
        EXPECT_EQ(got.references, want.references)
            << "loop " << static_cast<int>(loop) << " -s " << secondary << " buffer " << capacity;
        EXPECT_EQ(got.next_line, want.next_line)
            << "loop " << static_cast<int>(loop) << " -s " << secondary << " buffer " << capacity;
      }
    }
  }
  use_block_loop(BlockLoop::BEST);
  EXPECT_GE(loops_run, 1);
}

void write_file(const char* name, const std::string& text) {
  std::FILE* out = std::fopen(name, "wb");
  ASSERT_NE(out, nullptr);
  std::fwrite(text.data(), 1, text.size(), out);
  std::fclose(out);
}

// The whole-file listing, mapped and read, against the plain line reads: the mapped text is
// scanned in one piece, its end where the file ends (a last line without LF, a CR last).
TEST(FileListing, MappedAndReadListingsAreTheLineReadsOwn) {
  testing::WorkInTestDirectory work;
  const std::string texts[] = {mixed_text(), mixed_text() + "\r", "; >>>>ONLY",
                               std::string(600, 'x') + "\n| >>>>AFTER_LONG\n"};
  for (const std::string& text : texts) {
    write_file("TEXT.TXT", text);
    for (bool secondary : {false, true}) {
      const Reading want = read_by_lines("TEXT.TXT", secondary);
      std::string expected;
      for (const auto& [name, line] : want.references)
        append_reference(expected, name.data(), name.size(), line, "TEXT.TXT");
      for (TextAccess access : {TextAccess::MAP, TextAccess::MAP_LARGE, TextAccess::READ}) {
        const int fd = ::open("TEXT.TXT", O_RDONLY);
        ASSERT_GE(fd, 0);
        ReferenceScanner scanner(secondary);
        std::string listing = "left from before";
        list_file_references(fd, scanner, "TEXT.TXT", listing, access);
        ::close(fd);
        EXPECT_EQ(listing, expected) << "size " << text.size() << " -s " << secondary << " access "
                                     << static_cast<int>(access);
        EXPECT_EQ(scanner.line(), want.next_line);
      }
    }
  }
}

// A mapping longer than the file (a file that shrank after its size was taken): the scan
// runs into pages that are gone, and the listing gives up cleanly instead of crashing; the
// whole-file listing then reads what the file holds.
TEST(FileListing, ShrunkFileIsListedByReading) {
  testing::WorkInTestDirectory work;
  write_file("TEXT.TXT", std::string(8192, 'x') + "\n; >>>>KEPT\n");
  const int fd = ::open("TEXT.TXT", O_RDONLY);
  ASSERT_GE(fd, 0);
  ReferenceScanner scanner(false);
  std::string listing = "left from before";
  EXPECT_FALSE(list_mapped_references(fd, 1 << 20, scanner, "TEXT.TXT", listing));
  EXPECT_EQ(listing, "");
  // Mapped to its size, the same file lists as it reads.
  EXPECT_TRUE(list_mapped_references(fd, 8192 + 13, scanner, "TEXT.TXT", listing));
  EXPECT_EQ(listing, "KEPT            KEPT                34 : TEXT.TXT\n");
  ::close(fd);
}

}  // namespace
}  // namespace vantrel
