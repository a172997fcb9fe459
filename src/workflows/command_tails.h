#pragma once
// The command tails the three workflow menus hand their archiver programs.
#include <string>
#include <string_view>

#include "app/app_state.h"

namespace workflows {

// " " without the password, " -s" + password + " " with it.
std::string PasswordPart(const app::App& app, bool withPassword);
std::string CreateZipTail(const app::App& app, bool withPassword, std::string_view fileArgument);
std::string UnzipTail(const app::App& app, bool withPassword);
std::string MakeExeTail(const app::App& app);
// The test run of one archive, with the password in a menu that uses it while F9 has it on.
std::string TestTail(const app::App& app, bool withPassword, std::string_view dir,
                     std::string_view name);

}  // namespace workflows
