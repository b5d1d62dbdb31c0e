#include "panelfile/stale_temporaries.h"

#include <cstring>

#include "panelfile/panel_file_state.h"
#include "platform/files.h"
#include "platform/safe_replace.h"

namespace vantrel {

void panel_file_remove_stale(const char* name) {
  // The temporary files of a linked panel are beside the file the link leads to.
  char path[PANEL_NAME_BUFFER_SIZE];
  if (file_follow_links(name, path, sizeof path) != 0) return;
  const char* slash = std::strrchr(path, '/');
  char directory[PANEL_NAME_BUFFER_SIZE];
  if (slash == nullptr) {
    std::strcpy(directory, ".");
  } else {
    const auto length = static_cast<std::size_t>(slash == path ? 1 : slash - path);
    if (length >= sizeof directory) return;
    std::memcpy(directory, path, length);
    directory[length] = '\0';
  }
  const int fd = file_open_directory(directory);
  if (fd < 0) return;
  remove_stale_temporaries(directory, fd);
  file_close_descriptor(fd);
}

}  // namespace vantrel
