// One key from a terminal: an escape sequence told from a lone Esc, the end of the input, and
// the terminal's modes as they were afterwards.
#include "host/line_terminal.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <thread>

namespace {

constexpr std::string_view kPrompt = "key?";

// Plays the user at the far end of a pseudo-terminal: waits for the prompt, then types `keys`,
// or hangs up when there are none.
void Answer(int master, const std::string& keys) {
  std::string seen;
  char buf[64];
  while (seen.find(kPrompt) == std::string::npos) {
    const ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) return;
    seen.append(buf, static_cast<size_t>(n));
  }
  if (keys.empty()) {
    close(master);
    return;
  }
  ASSERT_EQ(write(master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
}

TEST(LineTerminal, TellsASequenceFromEscAndPutsTheModesBack) {
  const struct {
    std::string keys;  // none: the terminal hangs up
    int byte;
    bool sequence;
  } cases[] = {{"q", 'q', false},    {"\x1b", 27, false}, {"\x1b[A", 27, true},
               {"\x1bOP", 27, true}, {"[A", '[', false},  {"", -1, false}};
  for (const auto& c : cases) {
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    termios before{};
    ASSERT_EQ(tcgetattr(slave, &before), 0);
    std::thread user(Answer, master, c.keys);
    const host::TerminalKey key = host::ReadTerminalKey(slave, slave, kPrompt);
    user.join();
    EXPECT_EQ(key.byte, c.byte) << c.keys;
    EXPECT_EQ(key.sequence, c.sequence) << c.keys;
    if (!c.keys.empty()) {
      termios after{};
      ASSERT_EQ(tcgetattr(slave, &after), 0);
      EXPECT_EQ(after.c_lflag, before.c_lflag) << c.keys;
      EXPECT_EQ(after.c_cc[VMIN], before.c_cc[VMIN]) << c.keys;
      close(master);
    }
    close(slave);
  }
}

}  // namespace
