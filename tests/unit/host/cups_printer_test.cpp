// LPT1 on CUPS, against a scheduler of the test's own and against none at all.
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "host/cups_printer.h"
#include "support/private_cupsd.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// libcups reads CUPS_SERVER once and keeps it; this makes it read it again.
void PointCupsAt(const std::string& server) {
  setenv("CUPS_SERVER", server.c_str(), 1);
  // Either variable names a default destination for libcups and would win over the private
  // scheduler's own default queue.
  unsetenv("LPDEST");
  unsetenv("PRINTER");
  cupsSetServer(nullptr);
}

// Write is called even for an empty string, so a job of no bytes still goes through all three
// calls.
void PrintJob(pc::Printer& p, std::string_view bytes) {
  p.Open();
  p.Write(bytes);
  p.Close();
}

// Each test gets a scheduler of its own, whose default queue is "capture". The process environment
// is pointed at it, so CupsPrinter finds it as it would find a system scheduler.
struct CupsPrinterTest : ::testing::Test {
  vpc::PrivateCupsd cupsd;
  void SetUp() override {
    vpc::StartWithCaptureQueue(cupsd);
    // A skip or fatal failure inside the helper returns only from the helper, so SetUp has to look
    // for it before it uses the server.
    if (IsSkipped() || HasFatalFailure()) return;
    PointCupsAt(cupsd.Server());
  }
  // A failed command marks the test as failed, but the ASSERT returns only from here and the test
  // body goes on.
  void Tool(std::initializer_list<std::string> argv) {
    std::string out;
    ASSERT_TRUE(cupsd.Tool(argv, out)) << out;
  }
};

TEST_F(CupsPrinterTest, TheDefaultQueueIsReadyAndTakesOneRawJobUnderTheProgramsName) {
  host::CupsPrinter p("");
  EXPECT_EQ(p.Status(), pc::kPrinterReady);
  p.Open();
  p.Write("first line\r\n");
  p.Write("\x1b\x0c binary \xff\r\n");  // raw: nothing is filtered
  p.Close();
  ASSERT_TRUE(cupsd.WaitForJobs(1, std::chrono::seconds(10))) << cupsd.AllJobs();
  // The two writes arrive as one job, with the escape, the form feed and the 0xFF byte unchanged.
  EXPECT_EQ(cupsd.CapturedJobs(), std::vector<std::string>{"first line\r\n\x1b\x0c binary \xff\r\n"});
  EXPECT_EQ(cupsd.CapturedTitlesAndFormats(), std::vector<std::string>{"velmore\napplication/vnd.cups-raw\n"});
}

TEST_F(CupsPrinterTest, ANamedQueueIsUsedInsteadOfTheDefault) {
  std::string error;
  ASSERT_TRUE(cupsd.AddQueue("second", false, error)) << error;
  // With the default queue stopped, a captured job can only have come through "second".
  Tool({"cupsdisable", "capture"});  // the default would not print
  host::CupsPrinter p("second");
  EXPECT_EQ(p.Status(), pc::kPrinterReady);
  PrintJob(p, "to the second\r\n");
  ASSERT_TRUE(cupsd.WaitForJobs(1, std::chrono::seconds(10))) << cupsd.AllJobs();
  EXPECT_EQ(cupsd.CapturedJobs(), std::vector<std::string>{"to the second\r\n"});
}

TEST_F(CupsPrinterTest, AnOpeningWithNothingWrittenSendsNoJob) {
  host::CupsPrinter p("");
  PrintJob(p, "");
  // Nothing signals a job that does not come, so the test gives a stray one 300 ms to show up
  // before it looks.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(cupsd.AllJobs(), "");
}

TEST_F(CupsPrinterTest, StoppedRejectingOrMissingQueuesAreNotReady) {
  // The same object is asked again after each change of the queue, so an answer kept from before
  // the change would fail here.
  host::CupsPrinter byDefault("");
  host::CupsPrinter missing("nosuchqueue");
  EXPECT_EQ(missing.Status(), host::kPrinterOffLine);

  Tool({"cupsdisable", "capture"});
  EXPECT_EQ(byDefault.Status(), host::kPrinterOffLine);
  Tool({"cupsenable", "capture"});
  EXPECT_EQ(byDefault.Status(), pc::kPrinterReady);
  Tool({"cupsreject", "capture"});
  EXPECT_EQ(byDefault.Status(), host::kPrinterOffLine);
  Tool({"cupsaccept", "capture"});
  EXPECT_EQ(byDefault.Status(), pc::kPrinterReady);
  Tool({"lpadmin", "-x", "capture"});  // no queue, so no default destination either
  EXPECT_NE(byDefault.Status(), pc::kPrinterReady);
}

// A library that is not there, or is not libcups, leaves a working queue not ready, and a
// print goes nowhere.
TEST_F(CupsPrinterTest, WithoutLibcupsTheQueueIsNotReadyAndGetsNothing) {
  // The first name cannot be loaded at all; the second loads but has none of the CUPS functions.
  for (const char* library : {"libvelmore-no-such-cups.so.2", "libc.so.6"}) {
    SCOPED_TRACE(library);
    host::CupsPrinter p("", library);
    EXPECT_EQ(p.Status(), host::kPrinterUnreachable);
    PrintJob(p, "lost\r\n");
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(cupsd.AllJobs(), "");
  // A printer with the usual library is ready on the same queue, so the refusals above came from
  // the library.
  EXPECT_EQ(host::CupsPrinter("").Status(), pc::kPrinterReady);
}

TEST(CupsPrinterNoScheduler, IsNotReadyAtOnceAndSendsNothing) {
  support::TempDir scratch{"nocups"};
  const fs::path dir = scratch.path();
  // No socket exists at this path, so connecting fails straight away instead of waiting.
  PointCupsAt((dir / "cups.sock").string());
  host::CupsPrinter p("");
  auto start = Clock::now();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(p.Status(), host::kPrinterUnreachable);
  PrintJob(p, "lost\r\n");
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(200));
}

TEST(CupsPrinterNoScheduler, ASchedulerThatNeverAnswersCostsOneTimeoutForFiveReads) {
  support::TempDir scratch{"mutecups"};
  const fs::path dir = scratch.path();
  const fs::path sock = dir / "cups.sock";
  // A socket that takes connections into its backlog and never reads them.
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // The address was zeroed and the last byte is left alone, so the path stays terminated.
  std::strncpy(addr.sun_path, sock.c_str(), sizeof addr.sun_path - 1);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(listen(fd, 16), 0);
  PointCupsAt(sock.string());
  host::CupsPrinter p("capture");
  auto start = Clock::now();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(p.Status(), host::kPrinterUnreachable);
  auto took = Clock::now() - start;
  // All five reads together may take 2.5 s, an average of 500 ms each. The lower bound below shows
  // that the mute socket was really waited for.
  EXPECT_LT(took, std::chrono::milliseconds(2500));
  EXPECT_GE(took, std::chrono::milliseconds(200));
  close(fd);
}

}  // namespace
