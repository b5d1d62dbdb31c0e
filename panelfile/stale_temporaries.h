// The sweep of temporary files that interrupted runs left beside the panels.
#pragma once

namespace vantrel {

// Removes the temporary files that interrupted runs left in the directory holding path (for
// a symbolic link, the file it leads to; see remove_stale_temporaries): a rewriting run
// does this for each directory it works in, also where it finds nothing to rewrite.
void panel_file_remove_stale(const char* path);

}  // namespace vantrel
