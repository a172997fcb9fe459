// Puts the PC together over the Linux host and runs the program on it.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "app/app_state.h"
#include "app/startup.h"
#include "host/drive_handover.h"
#include "host/machine_settings.h"
#include "host/own_folder.h"
#include "host/posix_files.h"
#include "host/printer_settings.h"
#include "host/program_dirs.h"
#include "host/pty_child_runner.h"
#include "host/shell_options.h"
#include "host/start_drives.h"
#include "host/terminal_host.h"
#include "host/trusted_files.h"
#include "pc/dos.h"
#include "pc/pc.h"
#include "screens/install_screens.h"
#include "ui/ui_state.h"

int main(int argc, char** argv) {
  // Answered before anything else, so a bad setting or a missing terminal cannot stop them.
  const host::ShellOptions options = host::ReadShellOptions(argc, argv);
  const host::ProgramDirs programDirs = host::FindProgramDirs();
  if (options.request != host::ShellRequest::Run) {
    return host::AnswerShellOptions(options, programDirs, stdout, stderr);
  }
  std::string error;
  std::string cwd;
  if (!host::UsableWorkingDirectory(cwd, error)) {
    std::fprintf(stderr, "velmore: %s\n", error.c_str());
    return 2;
  }
  const host::OwnFolder own = host::PrepareOwnFolder();
  host::StartDrives start;
  if (!host::ChooseStartDrives(std::getenv("VELMORE_DRIVES"), cwd, own.path, start, error)) {
    std::fprintf(stderr, "velmore: %s\n", error.c_str());
    return 2;
  }
  const pc::DriveTable& drives = start.table;
  host::PrinterTarget printerTarget;
  if (!host::PrinterTargetFromEnvironment(printerTarget, error)) {
    std::fprintf(stderr, "velmore: %s\n", error.c_str());
    return 2;
  }
  // Said once, before the terminal is taken: velmore goes on either way.
  for (const std::string& note : own.notes) std::fprintf(stderr, "velmore: %s\n", note.c_str());
  host::PosixFiles files;
  pc::Dos dos(files, drives, own.aliases.get());
  host::HandDrivesToChildren(drives);
  if (dos.StartAt(cwd) != pc::DosError::None) {
    std::fprintf(stderr, "velmore: the current directory %s lies on no drive of VELMORE_DRIVES\n",
                 cwd.c_str());
    return 2;
  }
  // Said while the user's terminal is still theirs to read; the settings themselves refuse
  // the file by the same rule.
  std::string settingsPath;
  if (dos.Resolve(app::kSettingsFileName, settingsPath) == pc::DosError::None) {
    const std::string notice = host::SettingsFileNotice(settingsPath);
    if (!notice.empty()) std::fprintf(stderr, "%s\n", notice.c_str());
  }
  std::unique_ptr<host::TerminalHost> terminal = host::TerminalHost::Open(error);
  if (!terminal) {
    std::fprintf(stderr, "velmore: %s\n", error.c_str());
    return 2;
  }
  try {
    host::PtyChildRunner children(*terminal);
    std::unique_ptr<pc::Printer> printer = host::OpenPrinter(printerTarget);
    pc::Pc machine(*terminal, *terminal, *terminal, dos, children, *printer);
    ui::Ui ui(machine);
    app::MachineDefaults settings{host::DefaultPasswordSetting(), {}};
    if (start.ownDrive) settings.ownFolder = std::string(1, start.ownDrive) + ":\\";
    app::App app(ui, std::move(settings));
    screens::InstallScreens(app.screens);
    int code = app::ProgramEntry(app);
    terminal->Restore();
    return code;
  } catch (const std::exception& e) {
    terminal->Restore();
    std::fprintf(stderr, "velmore: fatal error: %s\n", e.what());
    return 1;
  }
}
