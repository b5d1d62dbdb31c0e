/*
 * Turns a command line into one of two conversions: a panel file written as text to standard
 * output, or a text file built into a panel file. read_command only parses, so both entry points
 * can run it on the same arguments, one to answer --help and --version, the other to do the work.
 * Each conversion loads its whole input before converting it, then maps result codes to a message
 * and an exit status. Once a TextBuffer exists, branches set status and fall through to its
 * release instead of returning.
 */
#include "tools/paneltext/panel_text_tool.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "panelfile/panel_text_file.h"
#include "panelfile/panel_text_reader.h"
#include "panelfile/panel_text_writer.h"
#include "panelfile/panel_writer.h"
#include "platform/files.h"

namespace vantrel {
namespace {

constexpr int DONE = 0;
constexpr int FAILED = 1;
constexpr int UNREADABLE = 2;
constexpr int BAD_COMMAND_LINE = 2;

const char USAGE[] =
    "usage: paneltext panelname\n"
    "       paneltext -b textfile [panelname]\n"
    "Prints the panel as text, or (-b) builds the panel file from the text; the panel name\n"
    "is the text file's name without its extension unless given.\n";

// A wrong command line: what is wrong (when there is more to say than the usage), then
// the usage.
int usage_error(const std::string& problem = "") {
  if (!problem.empty()) std::fprintf(stderr, "paneltext: %s\n", problem.c_str());
  std::fputs(USAGE, stderr);
  return BAD_COMMAND_LINE;
}

int print_panel(const char* panel_name) {
  TextBuffer bytes, text;
  int read = panel_file_read_bytes(panel_name, bytes);
  // Bytes that were not read are not converted; result then gets a failure value, so a read
  // failure the branches below do not name still ends in the unable-to-read message.
  int result = read == PANEL_BYTES_READ ? panel_text_write(bytes.data, bytes.size, text)
                                        : PANEL_TEXT_NOT_LOADABLE;
  // text is used after this release, so it must not point into bytes.
  text_buffer_release(bytes);
  int status = DONE;
  if (read == PANEL_BYTES_NAME_TOO_LONG) {
    std::fprintf(stderr, "paneltext: %s: the name is too long\n", panel_name);
    status = UNREADABLE;
  } else if (read == PANEL_BYTES_TOO_LARGE) {
    std::fprintf(stderr, "paneltext: %s: larger than any panel file (over %zu MiB)\n", panel_name,
                 PANEL_FILE_SIZE_LIMIT >> 20);
    status = UNREADABLE;
  } else if (read == PANEL_BYTES_NO_MEMORY || result == PANEL_TEXT_OUT_OF_MEMORY) {
    std::fputs(PANELTEXT_OUT_OF_MEMORY, stderr);
    status = FAILED;
  } else if (result != PANEL_TEXT_WRITTEN) {
    std::fprintf(stderr, "paneltext: %s: unable to read panel file\n", panel_name);
    status = UNREADABLE;
  } else {
    std::fwrite(text.data, 1, text.size, stdout);  // a loss is reported at the end of the run
  }
  text_buffer_release(text);
  return status;
}

// The text of a panel file at the size limit is about three times as long.
constexpr std::size_t TEXT_SIZE_LIMIT = 4 * PANEL_FILE_SIZE_LIMIT;

constexpr int TEXT_READ = 0;
constexpr int TEXT_UNREADABLE = 1;
constexpr int TEXT_TOO_LARGE = 2;

// Reads a whole text file through the platform's name rules.
int read_text_file(const char* name, std::string& text) {
  FileHandle file = file_open(name, FileAccess::READ);
  if (file == NO_FILE) return TEXT_UNREADABLE;
  char chunk[65536];
  long got;
  // A chunk is added only while text is within the limit, so text can pass it by at most one
  // chunk, 65536 bytes.
  while ((got = file_read(file, chunk, sizeof chunk)) > 0 && text.size() <= TEXT_SIZE_LIMIT)
    text.append(chunk, static_cast<std::size_t>(got));
  file_close(file);
  // Tested before got, which may still be positive when the limit ended the loop and would then
  // pass for a read failure.
  if (text.size() > TEXT_SIZE_LIMIT) return TEXT_TOO_LARGE;
  return got == 0 ? TEXT_READ : TEXT_UNREADABLE;
}

// The panel name a text file gives: its name without the extension.
std::string panel_name_of_text(const char* text_name) {
  std::string name = text_name;
  std::size_t base = name.find_last_of("/\\");
  base = base == std::string::npos ? 0 : base + 1;
  std::size_t dot = name.rfind('.');
  // The dot must lie past the first character of the last path part: "a/menu.txt" gives "a/menu"
  // (base 2, dot 6), while "dir.v1/menu" (dot before base) and ".menu" (dot at base) stay whole.
  if (dot != std::string::npos && dot > base) name.resize(dot);
  return name;
}

int build_panel(const char* text_name, const char* given_name) {
  std::string text;
  const int read = read_text_file(text_name, text);
  if (read == TEXT_TOO_LARGE) {
    std::fprintf(stderr, "paneltext: %s: larger than the text of any panel file (over %zu MiB)\n",
                 text_name, TEXT_SIZE_LIMIT >> 20);
    return UNREADABLE;
  }
  if (read != TEXT_READ) {
    std::fprintf(stderr, "paneltext: %s: cannot read the text\n", text_name);
    return UNREADABLE;
  }
  std::string panel_name = given_name != nullptr ? given_name : panel_name_of_text(text_name);
  char header_name[PANEL_TEXT_MESSAGE_SIZE];
  if (!panel_bytes_header_name(panel_name.c_str(), header_name, sizeof header_name)) {
    std::fprintf(stderr, "paneltext: %s: the name is too long\n", panel_name.c_str());
    // Here the name is the output's, so the status is 1; print_panel gives 2 for the same message
    // because there it names the input.
    return FAILED;
  }
  TextBuffer bytes;
  PanelTextError error;
  int result = panel_text_read(text.data(), text.size(), header_name, bytes, error);
  int status = DONE;
  if (result == PANEL_TEXT_NO_MEMORY) {
    std::fputs(PANELTEXT_OUT_OF_MEMORY, stderr);
    status = FAILED;
  } else if (result != PANEL_TEXT_OK) {
    if (error.line > 0) {
      std::fprintf(stderr, "paneltext: %s:%d: %s\n", text_name, error.line, error.message);
    } else {
      std::fprintf(stderr, "paneltext: %s: %s\n", text_name, error.message);
    }
    status = FAILED;
  } else if (!panel_bytes_loadable(bytes.data, bytes.size)) {
    // A text can describe a damaged panel (the test fixtures do); such a file is not made.
    std::fprintf(stderr, "paneltext: %s: the panel it describes could not be loaded\n", text_name);
    status = FAILED;
  } else {
    // Reached only with bytes that passed the load check, so a refused text leaves an existing
    // panel as it was.
    int written = panel_file_write_bytes(panel_name.c_str(), bytes.data, bytes.size);
    if (written == REWRITE_BAD_NAME) {
      std::fprintf(stderr, "paneltext: %s: the name is too long\n", panel_name.c_str());
      status = FAILED;
    } else if (written < 0) {
      std::fprintf(stderr, "paneltext: %s: cannot write the panel file\n", panel_name.c_str());
      status = FAILED;
    }
  }
  text_buffer_release(bytes);
  return status;
}

// The command line read: what to do, or what is wrong with it.
struct Command {
  // BAD is the starting value, so an early return that sets no action, or a wrong count of names,
  // ends in the usage.
  enum Action { PRINT, BUILD, HELP, VERSION, BAD } action = BAD;
  const char* text_name = nullptr;  // -b
  std::vector<const char*> names;
  std::string problem;  // besides the usage, for a BAD command line
};

// Reads from left to right and stops at the first thing that settles the outcome: "--help -x" asks
// for help, "-x --help" is an unknown option.
Command read_command(int argc, char** argv) {
  Command command;
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An empty argument and a lone "-" count as names too.
    if (!options || arg.size() < 2 || arg[0] != '-') {
      command.names.push_back(argv[i]);
    } else if (arg == "--") {
      options = false;
    } else if (arg == "--help" || arg == "-h") {
      command.action = Command::HELP;
      return command;
    } else if (arg == "--version") {
      command.action = Command::VERSION;
      return command;
    } else if (arg.rfind("-b", 0) == 0 && command.text_name == nullptr) {
      // "-bmenu.txt" and "-b menu.txt" mean the same; the second form takes the next argument
      // whatever it looks like, so "-b --help" names a text file.
      if (arg.size() > 2) {
        command.text_name = argv[i] + 2;
      } else if (i + 1 < argc) {
        command.text_name = argv[++i];
      } else {
        return command;
      }
    } else {
      command.problem = "unknown option " + arg;
      return command;
    }
  }
  const bool build = command.text_name != nullptr;
  // Building takes no name or one, printing exactly one. Any other count, such as no arguments at
  // all, leaves the action BAD with no problem text.
  if (build ? command.names.size() <= 1 : command.names.size() == 1)
    command.action = build ? Command::BUILD : Command::PRINT;
  return command;
}

}  // namespace

StandardOption paneltext_standard_option(int argc, char** argv) {
  switch (read_command(argc, argv).action) {
    case Command::HELP:
      return StandardOption::HELP;
    case Command::VERSION:
      return StandardOption::VERSION;
    // A BAD line also lands here; paneltext_main then reports it.
    default:
      return StandardOption::NONE;
  }
}

int paneltext_main(int argc, char** argv) {
  const Command command = read_command(argc, argv);
  switch (command.action) {
    case Command::PRINT:
      return print_panel(command.names[0]);
    case Command::BUILD:
      return build_panel(command.text_name, command.names.empty() ? nullptr : command.names[0]);
    case Command::BAD:
      return usage_error(command.problem);
    default:
      return DONE;  // --help and --version are answered before the run
  }
}

}  // namespace vantrel
