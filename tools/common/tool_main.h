// The frame around each tool's own main program: the standard options, the file list built
// before anything is printed, a guard that turns running out of memory into the tool's
// message and status 1, and the check of standard output at the end.
#pragma once

#include <cstdio>
#include <exception>
#include <new>

#include "platform/safe_replace.h"
#include "tools/common/file_arguments.h"
#include "tools/common/output_check.h"
#include "tools/common/standard_options.h"

namespace vantrel {

struct ToolDescription {
  const char* name;           // as the tool's messages name it
  const char* help;           // what --help prints
  const char* out_of_memory;  // written to standard error when memory runs out
  bool takes_file_list;       // the arguments are expanded with expand_file_arguments
  // Where the tool's own command line asks for --help or --version; without it, the first
  // argument alone does.
  StandardOption (*standard_option)(int argc, char** argv) = nullptr;
};

// What the sweep of stale temporary files removed, said on standard error.
inline void print_removed_temporary(const char* path) {
  std::fprintf(stderr, "removed %s, left behind by an interrupted run\n", path);
}

template <typename Main>
int run_tool(const ToolDescription& tool, int argc, char** argv, Main&& tool_main) {
  reserve_standard_descriptors();
  replace_set_stale_report(print_removed_temporary);
  const StandardOption asked = tool.standard_option != nullptr ? tool.standard_option(argc, argv)
                                                               : first_standard_option(argc, argv);
  if (asked != StandardOption::NONE) {
    answer_standard_option(asked, tool.name, tool.help);
    return finish_standard_output(tool.name, 0);
  }
  int status = 0;
  try {
    // A list cut short by lack of memory would process some files and drop the rest.
    if (tool.takes_file_list && argc >= 2) {
      expand_file_arguments(argv, FILE_LIST_CAPACITY);
      if (!file_arguments_complete()) {
        std::fputs(tool.out_of_memory, stderr);
        return finish_standard_output(tool.name, 1);
      }
    }
    status = tool_main(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fflush(stdout);
    std::fputs(tool.out_of_memory, stderr);
    status = 1;
  } catch (const std::exception& error) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s\n", tool.name, error.what());
    status = 1;
  }
  return finish_standard_output(tool.name, status);
}

}  // namespace vantrel
