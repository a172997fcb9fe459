#pragma once
// Whether a file may be taken on trust: read as velmore's settings, shown as its help, or run
// as a program. Anything an archive or another user can write may not: such a file is read
// or run only when its owner and mode say no one else could have put it there.
#include <sys/stat.h>

#include <string>

namespace host {

enum class TrustRule {
  // velmore.cfg: a regular file of the user's own that no one else may write.
  Settings,
  // The archiver programs, the help file, the shell: a regular file of the user's or root's
  // that no one but its owner may write.
  Program,
};

// Why the file described by st (as lstat or fstat gave it) is not to be trusted, in words
// for a line on stderr ("it is a symbolic link"); empty when it may be.
std::string DistrustOf(const struct stat& st, TrustRule rule);

// The same for a path, its last component not followed; a missing file is "it does not
// exist".
std::string DistrustOfPath(const std::string& path, TrustRule rule);

// For a program about to run, the file that would run: links are followed (the system's
// /bin/sh is one), since what counts is the program's own owner and mode.
std::string DistrustOfProgram(const std::string& path);

// The line for stderr about a settings file at path that is there but is not to be read,
// saying why; empty when there is none or it may be read.
std::string SettingsFileNotice(const std::string& path);

}  // namespace host
