/*
 * Sorts the arguments into switches and operands in one pass, dropping empty ones.
 */
#include "archivers/programs/command_line.h"

#include <algorithm>

namespace archivers {

CommandLine SplitCommandLine(int argc, char** argv, const std::vector<int>& passwordIndexes) {
  CommandLine line;
  for (int i = 1; i < argc; ++i) {
    if (std::find(passwordIndexes.begin(), passwordIndexes.end(), i) != passwordIndexes.end()) {
      continue;
    }
    const std::string arg = argv[i] ? argv[i] : "";
    if (arg.empty()) continue;
    // A leading slash decides alone, so /tmp/a.zip becomes the switch "tmp/a.zip".
    if (arg[0] == '-' || arg[0] == '/') {
      const std::string letters = arg.substr(1);
      // The letters of --help are "-help", hence the test on the whole argument.
      if (letters == "h" || letters == "H" || letters == "?" || arg == "--help") line.help = true;
      line.switches.push_back(letters);
      line.typed.push_back(arg);
    } else {
      line.operands.push_back(arg);
    }
  }
  return line;
}

}  // namespace archivers
