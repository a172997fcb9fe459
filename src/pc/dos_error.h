#pragma once
// DOS error codes, as the DOS services of the PC and the host's file system return them.
#include <cstdint>

namespace pc {

enum class DosError : uint16_t {
  None = 0,
  InvalidFunction = 1,  // a seek with an unknown origin or to before the start of a file
  FileNotFound = 2,
  PathNotFound = 3,
  TooManyOpenFiles = 4,
  AccessDenied = 5,
  InvalidHandle = 6,
  InvalidDrive = 15,
  NotSameDevice = 17,  // a rename from one drive to another
  NoMoreFiles = 18,
  WriteFault = 29,
  ReadFault = 30,
  FileExists = 80,
};

}  // namespace pc
