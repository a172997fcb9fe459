#pragma once
// The eleven stored defaults and the working variables that start from them.
#include <array>
#include <string>

namespace app {

enum Slot : int {
  PkzipPath = 1,
  ZipupSourcePath,
  ZipupTargetPath,
  UnzipSourcePath,
  UnzipTargetPath,
  DosShellFile,
  ZipupParameter,
  UnzipParameter,
  ViewParameter,
  StampFilespec,
  Password,
};
inline constexpr int kSlotCount = 11;
inline constexpr size_t kSlotMax = 80;
inline constexpr size_t kPathLimit = 36;
inline constexpr size_t kPasswordLimit = 12;
inline constexpr const char* kPathLimitText = "PLEASE*LIMIT*DEFAULTS*TO*35*CHARS";
inline constexpr const char* kPasswordLimitText = "PLEASE*LIMIT*PASSWORD*TO*12*CHARS";
inline constexpr const char* kSettingsFileName = "velmore.cfg";

struct Defaults {
  std::array<std::string, kSlotCount + 1> slots;  // slots[0] unused: slots count from 1
  std::string& operator[](int slot) { return slots[slot]; }
  const std::string& operator[](int slot) const { return slots[slot]; }
};

struct WorkingVariables {
  std::string CurrentPassword;  // up to 255 characters
  bool PasswordOn = false;
  std::string ZipName;
  std::string ExtractName;
  std::string ConvertName;
  std::string CommentFile;
};

}  // namespace app
