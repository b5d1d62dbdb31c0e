// A private tmux server for terminal tests: a program runs in an 80 x 25 pane with the
// terminal modes saved before and after it; the pane is read back with capture-pane and
// waits poll it with a bound, so a test never hangs.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

namespace vantrel::testing {

inline std::string run(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  std::size_t count;
  while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, count);
  pclose(pipe);
  return output;
}

inline std::string read_file(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

inline bool have_tmux() {
  return system("tmux -V >/dev/null 2>&1") == 0;
}

class Tmux {
 public:
  Tmux() {
    static int counter = 0;
    socket_ = "vantrel-test-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
    char pattern[] = "/tmp/vantrel-tmux-XXXXXX";
    directory_ = mkdtemp(pattern);
  }
  ~Tmux() {
    run(tmux() + " kill-server 2>/dev/null");
    run("rm -rf " + directory_);
  }
  Tmux(const Tmux&) = delete;
  Tmux& operator=(const Tmux&) = delete;

  // A scratch directory for the test, removed with the server.
  const std::string& directory() const { return directory_; }

  // Runs the shell command in the pane, with the terminal modes saved before and after it.
  void start(const std::string& program, int columns = 80, int rows = 25) {
    std::string script = "stty -g > " + directory_ + "/before; " + program + "; echo \\$? > " +
                         directory_ + "/rc.tmp; stty -g > " + directory_ + "/after; mv " +
                         directory_ + "/rc.tmp " + directory_ + "/rc; sleep 600";
    run(tmux() + " new-session -d -x " + std::to_string(columns) + " -y " + std::to_string(rows) +
        " -s main \"sh -c '" + script + "'\"");
  }

  // An interactive shell with job control in the pane, its prompt "$ ".
  void start_shell() {
    run(tmux() + " new-session -d -x 80 -y 25 -s main \"env PS1='$ ' bash --norc --noprofile -i\"");
  }

  // A window of its own running the command; returns its window id.
  std::string start_window(const std::string& command) {
    std::string id =
        run(tmux() + " new-window -d -P -F '#{window_id}' -t main \"" + command + "\"");
    while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
    return id;
  }
  void kill_window(const std::string& id) { run(tmux() + " kill-window -t " + id); }

  // A tmux format of the pane, such as "#{mouse_any_flag}".
  std::string format(const std::string& text) {
    std::string value = run(tmux() + " display-message -p -t main '" + text + "'");
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
  }

  std::string screen() { return run(tmux() + " capture-pane -p -t main"); }
  // The pane with its attributes as escape sequences.
  std::string screen_with_attributes() { return run(tmux() + " capture-pane -p -e -t main"); }
  void send(const std::string& keys) { run(tmux() + " send-keys -t main " + keys); }
  void resize(int columns, int rows) {
    run(tmux() + " resize-window -t main -x " + std::to_string(columns) + " -y " +
        std::to_string(rows));
  }

  // Polls the pane until the pattern shows; returns the match (empty on time-out).
  std::smatch wait_for(const std::string& pattern, std::string* last_screen = nullptr) {
    std::regex expression(pattern);
    std::smatch match;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::string text;
    while (std::chrono::steady_clock::now() < deadline) {
      text = screen();
      screen_text_ = text;
      if (std::regex_search(screen_text_, match, expression)) return match;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (last_screen != nullptr) *last_screen = text;
    return std::smatch();
  }

  // Polls the pane until the text shows; false on time-out.
  bool wait_for_text(const std::string& text) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      if (screen().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  // Waits for the program's exit status.
  std::string wait_exit() {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      std::string rc = read_file(directory_ + "/rc");
      if (!rc.empty()) return rc;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return "";
  }

  std::string modes_before() { return read_file(directory_ + "/before"); }
  std::string modes_after() { return read_file(directory_ + "/after"); }

 private:
  std::string tmux() { return "tmux -L " + socket_ + " -f /dev/null"; }
  std::string socket_;
  std::string directory_;
  std::string screen_text_;
};

}  // namespace vantrel::testing
