// The real velmore prints the order form with F4: to CUPS through a scheduler the test
// starts, to a file and to a device; a target that is not ready gives the red box.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/expected_order_form.h"
#include "support/private_cupsd.h"
#include "support/pty_terminal.h"
#include "support/read_file.h"
#include "support/temp_dir.h"
#include "velmore_session.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kWaitMs = 10000;
constexpr const char* kF4 = "\x1bOS";
constexpr const char* kErrorText = "PRINTER/PORT ERROR!!";

struct PrintRun : ::testing::Test {
  support::TempDir scratch;
  fs::path dir{scratch.path()};
  support::PtyTerminal term;

  // Starts velmore with these machine settings and opens the order form.
  void OpenForm(const std::vector<std::string>& settings) {
    ASSERT_NO_FATAL_FAILURE(e2e::StartToMainMenu(
        term, e2e::DistVelmore(), e2e::VelmoreEnv(dir.string(), settings), dir.string(), kWaitMs));
    term.Send("5");
    ASSERT_TRUE(term.WaitForText("PRODUCT  REGISTRATION", kWaitMs)) << term.Dump();
    ASSERT_TRUE(term.WaitForInputWait(kWaitMs)) << term.Dump();
  }
  // F4; true when the red box came, and how long it took.
  bool PrintGivesTheBox(std::chrono::milliseconds& took) {
    auto start = Clock::now();
    term.Send(kF4);
    bool shown = term.WaitForText(kErrorText, kWaitMs);
    took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    RecordProperty("ms_to_red_box", static_cast<int>(took.count()));
    return shown;
  }
  // F4 with a ready printer: no box, and the form is still there once the program, done
  // with the print, waits for the next key.
  void PrintQuietly() {
    term.Send(kF4);
    ASSERT_TRUE(term.WaitForInputWait(kWaitMs)) << term.Dump();
    EXPECT_FALSE(term.ScreenContains(kErrorText)) << term.Dump();
    EXPECT_TRUE(term.ScreenContains("PRODUCT  REGISTRATION")) << term.Dump();
  }
  // Esc closes the box and, taken by the form next, leaves it; the menu comes back.
  void LeaveThroughTheBox() {
    // The box's alert empties the key queue first.
    ASSERT_TRUE(term.WaitForInputWait(kWaitMs)) << term.Dump();
    term.Send("\x1b");
    ASSERT_TRUE(term.WaitForText("Please Enter Your Choice", kWaitMs)) << term.Dump();
  }
};

struct CupsRun : PrintRun {
  vpc::PrivateCupsd cupsd;
  void SetUp() override { vpc::StartWithCaptureQueue(cupsd); }
};

TEST_F(CupsRun, F4DeliversExactlyThe32LinesToTheDefaultQueue) {
  OpenForm({"CUPS_SERVER=" + cupsd.Server()});
  PrintQuietly();
  ASSERT_TRUE(cupsd.WaitForJobs(1, std::chrono::milliseconds(kWaitMs))) << cupsd.AllJobs();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ASSERT_EQ(cupsd.CapturedJobs().size(), 1u);
  EXPECT_EQ(cupsd.CapturedJobs()[0], vpc::ExpectedOrderFormPrint());
  EXPECT_EQ(cupsd.CapturedTitlesAndFormats()[0], "velmore\napplication/vnd.cups-raw\n");
}

bool MapsLibcups(pid_t pid) {
  return support::ReadFile("/proc/" + std::to_string(pid) + "/maps").find("/libcups.so") != std::string::npos;
}

// A session maps libcups only once it prints: the menus and the form before F4 go without.
TEST_F(CupsRun, LibcupsIsLoadedByTheFirstPrintAndNotBefore) {
  OpenForm({"CUPS_SERVER=" + cupsd.Server()});
  EXPECT_FALSE(MapsLibcups(term.Pid()));
  PrintQuietly();
  ASSERT_TRUE(cupsd.WaitForJobs(1, std::chrono::milliseconds(kWaitMs))) << cupsd.AllJobs();
  EXPECT_TRUE(MapsLibcups(term.Pid()));
}

TEST_F(CupsRun, ANamedQueueGetsTheJob) {
  std::string error;
  ASSERT_TRUE(cupsd.AddQueue("front-desk", false, error)) << error;
  OpenForm({"CUPS_SERVER=" + cupsd.Server(), "VELMORE_PRINTER=cups:front-desk"});
  PrintQuietly();
  ASSERT_TRUE(cupsd.WaitForJobs(1, std::chrono::milliseconds(kWaitMs))) << cupsd.AllJobs();
  std::string out;
  ASSERT_TRUE(cupsd.Tool({"lpstat", "-W", "completed", "-o", "front-desk"}, out)) << out;
  EXPECT_NE(out.find("front-desk-"), std::string::npos) << out;
}

TEST_F(CupsRun, AStoppedQueueGivesTheRedBoxAndNoJob) {
  std::string out;
  ASSERT_TRUE(cupsd.Tool({"cupsdisable", "capture"}, out)) << out;
  OpenForm({"CUPS_SERVER=" + cupsd.Server()});
  std::chrono::milliseconds took{};
  ASSERT_TRUE(PrintGivesTheBox(took)) << term.Dump();
  LeaveThroughTheBox();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_TRUE(cupsd.CapturedJobs().empty());
  EXPECT_EQ(cupsd.AllJobs(), "");
}

TEST_F(PrintRun, NoSchedulerGivesTheRedBoxWithinASecond) {
  OpenForm({"CUPS_SERVER=" + (dir / "no-cupsd.sock").string()});
  std::chrono::milliseconds took{};
  ASSERT_TRUE(PrintGivesTheBox(took)) << term.Dump();
  EXPECT_LT(took.count(), 1000);
  LeaveThroughTheBox();
}

TEST_F(PrintRun, AFileTargetReceivesTheLinesOfEachPrint) {
  const fs::path out = dir / "printed.txt";
  OpenForm({"VELMORE_PRINTER=file:" + out.string()});
  PrintQuietly();
  PrintQuietly();
  EXPECT_EQ(support::ReadFile(out), vpc::ExpectedOrderFormPrint() + vpc::ExpectedOrderFormPrint());
}

TEST_F(PrintRun, AFileThatCannotBeOpenedGivesTheRedBox) {
  const fs::path out = dir / "no-such-dir" / "printed.txt";
  OpenForm({"VELMORE_PRINTER=file:" + out.string()});
  std::chrono::milliseconds took{};
  ASSERT_TRUE(PrintGivesTheBox(took)) << term.Dump();
  LeaveThroughTheBox();
  EXPECT_FALSE(fs::exists(out.parent_path()));
}

TEST_F(PrintRun, ADeviceTargetReceivesTheLines) {
  const fs::path device = dir / "lp0";
  ASSERT_EQ(mkfifo(device.c_str(), 0600), 0);
  int reader = open(device.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  OpenForm({"VELMORE_PRINTER=device:" + device.string()});
  PrintQuietly();
  std::string got;
  char buf[4096];
  for (ssize_t n; (n = read(reader, buf, sizeof buf)) > 0;) got.append(buf, static_cast<size_t>(n));
  close(reader);
  EXPECT_EQ(got, vpc::ExpectedOrderFormPrint());
}

TEST_F(PrintRun, ADeviceNobodyServesGivesTheRedBox) {
  const fs::path device = dir / "lp0";
  ASSERT_EQ(mkfifo(device.c_str(), 0600), 0);  // no reader: it cannot be opened
  OpenForm({"VELMORE_PRINTER=device:" + device.string()});
  std::chrono::milliseconds took{};
  ASSERT_TRUE(PrintGivesTheBox(took)) << term.Dump();
  EXPECT_LT(took.count(), 1000);
  LeaveThroughTheBox();
}

}  // namespace
