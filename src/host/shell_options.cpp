/*
 * Turns the command line into one request and answers it with text and an exit code.
 * ReadShellOptions only sorts the arguments and writes nothing; AnswerShellOptions then prints the
 * help or the version on out, or a refusal with the usage on err. Help and version end in
 * Finished, which turns a failed write into exit code 1.
 */
#include "host/shell_options.h"

#include <cerrno>
#include <cstring>
#include <string_view>

#include "host/shell_texts.h"
#include "version.h"

namespace host {

namespace {

constexpr int kSettingColumn = 28;  // where the meanings of the settings start

void Put(std::FILE* f, std::string_view text) { std::fwrite(text.data(), 1, text.size(), f); }

void PutSettings(std::FILE* f) {
  for (const MachineSetting& s : kMachineSettings) {
    std::string_view meaning = s.meaning;
    std::string line = "  " + std::string(s.name);
    for (;;) {
      // Pads with blanks but would also cut a longer string: two blanks of indent and the 24
      // characters of VELMORE_DEFAULT_PASSWORD make 26, and a name of more than 25 would leave no
      // gap before its meaning.
      line.resize(kSettingColumn, ' ');
      const size_t nl = meaning.find('\n');
      line.append(meaning.substr(0, nl));
      line.push_back('\n');
      Put(f, line);
      if (nl == std::string_view::npos) break;
      meaning.remove_prefix(nl + 1);
      // The emptied line is padded to 28 blanks on the next turn, which sets continuation lines
      // under the first.
      line.clear();
    }
  }
}

void PutHelp(std::FILE* f, const ProgramDirs& dirs) {
  Put(f, kUsage);
  Put(f, "\n");
  Put(f, kAbout);
  Put(f, "\nSettings of the machine (environment variables):\n");
  PutSettings(f);
  Put(f, "\n");
  Put(f, kDrives);
  Put(f, "\n");
  Put(f, kSettingsFile);
  Put(f, "\n");
  Put(f, kShippedFiles);
  const std::string unknown = "(unknown: the system does not say where velmore is)";
  Put(f, "  archiver programs  " + (dirs.programs.empty() ? unknown : dirs.programs) + "\n");
  Put(f, "  help file          " + (dirs.data.empty() ? unknown : dirs.data) + "\n");
}

// A full disk or a closed pipe must not pass for a help that was shown.
int Finished(std::FILE* out, std::FILE* err, int code) {
  // Put ignores what fwrite returns, so ferror catches a write that failed earlier and fflush one
  // still waiting in the buffer.
  if (std::fflush(out) != 0 || std::ferror(out)) {
    const int why = errno;
    std::fprintf(err, "velmore: cannot write the answer: %s\n", std::strerror(why));
    return 1;
  }
  return code;
}

}  // namespace

ShellOptions ReadShellOptions(int argc, const char* const* argv) {
  ShellOptions o;
  if (argc <= 1) return o;
  const std::string_view first = argv[1];
  if (argc == 2 && first == "--help") {
    o.request = ShellRequest::Help;
  } else if (argc == 2 && first == "--version") {
    o.request = ShellRequest::Version;
  } else {
    o.request = ShellRequest::Refused;
    // Only the first argument is judged: "--help x" is refused as too many, "x --help" as
    // unrecognised 'x'.
    o.error = argc > 2 && (first == "--help" || first == "--version")
                  ? "too many arguments: " + std::string(first) + " stands alone"
                  : "unrecognised argument '" + std::string(first) + "'";
  }
  return o;
}

int AnswerShellOptions(const ShellOptions& options, const ProgramDirs& dirs, std::FILE* out,
                       std::FILE* err) {
  switch (options.request) {
    case ShellRequest::Help:
      PutHelp(out, dirs);
      return Finished(out, err, 0);
    case ShellRequest::Version:
      Put(out, "velmore " + std::string(velmore::kVersion) + "\n");
      return Finished(out, err, 0);
    case ShellRequest::Refused:
      Put(err, "velmore: " + options.error + "\n");
      Put(err, kUsage);
      std::fflush(err);
      return 2;
    case ShellRequest::Run:
      break;
  }
  return 0;
}

}  // namespace host
