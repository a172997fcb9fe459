#pragma once
// The password switch (-s<password>, /s<password>) and its removal from our own command
// line: /proc/PID/cmdline shows the bytes of argv, so the password is overwritten there
// before anything else runs.
#include <string>
#include <vector>

namespace archivers {

struct PasswordArg {
  bool given = false;
  std::string password;      // the last one given
  std::vector<int> indexes;  // argv slots that held a password switch
};

// The password velmore handed over outside argv (host/password_handoff.h), then every
// password switch copied out of argv, the password bytes overwritten in place.
// The switch letters stay ("-s"), so argv still shows where the password was.
PasswordArg TakePassword(int argc, char** argv);

}  // namespace archivers
