#include "archivers/session/password_arg.h"

#include <cstring>

#include "host/password_handoff.h"

namespace archivers {

PasswordArg TakePassword(int argc, char** argv) {
  PasswordArg found;
  // From velmore the password comes outside argv; a switch typed at a shell still counts,
  // and as the later one it wins.
  found.given = host::ReceiveHandedPassword(found.password);
  for (int i = 1; i < argc; ++i) {
    char* arg = argv[i];
    if (arg == nullptr || (arg[0] != '-' && arg[0] != '/')) continue;
    if (arg[1] != 's' && arg[1] != 'S') continue;
    char* secret = arg + 2;
    const size_t length = std::strlen(secret);
    found.given = true;
    found.password.assign(secret, length);
    found.indexes.push_back(i);
    // A plain memset could be dropped as a dead store; the volatile writes cannot.
    volatile char* bytes = secret;
    for (size_t k = 0; k < length; ++k) bytes[k] = '\0';
  }
  return found;
}

}  // namespace archivers
