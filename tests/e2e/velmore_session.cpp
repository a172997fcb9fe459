/*
 * Walks velmore through its screens by waiting for a known text and then sending a key. Press and
 * Wait are the steps that the later helpers combine, and the only state is in the caller's
 * terminal, so calls must follow the order of the screens. A failed ASSERT leaves just its own
 * function, which is why the combined helpers wrap each step.
 */
#include "velmore_session.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <optional>

namespace e2e {

std::string DistVelmore() { return std::string(VELMORE_DIST_DIR) + "/velmore"; }

std::vector<std::string> VelmoreEnv(const std::string& home,
                                    const std::vector<std::string>& extra) {
  std::vector<std::string> env = {"TERM=xterm-256color", "LANG=C.UTF-8", "PATH=/usr/bin:/bin",
                                  "HOME=" + home};
  // Appended without replacing: a name that is already among the defaults would then be listed
  // twice.
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

// waitMs limits each of the four waits separately, not the whole start.
void StartToMainMenu(support::PtyTerminal& term, const std::string& program,
                     const std::vector<std::string>& env, const std::string& dir, int waitMs) {
  std::string error;
  ASSERT_TRUE(term.Start({program}, env, dir, error)) << error;
  ASSERT_TRUE(term.WaitForText("PRESS Any Key To Continue", waitMs)) << term.Dump();
  ASSERT_TRUE(term.WaitForInputWait(waitMs)) << term.Dump();
  term.Send("x");
  ASSERT_TRUE(term.WaitForText("Please Enter Your Choice", waitMs)) << term.Dump();
  ASSERT_TRUE(term.WaitForInputWait(waitMs)) << term.Dump();
}

void Press(support::PtyTerminal& term, const std::string& bytes, int waitMs) {
  ASSERT_TRUE(term.WaitForInputWait(waitMs)) << term.Dump();
  term.Send(bytes);
}

void Wait(support::PtyTerminal& term, const std::string& text, int waitMs) {
  ASSERT_TRUE(term.WaitForText(text, waitMs)) << "waiting for " << text << "\n" << term.Dump();
}

void AnyKeyBackTo(support::PtyTerminal& term, const std::string& menuTitle, int waitMs) {
  ASSERT_NO_FATAL_FAILURE(Wait(term, "PRESS Any Key To Continue . . .", waitMs));
  ASSERT_NO_FATAL_FAILURE(Press(term, " ", waitMs));
  ASSERT_NO_FATAL_FAILURE(Wait(term, menuTitle, waitMs));
}

void QuitFromMenu(support::PtyTerminal& term, const std::string& quitItem, int waitMs) {
  ASSERT_NO_FATAL_FAILURE(Press(term, quitItem, waitMs));
  ASSERT_NO_FATAL_FAILURE(Wait(term, "Please Enter Your Choice ?", waitMs));
  ASSERT_NO_FATAL_FAILURE(Press(term, "6", waitMs));
  ASSERT_NO_FATAL_FAILURE(Wait(term, "QUIT Program", waitMs));
  ASSERT_NO_FATAL_FAILURE(Press(term, "y", waitMs));
  // The status is empty if velmore is still running after waitMs, so it is checked before it is
  // read.
  std::optional<int> status = term.WaitExit(waitMs);
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
}

}  // namespace e2e
