// Replacing a file safely: the new contents go to a temporary file beside it, which is put
// in place only when complete and on disk. At every instant the file's name holds the old
// or the new file, complete, and the backup name the previous backup or the old file; a
// failure at any step leaves both as they were and removes the temporary files.
#pragma once

#include <sys/types.h>

#include "platform/files.h"

namespace vantrel {

struct Replacement;

// Results of FileReplacement::begin.
constexpr int REPLACE_NEW_FILE = 0;     // nothing of that name existed
constexpr int REPLACE_HAS_EARLIER = 1;  // an earlier file is replaced
constexpr int REPLACE_FAILED = -1;

// The errno of a swap refused because the file changed after it was read.
constexpr int FILE_CHANGED_ELSEWHERE = 0x10000;

// The text naming the cause of a failure: strerror's, or that of the value above.
const char* replace_error_text(int error);

// The steps of a replacement, as its failures name them.
enum class ReplaceStep {
  NONE,
  LOOK_UP,         // the file, the link leading to it and its backup name looked at
  CREATE,          // the temporary file made and locked
  WRITE,           // the new contents written out (and synced) and closed
  METADATA,        // the earlier file's mode, owner, group and attributes given
  HOLD,            // a second name made for the old file or the previous backup
  BACKUP,          // the backup name given the old file
  CHECK,           // the name found still leading to the file read
  PUT_IN_PLACE,    // the name given the new file
  SYNC,            // the file system's data put on disk (batches)
  DIRECTORY_SYNC,  // the directory put on disk
};

// Why a replacement failed: the step and its errno.
struct ReplaceFailure {
  ReplaceStep step = ReplaceStep::NONE;
  int error = 0;
};

// Replacing one file. Move-only; a replacement not done when destroyed is abandoned (its
// temporary files removed, nothing else changed). Every failure abandons the replacement,
// records why (failure()) and leaves the cause in errno.
class FileReplacement {
 public:
  FileReplacement() = default;
  FileReplacement(FileReplacement&& other) noexcept;
  FileReplacement& operator=(FileReplacement&& other) noexcept;
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;
  ~FileReplacement() { abort(); }

  // Starts replacing the file at path (the exact path to write; a symbolic link is
  // followed and the file it leads to is replaced, the link staying as it is). With
  // keep_backup, the earlier file becomes its backup: the same name with the last
  // character replaced by 'B', or 'b' when that character was lower case (a name without
  // an extension gets ".PNB" or ".pnb"). The temporary file is created mode 0600; output()
  // is its handle. Returns one of the results above.
  //
  // loaded is the earlier file as the caller read it (without it, as it is now): the swap
  // puts the new file in place only while the name still leads to that version, so that a
  // file another program replaced or overwrote meanwhile is left as it is (errno
  // FILE_CHANGED_ELSEWHERE).
  int begin(const char* path, bool keep_backup, const FileVersion* loaded = nullptr);

  // True from a successful begin until the replacement is done or abandoned.
  bool active() const { return r_ != nullptr; }
  FileHandle output() const;

  // Ends the writing: the handle is written out (and, with sync, its data put on disk) and
  // closed, and the earlier file's mode, owner, group, ACL and extended attributes are
  // given to the new one. 0, or -1.
  int seal(bool sync);

  // Puts the sealed file in place, keeping the backup, and syncs the directory. 0 (done),
  // or -1 (everything as it was).
  int swap();

  // seal with sync, then swap.
  int commit();

  // The renames of swap without the directory sync (ReplacementBatch syncs each directory
  // once): 0, the replacement then waiting for settle; or -1.
  int put_in_place();

  // After the directory sync that follows put_in_place: with directory_synced the
  // replacement is done (0); without, its renames are undone in reverse order (-1).
  int settle(bool directory_synced);

  // Abandons the replacement: the temporary files are removed, nothing else changes.
  void abort();

  // Which file the new one is (device and inode; the one that takes the name), once sealed:
  // true, or false before.
  bool written_version(FileVersion& version) const;

  const ReplaceFailure& failure() const { return failure_; }

 private:
  friend class ReplacementBatch;
  int failed();  // records the failure, abandons the replacement: -1

  Replacement* r_ = nullptr;
  FileVersion written_;
  bool has_written_ = false;
  ReplaceFailure failure_;
};

// Many sealed replacements (sealed without sync) completed together: one sync of the data
// per file system, then every file put in place, then one sync per directory, then each
// settled, so that many replacements cost a few syncs. A replacement whose step fails is
// undone on its own; a failed sync gives up every replacement of its directory.
class ReplacementBatch {
 public:
  static constexpr int CAPACITY = 256;

  // Takes a sealed replacement: its index, or -1 when the batch is full.
  int add(FileReplacement&& replacement);

  // Completes every replacement added and not completed yet.
  void complete();

  // Number of replacements added since the last clear.
  int size() const { return size_; }

  // The result of the kth replacement: 0 done, -1 failed (nothing changed), 1 pending;
  // and why it failed.
  int result(int k) const;
  ReplaceFailure failure(int k) const;

  // Completes what was added, then forgets it.
  void clear();

 private:
  struct Entry {
    FileReplacement replacement;
    int result = 1;
    ReplaceFailure failure;
  };
  void give_up(Entry& entry, ReplaceStep step, int error);
  bool same_directory(int a, int b) const;

  Entry entries_[CAPACITY];
  int size_ = 0;
  int completed_ = 0;
};

// Temporary files of this kind carry this prefix and the writer's process id.
constexpr const char* TEMPORARY_PREFIX = ".vantrel-tmp.";

// Removes the temporary files left in the directory by writers that are gone, passing each
// path removed to the report set below; done once per directory and process by
// replace_begin. directory_fd is an
// open descriptor of the directory. A symbolic link of a temporary file's name is removed
// too (no writer makes one).
void remove_stale_temporaries(const char* directory, int directory_fd);

// A stale temporary file is one nobody holds the lock of, or a second name of a file this
// process has locked itself (a panel it is rewriting), which held_here tells.
void replace_set_own_lock_test(bool (*held_here)(const FileVersion& file));

// Where the sweep tells what it removed (the platform layer itself writes nothing): report
// is called with each path removed; null, the default, says nothing.
void replace_set_stale_report(void (*report)(const char* path));

}  // namespace vantrel
