// pkzip: files into an archive (add, update, freshen, move), out of it (delete), its
// comment, and its listing. zip gets every name on stdin through -@ with -nw, so no name
// is ever read as an option or a wildcard.
#include <iostream>
#include <optional>

#include "archivers/archive_reads.h"
#include "archivers/info_zip/utf8_names.h"
#include "archivers/info_zip/visible_controls.h"
#include "archivers/parallel/parallel_create.h"
#include "archivers/programs/entry_match.h"
#include "archivers/programs/file_args.h"
#include "archivers/programs/operations.h"
#include "archivers/programs/typed_comment.h"
#include "archivers/session/switches.h"
#include "pc/dos_path_text.h"

namespace archivers {
namespace {

// Runs zip once and feeds it `names` on stdin, one to a line; zip reads them only because both
// callers end `args` with -@. `nothingToDoIsGood` goes on to MapZipExit: AddFiles sets it for
// update and freshen, DeleteEntries never does.
int RunZip(const Session& s, std::vector<std::string> args, const std::vector<std::string>& names,
           bool nothingToDoIsGood) {
  std::string zip;
  if (!s.FindInfoZip("zip", zip)) return kExitNotStarted;
  ToolRun run;
  run.program = zip;
  run.argv = {"zip"};
  run.argv.insert(run.argv.end(), args.begin(), args.end());
  run.env = ChildEnvironment(s.environment, s.Password(), PasswordFor::Zip);
  const Utf8Names utf8;
  // Has to follow the assignment to run.env, which would otherwise replace what is added here.
  utf8.AddTo(run.env);
  run.input = ToolRun::Input::Feed;
  for (const std::string& name : names) run.feed += name + "\n";
  run.output = ToolRun::Output::Relay;  // zip writes each line of progress in two pieces
  const ToolResult result = RunTool(run);
  if (std::string problem = RunProblem("zip", result); !problem.empty()) {
    return s.Fail(result.started ? kExitFailed : kExitNotStarted, problem);
  }
  return MapZipExit(result.exitCode, nothingToDoIsGood);
}

// Turns the level letter into zip's digit: 'x' becomes "-9" on the command line. Any letter not
// listed gives 0, which stores without compressing. AddFiles skips the call when no level was set,
// leaving zip its own default.
char LevelDigit(char level) {
  switch (level) {
    case 'x':
      return '9';
    case 'n':
      return '6';
    case 'f':
      return '3';
    case 's':
      return '1';
    default:
      return '0';
  }
}

// The directory has to be writable even for an existing archive, because zip builds the new
// archive in a temporary file beside the old one and then puts it in place. An archive still to be
// made is judged by its directory alone.
bool CheckWritable(const Session& s, const ArchivePath& archive, int& code) {
  if (!DirectoryWritable(pc::HostDirectoryOf(archive.host))) {
    code = s.Fail(kExitCannotAccess, "cannot write in the directory of " + archive.dosName);
    return false;
  }
  if (archive.exists && !FileWritable(s.files, archive.host)) {
    code = s.Fail(kExitCannotAccess, "the archive is read-only: " + archive.dosName);
    return false;
  }
  return true;
}

// Adds, updates, freshens or moves files. The checks on the arguments and the archive come before
// GatherFiles, so a run that cannot succeed ends before any file is looked for.
int AddFiles(const Session& s, const PkzipSwitches& sw, const ArchivePath& archive,
             const std::vector<std::string>& fileArgs) {
  int code = 0;
  if (sw.action == ZipAction::Freshen && !archive.exists) {
    return s.Fail(kExitNotFound, "archive not found: " + archive.dosName);
  }
  if (fileArgs.empty()) return s.Fail(kExitBadParameters, "name the files to put in the archive");
  if (!CheckWritable(s, archive, code)) return code;

  GatheredFiles files;
  if (!GatherFiles(s, fileArgs, sw.recurse, files, code)) return code;
  if (files.hostPaths.empty())
    return s.Fail(kExitNoFiles, "no files found to put in " + archive.dosName);
  const std::string cwd = s.paths.HostCurrentDir();
  std::vector<std::string> names;
  // Keeps the order of hostPaths, so names[i] and hostPaths[i] are the same file when both lists
  // go to CreateInParts.
  for (const std::string& host : files.hostPaths) names.push_back(ZipInputName(host, cwd));

  // A link is stored as the link it is: followed, it would pack whatever it leads to,
  // in the folder or far outside it.
  std::vector<std::string> args{"-y"};
  // A plain add needs no action switch, since adding and replacing is what zip does by default.
  if (sw.action == ZipAction::Update) args.push_back("-u");
  if (sw.action == ZipAction::Freshen) args.push_back("-f");
  if (sw.move) args.push_back("-m");
  // Without stored paths, sub/a.txt goes in as a.txt.
  if (!sw.storePaths) args.push_back("-j");
  if (sw.level != 0) args.push_back(std::string("-") + LevelDigit(sw.level));
  // An empty result means the work was not done in parts, and one ordinary zip run does it below.
  // Until then `args` holds options only; the archive name and -@ are appended for that single
  // run.
  if (std::optional<int> inParts = CreateInParts(s, sw, archive, args, names, files.hostPaths)) {
    code = *inParts;
  } else {
    args.insert(args.end(), {"-nw", archive.host, "-@"});
    // When updating or freshening, finding every file already current is a normal outcome, not a
    // failure.
    const bool current = sw.action == ZipAction::Update || sw.action == ZipAction::Freshen;
    code = RunZip(s, args, names, current);
  }
  // Only a good result is lowered to a warning; a failure code from zip is kept, as it says more.
  if (code == kExitGood && files.missing > 0) code = kExitWarning;
  return code;
}

// Matches the patterns here against the names in the central directory and hands zip the exact
// names found, so zip never interprets a pattern itself.
int DeleteEntries(const Session& s, const ArchivePath& archive,
                  const std::vector<std::string>& patterns) {
  if (patterns.empty()) return s.Fail(kExitBadParameters, "name the entries to delete");
  int code = 0;
  if (!CheckWritable(s, archive, code)) return code;
  std::vector<CentralEntry> entries;
  if (!ReadCentralDirectory(archive.host, entries)) {
    return s.Fail(kExitArchiveError, "cannot read the directory of " + archive.dosName);
  }
  std::vector<std::string> names;
  for (const CentralEntry& e : entries) names.push_back(e.name);
  const std::vector<std::string> doomed = MatchingEntries(patterns, names);
  if (doomed.empty()) return s.Fail(kExitNoFiles, "no entries of " + archive.dosName + " match");
  return RunZip(s, {"-d", "-nw", archive.host, "-@"}, doomed, false);
}

}  // namespace

// Shows the present comment, reads a new one from stdin and passes it to zip -z. It serves both a
// run that only edits the comment and the second step after an add or delete.
int EditComment(const Session& s, const ArchivePath& archive) {
  std::string zip;
  if (!s.FindInfoZip("zip", zip)) return kExitNotStarted;
  int code = 0;
  if (!CheckWritable(s, archive, code)) return code;
  // The comment is read here rather than by zip: zip would ask a second time, and take
  // Ctrl+D at once for an empty comment, wiping the one the archive has.
  if (const std::optional<std::string> now = ArchiveComment(archive.host); now && !now->empty()) {
    std::cout << "The comment of " << archive.dosName << " is now:\n"
              << ForTerminal(1, *now) << (now->back() == '\n' ? "" : "\n");
  }
  std::cout << "Type the archive comment; end it with a line holding only \".\" or with Ctrl+D."
            << std::endl;
  std::string comment;
  // The "." line ends the loop before it is appended: typing "a", "b" and "." leaves "a\nb\n".
  for (std::string line; std::getline(std::cin, line) && line != ".";) {
    comment += CommentText(line) + "\n";
    if (std::cin.eof()) break;  // Ctrl+D after text on the line
  }
  // Blank lines alone count as nothing typed, so pressing Enter a few times cannot wipe the
  // existing comment.
  if (comment.find_first_not_of("\r\n") == std::string::npos) {
    std::cout << "Nothing typed: the comment of " << archive.dosName << " is kept." << std::endl;
    return kExitGood;
  }
  ToolRun run;
  run.program = zip;
  run.argv = {"zip", "-z", archive.host};
  // No password is passed on: a zip archive's comment is stored unencrypted.
  run.env = ChildEnvironment(s.environment, nullptr, PasswordFor::Zip);
  run.input = ToolRun::Input::Feed;
  // zip -z also stops at a line holding only ".", so the feed supplies one: "hi\n" is sent as
  // "hi\n.\n".
  run.feed = comment + ".\n";
  run.output = ToolRun::Output::Capture;  // only its question, unless it fails
  run.detachTerminal = true;
  const ToolResult result = RunTool(run);
  if (std::string problem = RunProblem("zip", result); !problem.empty()) {
    std::cout << result.output;
    return s.Fail(result.started ? kExitFailed : kExitNotStarted, problem);
  }
  if (result.exitCode != 0) std::cout << result.output;
  return MapZipExit(result.exitCode, false);
}

// Parses the switches, resolves the archive, then views, edits the comment, deletes or adds.
// Viewing and a lone comment edit return early; the other actions may be followed by a comment
// edit.
int RunPkzip(const Session& s, const CommandLine& line) {
  PkzipSwitches sw;
  std::string error;
  if (!ParsePkzipSwitches(line.switches, sw, error, line.typed))
    return s.Fail(kExitBadParameters, error);
  if (line.operands.empty())
    return s.Fail(kExitBadParameters, "name the archive (pkzip /h for help)");
  // Taking begin() + 1 is valid only because an empty operand list was refused just above.
  const std::vector<std::string> rest(line.operands.begin() + 1, line.operands.end());

  // The comment switch with just an archive name edits the comment and nothing else. A file name,
  // an explicit action, or a move, recurse, path or level switch makes it a normal run with the
  // comment edited afterwards.
  const bool commentOnly = sw.comment && !sw.actionGiven && rest.empty() && !sw.move &&
                           !sw.recurse && !sw.storePaths && sw.level == 0;
  // Only a plain add or an update may name an archive that does not exist yet.
  const bool needsArchive = sw.action == ZipAction::View || sw.action == ZipAction::Delete ||
                            sw.action == ZipAction::Freshen || commentOnly;
  ArchivePath archive;
  int code = 0;
  if (!ResolveArchive(s, line.operands[0], needsArchive, archive, code)) return code;

  if (sw.action == ZipAction::View) {
    if (!rest.empty()) return s.Fail(kExitBadParameters, "-v takes only the archive name");
    return ViewArchive(s, archive, sw.sortKeys, sw.reverse);
  }
  if (commentOnly) return EditComment(s, archive);

  code = sw.action == ZipAction::Delete ? DeleteEntries(s, archive, rest)
                                        : AddFiles(s, sw, archive, rest);
  // zip -z cannot take its names from stdin as well, so the comment is a run of its own.
  if (sw.comment && (code == kExitGood || code == kExitWarning)) {
    // The flag dates from before the add, which may just have created the archive; CheckWritable
    // tests the file itself only when it is set.
    archive.exists = true;
    const int commentCode = EditComment(s, archive);
    // A good comment edit must not hide an earlier warning: if AddFiles returned kExitWarning for
    // a missing file, that stays the exit code.
    if (commentCode != kExitGood) code = commentCode;
  }
  return code;
}

}  // namespace archivers
