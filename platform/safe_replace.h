// Replacing a file safely: the new contents go to a temporary file beside it, which is put
// in place only when complete and on disk. At every instant the file's name holds the old
// or the new file, complete, and the backup name the previous backup or the old file; a
// failure at any step leaves both as they were and removes the temporary files.
#pragma once

#include <sys/types.h>

#include "platform/files.h"

namespace vantrel {

struct Replacement;

// Results of replace_begin.
constexpr int REPLACE_NEW_FILE = 0;     // nothing of that name existed
constexpr int REPLACE_HAS_EARLIER = 1;  // an earlier file is replaced
constexpr int REPLACE_FAILED = -1;

// Starts replacing the file at path (the exact path to write; a symbolic link is followed
// and the file it leads to is replaced, the link staying as it is). With keep_backup, the
// earlier file becomes its backup: the same name with the last character replaced by 'B',
// or 'b' when that character was lower case (a name without an extension gets ".PNB" or
// ".pnb"). The temporary file is created mode 0600 and its handle stored in *output; the
// replacement itself is stored in *replacement. Returns one of the results above; after a
// failure of this or any later call errno says why.
//
// loaded is the earlier file as the caller read it (without it, as it is now): the swap
// puts the new file in place only while the name still leads to that version, so that a
// file another program replaced or overwrote meanwhile is left as it is (errno
// FILE_CHANGED_ELSEWHERE).
int replace_begin(const char* path, bool keep_backup, Replacement** replacement, FileHandle* output,
                  const FileVersion* loaded = nullptr);

// The errno of a swap refused because the file changed after it was read.
constexpr int FILE_CHANGED_ELSEWHERE = 0x10000;

// The text naming the cause of a failure: strerror's, or that of the value above.
const char* replace_error_text(int error);

// Ends the writing: the handle is written out (and, with sync, its data put on disk) and
// closed, and the earlier file's mode, owner, group, ACL and extended attributes are given
// to the new one. 0, or -1 (the replacement is then abandoned and released).
int replace_seal(Replacement* replacement, bool sync);

// Puts the sealed file in place, keeping the backup, and syncs the directory. 0, or -1
// (everything as it was). The replacement is released either way.
int replace_swap(Replacement* replacement);

// For many replacements synced together: the renames of replace_swap without the directory
// sync. 0, the replacement then waiting for replace_settle; or -1 (everything as it was,
// the replacement released).
int replace_swap_unsynced(Replacement* replacement);

// Syncs the replacement's directory: 0, or -1.
int replace_sync_directory(Replacement* replacement);

// After the directory sync of replacements swapped unsynced: with directory_synced the
// replacement is done (0); without, its renames are undone (-1). Releases it.
int replace_settle(Replacement* replacement, bool directory_synced);

// True when both replacements are in one directory.
bool replace_same_directory(const Replacement* a, const Replacement* b);

// replace_seal with sync, then replace_swap.
int replace_commit(Replacement* replacement);

// Abandons the replacement: the temporary file is removed, nothing else changes.
void replace_abort(Replacement* replacement);

// Puts the data of every file of the file system holding the replacement's directory on
// disk, for replacements sealed without sync. 0, or -1.
int replace_sync_file_system(Replacement* replacement);

// Which file the new one is (device and inode; the one that takes the name), once sealed:
// true, or false before.
bool replace_written_version(const Replacement* replacement, FileVersion& version);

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
