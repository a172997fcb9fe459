#pragma once
// A virtual PC with the defaults pointing at directories of drive C: and the workflow menus
// wired as the program wires them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/virtual_pc.h"
#include "workflows/workflow_screens.h"

namespace wftest {

inline constexpr uint8_t kF3 = 61, kF4 = 62, kF5 = 63, kF6 = 64, kF8 = 66, kF9 = 67, kF10 = 68;
inline constexpr uint8_t kRight = 77;

inline vpc::Options Mode(int mode, bool mouse = false) {
  vpc::Options o;
  o.mode = mode;
  o.mouse = mouse;
  return o;
}

struct Pc {
  vpc::VirtualPc v;
  std::vector<std::string> hooks;  // what F5 and F10 opened

  explicit Pc(vpc::Options o = Mode(3)) : v(o) {
    app::Defaults& d = v.app->defaults;
    d[app::PkzipPath] = "C:\\PK\\";
    d[app::ZipupSourcePath] = "C:\\SRC\\";
    d[app::ZipupTargetPath] = "C:\\ZIPS\\";
    d[app::UnzipSourcePath] = "C:\\IN\\";
    d[app::UnzipTargetPath] = "C:\\OUT\\";
    d[app::DosShellFile] = "C:\\COMMAND.COM";
    d[app::ZipupParameter] = "-a";
    d[app::UnzipParameter] = "-e";
    d[app::ViewParameter] = "-vd";
    for (const char* dir : {"PK/pkzip.exe", "PK/pkunzip.exe", "PK/zip2exe.exe", "PK/pkzipfix.exe"})
      v.WriteFile(dir, "program");
    for (const char* dir : {"src", "zips", "in", "out"})
      std::filesystem::create_directories(v.root() / dir);
    workflows::InstallWorkflowScreens(v.app->screens);
  }

  void HookDefaultsAndHelp() {
    v.app->screens.editDefaults = [this](app::App& a) {
      hooks.push_back("defaults");
      a.ui.con().ClrScr();
    };
    v.app->screens.showHelp = [this](app::App& a, std::string_view section, int slot) {
      hooks.push_back(std::string(section) + ":" + std::to_string(slot));
      a.ui.con().ClrScr();
    };
  }

  bool CreateZip() { return v.Run([&] { v.app->screens.createZip(*v.app); }); }
  bool Unzip() { return v.Run([&] { v.app->screens.unzip(*v.app); }); }
  bool MakeExe() { return v.Run([&] { v.app->screens.makeExe(*v.app); }); }

  // The tail of run i, as the child saw it: its words after the program.
  std::vector<std::string> Words(size_t i) const {
    const auto& argv = v.children.runs.at(i).argv;
    return {argv.begin() + 1, argv.end()};
  }
  std::string Program(size_t i) const { return v.children.runs.at(i).hostProgram; }
  std::string Host(const std::string& rel) const { return (v.root() / rel).string(); }
  // The row whose text from col holds s, or 0.
  int RowWith(const std::string& s, int col = 1) const {
    for (int r = 1; r <= 25; ++r)
      if (v.Text(col, r, static_cast<int>(s.size())) == s) return r;
    return 0;
  }
};

}  // namespace wftest
