#pragma once
// A DOS-style command line: switches start with '-' or '/', everything else is an operand.
// Switches and operands may come in any order.
#include <string>
#include <vector>

namespace archivers {

struct CommandLine {
  std::vector<std::string> switches;  // the letters after '-' or '/', in the order given
  std::vector<std::string> typed;     // each switch as it was typed, for messages
  std::vector<std::string> operands;
  bool help = false;  // /h, -h, /?, -? or --help anywhere
};

// argv[1..]; the password switches (already blanked) are left out.
CommandLine SplitCommandLine(int argc, char** argv, const std::vector<int>& passwordIndexes);

}  // namespace archivers
