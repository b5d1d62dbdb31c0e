#include "tools/common/output_check.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace vantrel {

namespace {
bool loss_reported = false;
}  // namespace

void standard_output_loss_reported() {
  loss_reported = true;
}

void reserve_standard_descriptors() {
  // Standard input gets a write-only stand-in, the outputs read-only ones: every transfer
  // then fails with EBADF, as on the closed descriptor.
  const int modes[3] = {O_WRONLY, O_RDONLY, O_RDONLY};
  for (int fd = 0; fd < 3; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    int opened = ::open("/dev/null", modes[fd]);
    if (opened >= 0 && opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
}

int finish_standard_output(const char* tool, int status) {
  bool failed = std::fflush(stdout) != 0 || std::ferror(stdout) != 0;
  // Closing reports errors a file system keeps until then (disk quotas, network files).
  if (std::fclose(stdout) != 0) failed = true;
  if (!failed || loss_reported) return status;
  std::fprintf(stderr, "%s: write error\n", tool);
  return 1;
}

}  // namespace vantrel
