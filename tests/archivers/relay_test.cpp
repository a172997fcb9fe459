// A child's output relayed to our stdout: unchanged, in order, in few writes, and still
// while the child runs. Our stdout is a packet socket for the test, so every write we make
// arrives as one packet that can be counted and timed.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "archivers/info_zip/child_process.h"

namespace archivers {
namespace {

using Clock = std::chrono::steady_clock;

struct Packet {
  std::string bytes;
  Clock::time_point at;
};

class RelayedOutput : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends_), 0);
    std::fflush(stdout);
    savedStdout_ = ::dup(1);
    ASSERT_GE(savedStdout_, 0);
    ASSERT_EQ(::dup2(ends_[1], 1), 1);
    reader_ = std::thread([this] {
      std::vector<char> buf(1 << 20);
      for (;;) {
        const ssize_t got = ::recv(ends_[0], buf.data(), buf.size(), 0);
        if (got <= 0) return;
        packets_.push_back({std::string(buf.data(), static_cast<size_t>(got)), Clock::now()});
      }
    });
  }
  void TearDown() override { RestoreStdout(); }

  // Our stdout back; afterwards every packet has arrived.
  void RestoreStdout() {
    if (savedStdout_ < 0) return;
    ::dup2(savedStdout_, 1);
    ::close(savedStdout_);
    savedStdout_ = -1;
    ::close(ends_[1]);
    reader_.join();
    ::close(ends_[0]);
  }

  ToolResult RelayShell(const std::string& script) {
    ToolRun run;
    run.program = FindOnPath("sh", "/usr/bin:/bin").value_or("");
    run.argv = {"sh", "-c", script};
    run.input = ToolRun::Input::Nothing;
    run.output = ToolRun::Output::Relay;
    ToolResult r = RunTool(run);
    RestoreStdout();
    return r;
  }

  std::string Relayed() const {
    std::string all;
    for (const Packet& p : packets_) all += p.bytes;
    return all;
  }

  std::vector<Packet> packets_;

 private:
  int ends_[2] = {-1, -1};
  int savedStdout_ = -1;
  std::thread reader_;
};

// As zip writes its progress: a piece at a time, on stdout and stderr in turn.
TEST_F(RelayedOutput, PiecesOfBothStreamsComeUnchangedInOrderAndGathered) {
  const int pieces = 500;
  const ToolResult r = RelayShell("i=0; while [ $i -lt " + std::to_string(pieces) +
                                  " ]; do printf 'out%d ' $i; printf 'err%d\\n' $i >&2; "
                                  "i=$((i+1)); done; exit 3");
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_TRUE(r.output.empty());  // relayed, not captured
  std::string expected;
  for (int i = 0; i < pieces; ++i)
    expected += "out" + std::to_string(i) + " err" + std::to_string(i) + "\n";
  EXPECT_EQ(Relayed(), expected);
  // A write of ours per piece would be 1,000.
  EXPECT_LT(packets_.size(), 50u);
}

TEST_F(RelayedOutput, WhatComesBeforeAPauseIsPassedOnDuringIt) {
  const ToolResult r = RelayShell("printf 'before '; sleep 1; printf 'after'");
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(Relayed(), "before after");
  ASSERT_EQ(packets_.size(), 2u);
  EXPECT_EQ(packets_[0].bytes, "before ");
  EXPECT_GT(packets_[1].at - packets_[0].at, std::chrono::milliseconds(500));
}

}  // namespace
}  // namespace archivers
