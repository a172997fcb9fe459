#pragma once
// What the end-to-end tests do alike with the real velmore in a pseudo-terminal: its
// environment, the way past the title to the main menu, keys sent only once it waits for
// them, and the way out. Failures are fatal to the helper; callers wrap it in
// ASSERT_NO_FATAL_FAILURE where the rest of a step must not run after one.
#include <string>
#include <vector>

#include "support/pty_terminal.h"

namespace e2e {

// The velmore the build puts beside the archivers.
std::string DistVelmore();

// A colour terminal, UTF-8, a short PATH and HOME, then extra (NAME=value).
std::vector<std::string> VelmoreEnv(const std::string& home,
                                    const std::vector<std::string>& extra = {});

// Starts program in dir and takes it past the title with a key; each screen is waited for
// until velmore waits for the next key.
void StartToMainMenu(support::PtyTerminal& term, const std::string& program,
                     const std::vector<std::string>& env, const std::string& dir, int waitMs);

// Sends once velmore waits for input, so a flush at the top of its loop or a prompt's
// alert cannot swallow the keys.
void Press(support::PtyTerminal& term, const std::string& bytes, int waitMs);
void Wait(support::PtyTerminal& term, const std::string& text, int waitMs);
void AnyKeyBackTo(support::PtyTerminal& term, const std::string& menuTitle, int waitMs);
// quitItem leaves a menu for the main menu; 6 and Y end velmore, with exit code 0.
void QuitFromMenu(support::PtyTerminal& term, const std::string& quitItem, int waitMs);

}  // namespace e2e
