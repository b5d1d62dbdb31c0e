// The rewriting tools' file safety: a failure at any file call of a rewrite, metadata,
// links, locking, stale temporary files and files that are not regular.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "panelfile/panel_file_batch.h"
#include "panelfile/panel_loader.h"
#include "panelfile/panel_writer.h"
#include "panelfile/record_io.h"
#include "panelfile/stale_temporaries.h"
#include "platform/file_faults.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "platform/safe_replace.h"
#include "support/allocation_failures.h"
#include "support/library_allocations.h"
#include "support/panel_builder.h"
#include "support/test_directory.h"
#include "tools/common/panel_file_loop.h"
#include "tools/hiremap/highlight_remap.h"
#include "tools/pictfix/mask_conversion.h"

namespace vantrel {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using testing::read_file_bytes;

void build(const std::string& path, const std::string& description) {
  testing::BuildPanel built;
  std::string error;
  ASSERT_TRUE(testing::parse_panel_description(description, built, error)) << error;
  ASSERT_TRUE(testing::write_file_bytes(path, testing::build_panel_bytes(built)));
}

// A panel that both tools convert: a highlight pair and an old-style mask.
constexpr const char* CONVERTIBLE =
    "title t\nfield 1 1 3 1\n  highlight 3 8\n  flags MASK\n  mask 0x0080\n  data \"x-y\"\n";

std::vector<std::string> listing(const std::string& directory = ".") {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// One tool's work on a loaded panel, as the tool does it: false when it failed.
using Work = std::function<bool(Panel&, std::uint16_t*&)>;
using LoopWork = std::function<bool(Panel&, std::uint16_t*&, std::string&)>;

bool hiremap_work(Panel& panel, std::uint16_t*& sequence) {
  static ConversionTable table;
  table.used = 0;
  add_control_line(table, "3 8 5");
  const int m = convert_modifiers(panel, table);
  return m == 0 || (m > 0 && panel_rewrite(panel, ORDER_STORED, &sequence) >= 0);
}

bool pictfix_work(Panel& panel, std::uint16_t*& sequence) {
  const int m = convert_masks(panel);
  return m == 0 || (m > 0 && panel_rewrite(panel, ORDER_STORED, &sequence) >= 0);
}

// Runs the tool's loop over the named files (batched, as the tools run it, or each file
// rewritten on its own); the number of files that failed. With report, what the loop wrote
// on standard error goes there.
int run_tool(const Work& work, std::vector<std::string> names, bool batched = true,
             std::string* report = nullptr) {
  static Panel panel;
  std::vector<char*> files{nullptr};
  for (std::string& name : names) files.push_back(name.data());
  files.push_back(nullptr);
  std::FILE* saved = stderr;
  stderr = report != nullptr ? std::tmpfile() : std::fopen("/dev/null", "w");
  const int failed = for_each_panel_file(
      files.data(), panel,
      [&](Panel& p, std::uint16_t*& sequence, std::string& line) {
        if (work(p, sequence)) return true;
        if (line.find("unable") == std::string::npos) append_rewrite_failure(line, errno);
        return false;
      },
      batched ? LOCK_FOR_REWRITE : 0);
  if (report != nullptr) {
    std::fflush(stderr);
    std::rewind(stderr);
    report->clear();
    for (int c; (c = std::fgetc(stderr)) != EOF;) *report += static_cast<char>(c);
  }
  std::fclose(stderr);
  stderr = saved;
  return failed;
}

// The names in the directory that are temporary files.
int temporaries(const std::string& directory = ".") {
  int count = 0;
  for (const std::string& name : listing(directory))
    count += name.rfind(TEMPORARY_PREFIX, 0) == 0 ? 1 : 0;
  return count;
}

struct Tool {
  const char* name;
  Work work;
};
const Tool TOOLS[] = {{"hiremap", hiremap_work}, {"pictfix", pictfix_work}};

// Fails the 1st, 2nd, 3rd ... file call of one run until a run sees no failure. After each
// failure the panel and the previous backup are as they were, nothing else is left in the
// directory, no handle, lock or memory is held, and the file counts as failed.
TEST(RewriteSafety, AFailureAtAnyFileCallLeavesPanelAndBackup) {
  struct Walk {
    const Tool& tool;
    bool batched, with_backup;
  };
  for (const Walk& walk : {Walk{TOOLS[0], true, true}, Walk{TOOLS[1], true, true},
                           Walk{TOOLS[1], false, true}, Walk{TOOLS[0], true, false}}) {
    const Tool& tool = walk.tool;
    const bool batched = walk.batched;
    SCOPED_TRACE(std::string(tool.name) + (batched ? " batched" : " alone") +
                 (walk.with_backup ? "" : " without backup"));
    testing::WorkInTestDirectory work;
    build("ORDERS.PNL", CONVERTIBLE);
    const Bytes original = read_file_bytes("ORDERS.PNL");
    const Bytes previous(64, 'b');
    const long live = mem_live_blocks();
    long calls_of_clean_run[FILE_CALL_KINDS] = {};
    long n = 1;
    for (;; ++n) {
      SCOPED_TRACE(n);
      ASSERT_TRUE(testing::write_file_bytes("ORDERS.PNL", original));
      if (walk.with_backup) {
        ASSERT_TRUE(testing::write_file_bytes("ORDERS.PNB", previous));
      } else {
        fs::remove("ORDERS.PNB");
      }
      long before[FILE_CALL_KINDS];
      for (int k = 0; k < FILE_CALL_KINDS; ++k) before[k] = file_calls(1u << k);
      file_fail_call_at(n);
      const int failed = run_tool(tool.work, {"ORDERS.PNL"}, batched);
      file_fail_call_at(0);
      EXPECT_EQ(file_open_handles(), 0);
      EXPECT_EQ(mem_live_blocks(), live);
      EXPECT_EQ(panel_file_state().lock, -1);
      const std::vector<std::string> both{"ORDERS.PNB", "ORDERS.PNL"};
      if (failed == 0 || walk.with_backup) {
        EXPECT_EQ(listing(), both);
      } else {
        EXPECT_EQ(listing(), std::vector<std::string>{"ORDERS.PNL"});
      }
      if (failed == 0) {
        for (int k = 0; k < FILE_CALL_KINDS; ++k)
          calls_of_clean_run[k] = file_calls(1u << k) - before[k];
        break;
      }
      EXPECT_EQ(failed, 1);
      EXPECT_EQ(read_file_bytes("ORDERS.PNL"), original);
      if (walk.with_backup) {
        EXPECT_EQ(read_file_bytes("ORDERS.PNB"), previous);
      }
    }
    EXPECT_EQ(read_file_bytes("ORDERS.PNB"), original);
    EXPECT_NE(read_file_bytes("ORDERS.PNL"), original);
    // The walk went through every kind of call a rewrite makes (without a previous backup
    // nothing is unlinked).
    for (int k = 0; k < FILE_CALL_KINDS; ++k) {
      if (walk.with_backup || k != static_cast<int>(FileCall::UNLINK)) {
        EXPECT_GT(calls_of_clean_run[k], 0) << "kind " << k;
      }
    }
    EXPECT_GT(n, 10);
  }
}

// Names: as written first, then upper-cased, then without regard to case; what was loaded
// is what is rewritten, whatever else is in the directory.
TEST(RewriteSafety, TheFileReadIsTheFileWritten) {
  testing::WorkInTestDirectory work;
  build("ORDERS.PNL", CONVERTIBLE);
  build("orders.pnl", "title other\n" + std::string(CONVERTIBLE + 8));
  fs::create_directory("proj");
  fs::create_directory("PROJ");
  build("proj/ORDERS.PNL", CONVERTIBLE);
  build("PROJ/ORDERS.PNL", "title PROJ\n" + std::string(CONVERTIBLE + 8));
  build("ORDERS.V2.PNL", CONVERTIBLE);
  const Bytes upper = read_file_bytes("ORDERS.PNL");
  const Bytes lower = read_file_bytes("orders.pnl");
  const Bytes other_proj = read_file_bytes("PROJ/ORDERS.PNL");

  EXPECT_EQ(run_tool(pictfix_work, {"orders.pnl"}), 0);
  EXPECT_EQ(read_file_bytes("orders.pnb"), lower);
  EXPECT_EQ(read_file_bytes("ORDERS.PNL"), upper);
  EXPECT_FALSE(fs::exists("ORDERS.PNB"));

  EXPECT_EQ(run_tool(hiremap_work, {"ORDERS.PNL"}), 0);
  EXPECT_EQ(read_file_bytes("ORDERS.PNB"), upper);
  EXPECT_EQ(read_file_bytes("orders.pnb"), lower);

  EXPECT_EQ(run_tool(pictfix_work, {"proj/ORDERS.PNL"}), 0);
  EXPECT_TRUE(fs::exists("proj/ORDERS.PNB"));
  EXPECT_EQ(read_file_bytes("PROJ/ORDERS.PNL"), other_proj);
  EXPECT_EQ(listing("PROJ"), std::vector<std::string>{"ORDERS.PNL"});

  EXPECT_EQ(run_tool(pictfix_work, {"ORDERS.V2.PNL"}), 0);
  EXPECT_EQ(read_file_bytes("ORDERS.V2.PNB"), upper);  // built alike
  EXPECT_EQ(read_file_bytes("ORDERS.PNB"), upper);     // untouched by the V2 rewrite

  // Upper-cased when the name as written does not exist; "orders" is the loader's name.
  fs::remove("orders.pnl");
  fs::remove("orders.pnb");
  EXPECT_EQ(run_tool(pictfix_work, {"orders"}), 0);
  EXPECT_EQ(listing(), (std::vector<std::string>{"ORDERS.PNB", "ORDERS.PNL", "ORDERS.V2.PNB",
                                                 "ORDERS.V2.PNL", "PROJ", "proj"}));
}

TEST(RewriteSafety, ModeOwnerAndAttributesAreKept) {
  testing::WorkInTestDirectory work;
  build("SECRET.PNL", CONVERTIBLE);
  ASSERT_EQ(chmod("SECRET.PNL", 0600), 0);
  const bool xattrs = setxattr("SECRET.PNL", "user.origin", "dos", 3, 0) == 0;
  // An ACL entry for another user, in the kernel's xattr form: header, then entries of
  // tag, permissions and id (user obj rw, user 1234 r, group obj none, mask r, other none).
  const unsigned char acl[] = {2,    0,    0,    0,    1,    0,    6,    0,    0xFF, 0xFF, 0xFF,
                               0xFF, 2,    0,    4,    0,    0xD2, 4,    0,    0,    4,    0,
                               0,    0,    0xFF, 0xFF, 0xFF, 0xFF, 0x10, 0,    4,    0,    0xFF,
                               0xFF, 0xFF, 0xFF, 0x20, 0,    0,    0,    0xFF, 0xFF, 0xFF, 0xFF};
  const bool acls = setxattr("SECRET.PNL", "system.posix_acl_access", acl, sizeof acl, 0) == 0;
  struct stat before;
  ASSERT_EQ(stat("SECRET.PNL", &before), 0);

  EXPECT_EQ(run_tool(pictfix_work, {"SECRET.PNL"}), 0);
  struct stat after;
  ASSERT_EQ(stat("SECRET.PNL", &after), 0);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  EXPECT_NE(after.st_ino, before.st_ino);
  char value[64];
  if (xattrs) {
    ASSERT_EQ(getxattr("SECRET.PNL", "user.origin", value, sizeof value), 3);
    EXPECT_EQ(std::string(value, 3), "dos");
  }
  if (acls) {
    ASSERT_EQ(getxattr("SECRET.PNL", "system.posix_acl_access", value, sizeof value),
              static_cast<ssize_t>(sizeof acl));
    EXPECT_EQ(std::memcmp(value, acl, sizeof acl), 0);
  }
  if (!xattrs || !acls) GTEST_SKIP() << "the file system keeps no extended attributes or ACLs";
}

// An ACL in the kernel's extended attribute form: a header, then entries of tag,
// permissions and id.
Bytes acl_value(std::initializer_list<std::array<unsigned, 3>> entries) {
  Bytes value{2, 0, 0, 0};
  for (const auto& [tag, permissions, id] : entries) {
    for (unsigned v : {tag & 0xFF, tag >> 8, permissions, 0u, id & 0xFF, (id >> 8) & 0xFF,
                       (id >> 16) & 0xFF, id >> 24})
      value.push_back(static_cast<std::uint8_t>(v));
  }
  return value;
}
constexpr unsigned ACL_USER_OBJ = 1, ACL_USER = 2, ACL_GROUP_OBJ = 4, ACL_MASK = 0x10,
                   ACL_OTHER = 0x20, NO_ID = 0xFFFFFFFF;

// A rewrite gives the new file the old one's owner, group, mode and ACL and nothing it
// inherited from its directory (the setgid group, a default ACL); what cannot be kept gives
// less access. Runs as root and, where it can, as an ordinary user (nobody).
TEST(RewriteSafety, ARewrittenPanelIsOpenToNoMoreUsersThanBefore) {
  constexpr uid_t NOBODY = 65534;
  struct Case {
    const char* what;
    bool as_nobody;
    bool default_acl;  // the directory gives new files read access for user 1234
    uid_t owner;
    gid_t group;
    mode_t mode;
    gid_t group_after;
    mode_t mode_after;
  };
  const Case cases[] = {
      {"root's panel in a setgid directory", false, false, 0, 0, 0640, 0, 0640},
      {"a default ACL", false, true, 0, 0, 0640, 0, 0640},
      {"a user's own panel in a setgid directory", true, false, NOBODY, NOBODY, 0640, NOBODY, 0640},
      {"a user's panel of a group not the user's", true, false, NOBODY, 200, 02670, 100, 0600},
      {"a user's panel and a default ACL", true, true, NOBODY, NOBODY, 0604, NOBODY, 0604},
  };
  const bool root = geteuid() == 0;
  int skipped = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!root && (c.as_nobody || c.owner != geteuid())) {
      ++skipped;
      continue;
    }
    testing::WorkInTestDirectory work;
    ASSERT_EQ(chmod(".", 0711), 0);
    fs::create_directory("shared");
    ASSERT_EQ(chown("shared", 0, 100), 0);
    ASSERT_EQ(chmod("shared", 02777), 0);
    if (c.default_acl) {
      const Bytes acl = acl_value({{ACL_USER_OBJ, 7, NO_ID},
                                   {ACL_USER, 4, 1234},
                                   {ACL_GROUP_OBJ, 5, NO_ID},
                                   {ACL_MASK, 5, NO_ID},
                                   {ACL_OTHER, 0, NO_ID}});
      if (setxattr("shared", "system.posix_acl_default", acl.data(), acl.size(), 0) != 0) {
        ++skipped;  // the file system has no ACLs
        continue;
      }
    }
    build("shared/ORDERS.PNL", CONVERTIBLE);
    ASSERT_EQ(lchown("shared/ORDERS.PNL", c.owner, c.group), 0);
    ASSERT_EQ(chmod("shared/ORDERS.PNL", c.mode), 0);
    ASSERT_EQ(removexattr("shared/ORDERS.PNL", "system.posix_acl_access") == 0 ||
                  errno == ENODATA || errno == ENOTSUP,
              true);
    const pid_t child = fork();
    if (child == 0) {
      if (c.as_nobody && (setgroups(0, nullptr) != 0 || setgid(NOBODY) != 0 || setuid(NOBODY) != 0))
        _exit(99);
      _exit(run_tool(pictfix_work, {"shared/ORDERS.PNL"}));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    struct stat after;
    ASSERT_EQ(stat("shared/ORDERS.PNL", &after), 0);
    EXPECT_TRUE(fs::exists("shared/ORDERS.PNB"));
    EXPECT_EQ(after.st_uid, c.owner);
    EXPECT_EQ(after.st_gid, c.group_after);
    EXPECT_EQ(after.st_mode & 07777, c.mode_after) << std::oct << (after.st_mode & 07777);
    char value[64];
    EXPECT_EQ(getxattr("shared/ORDERS.PNL", "system.posix_acl_access", value, sizeof value), -1);
    EXPECT_TRUE(errno == ENODATA || errno == ENOTSUP) << errno;
  }
  if (skipped > 0) GTEST_SKIP() << skipped << " cases need root or ACLs";
}

// A symbolic link stays a link: the file it leads to is rewritten, its backup beside it.
TEST(RewriteSafety, ALinkedPanelIsRewrittenAtItsTarget) {
  testing::WorkInTestDirectory work;
  fs::create_directory("store");
  build("store/real.pnl", CONVERTIBLE);
  const Bytes original = read_file_bytes("store/real.pnl");
  fs::create_symlink("store/real.pnl", "LINK.PNL");
  EXPECT_EQ(run_tool(hiremap_work, {"LINK.PNL"}), 0);
  EXPECT_TRUE(fs::is_symlink("LINK.PNL"));
  EXPECT_EQ(fs::read_symlink("LINK.PNL"), "store/real.pnl");
  EXPECT_EQ(read_file_bytes("store/real.pnb"), original);
  EXPECT_NE(read_file_bytes("store/real.pnl"), original);
  EXPECT_EQ(listing(), (std::vector<std::string>{"LINK.PNL", "store"}));
}

// A FIFO, a device or a directory is "cannot load" at once, never a wait.
TEST(RewriteSafety, OnlyRegularFilesAreOpened) {
  testing::WorkInTestDirectory work;
  ASSERT_EQ(mkfifo("PIPE.PNL", 0600), 0);
  fs::create_directory("DIR.PNL");
  fs::create_symlink("/dev/zero", "DEV.PNL");
  const pid_t child = fork();
  if (child == 0) {
    alarm(10);  // a hang fails the test instead of holding it
    const bool refused = run_tool(pictfix_work, {"PIPE.PNL", "DIR.PNL", "DEV.PNL"}) == 3 &&
                         file_open("PIPE.PNL", FileAccess::READ) == NO_FILE &&
                         file_open("/dev/zero", FileAccess::READ) == NO_FILE;
    _exit(refused ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// Two runs at once act as one after the other: the second finds the first's result, and
// the original stays the backup.
TEST(RewriteSafety, ConcurrentRunsActOneAfterTheOther) {
  testing::WorkInTestDirectory work;
  std::vector<std::string> names;
  for (int i = 0; i < 40; ++i) {
    names.push_back("P" + std::to_string(i) + ".PNL");
    build(names.back(), CONVERTIBLE);
  }
  const Bytes original = read_file_bytes(names[0]);
  pid_t children[2];
  for (pid_t& child : children) {
    child = fork();
    if (child == 0) _exit(run_tool(hiremap_work, names) == 0 ? 0 : 1);
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  for (const std::string& name : names) {
    std::string backup = name;
    backup.back() = 'B';
    EXPECT_EQ(read_file_bytes(backup), original) << name;
  }
  EXPECT_EQ(listing().size(), 2 * names.size());
}

// A temporary file whose writer is gone is removed by the next run; one whose writer is
// still at work (its process alive) is left alone.
TEST(RewriteSafety, StaleTemporaryFilesAreRemoved) {
  testing::WorkInTestDirectory work;
  build("A.PNL", CONVERTIBLE);
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  const std::string stale = std::string(TEMPORARY_PREFIX) + std::to_string(gone) + ".1";
  const std::string alive = std::string(TEMPORARY_PREFIX) + std::to_string(getppid()) + ".1";
  ASSERT_TRUE(testing::write_file_bytes(stale, Bytes(5, 's')));
  ASSERT_TRUE(testing::write_file_bytes(alive, Bytes(5, 'a')));
  // A new process: each looks at a directory once.
  const pid_t child = fork();
  if (child == 0) _exit(run_tool(pictfix_work, {"A.PNL"}));
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(listing(), (std::vector<std::string>{alive, "A.PNB", "A.PNL"}));

  // Also a run that finds nothing to rewrite there (A.PNL has no mask left).
  ASSERT_TRUE(testing::write_file_bytes(stale, Bytes(5, 's')));
  const pid_t again = fork();
  if (again == 0) _exit(run_tool(pictfix_work, {"A.PNL"}));
  ASSERT_EQ(waitpid(again, &status, 0), again);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(listing(), (std::vector<std::string>{alive, "A.PNB", "A.PNL"}));
}

// A rewrite with its allocations failing one after another, the C++ library's included:
// the name looked up without regard to case, the stale-temporary sweep (batched, the
// tools' own, through the links), the replacement and (batched) the staged commit. Each
// run, in a directory of its own with a stale temporary file of a writer that is gone,
// fails with the documented code and ENOMEM, or succeeds; either way the panel and its
// backup are whole, nothing of this process is left in the directory and no descriptor,
// handle, lock or memory is held.
TEST(RewriteSafety, AnAllocationFailureAnywhereInARewriteLeavesPanelAndBackup) {
  testing::WorkInTestDirectory work;
  build("ORDERS.PNL", CONVERTIBLE);
  const Bytes original = read_file_bytes("ORDERS.PNL");
  fs::remove("ORDERS.PNL");
  const Bytes previous(64, 'b');
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  const std::string stale = std::string(TEMPORARY_PREFIX) + std::to_string(gone) + ".1";
  for (const bool batched : {false, true}) {
    SCOPED_TRACE(batched ? "batched" : "alone");
    const long live = mem_live_blocks();
    const long descriptors = testing::open_descriptors();
    std::string directory;
    int run = 0;
    constexpr int NOT_CONVERTED = -99;
    struct Outcome {
      int load = LOAD_OK, rewrite = 0, staged = 0, error = 0;
      long calls = 0;  // allocations the run made, counted or not
    };
    const long failures = testing::fail_each_allocation(
        [&] {
          // Names longer than a string holds in itself, so that every copy allocates.
          directory = std::string(batched ? "batched" : "alone") + ".run." + std::to_string(++run);
          fs::create_directory(directory);
          testing::write_file_bytes(directory + "/ORDERS.PNL", original);
          testing::write_file_bytes(directory + "/ORDERS.PNB", previous);
          testing::write_file_bytes(directory + "/" + stale, Bytes(5, 's'));
          static Panel panel;
          std::uint16_t* sequence = nullptr;
          std::snprintf(panel.file_name, sizeof panel.file_name, "%s/orders", directory.c_str());
          panel.field_count = PANEL_MAX_FIELDS;
          Outcome outcome;
          const long start = mem_alloc_calls();
          mem_count_library_allocations(true);
          if (batched) panel_file_batch(true);
          outcome.load = panel_load(panel, FULL_FORM | (batched ? LOCK_FOR_REWRITE : 0), &sequence);
          if (outcome.load == LOAD_OK) {
            // Batched, the tools sweep a directory when its first panel is loaded.
            if (batched) panel_file_remove_stale(panel.found_name);
            mem_count_library_allocations(false);
            const int converted = convert_masks(panel);
            mem_count_library_allocations(true);
            // The tool's own conversion, out of memory, leaves nothing to rewrite.
            outcome.rewrite =
                converted > 0 ? panel_rewrite(panel, ORDER_STORED, &sequence) : NOT_CONVERTED;
            outcome.error = errno;
            panel_free(panel, &sequence);
          }
          if (batched) {
            panel_file_complete();
            if (outcome.load == LOAD_OK && outcome.rewrite >= 0) {
              outcome.staged = panel_file_staged_result(0);
              outcome.error = panel_file_staged_error(0);
            }
            panel_file_batch(false);
          }
          mem_count_library_allocations(false);
          outcome.calls = mem_alloc_calls() - start;
          return outcome;
        },
        [&](long n, const Outcome& outcome) {
          SCOPED_TRACE(n);
          EXPECT_EQ(file_open_handles(), 0);
          EXPECT_EQ(testing::open_descriptors(), descriptors);
          EXPECT_EQ(mem_live_blocks(), live);
          EXPECT_EQ(panel_file_state().lock, -1);
          std::vector<std::string> names = listing(directory);
          names.erase(std::remove(names.begin(), names.end(), stale), names.end());
          EXPECT_EQ(names, (std::vector<std::string>{"ORDERS.PNB", "ORDERS.PNL"}));
          // The run in which nothing failed ends the walk; the sweep has done its work.
          const bool clean = outcome.calls < n;
          if (clean) {
            EXPECT_EQ(temporaries(directory), 0);
          }
          const bool done = outcome.load == LOAD_OK && outcome.rewrite == REWRITE_BACKUP_KEPT &&
                            outcome.staged == 0;
          if (done) {
            EXPECT_EQ(read_file_bytes(directory + "/ORDERS.PNB"), original);
            EXPECT_NE(read_file_bytes(directory + "/ORDERS.PNL"), original);
            return clean;
          }
          EXPECT_FALSE(clean);
          if (outcome.load != LOAD_OK) {
            EXPECT_EQ(outcome.load, LOAD_NO_MEMORY);
          } else if (outcome.rewrite < 0 && outcome.rewrite != NOT_CONVERTED) {
            EXPECT_TRUE(outcome.rewrite == REWRITE_NO_MEMORY ||
                        outcome.rewrite == REWRITE_CANNOT_CREATE ||
                        outcome.rewrite == REWRITE_WRITE_FAILED)
                << outcome.rewrite;
            EXPECT_EQ(outcome.error, ENOMEM);
          } else if (outcome.rewrite >= 0) {
            EXPECT_EQ(outcome.staged, -1);
            EXPECT_EQ(outcome.error, ENOMEM);
          }
          EXPECT_EQ(read_file_bytes(directory + "/ORDERS.PNL"), original);
          EXPECT_EQ(read_file_bytes(directory + "/ORDERS.PNB"), previous);
          return false;
        });
    // The loader's, the lookup's, the sweep's and the replacement's allocations.
    EXPECT_GT(failures, 40);
  }
}

// A batch over two directories, failed at each file call in turn: whatever fails, each
// panel ends old (with its previous backup) or new (with the old one as backup), the
// failed count is the number left old, and nothing else is left in either directory.
TEST(RewriteSafety, AFailureInABatchOverTwoDirectoriesLeavesEachPanelWhole) {
  testing::WorkInTestDirectory work;
  const std::vector<std::string> names{"A/ONE.PNL", "B/TWO.PNL", "A/THREE.PNL", "B/FOUR.PNL"};
  fs::create_directory("A");
  fs::create_directory("B");
  build("ONE.PNL", CONVERTIBLE);
  const Bytes original = read_file_bytes("ONE.PNL");
  fs::remove("ONE.PNL");
  const Bytes previous(64, 'b');
  const long live = mem_live_blocks();
  Bytes converted;
  long n = 1;
  for (;; ++n) {
    SCOPED_TRACE(n);
    for (const std::string& name : names) {
      ASSERT_TRUE(testing::write_file_bytes(name, original));
      std::string backup = name;
      backup.back() = 'B';
      ASSERT_TRUE(testing::write_file_bytes(backup, previous));
    }
    file_fail_call_at(n);
    const int failed = run_tool(pictfix_work, names);
    file_fail_call_at(0);
    EXPECT_EQ(file_open_handles(), 0);
    EXPECT_EQ(mem_live_blocks(), live);
    int old_left = 0;
    for (const std::string& name : names) {
      std::string backup = name;
      backup.back() = 'B';
      const Bytes panel = read_file_bytes(name);
      if (panel == original) {
        EXPECT_EQ(read_file_bytes(backup), previous) << name;
        ++old_left;
      } else {
        EXPECT_EQ(read_file_bytes(backup), original) << name;
        if (converted.empty()) converted = panel;
        EXPECT_EQ(panel.size(), converted.size()) << name;
      }
    }
    EXPECT_EQ(failed, old_left);
    EXPECT_EQ(temporaries("A") + temporaries("B"), 0);
    EXPECT_EQ(listing("A").size() + listing("B").size(), 2 * names.size());
    if (failed == 0) break;
  }
  EXPECT_GT(n, 10);
}

// The data sync of one directory of a batch fails (a disk error, a full disk, a quota): that
// directory's panels are not rewritten and their lines say why; the other directory's are.
TEST(RewriteSafety, AFailedSyncGivesUpOnlyItsDirectory) {
  struct Case {
    int error;
    const char* cause;
  };
  for (const Case& c : {Case{EIO, "Input/output error"}, Case{ENOSPC, "No space left on device"},
                        Case{EDQUOT, "Disk quota exceeded"}}) {
    SCOPED_TRACE(c.cause);
    testing::WorkInTestDirectory work;
    fs::create_directory("A");
    fs::create_directory("B");
    for (const char* name : {"A/ONE.PNL", "B/TWO.PNL", "A/THREE.PNL"}) build(name, CONVERTIBLE);
    const Bytes original = read_file_bytes("A/ONE.PNL");
    std::string report;
    file_fail_call_at(1, file_call_bit(FileCall::SYNC), false, c.error);
    const int failed =
        run_tool(pictfix_work, {"A/ONE.PNL", "B/TWO.PNL", "A/THREE.PNL"}, true, &report);
    file_fail_call_at(0);
    EXPECT_EQ(failed, 2);
    const std::string because =
        std::string("unable to rewrite screen details\n    (") + c.cause + ")\n";
    EXPECT_EQ(report, "A/ONE.PNL : " + because + "B/TWO.PNL : A/THREE.PNL : " + because);
    EXPECT_EQ(read_file_bytes("A/ONE.PNL"), original);
    EXPECT_EQ(read_file_bytes("A/THREE.PNL"), original);
    EXPECT_EQ(read_file_bytes("B/TWO.PNB"), original);
    EXPECT_EQ(listing("A"), (std::vector<std::string>{"ONE.PNL", "THREE.PNL"}));
    EXPECT_EQ(listing("B"), (std::vector<std::string>{"TWO.PNB", "TWO.PNL"}));
  }
}

// Another program that takes no lock replaces (mv) or overwrites (cp) a panel after the run
// read it: the run refuses that file and leaves the other program's file and the backup as
// they are, also when the change comes while the rewrite waits in its batch.
TEST(RewriteSafety, APanelChangedByAnotherProgramIsNotReplaced) {
  const Bytes theirs(96, 't');
  const Bytes previous(64, 'b');
  auto moved_over = [&](const std::string& name) {
    ASSERT_TRUE(testing::write_file_bytes("theirs", theirs));
    fs::rename("theirs", name);
  };
  auto written_over = [&](const std::string& name) {
    ASSERT_TRUE(testing::write_file_bytes(name, theirs));
  };
  auto same_size_later = [&](const std::string& name) {
    Bytes same = read_file_bytes(name);
    same[40] ^= 1;
    ASSERT_TRUE(testing::write_file_bytes(name, same));
    const struct timespec later[2] = {{0, UTIME_OMIT}, {time(nullptr) + 5, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, name.c_str(), later, 0), 0);
  };
  struct Case {
    const char* what;
    std::function<void(const std::string&)> change;
    bool while_staged;  // changed after its rewrite was staged, before the batch completes
  };
  const Case cases[] = {{"moved over", moved_over, false},
                        {"written over", written_over, false},
                        {"same size, later", same_size_later, false},
                        {"moved over while staged", moved_over, true},
                        {"written over while staged", written_over, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::WorkInTestDirectory work;
    build("A.PNL", CONVERTIBLE);
    build("B.PNL", CONVERTIBLE);
    ASSERT_TRUE(testing::write_file_bytes("A.PNB", previous));
    Bytes changed;
    const Work change_a = [&](Panel& panel, std::uint16_t*& sequence) {
      const bool a = std::string(panel.found_name) == "A.PNL";
      if (a && !c.while_staged) c.change("A.PNL");
      const bool done = pictfix_work(panel, sequence);
      if (!a && c.while_staged) c.change("A.PNL");
      if (changed.empty() && (a != c.while_staged)) changed = read_file_bytes("A.PNL");
      return done;
    };
    std::string report;
    EXPECT_EQ(run_tool(change_a, {"A.PNL", "B.PNL"}, true, &report), 1);
    EXPECT_EQ(report.substr(0, report.find('\n', report.find('\n') + 1) + 1),
              "A.PNL : unable to rewrite screen details\n"
              "    (changed by another program since it was read)\n");
    EXPECT_EQ(read_file_bytes("A.PNL"), changed);
    EXPECT_EQ(read_file_bytes("A.PNB"), previous);
    EXPECT_TRUE(fs::exists("B.PNB"));
    EXPECT_EQ(temporaries(), 0);
  }
}

// The next run over the same panels removes every temporary file an interrupted run left:
// beside a linked panel's target, a second name of a panel the run locks itself, and a
// symbolic link of a temporary file's name.
TEST(RewriteSafety, TheNextRunLeavesNoTemporaryFile) {
  testing::WorkInTestDirectory work;
  fs::create_directory("store");
  build("store/REAL.PNL", CONVERTIBLE);
  fs::create_symlink("store/REAL.PNL", "LINK.PNL");
  build("A.PNL", CONVERTIBLE);
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  const std::string stale = std::string(TEMPORARY_PREFIX) + std::to_string(gone);
  ASSERT_TRUE(testing::write_file_bytes("store/" + stale + ".1", Bytes(5, 's')));
  ASSERT_EQ(link("A.PNL", (stale + ".2").c_str()), 0);  // the old A.PNL's second name
  fs::create_symlink("nowhere", stale + ".3");
  for (int run = 0; run < 2; ++run) {  // converting, then finding nothing to convert
    SCOPED_TRACE(run);
    const pid_t child = fork();
    if (child == 0) _exit(run_tool(pictfix_work, {"LINK.PNL", "A.PNL"}));
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(listing(), (std::vector<std::string>{"A.PNB", "A.PNL", "LINK.PNL", "store"}));
    EXPECT_EQ(listing("store"), (std::vector<std::string>{"REAL.PNB", "REAL.PNL"}));
    // The same leftovers again, for a run that has nothing to rewrite.
    ASSERT_TRUE(testing::write_file_bytes("store/" + stale + ".1", Bytes(5, 's')));
    ASSERT_EQ(link("A.PNL", (stale + ".2").c_str()), 0);
    fs::create_symlink("nowhere", stale + ".3");
  }
}

// A replacement's temporary files go when the process exits or is ended by SIGINT, SIGTERM
// or SIGHUP: right after it is begun, and between the renames and the directory sync (when
// second names of the old file and of the previous backup exist). The file and its backup
// are then each the old or the new one, as after a kill.
TEST(RewriteSafety, AnExitOrEndingSignalLeavesNoTemporaryFile) {
  enum Stage { BEGUN, SWAPPED };
  struct Case {
    int signal_number;  // 0: the process exits
    bool keep_backup;
    bool previous_backup;
    Stage stage;
  };
  const Case cases[] = {
      {SIGTERM, true, true, BEGUN},    {SIGTERM, true, true, SWAPPED},
      {SIGTERM, true, false, SWAPPED}, {SIGTERM, false, false, SWAPPED},
      {SIGINT, true, true, SWAPPED},   {SIGHUP, true, true, BEGUN},
      {0, true, true, BEGUN},          {0, false, false, SWAPPED},
  };
  for (int handled : {SIGINT, SIGTERM, SIGHUP}) signal(handled, SIG_DFL);
  const Bytes old_file(40, 'o'), previous(7, 'p'), new_file{'n', 'e', 'w'};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "signal " << c.signal_number << " backup " << c.keep_backup
                                      << c.previous_backup << " stage " << c.stage);
    testing::WorkInTestDirectory work;
    ASSERT_TRUE(testing::write_file_bytes("DATA.PNL", old_file));
    if (c.previous_backup) {
      ASSERT_TRUE(testing::write_file_bytes("DATA.PNB", previous));
    }
    const pid_t child = fork();
    if (child == 0) {
      FileReplacement r;
      if (r.begin("DATA.PNL", c.keep_backup) == REPLACE_FAILED) _exit(90);
      if (file_write(r.output(), new_file.data(), new_file.size()) != 3) _exit(91);
      if (c.stage == SWAPPED && (r.seal(false) != 0 || r.put_in_place() != 0)) _exit(92);
      if (c.signal_number == 0) std::exit(0);
      raise(c.signal_number);
      _exit(93);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (c.signal_number == 0) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    } else {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal_number) << status;
    }
    EXPECT_EQ(temporaries(), 0);
    const Bytes now = read_file_bytes("DATA.PNL");
    EXPECT_TRUE(now == old_file || now == new_file);
    if (c.keep_backup && now == new_file) {
      EXPECT_EQ(read_file_bytes("DATA.PNB"), old_file);
    }
    if (c.previous_backup && now == old_file) {
      const Bytes kept = read_file_bytes("DATA.PNB");
      EXPECT_TRUE(kept == previous || kept == old_file);
    }
  }
}

// A swap whose directory sync failed is undone step by step, last first: the file and its
// backup are again the old file and the previous backup, and no temporary file is left.
TEST(RewriteSafety, AnUnsettledSwapIsUndoneLastStepFirst) {
  struct Case {
    bool keep_backup, earlier, previous_backup;
  };
  const Bytes old_file(40, 'o'), previous(7, 'p'), new_file{'n', 'e', 'w'};
  for (const Case& c : {Case{true, true, true}, Case{true, true, false}, Case{false, true, false},
                        Case{false, false, false}}) {
    SCOPED_TRACE(::testing::Message()
                 << "backup " << c.keep_backup << c.earlier << c.previous_backup);
    testing::WorkInTestDirectory work;
    if (c.earlier) {
      ASSERT_TRUE(testing::write_file_bytes("DATA.PNL", old_file));
    }
    if (c.previous_backup) {
      ASSERT_TRUE(testing::write_file_bytes("DATA.PNB", previous));
    }
    const std::vector<std::string> before = listing();
    FileReplacement r;
    ASSERT_EQ(r.begin("DATA.PNL", c.keep_backup), c.earlier ? REPLACE_HAS_EARLIER : 0);
    ASSERT_EQ(file_write(r.output(), new_file.data(), new_file.size()), 3);
    ASSERT_EQ(r.seal(false), 0);
    ASSERT_EQ(r.put_in_place(), 0);
    EXPECT_EQ(read_file_bytes("DATA.PNL"), new_file);
    errno = EIO;
    EXPECT_EQ(r.settle(false), -1);
    EXPECT_EQ(errno, EIO);
    EXPECT_EQ(r.failure().step, ReplaceStep::DIRECTORY_SYNC);
    EXPECT_FALSE(r.active());
    EXPECT_EQ(listing(), before);
    if (c.earlier) {
      EXPECT_EQ(read_file_bytes("DATA.PNL"), old_file);
    }
    if (c.previous_backup) {
      EXPECT_EQ(read_file_bytes("DATA.PNB"), previous);
    }
  }
}

// A failure names its step and keeps its errno through the clean-up.
TEST(RewriteSafety, AFailureNamesItsStepAndCause) {
  struct Case {
    FileCall call;
    ReplaceStep step;
  };
  for (const Case& c :
       {Case{FileCall::METADATA, ReplaceStep::METADATA}, Case{FileCall::LINK, ReplaceStep::BACKUP},
        Case{FileCall::RENAME, ReplaceStep::PUT_IN_PLACE},
        Case{FileCall::DIRECTORY_SYNC, ReplaceStep::DIRECTORY_SYNC}}) {
    SCOPED_TRACE(static_cast<int>(c.call));
    testing::WorkInTestDirectory work;
    ASSERT_TRUE(testing::write_file_bytes("DATA.PNL", Bytes(40, 'o')));
    FileReplacement r;
    ASSERT_EQ(r.begin("DATA.PNL", true), REPLACE_HAS_EARLIER);
    file_fail_call_at(1, file_call_bit(c.call), false, ENOSPC);
    const int result = r.commit();
    file_fail_call_at(0);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_EQ(r.failure().step, c.step);
    EXPECT_EQ(r.failure().error, ENOSPC);
    EXPECT_EQ(listing(), std::vector<std::string>{"DATA.PNL"});
    EXPECT_EQ(read_file_bytes("DATA.PNL"), Bytes(40, 'o'));
  }
}

}  // namespace
}  // namespace vantrel
