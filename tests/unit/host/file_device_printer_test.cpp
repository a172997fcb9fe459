// LPT1 on a file and on a device: what reaches them, and when they are not ready.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/device_printer.h"
#include "host/file_printer.h"
#include "host/spooled_printer.h"
#include "support/read_file.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

using support::ReadFile;

struct InTempDir : ::testing::Test {
  support::TempDir scratch{"lpt"};
  // Members are set up in the order they are declared, so this must stay below scratch, whose path
  // it copies.
  fs::path dir{scratch.path()};
};

// An empty list opens and closes the printer without a single Write.
void PrintJob(pc::Printer& p, std::initializer_list<std::string_view> parts) {
  p.Open();
  for (std::string_view part : parts) p.Write(part);
  p.Close();
}

using FilePrinterTest = InTempDir;

TEST_F(FilePrinterTest, JobsAreAppendedWholeAtTheirClose) {
  const fs::path out = dir / "printed.txt";
  std::ofstream(out, std::ios::binary) << "before\r\n";
  host::FilePrinter p(out.string());
  EXPECT_EQ(p.Status(), pc::kPrinterReady);
  p.Open();
  p.Write("one\r\n");
  p.Write("two\r\n");
  EXPECT_EQ(ReadFile(out), "before\r\n");  // nothing until the device is closed
  p.Close();
  PrintJob(p, {"three\r\n"});
  EXPECT_EQ(ReadFile(out), "before\r\none\r\ntwo\r\nthree\r\n");
}

TEST_F(FilePrinterTest, ANewFileIsReadyAndAnEmptyJobWritesNothing) {
  const fs::path out = dir / "new.txt";
  host::FilePrinter p(out.string());
  PrintJob(p, {});
  // Looked at before Status is asked, so this shows that the empty job by itself makes no file.
  EXPECT_FALSE(fs::exists(out));
  EXPECT_EQ(p.Status(), pc::kPrinterReady);
  PrintJob(p, {"x\r\n"});
  EXPECT_EQ(ReadFile(out), "x\r\n");
}

// Where another user could have planted the target, the jobs go nowhere rather than into
// a file of theirs or of root's.
TEST_F(FilePrinterTest, NoLinkOfAnotherUsersDirectoryAndNoFileOfAnotherUserIsWritten) {
  // The flags say how to build the target; written is the expected answer both for Status and for
  // whether the job reaches the file.
  struct Case {
    const char* name;
    mode_t dirMode;
    bool dirOfAnother, link, fileOfAnother, written;
  } cases[] = {
      {"OurOwnLinkInOurOwnDirectory", 0700, false, true, false, true},
      {"ALinkWhereOthersMayWrite", 0777, false, true, false, false},
      {"ALinkWhereOthersMayWriteWithTheStickyBit", 01777, false, true, false, false},
      {"ALinkInAnotherUsersDirectory", 0755, true, true, false, false},
      {"AFileOfAnotherUser", 0700, false, false, true, false},
  };
  for (const Case& c : cases) {
    // Without root the last two rows are passed over and the first three still run.
    if ((c.dirOfAnother || c.fileOfAnother) && ::geteuid() != 0) continue;  // only root can give files away
    const fs::path mine = dir / "mine", theirs = dir / "theirs", precious = mine / "precious.txt";
    fs::create_directories(mine);
    fs::create_directories(theirs);
    std::ofstream(precious, std::ios::binary) << "root's own\n";
    // chmod sets the exact mode, write permission for others and sticky bit included, whatever the
    // umask is.
    ASSERT_EQ(::chmod(theirs.c_str(), c.dirMode), 0);
    if (c.dirOfAnother) {
      ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
    }
    const fs::path target = theirs / "lpt1.txt";
    if (c.link) {
      fs::create_symlink(precious, target);
    } else {
      // A row without a link gets here only as root, since its fileOfAnother flag is set. A new
      // row with neither flag would fail at the chown for an ordinary user.
      std::ofstream(target, std::ios::binary) << "root's own\n";
      ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0);
    }
    host::FilePrinter p(target.string());
    EXPECT_EQ(p.Status() == pc::kPrinterReady, c.written) << c.name;
    PrintJob(p, {"ORDER FORM\r\n"});
    // For a link the file behind it is read, since that is where a followed link would have put
    // the job.
    EXPECT_EQ(ReadFile(c.link ? precious : target), c.written ? "root's own\nORDER FORM\r\n" : "root's own\n") << c.name;
    // The next row uses the same names, and creating a link over a leftover target would throw.
    fs::remove_all(mine);
    fs::remove_all(theirs);
  }
}

TEST_F(FilePrinterTest, APathThatCannotBeOpenedIsNotReady) {
  // The first path lacks its parent directory; the second is itself a directory.
  for (const fs::path& bad : {dir / "missing" / "out.txt", dir}) {
    host::FilePrinter p(bad.string());
    EXPECT_EQ(p.Status(), host::kPrinterUnreachable) << bad;
    PrintJob(p, {"lost\r\n"});
  }
  EXPECT_FALSE(fs::exists(dir / "missing"));
}

using DevicePrinterTest = InTempDir;

TEST_F(DevicePrinterTest, AFifoWithAReaderIsReadyAndGetsTheJob) {
  const fs::path fifo = dir / "lp";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // The reader must be there before Status is asked. O_NONBLOCK lets this open return though
  // nobody writes yet; without it the only thread would wait here for good.
  int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  host::DevicePrinter p(fifo.string());
  EXPECT_EQ(p.Status(), pc::kPrinterReady);
  PrintJob(p, {"line 1\r\n", "line 2\r\n"});
  // The open reader keeps the bytes in the pipe after the printer closes. Both parts are 8 bytes,
  // so one read of up to 64 takes in all 16.
  char buf[64];
  ssize_t n = read(reader, buf, sizeof buf);
  close(reader);
  ASSERT_GT(n, 0);
  EXPECT_EQ(std::string(buf, static_cast<size_t>(n)), "line 1\r\nline 2\r\n");
}

TEST_F(DevicePrinterTest, AFifoWithoutAReaderIsNotReadyAtOnce) {
  const fs::path fifo = dir / "lp";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  host::DevicePrinter p(fifo.string());
  // Opening a FIFO for writing normally blocks until a reader comes, so the time limit shows that
  // neither Status nor the job waits for one.
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(p.Status(), host::kPrinterUnreachable);
  PrintJob(p, {"lost\r\n"});
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
}

TEST_F(DevicePrinterTest, NeitherMakesNorOverwritesAFile) {
  const fs::path missing = dir / "lp0";
  host::DevicePrinter none(missing.string());
  EXPECT_EQ(none.Status(), host::kPrinterUnreachable);
  PrintJob(none, {"x"});
  EXPECT_FALSE(fs::exists(missing));

  const fs::path file = dir / "data.txt";
  std::ofstream(file) << "keep me";
  host::DevicePrinter regular(file.string());
  EXPECT_EQ(regular.Status(), host::kPrinterUnreachable);
  // Had the job been written over the start of the file, "keep me" would have become "XXXX me".
  PrintJob(regular, {"XXXX"});
  EXPECT_EQ(ReadFile(file), "keep me");
}

TEST(DevicePrinter, ADeviceWithoutPrinterStatusIsReadyWhenItOpens) {
  // The null device opens for writing but has no printer status to report, so opening it is all
  // there is to go by.
  host::DevicePrinter p("/dev/null");
  EXPECT_EQ(p.Status(), pc::kPrinterReady);
}

struct PortCase {
  const char* name;
  int port;  // as LPGETSTATUS gives it
  uint8_t bios;
};

class PortStatus : public ::testing::TestWithParam<PortCase> {};

TEST_P(PortStatus, BecomesTheBiosStatusByte) {
  // The cases fit one rule: bits 0x10 and 0x20 are kept, 0x08 is inverted, the rest are dropped
  // and 0x80 is set. So 0xD8 gives 0x10 with 0x80, which is 0x90, and 0x00 gives 0x08 with 0x80,
  // which is 0x88.
  EXPECT_EQ(host::BiosStatusFromPortStatus(GetParam().port), GetParam().bios);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, PortStatus,
    ::testing::Values(PortCase{"ParallelReady", 0xD8, 0x90},
                      PortCase{"UsbReady", 0x18, 0x90},
                      PortCase{"PaperOut", 0x38, 0xB0},
                      PortCase{"ErrorLineActive", 0x10, 0x98},
                      PortCase{"NotSelected", 0x08, 0x80},
                      PortCase{"NothingConnected", 0x00, 0x88}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(SpooledPrinter, AJobIsCutAtItsLimit) {
  // Keeps the job handed to Deliver, so the test sees what is left after the base class has
  // collected the writes.
  struct Keep : host::SpooledPrinter {
    std::string got;
    uint8_t Status() override { return pc::kPrinterReady; }
    void Deliver(const std::string& job) override { got = job; }
  } p;
  p.Open();
  std::string mib(1u << 20, 'x');
  // Five writes of 1 MiB go past the limit; the job must still be delivered, at exactly
  // kMaxJobBytes, and not dropped.
  for (int i = 0; i < 5; ++i) p.Write(mib);
  p.Close();
  EXPECT_EQ(p.got.size(), host::SpooledPrinter::kMaxJobBytes);
}

}  // namespace
