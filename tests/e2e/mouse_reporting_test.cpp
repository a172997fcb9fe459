// The real velmore asks the terminal for mouse reports only where it reads the mouse: in
// monochrome it does not, so the user's own text selection must keep working, and the
// main menu must not invite clicks.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/menu_texts.h"
#include "support/pty_terminal.h"
#include "support/temp_dir.h"
#include "velmore_session.h"

namespace {

namespace fs = std::filesystem;

constexpr int kStartMs = 10000;

struct MouseCase {
  const char* name;
  std::vector<std::string> env;
  bool mouseRead;
};
void PrintTo(const MouseCase& c, std::ostream* os) { *os << c.name; }

class MouseReporting : public ::testing::TestWithParam<MouseCase> {
 protected:
  support::TempDir scratch_;
  fs::path dir_{scratch_.path()};
  support::PtyTerminal term_;
};

TEST_P(MouseReporting, IsOnOnlyWhereTheMouseIsRead) {
  const MouseCase& c = GetParam();
  std::vector<std::string> env = e2e::VelmoreEnv(dir_.string());
  for (const std::string& e : c.env) {
    std::string key = e.substr(0, e.find('=') + 1);
    std::erase_if(env, [&](const std::string& v) { return v.starts_with(key); });
    env.push_back(e);
  }
  std::string error;
  ASSERT_TRUE(term_.Start({e2e::DistVelmore()}, env, dir_.string(), error)) << error;
  ASSERT_TRUE(term_.WaitForText("PRESS Any Key To Continue", kStartMs)) << term_.Dump();
  ASSERT_TRUE(term_.WaitForInputWait(kStartMs)) << term_.Dump();
  EXPECT_EQ(term_.Screen().mouse, c.mouseRead ? 3 : 0);
  term_.Send("x");
  ASSERT_TRUE(term_.WaitForText("Please Enter Your Choice", kStartMs)) << term_.Dump();
  ASSERT_TRUE(term_.WaitForInputWait(kStartMs)) << term_.Dump();
  EXPECT_EQ(term_.Screen().mouse, c.mouseRead ? 3 : 0);
  EXPECT_EQ(term_.Screen().mouseSgr, c.mouseRead);
  std::string_view notice = c.mouseRead ? app::kMainMenuNotice : app::kMainMenuKeysNotice;
  EXPECT_EQ(term_.Text(21, 20, static_cast<int>(notice.size())), notice) << term_.Dump();
  EXPECT_EQ(term_.RowText(20).find("click") != std::string::npos, c.mouseRead);

  // A child program gets no reports; back from it, the menu has them as before.
  term_.Send("\x1bOR");  // F3
  ASSERT_TRUE(term_.WaitUntil([&] { return !term_.ScreenContains("Please Enter Your Choice"); }, kStartMs));
  // The shell cannot end before it is told to, so this holds while it runs.
  EXPECT_TRUE(term_.WaitUntil([&] { return term_.Screen().mouse == 0; }, kStartMs)) << term_.Screen().mouse;
  term_.Send("exit\r");
  ASSERT_TRUE(term_.WaitForText("Please Enter Your Choice", kStartMs)) << term_.Dump();
  ASSERT_TRUE(term_.WaitForInputWait(kStartMs)) << term_.Dump();
  EXPECT_EQ(term_.Screen().mouse, c.mouseRead ? 3 : 0);
  if (!c.mouseRead) {
    // Not even for a moment.
    EXPECT_EQ(term_.Output().find("\x1b[?1000h"), std::string::npos);
    EXPECT_EQ(term_.Output().find("\x1b[?1003h"), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(Terminals, MouseReporting,
                         ::testing::Values(MouseCase{"Colour", {}, true},
                                           MouseCase{"NoColor", {"NO_COLOR=1"}, false},
                                           MouseCase{"MonoTerminal", {"TERM=xterm-mono"}, false},
                                           MouseCase{"MouseOff", {"VELMORE_MOUSE=off"}, false}),
                         [](const ::testing::TestParamInfo<MouseCase>& p) { return p.param.name; });

}  // namespace
