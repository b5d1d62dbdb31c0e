#include "tools/reflist/reference_listing.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tools/common/file_arguments.h"
#include "tools/reflist/file_listing.h"
#include "tools/reflist/ordered_work.h"

namespace vantrel {
namespace {

// More threads than this gain nothing: the files come from one page cache.
constexpr unsigned MOST_THREADS = 256;

// One file's part of the output.
struct FileResult {
  std::string listing;
  bool opened = false;
};

// The thread count of "-j N" / "-jN" at files[at] (N from 1 on); 0 when there is none
// there. The option takes one or two slots, stored in taken.
unsigned thread_option(char** files, int at, int& taken) {
  const char* text = files[at];
  if (text == nullptr || std::strncmp(text, "-j", 2) != 0) return 0;
  taken = 1;
  const char* number = text + 2;
  if (*number == '\0') {
    number = files[at + 1];
    taken = 2;
    if (number == nullptr) return 0;
  }
  char* end = nullptr;
  const unsigned long count = std::strtoul(number, &end, 10);
  if (*number < '0' || *number > '9' || *end != '\0' || count == 0) return 0;
  return count > MOST_THREADS ? MOST_THREADS : static_cast<unsigned>(count);
}

}  // namespace

int reflist_main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs(REFLIST_USAGE, stderr);
    return 0;
  }
  char** files = expand_file_arguments(argv, FILE_LIST_CAPACITY);
  // Options: "-s" first, and "-j N" before or after it. Any other argument is a file.
  int first = 1;
  bool secondary = false;
  unsigned threads = 0;
  auto take_secondary = [&] {
    if (files[first] == nullptr || std::strcmp(files[first], "-s") != 0) return false;
    secondary = true;
    ++first;
    return true;
  };
  auto take_threads = [&] {
    int taken = 0;
    threads = thread_option(files, first, taken);
    first += taken * (threads != 0);
    return threads != 0;
  };
  if (take_secondary()) {
    take_threads();
  } else if (take_threads()) {
    take_secondary();
  }
  if (threads == 0) threads = available_processors();

  std::vector<const char*> names;
  for (int i = first; files[i] != nullptr; ++i) names.push_back(files[i]);
  std::vector<FileResult> results(names.size());
  // One thread maps its large files: no copy, and the scan is then most of the time.
  // Several threads read theirs: unmapping in a process whose threads run on many
  // processors stops each of them to flush its address translations, which cost more than
  // the copy.
  const TextAccess access =
      threads == 1 || names.size() <= 1 ? TextAccess::MAP_LARGE : TextAccess::READ;

  static char output_buffer[1 << 16];
  std::setvbuf(stdout, output_buffer, _IOFBF, sizeof output_buffer);
  int status = 0;
  std::mutex open_mutex;
  run_in_order(
      names.size(), threads,
      [&](std::size_t i) {
        char path[PATH_MAX];
        int fd;
        {
          // The name lookup keeps a cache of directories for the whole process.
          std::lock_guard<std::mutex> lock(open_mutex);
          fd = file_open_descriptor(names[i], path, sizeof path);
        }
        if (fd < 0) return;
        ReferenceScanner scanner(secondary);
        list_file_references(fd, scanner, names[i], results[i].listing, access);
        ::close(fd);
        results[i].opened = true;
      },
      [&](std::size_t i) {
        FileResult& result = results[i];
        if (!result.opened) {
          std::fflush(stdout);
          std::fprintf(stderr, "reflist: file %s not found\n", names[i]);
          status = 1;
        } else {
          std::fwrite(result.listing.data(), 1, result.listing.size(), stdout);
        }
        result = FileResult{};
        return !std::ferror(stdout);
      });
  std::fflush(stdout);
  return status;
}

}  // namespace vantrel
