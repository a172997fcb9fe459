/*
 * Holds the help screens as string constants and picks one by program. The views point at
 * literals, so a caller may keep one as long as it likes. The main program asks for the text
 * before it sets up drives or reads the current directory, so help also appears where those steps
 * would fail. Adjacent literals join with nothing between them, so each line must bring its own
 * line feed or it runs into the next.
 */
#include "archivers/programs/help_text.h"

namespace archivers {
namespace {

// At 22 lines this leaves three rows of a 25-row screen, so a new switch has little room. A
// doubled backslash prints as one. The password is shown joined to -s because the main program
// refuses an empty one or one with blanks.
constexpr std::string_view kPkzip =
    "PKZIP   puts files into a ZIP archive, lists it, edits its comment\n"
    "\n"
    "  pkzip [switches] [-sPASSWORD] ARCHIVE[.ZIP] @LISTFILE | FILES...\n"
    "  pkzip -v[modifiers] ARCHIVE         list the archive\n"
    "  pkzip ARCHIVE -z                    type a new archive comment\n"
    "\n"
    "  -a   add files, replacing entries of the same name (the default)\n"
    "  -u   update: add new files, replace entries older than their file\n"
    "  -f   freshen: replace only entries older than their file\n"
    "  -m   move: delete the files once they are in the archive\n"
    "  -d   delete the named entries from the archive\n"
    "  -r   take files from the subdirectories too\n"
    "  -p   keep the directory names of the files\n"
    "  -e   compression: -ex best, -en normal, -ef fast, -es fastest, -e0 none\n"
    "  -z   ask for the archive comment after the files are in\n"
    "  -s   encrypt with a password, as in -sSECRET\n"
    "  -v   list; sort by d date, n name, e extension, s size, p ratio; r reverse\n"
    "\n"
    "FILES are names or masks (SUB\\*.*); a LISTFILE holds one name per line.\n"
    "Letters combine: -uz updates and then asks for the comment.\n"
    "A link is stored as the link it is, never followed to what it leads to.\n"
    "End a comment with a line holding only a dot, or with Ctrl+D.\n";

// Also 22 lines. Letters are not shared with pkzip: -d deletes entries there but recreates
// directories here, and -e sets compression there but extracts here. The exit codes are typed into
// the text, not built from the kExit constants, so a changed constant needs an edit here too.
constexpr std::string_view kPkunzip =
    "PKUNZIP   unpacks or tests a ZIP archive\n"
    "\n"
    "  pkunzip [switches] [-sPASSWORD] ARCHIVE[.ZIP] [TARGET\\]\n"
    "  pkunzip -t [-sPASSWORD] ARCHIVE[.ZIP]\n"
    "\n"
    "  -e   extract the files (the default), into TARGET or the current directory\n"
    "  -d   recreate the directories stored in the archive\n"
    "  -o   replace existing files without asking\n"
    "  -n   extract only files newer than those on disk, and new ones\n"
    "  -f   freshen: extract only files already on disk, when newer\n"
    "  -t   test: the directory checked, every entry read and its sum compared\n"
    "  -s   the password of an encrypted archive, as in -sSECRET\n"
    "\n"
    "A missing TARGET directory is made. Without -o you are asked before a\n"
    "file is replaced. No entry is ever written outside TARGET, nor through a\n"
    "folder that is a link out of it; a link that would lead out of TARGET is\n"
    "written as a plain file holding the name it leads to. Modes stored in the\n"
    "archive lose what your umask withholds.\n"
    "\n"
    "Exit codes: 0 good, 1 warning (failed check sum, wrong password), 3 damaged,\n"
    "9 archive not found, 10 bad switches, 11 no files, 50 disk full,\n"
    "51 unexpected end of the archive.\n";

// The usage line offers no switches; like the other program screens, it leaves /h unmentioned.
constexpr std::string_view kZip2exe =
    "ZIP2EXE   makes a self-extracting program from a ZIP archive\n"
    "\n"
    "  zip2exe ARCHIVE[.ZIP]\n"
    "\n"
    "Writes the program into the current directory, named as the archive's file\n"
    "with .exe for its extension: pack.zip gives pack.exe. Run it and it unpacks\n"
    "its files into the directory it is run in, without an unzip program.\n"
    "\n"
    "An encrypted archive cannot be made into a program: the self-extractor\n"
    "cannot decrypt. Make it from an archive without a password.\n";

// The exit code 1 named at the end is the one the pkunzip screen lists as a warning, so the two
// texts should keep agreeing.
constexpr std::string_view kPkzipfix =
    "PKZIPFIX   repairs a damaged ZIP archive\n"
    "\n"
    "  pkzipfix ARCHIVE[.ZIP]\n"
    "\n"
    "Reads the damaged archive and writes what can be saved into a new archive,\n"
    "pkfixed.zip in the current directory (pkfix001.zip and so on when that\n"
    "name is taken). The damaged archive itself is never changed.\n"
    "\n"
    "First the archive's directory is rebuilt; when that fails, every entry\n"
    "that can still be found is salvaged. The new archive gets a directory\n"
    "checked against every entry's own header, and is tested at the end.\n"
    "An entry whose own directory record still holds keeps it as it was. It\n"
    "says how many entries came back whole and names the damaged ones, and\n"
    "ends with exit code 1 when any were lost or damaged.\n";

// Shown even without /h when the binary runs under a name it does not know; the main program then
// returns the bad parameters code instead of the good one.
constexpr std::string_view kUnknown =
    "This program is the archiver of velmore. Install it under one of the names\n"
    "pkzip.exe, pkunzip.exe, zip2exe.exe or pkzipfix.exe; the name chooses what\n"
    "it does. Run any of them with /h for its switches.\n";

}  // namespace

// There is no default case, so a compiler that checks switches over enums can point out a program
// added without a text. Unknown, and any value outside the enum, falls through to the text about
// names.
std::string_view HelpText(Program program) {
  switch (program) {
    case Program::Pkzip:
      return kPkzip;
    case Program::Pkunzip:
      return kPkunzip;
    case Program::Zip2exe:
      return kZip2exe;
    case Program::Pkzipfix:
      return kPkzipfix;
    case Program::Unknown:
      break;
  }
  return kUnknown;
}

}  // namespace archivers
