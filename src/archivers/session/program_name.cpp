/*
 * Turns argv[0] into a Program by comparing its lower-case base name exactly with four names;
 * anything else, such as "pkzip2", is Unknown. ProgramLabel maps the value back to the prefix
 * Session::Tell prints.
 */
#include "archivers/session/program_name.h"

#include <string>

#include "pc/ascii.h"

namespace archivers {

Program ProgramFromArgv0(std::string_view argv0) {
  const size_t cut = argv0.find_last_of("/\\");
  std::string name = pc::LowerAscii(cut == std::string_view::npos ? argv0 : argv0.substr(cut + 1));
  // The size test leaves a bare ".exe" as it is, so the cut cannot empty the name.
  if (name.size() > 4 && name.ends_with(".exe")) name.resize(name.size() - 4);
  if (name == "pkzip") return Program::Pkzip;
  if (name == "pkunzip") return Program::Pkunzip;
  if (name == "zip2exe") return Program::Zip2exe;
  if (name == "pkzipfix") return Program::Pkzipfix;
  return Program::Unknown;
}

const char* ProgramLabel(Program program) {
  switch (program) {
    case Program::Pkzip:
      return "PKZIP";
    case Program::Pkunzip:
      return "PKUNZIP";
    case Program::Zip2exe:
      return "ZIP2EXE";
    case Program::Pkzipfix:
      return "PKZIPFIX";
    case Program::Unknown:
      break;
  }
  return "archiver";
}

}  // namespace archivers
