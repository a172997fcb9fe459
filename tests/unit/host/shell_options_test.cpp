/*
 * Checks how a command line becomes a request and how that request is answered. Read turns a bare
 * argument list into a ShellOptions, and AnswerShellOptions takes that together with the program
 * directories and two output streams. Most answers go to temporary files, so a test can read back
 * separately what reached stdout and stderr. The return value is 0 for an answer given, 2 for a
 * refusal and 1 for an answer that could not be written.
 */
#include "host/shell_options.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace host {
namespace {

struct Stream {
  std::FILE* f = std::tmpfile();
  ~Stream() { std::fclose(f); }
  // Reads everything written so far from the start and leaves the position at the end of the file.
  std::string Text() const {
    std::fflush(f);
    std::string s;
    std::rewind(f);
    // c is an int so that EOF stays distinct from a byte of value 0xFF.
    for (int c; (c = std::fgetc(f)) != EOF;) s.push_back(static_cast<char>(c));
    return s;
  }
};

// Puts the program's name in front as argv[0], so the cases list just what a user would type after
// it.
ShellOptions Read(std::vector<const char*> args) {
  args.insert(args.begin(), "velmore");
  return ReadShellOptions(static_cast<int>(args.size()), args.data());
}

// getline drops the line ends, and a final newline gives no extra entry: "a\nb\n" becomes two
// lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

TEST(ShellOptions, WhatEachCommandLineAsksFor) {
  struct {
    std::vector<const char*> args;
    ShellRequest want;
  } cases[] = {
      {{}, ShellRequest::Run},
      {{"--help"}, ShellRequest::Help},
      {{"--version"}, ShellRequest::Version},
      {{"-h"}, ShellRequest::Refused},
      {{"--HELP"}, ShellRequest::Refused},
      {{"--help="}, ShellRequest::Refused},
      {{""}, ShellRequest::Refused},
      {{"-"}, ShellRequest::Refused},
      {{"--"}, ShellRequest::Refused},
      {{"archive.zip"}, ShellRequest::Refused},
      {{"--help", "--version"}, ShellRequest::Refused},
      {{"--version", "x"}, ShellRequest::Refused},
      {{"x", "--help"}, ShellRequest::Refused},
  };
  for (const auto& c : cases) {
    const ShellOptions o = Read(c.args);
    std::string shown;
    for (const char* a : c.args) shown += std::string("[") + a + "]";
    EXPECT_EQ(o.request, c.want) << shown;
    // An error text and a refusal go together: neither may occur without the other.
    EXPECT_EQ(o.error.empty(), c.want != ShellRequest::Refused) << shown;
    EXPECT_EQ(o.error.find('\n'), std::string::npos) << shown;
  }
}

TEST(ShellOptions, RefusalNamesTheArgumentOnOneLineAndShowsTheUsageOnStderr) {
  Stream out, err;
  EXPECT_EQ(AnswerShellOptions(Read({"--frobnicate"}), {}, out.f, err.f), 2);
  EXPECT_EQ(out.Text(), "");
  const std::vector<std::string> lines = Lines(err.Text());
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "velmore: unrecognised argument '--frobnicate'");
  EXPECT_EQ(lines[1].rfind("Usage: velmore", 0), 0u) << lines[1];
}

TEST(ShellOptions, HelpGoesToStdoutFitsTheTerminalAndNamesTheProgramDirectories) {
  Stream out, err;
  const ProgramDirs dirs{"/opt/vm/libexec/velmore", "/opt/vm/share/velmore"};
  EXPECT_EQ(AnswerShellOptions(Read({"--help"}), dirs, out.f, err.f), 0);
  EXPECT_EQ(err.Text(), "");
  const std::string text = out.Text();
  EXPECT_EQ(text.rfind("Usage: velmore", 0), 0u);
  for (const char* want :
       {"VELMORE_DRIVES", "VELMORE_MOUSE", "VELMORE_PRINTER", "VELMORE_DEFAULT_PASSWORD",
        "NO_COLOR", "velmore.cfg", "/opt/vm/libexec/velmore", "/opt/vm/share/velmore",
        "VELMORE_ZIP_CORES", "  C:  /", "  D:  ", "  V:  ", ".config/velmore",
        "choose 6 in the main\nmenu and answer Y"}) {
    EXPECT_NE(text.find(want), std::string::npos) << want;
  }
  for (const std::string& line : Lines(text)) {
    // At 79 characters a line stays clear of the last column of an 80-column terminal.
    EXPECT_LE(line.size(), 79u) << line;
    EXPECT_EQ(line.find('\t'), std::string::npos) << line;
  }
}

TEST(ShellOptions, HelpSaysSoWhenTheProgramDirectoryIsUnknown) {
  Stream out, err;
  EXPECT_EQ(AnswerShellOptions(Read({"--help"}), {}, out.f, err.f), 0);
  EXPECT_NE(out.Text().find("unknown"), std::string::npos);
}

// Writes to /dev/full fail with "no space left". With a buffered stream that may show only when it
// is flushed, so the answer has to check for that too.
TEST(ShellOptions, AnAnswerThatCannotBeWrittenIsAFailure) {
  std::FILE* full = std::fopen("/dev/full", "w");
  if (!full) GTEST_SKIP() << "no /dev/full";
  for (const char* option : {"--help", "--version"}) {
    Stream err;
    EXPECT_EQ(AnswerShellOptions(Read({option}), {}, full, err.f), 1) << option;
    EXPECT_NE(err.Text().find("velmore: cannot write"), std::string::npos) << option;
    // The error flag of a FILE stays set until it is cleared; left on, it could make the second
    // option fail because of the first.
    std::clearerr(full);
  }
  std::fclose(full);
}

}  // namespace
}  // namespace host
