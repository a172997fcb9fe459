// The descriptor owner and the write-all loop the host shares.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

#include "host/fd.h"
#include "host/write_all.h"
#include "support/temp_dir.h"

namespace {

bool IsOpen(int fd) { return fcntl(fd, F_GETFD) != -1; }

TEST(Fd, ClosesWhatItOwnsOnceAndHandsItOnWhenMoved) {
  host::Fd readEnd, writeEnd;
  ASSERT_TRUE(host::MakePipe(readEnd, writeEnd));
  EXPECT_TRUE(fcntl(readEnd.get(), F_GETFD) & FD_CLOEXEC);  // children inherit none
  const int r = readEnd.get(), w = writeEnd.get();
  {
    host::Fd moved = std::move(writeEnd);
    EXPECT_FALSE(writeEnd.Valid());
    EXPECT_EQ(moved.get(), w);
    EXPECT_TRUE(IsOpen(w));
  }
  EXPECT_FALSE(IsOpen(w));
  int kept = readEnd.Release();
  EXPECT_EQ(kept, r);
  readEnd.Reset();  // owns nothing now: must not close the released descriptor
  EXPECT_TRUE(IsOpen(r));
  host::Fd again(kept);
  EXPECT_TRUE(again.Close());
  EXPECT_FALSE(IsOpen(r));
  EXPECT_TRUE(again.Close());  // closing nothing is no error
}

TEST(WriteAll, GoesOnAfterShortWritesUntilAllIsOut) {
  host::Fd readEnd, writeEnd;
  ASSERT_TRUE(host::MakePipe(readEnd, writeEnd));
  std::string data(1 << 20, 'x');  // far more than a pipe holds: the writes come out short
  for (size_t i = 0; i < data.size(); i += 4093) data[i] = static_cast<char>('a' + i % 26);
  std::string got;
  std::thread reader([&] {
    char buf[5000];
    ssize_t n;
    while ((n = read(readEnd.get(), buf, sizeof buf)) > 0) got.append(buf, static_cast<size_t>(n));
  });
  EXPECT_EQ(host::WriteAll(writeEnd.get(), data.data(), data.size()), data.size());
  writeEnd.Close();
  reader.join();
  EXPECT_EQ(got, data);
}

TEST(WriteAll, SaysHowMuchWentOutAndWhyNoMore) {
  host::Fd readEnd, writeEnd;
  ASSERT_TRUE(host::MakePipe(readEnd, writeEnd, O_NONBLOCK));
  std::string data(1 << 20, 'y');
  size_t out = host::WriteAll(writeEnd.get(), data.data(), data.size());
  EXPECT_GT(out, 0u);
  EXPECT_LT(out, data.size());
  EXPECT_EQ(errno, EAGAIN);
  EXPECT_EQ(host::WriteAll(-1, data.data(), 1), 0u);
  EXPECT_EQ(errno, EBADF);
}

TEST(WriteAllAt, LandsAtItsOffsetAndLeavesThePositionWhereItWas) {
  support::TempDir dir("write-at");
  host::Fd fd(open((dir / "f").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  ASSERT_TRUE(fd.Valid());
  ASSERT_EQ(host::WriteAll(fd.get(), "0123456789", 10), 10u);
  EXPECT_EQ(host::WriteAllAt(fd.get(), 2, "ab", 2), 2u);
  ASSERT_EQ(host::WriteAll(fd.get(), "XY", 2), 2u);  // still after what WriteAll wrote
  EXPECT_EQ(host::WriteAllAt(fd.get(), 14, "z", 1), 1u);  // past the end: a hole between
  fd.Close();
  EXPECT_EQ(dir.Read("f"), std::string("01ab456789XY\0\0z", 15));
}

TEST(WriteAllAt, SaysHowMuchWentOutAndWhyNoMore) {
  support::TempDir dir("write-at");
  host::Fd fd(open((dir / "f").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  ASSERT_TRUE(fd.Valid());
  // A size limit makes the first write short and the next one fail.
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  rlimit low = before;
  low.rlim_cur = 4096;
  const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &low), 0);
  const std::string data(1000, 'w');
  const size_t out = host::WriteAllAt(fd.get(), 4000, data.data(), data.size());
  const int error = errno;
  setrlimit(RLIMIT_FSIZE, &before);
  signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(out, 96u);
  EXPECT_EQ(error, EFBIG);

  host::Fd readEnd, writeEnd;
  ASSERT_TRUE(host::MakePipe(readEnd, writeEnd));
  EXPECT_EQ(host::WriteAllAt(writeEnd.get(), 0, "x", 1), 0u);  // a pipe has no offsets
  EXPECT_EQ(errno, ESPIPE);
}

}  // namespace
