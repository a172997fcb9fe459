// The descriptor owner and the write-all loop the host shares.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

#include "host/fd.h"
#include "host/write_all.h"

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

}  // namespace
