#include "archivers/programs/password_arg.h"

#include <cstring>

namespace archivers {

PasswordArg TakePassword(int argc, char** argv) {
  PasswordArg found;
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
