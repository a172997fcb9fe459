#pragma once
// Where velmore's own shipped files are. Run from the build, they lie beside the binary
// (build/dist/). Installed, the archiver programs are in libexec/velmore and the help file
// and the sample comment in share/velmore, reached from bin/ by the install's own steps.
#include <string>

namespace host {

struct ProgramDirs {
  std::string programs;  // pkzip.exe, pkunzip.exe, zip2exe.exe, pkzipfix.exe
  std::string data;      // velmore.hlp, samcom.txt
};

// The directory of the running binary, links resolved; empty when the system cannot say.
std::string ExecutableDir();

// The layout around a binary in exeDir: the install's when its programs directory is
// there, else the build's, everything beside the binary.
ProgramDirs ProgramDirsAround(const std::string& exeDir);

// The same for the running binary.
ProgramDirs FindProgramDirs();

}  // namespace host
