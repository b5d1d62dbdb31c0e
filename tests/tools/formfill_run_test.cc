// formfill run whole on the scripted terminal and the example form: finishing, the
// required field left empty, cancelling, and every allocation failing in turn without a
// leak or a wrong status.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <clocale>
#include <string>
#include <vector>

#include "platform/calendar.h"
#include "platform/key_words.h"
#include "platform/memory.h"
#include "platform/terminal_scripted.h"
#include "runtime/screen_record.h"
#include "tools/formfill/entry_loop.h"
#include "tools/formfill/form_fill.h"

namespace formfill {
namespace {

using vantrel::CtrlEnd, vantrel::Esc, vantrel::F3, vantrel::Tab;
using vantrel::ScriptedTerminal;

const std::string FORM = std::string(VANTREL_SOURCE_DIR) + "/examples/MEMBER.PNL";

// Everything empty but the name and the plan; the date as the fixed calendar gives it.
const char* const FILLED =
    "3\tAl\n5\t07-04-90\n7\t\n9\tBasic\n11\tMail\n13\t$0.00\n15\t\n"
    "17.1\t\n17.2\t\n17.3\t\n17.4\t\n19\t\n";

class FormfillRun : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("VLCONFIG");
    unsetenv("PNLMONO");
    unsetenv("NO_COLOR");
    std::setlocale(LC_ALL, "C");
    vantrel::calendar_use_fixed(true, 1990, 7, 4);
    live_ = vantrel::mem_live_blocks();
  }
  void TearDown() override {
    vantrel::mem_fail_at(0);
    vantrel::calendar_use_fixed(false);
    EXPECT_EQ(vantrel::mem_live_blocks(), live_) << "blocks leaked";
  }

  // Runs formfill on the form with the keys; its standard output in out.
  int run(ScriptedTerminal& terminal, const std::vector<std::uint16_t>& keys, std::string& out,
          const char* option = nullptr) {
    for (std::uint16_t key : keys) terminal.key(key);
    vantrel::first_screen = 1;
    std::vector<const char*> argv = {"formfill"};
    if (option != nullptr) argv.push_back(option);
    argv.push_back(FORM.c_str());
    ::testing::internal::CaptureStdout();
    int status = run_formfill(static_cast<int>(argv.size()), const_cast<char**>(argv.data()));
    out = ::testing::internal::GetCapturedStdout();
    return status;
  }

  // "Al", Tab to the plan, B chooses Basic (and moves on), F3.
  std::vector<std::uint16_t> fill_keys() { return {'A', 'l', Tab, Tab, Tab, 'b', F3}; }

  long live_ = 0;
};

TEST_F(FormfillRun, FinishesAndPrintsTheLines) {
  ScriptedTerminal terminal;
  std::string out;
  EXPECT_EQ(run(terminal, fill_keys(), out), STATUS_FINISHED);
  EXPECT_EQ(out, FILLED);
  EXPECT_FALSE(terminal.ran_out);
  EXPECT_EQ(terminal.give_backs, terminal.take_overs);
}

TEST_F(FormfillRun, RequiredFieldLeftEmptyIsEnteredBeforeFinishing) {
  ScriptedTerminal terminal;
  std::string out;
  // F3 on the remarks: the plan is empty, so it is entered; B, then F3 again.
  EXPECT_EQ(run(terminal, {'A', 'l', CtrlEnd, F3, 'b', F3}, out), STATUS_FINISHED);
  EXPECT_EQ(out, FILLED);
  EXPECT_FALSE(terminal.ran_out);
}

TEST_F(FormfillRun, CancelPrintsNothing) {
  ScriptedTerminal terminal;
  std::string out;
  EXPECT_EQ(run(terminal, {'A', 'l', Tab, Esc}, out), STATUS_CANCELLED);
  EXPECT_EQ(out, "");
  EXPECT_FALSE(terminal.ran_out);
}

TEST_F(FormfillRun, NoTerminal) {
  ScriptedTerminal terminal;
  terminal.refuse_take_over = true;
  std::string out;
  EXPECT_EQ(run(terminal, {}, out), STATUS_FAILED);
  EXPECT_EQ(out, "");
}

TEST_F(FormfillRun, EveryAllocationFailingInTurn) {
  long calls;
  {
    ScriptedTerminal terminal;
    std::string out;
    const long before = vantrel::mem_alloc_calls();
    ASSERT_EQ(run(terminal, fill_keys(), out), STATUS_FINISHED);
    calls = vantrel::mem_alloc_calls() - before;
  }
  for (long n = 1; n <= calls; ++n) {
    SCOPED_TRACE(n);
    ScriptedTerminal terminal;
    std::string out;
    vantrel::mem_fail_at(n);
    const int status = run(terminal, fill_keys(), out);
    vantrel::mem_fail_at(0);
    // Loading or starting fails (2); a later failure may cost a field its choice, which
    // the script then cannot finish (1); or the run goes through (0) and says what it holds.
    EXPECT_TRUE(status == STATUS_FAILED || status == STATUS_CANCELLED || status == STATUS_FINISHED)
        << status;
    if (status != STATUS_FINISHED) {
      EXPECT_EQ(out, "");
    }
    EXPECT_EQ(vantrel::mem_live_blocks(), live_) << "blocks leaked";
  }
}

}  // namespace
}  // namespace formfill
