#pragma once
// The password of a command tail goes to the archiver programs outside their argv, which
// every user can read in /proc/PID/cmdline: the host takes the password switch out of the
// arguments and writes the password into a pipe the child inherits, whose descriptor the
// environment names (only the same user can read a process's environment).
#include <string>
#include <string_view>
#include <vector>

namespace host {

// Names the inherited descriptor that holds the password, read to its end.
inline constexpr std::string_view kPasswordFdVariable = "VELMORE_PASSWORD_FD";

// A password switch as the archiver programs take it: "-s" or "/s" (either case) and the
// password right after it, possibly empty.
bool IsPasswordSwitch(std::string_view word);

// Takes every password switch out of args, argv[0] aside; true when there was one, with the
// password of the last in `password`, as the programs use the last one given.
bool TakePasswordSwitches(std::vector<std::string>& args, std::string& password);

// In an archiver program: the password handed over, when there is one. The descriptor is
// closed and the variable removed from our environment, so no child inherits either.
bool ReceiveHandedPassword(std::string& password);

}  // namespace host
