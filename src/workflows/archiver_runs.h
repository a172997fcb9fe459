#pragma once
// Running the archiver programs from a workflow menu, and the commands of F4, F6 and F8.
#include <string>
#include <string_view>

#include "app/app_state.h"

namespace workflows {

// Runs PkzipPath + program with the tail; the caller has blanked the screen.
// True when DOS started it.
bool RunArchiver(app::App& app, std::string_view program, std::string_view tail);

// The F8, F4 and F6 commands; dir ends in a backslash. The test runs with the password
// when `withPassword`.
void TestArchives(app::App& app, std::string_view dir, bool withPassword);
void FixArchive(app::App& app, std::string_view dir);
void ViewArchive(app::App& app, std::string_view dir);
void BrowseDefaultDirectory(app::App& app, std::string_view dir);

// The message for a test run's exit code; empty when it has none.
std::string_view MessageForExitCode(int code);

// The whole screen as window, background 0, colour 3, cleared: where a child's output goes.
void BlankScreen(app::App& app);
// A directory path without its final backslash, as ChangeDir takes it.
std::string WithoutLastChar(std::string_view path);

}  // namespace workflows
