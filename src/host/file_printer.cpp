#include "host/file_printer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/bounded_write.h"

namespace host {

namespace {
// A fifo with a reader that stops reading must not hold the program.
constexpr int kWriteTimeoutMs = 5000;

// Whether only we could have made the links in a directory: it is ours, and no one else may
// write to it.
bool DirectoryOursAlone(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  struct stat st {};
  return ::stat(dir.c_str(), &st) == 0 && st.st_uid == ::geteuid() && !(st.st_mode & (S_IWGRP | S_IWOTH));
}
}  // namespace

// Another user could plant a link where the jobs go and have them appended to a file of
// theirs or of root's: a link is followed only in a directory that is ours alone, and only
// a file of our own is written.
Fd FilePrinter::OpenForAppend() const {
  int flags = O_WRONLY | O_APPEND | O_CREAT | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
  if (!DirectoryOursAlone(path_)) flags |= O_NOFOLLOW;
  Fd file(::open(path_.c_str(), flags, 0666));
  struct stat st {};
  if (file.Valid() && (::fstat(file.get(), &st) != 0 || st.st_uid != ::geteuid())) file.Reset();
  return file;
}

uint8_t FilePrinter::Status() {
  return OpenForAppend().Valid() ? pc::kPrinterReady : kPrinterUnreachable;
}

void FilePrinter::Deliver(const std::string& job) {
  Fd file = OpenForAppend();
  // A reader that has gone makes the write fail with EPIPE; the job is then lost.
  if (file.Valid()) WriteWithin(file.get(), job, kWriteTimeoutMs);
}

}  // namespace host
