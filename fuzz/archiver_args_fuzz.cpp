// The archiver programs' command line: argv as any caller may pass it (NUL-separated in the
// input), the password taken out of it, switches and operands split, the switch letters of
// both programs parsed, list file contents and delete masks. No crash, no password bytes
// left in argv, and the password switch never reaches the parsed switches.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "archivers/programs/command_line.h"
#include "archivers/programs/entry_match.h"
#include "archivers/programs/file_args.h"
#include "archivers/programs/help_text.h"
#include "archivers/session/password_arg.h"
#include "archivers/session/program_name.h"
#include "archivers/session/switches.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

bool PasswordSwitch(const std::string& arg) {
  return arg.size() >= 2 && (arg[0] == '-' || arg[0] == '/') && (arg[1] == 's' || arg[1] == 'S');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string raw(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> args;
  for (size_t start = 0; start <= raw.size() && args.size() < 64;) {
    size_t end = raw.find('\0', start);
    if (end == std::string::npos) end = raw.size();
    args.push_back(raw.substr(start, end - start));
    start = end + 1;
  }
  std::vector<std::vector<char>> storage;
  std::vector<char*> argv;
  for (const std::string& a : args) {
    storage.emplace_back(a.begin(), a.end());
    storage.back().push_back('\0');
  }
  for (auto& s : storage) argv.push_back(s.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(args.size());

  const archivers::PasswordArg password = archivers::TakePassword(argc, argv.data());
  size_t expected = 0;
  for (int i = 1; i < argc; ++i) {
    if (!PasswordSwitch(args[static_cast<size_t>(i)])) continue;
    ++expected;
    Check(std::strlen(argv[static_cast<size_t>(i)]) == 2);
  }
  Check(password.indexes.size() == expected);
  Check(password.given == (expected > 0));
  // The last password given counts.
  if (password.given)
    Check(password.password == args[static_cast<size_t>(password.indexes.back())].substr(2));

  const archivers::CommandLine line =
      archivers::SplitCommandLine(argc, argv.data(), password.indexes);
  Check(line.switches.size() + line.operands.size() + password.indexes.size() <=
        static_cast<size_t>(std::max(argc - 1, 0)));
  for (const std::string& op : line.operands) Check(!op.empty() && op[0] != '-' && op[0] != '/');

  archivers::PkzipSwitches zip;
  archivers::PkunzipSwitches unzip;
  std::string error;
  if (!archivers::ParsePkzipSwitches(line.switches, zip, error)) Check(!error.empty());
  error.clear();
  if (!archivers::ParsePkunzipSwitches(line.switches, unzip, error)) Check(!error.empty());

  const archivers::Program program = archivers::ProgramFromArgv0(args[0]);
  Check(!archivers::HelpText(program).empty());
  Check(archivers::ProgramLabel(program) != nullptr);

  for (const std::string& name : archivers::ListFileNames(raw)) {
    Check(!name.empty() && name.find('\n') == std::string::npos);
    Check(name.front() != ' ' && name.back() != ' ' && name.find('\x1a') == std::string::npos);
  }

  // Every operand as a delete mask over every other: a name without wildcards names itself.
  const std::vector<std::string> entries(line.operands.begin(), line.operands.end());
  archivers::MatchingEntries(line.operands, entries);
  for (const std::string& name : entries)
    if (name.find_first_of("*?\\") == std::string::npos) Check(archivers::EntryMatches(name, name));
  return 0;
}
