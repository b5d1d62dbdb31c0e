#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "panelfile/record_io.h"
#include "platform/file_faults.h"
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

std::vector<std::uint8_t> three_panels() {
  testing::BuildPanel panel;
  std::string error;
  EXPECT_TRUE(testing::parse_panel_description("name t\ntitle t\n", panel, error)) << error;
  auto one = testing::build_panel_bytes(panel);
  std::vector<std::uint8_t> three;
  for (int i = 0; i < 3; ++i) three.insert(three.end(), one.begin(), one.end());
  return three;
}

// The names in the directory, hidden ones too.
std::vector<std::string> listing() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A failure at any file call of a run leaves the previous index as it was, and nothing
// else behind; the walk ends with the first run that sees no failure.
TEST(LibcatIndex, AFailureAnywhereLeavesThePreviousIndex) {
  testing::WorkInTestDirectory work;
  ASSERT_TRUE(testing::write_file_bytes("MULTI.LIB", three_panels()));
  const std::vector<std::uint8_t> previous(32, 'p');
  ASSERT_TRUE(testing::write_file_bytes("MULTI.IDX", previous));
  const std::vector<std::string> names = listing();
  long n = 1;
  for (;; ++n) {
    SCOPED_TRACE(n);
    file_fail_call_at(n);
    IndexRun r = run("MULTI.LIB", "MULTI.IDX");
    file_fail_call_at(0);
    EXPECT_EQ(file_open_handles(), 0);
    EXPECT_EQ(panel_file_state().current, NO_FILE);
    EXPECT_EQ(listing(), names);
    if (r.status == 0) break;
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.out == "libcat: write error\n" || r.out == "libcat: read error\n" ||
                r.err == "libcat: file creation error\n")
        << r.out << r.err;
    EXPECT_EQ(testing::read_file_bytes("MULTI.IDX"), previous);
  }
  EXPECT_GT(n, 4) << n;
  EXPECT_EQ(testing::read_file_bytes("MULTI.IDX").size(), 64u);
}

// However the index is named, it is never the multiple file: nothing is written then.
TEST(LibcatIndex, TheMultipleFileIsNeverItsOwnIndex) {
  testing::WorkInTestDirectory work;
  const std::vector<std::uint8_t> bytes = three_panels();
  ASSERT_TRUE(testing::write_file_bytes("SAMPLE.LIB", bytes));
  std::filesystem::create_symlink("SAMPLE.LIB", "link.lib");
  for (const char* index : {"SAMPLE.LIB", "sample.lib", "./Sample.Lib", "link.lib"}) {
    SCOPED_TRACE(index);
    IndexRun r = run("SAMPLE.LIB", index);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "libcat: the index file is the multiple file\n");
    EXPECT_EQ(testing::read_file_bytes("SAMPLE.LIB"), bytes);
    EXPECT_EQ(listing(), (std::vector<std::string>{"SAMPLE.LIB", "link.lib"}));
  }
  // Arguments the wrong way round: the index read as a multiple file fails, and the
  // multiple file named as the index is not touched.
  ASSERT_EQ(run("SAMPLE.LIB", "SAMPLE.IDX").status, 0);
  const auto index = testing::read_file_bytes("SAMPLE.IDX");
  IndexRun r = run("SAMPLE.IDX", "SAMPLE.LIB");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(testing::read_file_bytes("SAMPLE.LIB"), bytes);
  EXPECT_EQ(testing::read_file_bytes("SAMPLE.IDX"), index);
}

// Where the file system cannot set modes, owners or attributes (EPERM, ENOTSUP), what it
// cannot do is skipped as long as the index is open to nobody more than before; a change
// that fails for another reason is a write error. In a setgid directory the index keeps its
// own group.
TEST(LibcatIndex, MetadataTheFileSystemCannotKeepIsSkippedWithoutWideningAccess) {
  struct Case {
    int error;
    bool earlier;  // an index exists already
    int status;
  };
  for (const Case& c : {Case{EPERM, false, 0}, Case{ENOTSUP, true, 0}, Case{EIO, true, 1}}) {
    SCOPED_TRACE(std::string(strerror(c.error)) + (c.earlier ? ", earlier index" : ""));
    testing::WorkInTestDirectory work;
    ASSERT_TRUE(testing::write_file_bytes("MULTI.LIB", three_panels()));
    if (c.earlier) {
      ASSERT_TRUE(testing::write_file_bytes("MULTI.IDX", std::vector<std::uint8_t>(32, 'p')));
      ASSERT_EQ(chmod("MULTI.IDX", 0640), 0);
    }
    file_fail_call_at(1, file_call_bit(FileCall::METADATA), true, c.error);
    IndexRun r = run("MULTI.LIB", "MULTI.IDX");
    file_fail_call_at(0);
    EXPECT_EQ(r.status, c.status) << r.out;
    struct stat st;
    ASSERT_EQ(stat("MULTI.IDX", &st), 0);
    // The temporary file's own mode, 0600, is narrower than any wanted.
    if (c.status == 0) {
      EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    EXPECT_EQ(testing::read_file_bytes("MULTI.IDX").size(),
              c.status == 0 || !c.earlier ? 64u : 32u);
  }
  if (geteuid() != 0) GTEST_SKIP() << "the setgid case needs root";
  testing::WorkInTestDirectory work;
  std::filesystem::create_directory("shared");
  ASSERT_EQ(chown("shared", 0, 100), 0);
  ASSERT_EQ(chmod("shared", 02775), 0);
  ASSERT_TRUE(testing::write_file_bytes("shared/MULTI.LIB", three_panels()));
  ASSERT_TRUE(testing::write_file_bytes("shared/MULTI.IDX", std::vector<std::uint8_t>(32, 'p')));
  ASSERT_EQ(chown("shared/MULTI.IDX", 0, 0), 0);
  ASSERT_EQ(chmod("shared/MULTI.IDX", 0640), 0);
  EXPECT_EQ(run("shared/MULTI.LIB", "shared/MULTI.IDX").status, 0);
  struct stat st;
  ASSERT_EQ(stat("shared/MULTI.IDX", &st), 0);
  EXPECT_EQ(st.st_gid, 0u);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

}  // namespace
}  // namespace vantrel
