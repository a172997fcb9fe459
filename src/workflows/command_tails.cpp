/*
 * Joins defaults, names and the optional password into command tails. Nothing is put between a
 * directory and the name after it, so stored directories must end in a backslash.
 */
#include "workflows/command_tails.h"

namespace workflows {

std::string PasswordPart(const app::App& app, bool withPassword) {
  return withPassword ? " -s" + app.vars.CurrentPassword + " " : std::string(" ");
}

std::string CreateZipTail(const app::App& app, bool withPassword, std::string_view fileArgument) {
  const app::Defaults& d = app.defaults;
  // With parameter -a, target C:\ZIPS\, name DOCS, argument *.* and no password, the tail is " -a
  // C:\ZIPS\DOCS *.*". PasswordPart supplies the blank after the parameter in either case.
  return " " + d[app::ZipupParameter] + PasswordPart(app, withPassword) + d[app::ZipupTargetPath] +
         app.vars.ZipName + " " + std::string(fileArgument);
}

std::string UnzipTail(const app::App& app, bool withPassword) {
  const app::Defaults& d = app.defaults;
  return d[app::UnzipParameter] + PasswordPart(app, withPassword) + d[app::UnzipSourcePath] +
         app.vars.ExtractName + " " + d[app::UnzipTargetPath];
}

std::string TestTail(const app::App& app, bool withPassword, std::string_view dir,
                     std::string_view name) {
  return " -t" + PasswordPart(app, withPassword) + std::string(dir) + std::string(name);
}

std::string MakeExeTail(const app::App& app) {
  return " " + app.defaults[app::ZipupTargetPath] + app.vars.ConvertName;
}

}  // namespace workflows
