#pragma once
// The options a shell user may give. The program itself reads no command line; the host
// answers these before it touches the terminal, so none of them needs one.
#include <cstdio>
#include <string>

#include "host/program_dirs.h"

namespace host {

enum class ShellRequest { Run, Help, Version, Refused };

struct ShellOptions {
  ShellRequest request = ShellRequest::Run;
  std::string error;  // Refused: what was wrong, one line without the program's name
};

ShellOptions ReadShellOptions(int argc, const char* const* argv);

// Answers a request other than Run on out (help, version) or err (a refusal, with the
// usage) and returns the exit code: 0, 2 for a refusal, 1 when the answer could not be
// written. dirs is where the shipped files are, for the help.
int AnswerShellOptions(const ShellOptions& options, const ProgramDirs& dirs, std::FILE* out,
                       std::FILE* err);

}  // namespace host
