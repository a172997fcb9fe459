#pragma once
// The files shipped with velmore: the archiver programs and the help file, found in velmore's
// own directories (beside the binary in a build, libexec/velmore and share/velmore in an
// install) when the directory the program names does not hold them.
#include <string>
#include <string_view>
#include <vector>

namespace host {

// Where shipped files lie, most specific first.
std::vector<std::string> ShippedDirectories();
// The host path of the shipped file of that name (matched without regard to case), or empty.
std::string FindShippedFile(std::string_view name);
// The host path of one of the four archiver programs by its file name, or empty for any
// other name, so that no other missing program is ever replaced by a shipped file.
std::string FindShippedProgram(std::string_view name);
// Whether a file name is one of the four archiver programs', without regard to case.
bool IsShippedProgramName(std::string_view name);
// The host path of a shipped data file (the help file, the sample comment) by its name,
// looked for in dirs, or empty for any other name.
std::string FindShippedDataFile(std::string_view name, const std::vector<std::string>& dirs);

}  // namespace host
