/*
 * Opens and closes complete screens and checks that start-up attaches its parts, that a failing
 * step reports its own code without leaking, and that closing gives back the terminal, the SIGINT
 * handler and the covered rows. Cases that may end the process or need a controlling terminal of
 * their own run in a forked child, which answers through its exit status and piped output. The
 * global first_screen must be 1 before a root is opened, so tests set it again for a further root.
 * Windows hang on their parent through above and below, and closing must keep these links whole.
 */
#include "startup/screen_startup.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <string>

#include "platform/memory.h"
#include "platform/terminal.h"
#include "platform/terminal_scripted.h"
#include "platform/video.h"
#include "runtime/break_handling.h"
#include "runtime/panel_display.h"
#include "runtime/screen_buffer.h"
#include "runtime/terminal_description.h"

namespace vantrel {
namespace {

class ScreenStartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("VLCONFIG");
    unsetenv("PNLMONO");
    unsetenv("NO_COLOR");
    box_sets_reset();
    first_screen = 1;
    // Counted before the test allocates anything; TearDown closes the root and expects the same
    // number again.
    live_before_ = mem_live_blocks();
  }
  void TearDown() override {
    // Cleared first, as an assertion may have left the test with a failure still armed. Closing is
    // harmless when the test already closed the root, because screen_close accepts a null screen.
    mem_fail_at(0);
    screen_close(&root_);
    EXPECT_EQ(root_, nullptr);
    EXPECT_EQ(mem_live_blocks(), live_before_) << "blocks leaked";
  }

  // Runs fn in a child process with standard output on a pipe; returns what it wrote and
  // its exit status (-1 when it did not exit normally).
  template <typename Fn>
  std::pair<std::string, int> in_child(Fn fn) {
    // Text still buffered at the fork would exist in both processes and could be written twice,
    // the second time into the pipe.
    std::fflush(stdout);
    int pipe_fds[2];
    EXPECT_EQ(pipe(pipe_fds), 0);
    pid_t pid = fork();
    if (pid == 0) {
      close(pipe_fds[0]);
      dup2(pipe_fds[1], STDOUT_FILENO);
      fn();
      // Reached only when fn returns without ending the process; 99 sets that apart from the
      // statuses the tests use. _exit keeps the child from running the exit handlers inherited
      // from the test program.
      _exit(99);
    }
    // The parent must close its own write end, or the read loop below would never see the end of
    // the file.
    close(pipe_fds[1]);
    std::string out;
    char buffer[256];
    // The pipe is emptied before waitpid: a child blocked on a full pipe would never exit, and
    // both processes would wait for each other.
    for (ssize_t n; (n = read(pipe_fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, n);
    close(pipe_fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
  }

  // As a member it exists before SetUp and is destroyed after TearDown, so it is still there when
  // the root is closed.
  ScriptedTerminal terminal_;
  Screen* root_ = nullptr;
  long live_before_ = 0;
};

TEST_F(ScreenStartupTest, OpeningTheRootAttachesEverythingAndClears) {
  ASSERT_EQ(screen_open(&root_, nullptr, 0), 0);
  ASSERT_NE(root_, nullptr);
  EXPECT_EQ(root_->state_flags & (SCREEN_ROOT | SCREEN_BREAK_TAKEN | SCREEN_TERMINAL_SET_UP),
            SCREEN_ROOT | SCREEN_BREAK_TAKEN | SCREEN_TERMINAL_SET_UP);
  EXPECT_EQ(root_->terminal_state, TERMINAL_READY);
  EXPECT_NE(root_->field_types.key_filters, nullptr);
  EXPECT_EQ(root_->field_types.last_field_hook, 3);
  EXPECT_EQ(root_->integer_slot_count, 16);
  EXPECT_EQ(root_->amount_slot_count, 16);
  EXPECT_NE(root_->message_window, nullptr);
  EXPECT_NE(root_->input, nullptr);
  EXPECT_NE(root_->cells, nullptr);
  EXPECT_EQ(root_->item_map, nullptr);
  EXPECT_EQ(root_->config_table, nullptr);  // released after start-up
  EXPECT_EQ(root_->cursor_column, 0);
  EXPECT_EQ(root_->cursor_row, 0);
  // A cell is a character byte followed by an attribute byte, so 2 * i is the character of cell i.
  for (int i = 0; i < 80 * 25; ++i) ASSERT_EQ(root_->cells[2 * i], ' ');
  EXPECT_EQ(video_display().mode, MODE_COLOUR_TEXT);
  EXPECT_EQ(terminal_.take_overs, 1);

  EXPECT_EQ(screen_close(&root_), 0);
  EXPECT_EQ(root_, nullptr);
  EXPECT_EQ(video_display().mode, MODE_TERMINAL);  // the terminal as it was
  EXPECT_EQ(terminal_.give_backs, 1);
  EXPECT_EQ(screen_close(&root_), 0);  // nothing to close
  EXPECT_EQ(screen_close(nullptr), 0);

  // One root in the life of a program.
  EXPECT_EQ(screen_open(&root_, nullptr, 0), SCREEN_NO_PARENT);
  EXPECT_EQ(root_, nullptr);
}

TEST_F(ScreenStartupTest, StartFlags) {
  ASSERT_EQ(screen_open(&root_, nullptr, START_NO_DISPLAY | START_ITEM_MAP | START_KEEP_CONFIG), 0);
  EXPECT_EQ(root_->display_update_mask, 0);
  EXPECT_NE(root_->item_map, nullptr);
  EXPECT_NE(root_->config_table, nullptr);
  EXPECT_EQ(terminal_.take_overs, 0);  // nothing is ever shown
  EXPECT_EQ(video_display().copies, 0);
  screen_close(&root_);

  // The application's keep flag works like 0x0020; 0x0040 only applies to a screen created
  // by the open.
  first_screen = 1;
  ASSERT_EQ(screen_create(&root_, nullptr), 0);
  root_->state_flags |= SCREEN_KEEP_CONFIG;
  ASSERT_EQ(screen_open(&root_, nullptr, START_NO_DISPLAY), 0);
  EXPECT_NE(root_->config_table, nullptr);
  EXPECT_EQ(root_->display_update_mask, 0x0FFF);
}

// A program's own field type installer, named in the start options, fills the tables of
// every screen it opens; one that fails fails the open with the field-types code.
int installs = 0;
int install_one_slot(Screen* screen) {
  ++installs;
  // The table comes from mem_alloc, and the block count in TearDown relies on closing the screen
  // to free it. last_key_filter is an index, so 0 stands for a table with one slot.
  screen->field_types.key_filters = static_cast<FieldRoutine*>(mem_alloc(sizeof(FieldRoutine)));
  screen->field_types.last_key_filter = 0;
  return screen->field_types.key_filters != nullptr ? 0 : -1;
}
int install_nothing(Screen*) {
  return -1;
}

TEST_F(ScreenStartupTest, StartOptionsChooseTheFieldTypeInstaller) {
  installs = 0;
  StartOptions options;
  options.install_field_types = install_one_slot;
  ASSERT_EQ(screen_open(&root_, nullptr, START_NO_DISPLAY, options), 0);
  EXPECT_EQ(installs, 1);
  EXPECT_EQ(root_->field_types.last_key_filter, 0);
  EXPECT_EQ(root_->field_types.key_actions, nullptr);  // the default tables were not installed
  screen_close(&root_);

  first_screen = 1;
  options.install_field_types = install_nothing;
  // Without START_RETURN_FAILURE a failing root would end the test program instead of returning
  // the code.
  EXPECT_EQ(screen_open(&root_, nullptr, START_NO_DISPLAY | START_RETURN_FAILURE, options),
            OPEN_NO_FIELD_TYPES);
}

TEST_F(ScreenStartupTest, NoTerminalWhereOneIsNeeded) {
  terminal_.refuse_take_over = true;
  EXPECT_EQ(screen_open(&root_, nullptr, START_RETURN_FAILURE), OPEN_NO_TERMINAL);
}

// The code of each allocation failure, in start-up order.
std::map<int, long> failures_by_code(long* allocations) {
  std::map<int, long> first_failure;
  // Lets allocation n fail, with n one higher in each round, until an open succeeds. The first
  // success comes when the open makes fewer than n allocations, so it made n - 1.
  for (long n = 1;; ++n) {
    first_screen = 1;
    Screen* screen = nullptr;
    long live = mem_live_blocks();
    mem_fail_at(n);
    int code = screen_open(&screen, nullptr, START_RETURN_FAILURE);
    mem_fail_at(0);
    screen_close(&screen);
    // Checked in every round, so a leak is reported together with the allocation whose failure
    // caused it.
    EXPECT_EQ(mem_live_blocks(), live) << "leak after failure " << n;
    if (code == 0) {
      *allocations = n - 1;
      return first_failure;
    }
    // emplace leaves an existing key alone, so a step with several allocations keeps the number of
    // its first one.
    first_failure.emplace(code, n);
    // Stops the loop when no open ever succeeds, for example because a failure is reported
    // whatever n is.
    if (n > 1000) {
      ADD_FAILURE() << "start-up never succeeds";
      return first_failure;
    }
  }
}

TEST_F(ScreenStartupTest, EveryStepFailsWithItsCode) {
  long allocations = 0;
  std::map<int, long> first = failures_by_code(&allocations);
  const int order[] = {SCREEN_NO_MEMORY, OPEN_NO_CONFIG,   OPEN_NO_FIELD_TYPES, OPEN_NO_VALUE_SLOTS,
                       OPEN_NO_TERMINAL, OPEN_NO_MESSAGES, OPEN_NO_INPUT,       OPEN_NO_BUFFERS};
  // Eight different codes must have turned up; a step that allocates nothing could not be made to
  // fail this way, and its code would be missing.
  ASSERT_EQ(first.size(), std::size(order)) << "every step allocates";
  long previous = 0;
  for (int code : order) {
    ASSERT_TRUE(first.count(code)) << code;
    // Rising first failures prove the order: if a later step allocated before an earlier one, its
    // number would be the smaller.
    EXPECT_GT(first[code], previous) << code;  // the steps run in this order
    previous = first[code];
  }
  EXPECT_GT(allocations, 0);
  // Ctrl-Break was given back after each failure.
  struct sigaction now {};
  sigaction(SIGINT, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_DFL);
}

TEST_F(ScreenStartupTest, FailingRootEndsTheProgramWithTheFailureText) {
  long allocations = 0;
  std::map<int, long> first = failures_by_code(&allocations);
  first.erase(SCREEN_NO_MEMORY);  // creating the record fails with its code, not the text
  ASSERT_FALSE(first.empty());
  for (auto [code, n] : first) {
    SCOPED_TRACE(code);
    // A structured binding cannot be captured by its plain name before C++20, hence the copy n =
    // n.
    auto [out, status] = in_child([n = n] {
      first_screen = 1;
      Screen* screen = nullptr;
      mem_fail_at(n);
      // With no flags the failing open has to print the text and exit with status 1 itself; if it
      // returned, in_child would report 99.
      screen_open(&screen, nullptr, 0);
    });
    EXPECT_EQ(out, "\n**** Vantrel: initialisation failed ****\n\n");
    EXPECT_EQ(status, 1);
  }
  auto [out, status] = in_child([] {
    first_screen = 1;
    Screen* screen = nullptr;
    // The first allocation is the record itself. This failure comes back as a code even without
    // START_RETURN_FAILURE, so the child gets to choose status 7 and nothing is printed.
    mem_fail_at(1);
    std::exit(screen_open(&screen, nullptr, 0) == SCREEN_NO_MEMORY ? 7 : 0);
  });
  EXPECT_EQ(out, "");
  EXPECT_EQ(status, 7);
}

// Never meant to run: the test only compares its address to see which handler is in force.
void counting_handler(int) {}

TEST_F(ScreenStartupTest, InterruptSignalIgnoredWhileOpenAndPutBackAfter) {
  struct sigaction mine {};
  mine.sa_handler = counting_handler;
  // Installed before the open, so that there is a handler other than the default to save and put
  // back.
  sigaction(SIGINT, &mine, nullptr);
  ASSERT_EQ(screen_open(&root_, nullptr, 0), 0);
  struct sigaction now {};
  sigaction(SIGINT, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_IGN);
  // What formprint does: give Ctrl-Break back at once, take it again before closing.
  break_restore();
  sigaction(SIGINT, nullptr, &now);
  EXPECT_EQ(now.sa_handler, counting_handler);
  break_disable();
  screen_close(&root_);
  sigaction(SIGINT, nullptr, &now);
  EXPECT_EQ(now.sa_handler, counting_handler);
  // Signal handlers outlast a test, and EveryStepFailsWithItsCode expects SIG_DFL in this same
  // process.
  signal(SIGINT, SIG_DFL);
}

// Makes a new pseudo-terminal the controlling terminal of this (child) process; the slave
// descriptor, or -1.
int own_terminal() {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return -1;
  // A process can gain a controlling terminal only as a session leader that has none, so setsid
  // must come before the slave is opened. It works here because a freshly forked child does not
  // lead a process group.
  setsid();
  // Opened without O_NOCTTY, so that the slave becomes the controlling terminal. The master stays
  // open on purpose, since closing it would hang up the slave.
  return open(ptsname(master), O_RDWR);
}

// ISIG is the terminal mode that turns Ctrl+C into SIGINT.
bool isig(int fd) {
  termios modes;
  tcgetattr(fd, &modes);
  return (modes.c_lflag & ISIG) != 0;
}

TEST_F(ScreenStartupTest, AScreenNeverShownLeavesTheTerminalAlone) {
  // The exit status names the step that went wrong: 2 no pseudo-terminal, 3 the open, 4 SIGINT not
  // ignored, 5 terminal modes changed during or after.
  auto [out, status] = in_child([] {
    int tty = own_terminal();
    if (tty < 0) std::exit(2);
    termios before{}, during{}, after{};
    tcgetattr(tty, &before);
    first_screen = 1;
    Screen* screen = nullptr;
    if (screen_open(&screen, nullptr, START_NO_DISPLAY) != 0) std::exit(3);
    tcgetattr(tty, &during);
    struct sigaction now {};
    sigaction(SIGINT, nullptr, &now);
    if (now.sa_handler != SIG_IGN) std::exit(4);  // Ctrl+C does nothing meanwhile
    screen_close(&screen);
    tcgetattr(tty, &after);
    std::exit(std::memcmp(&before, &during, sizeof before) == 0 &&
                      std::memcmp(&before, &after, sizeof before) == 0
                  ? 0
                  : 5);
  });
  EXPECT_EQ(status, 0) << out;
}

TEST_F(ScreenStartupTest, CheckingReachesATerminalTakenOver) {
  auto [out, status] = in_child([] {
    int tty = own_terminal();
    if (tty < 0 || !isig(tty)) std::exit(2);
    if (!terminal_take_over()) std::exit(3);  // the scripted terminal stands for the real one
    // Once the terminal is taken over, break_disable also has to switch ISIG off on it, and
    // break_restore has to switch it on again. In the test before this one nothing was taken over,
    // so the modes had to stay as they were.
    break_disable();
    bool off = !isig(tty);
    break_restore();
    std::exit(off && isig(tty) ? 0 : 4);
  });
  EXPECT_EQ(status, 0) << out;
}

TEST_F(ScreenStartupTest, ParentWithAWindowAboveRefusesAnother) {
  ASSERT_EQ(screen_open(&root_, nullptr, 0), 0);
  Screen* window = nullptr;
  ASSERT_EQ(screen_open(&window, root_, 0), 0);
  Screen* second = nullptr;
  EXPECT_EQ(screen_open(&second, root_, 0), SCREEN_HAS_ABOVE);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(root_->above, window);
  screen_close(&window);
  EXPECT_EQ(root_->above, nullptr);
}

TEST_F(ScreenStartupTest, WindowFailuresReturnTheirCode) {
  ASSERT_EQ(screen_open(&root_, nullptr, 0), 0);
  Screen* window = nullptr;
  // Creating the record beforehand makes the field types the first allocation of the open, so
  // failure 1 lands there and not on the record.
  ASSERT_EQ(screen_create(&window, root_), 0);
  long live = mem_live_blocks();
  mem_fail_at(1);
  EXPECT_EQ(screen_open(&window, root_, 0), OPEN_NO_FIELD_TYPES);  // no exit for a window
  mem_fail_at(0);
  ASSERT_EQ(root_->above, window);
  // The failed window is still linked above the root and must be closed. screen_close sets the
  // pointer it is given to null, so it works on a copy.
  Screen* handle = window;
  screen_close(&handle);
  EXPECT_EQ(root_->above, nullptr);
  // The count was taken when the record already existed, so freeing that record leaves fewer
  // blocks than before.
  EXPECT_LT(mem_live_blocks(), live);
}

// A window over rows 5 to 9, columns 10 to 29 of the physical screen.
void open_window(Screen* root, Screen** window) {
  // The geometry is filled in between create and open because set-up keeps values that are already
  // there. Last column 19 from position 10 covers columns 10 to 29, and last row 4 from position 5
  // covers rows 5 to 9.
  ASSERT_EQ(screen_create(window, root), 0);
  (*window)->screen_last_column = 79;
  (*window)->screen_last_row = 24;
  (*window)->virtual_last_column = 19;
  (*window)->virtual_last_row = 4;
  (*window)->view_position_column = 10;
  (*window)->view_position_row = 5;
  ASSERT_EQ(screen_open(window, root, 0), 0);
}

TEST_F(ScreenStartupTest, WindowsShowOverTheRootAndUncoverItWhenClosed) {
  ASSERT_EQ(screen_open(&root_, nullptr, 0), 0);
  for (int row = 0; row < 25; ++row) {
    set_cursor(root_, 0, row, false);
    put_repeat(root_, 'r', 80);
  }
  // A place of its own for the root's cursor, so that the end of the test can tell whether closing
  // the window moved it.
  set_cursor(root_, 3, 4, false);
  Screen* window = nullptr;
  open_window(root_, &window);
  EXPECT_EQ(window->terminal, root_->terminal);
  EXPECT_EQ(window->input, root_->input);
  EXPECT_EQ(window->view_last_column, 19);
  set_cursor(window, 0, 0, false);
  put_repeat(window, 'w', 20);
  screen_refresh(window, REFRESH_STRING);
  screen_refresh(root_, REFRESH_ALL_ROWS | REFRESH_STRING);  // the window wins over the root
  // Columns 8 to 31 of row 5: two of the root, the window's twenty from 10 to 29, then two of the
  // root again.
  EXPECT_EQ(terminal_.row_text(5).substr(8, 24), "rr" + std::string(20, 'w') + "rr");

  screen_close(&window);
  EXPECT_EQ(root_->above, nullptr);
  EXPECT_EQ(terminal_.row_text(5).substr(8, 24), std::string(24, 'r'));  // redrawn
  EXPECT_EQ(root_->cursor_column, 3);                                    // the root's cursor stays
  EXPECT_EQ(root_->cursor_row, 4);
}

TEST_F(ScreenStartupTest, ClosingAMiddleWindowRestacksAndClosingTheRootClosesAll) {
  ASSERT_EQ(screen_open(&root_, nullptr, 0), 0);
  Screen* first = nullptr;
  Screen* second = nullptr;
  Screen* third = nullptr;
  open_window(root_, &first);
  open_window(first, &second);
  open_window(second, &third);
  // Closing the middle one must join its neighbours in both directions, or the first and third
  // would point to a freed record.
  screen_close(&second);  // alone: the third now stands on the first
  EXPECT_EQ(first->above, third);
  EXPECT_EQ(third->below, first);
  long copies = video_display().copies;
  // The copy count must not change, as redrawing a root that is about to go would be wasted. The
  // first and third are not closed by hand, so the block count in TearDown also shows that this
  // call freed them.
  screen_close(&root_);  // closes the first and the third, without refreshing the root
  EXPECT_EQ(root_, nullptr);
  EXPECT_EQ(video_display().copies, copies);
}

}  // namespace
}  // namespace vantrel
