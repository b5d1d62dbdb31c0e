#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "panelfile/record_io.h"
#include "platform/files.h"
#include "support/panel_builder.h"
#include "support/test_directory.h"
#include "tools/libcat/index_builder.h"

namespace vantrel {
namespace {

// Runs the index build with its streams captured.
struct IndexRun {
  int status;
  std::string out, err;
};

std::string read_stream(std::FILE* f) {
  std::rewind(f);
  std::string text;
  for (int c; (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
  std::fclose(f);
  return text;
}

IndexRun run(const char* multiple, const char* index) {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  int status = build_library_index(multiple, index, true, out, err);
  return {status, read_stream(out), read_stream(err)};
}

TEST(LibcatIndex, AFailedIndexWriteIsAWriteErrorAndClosesBothFiles) {
  testing::WorkInTestDirectory work;
  testing::BuildPanel panel;
  std::string error;
  ASSERT_TRUE(testing::parse_panel_description("name t\ntitle t\n", panel, error)) << error;
  auto one = testing::build_panel_bytes(panel);
  std::vector<std::uint8_t> three;
  for (int i = 0; i < 3; ++i) three.insert(three.end(), one.begin(), one.end());
  ASSERT_TRUE(testing::write_file_bytes("MULTI.LIB", three));

  // The full record written inside the walk, then the last half-filled record.
  for (long n : {1L, 2L}) {
    file_fail_write_at(n);
    IndexRun r = run("MULTI.LIB", "MULTI.IDX");
    file_fail_write_at(0);
    EXPECT_EQ(r.status, 1) << n;
    EXPECT_EQ(r.out, "libcat: write error\n") << n;
    EXPECT_EQ(testing::read_file_bytes("MULTI.IDX").size(), (n - 1) * 32u) << n;
    EXPECT_EQ(file_open_handles(), 0) << n;
    EXPECT_EQ(panel_file_state().current, NO_FILE) << n;
  }
  IndexRun r = run("MULTI.LIB", "MULTI.IDX");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "T           0\nT           2\nT           4\n");
  EXPECT_EQ(testing::read_file_bytes("MULTI.IDX").size(), 64u);
}

}  // namespace
}  // namespace vantrel
