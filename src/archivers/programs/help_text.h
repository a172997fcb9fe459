#pragma once
// Each program's own help, shown for /h: short enough for one 80 x 25 screen.
#include <string_view>

#include "archivers/session/program_name.h"

namespace archivers {

std::string_view HelpText(Program program);

}  // namespace archivers
