#pragma once
// The real PC layer and program state over a virtual host, with a temporary directory as
// drive C:. A test scripts input, runs a screen function until the program waits with the
// script run dry, then inspects video memory, files and sounds.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/app_state.h"
#include "pc/dos.h"
#include "pc/pc.h"
#include "support/faulty_files.h"
#include "support/temp_dir.h"
#include "support/virtual_children.h"
#include "support/virtual_host.h"
#include "support/virtual_printer.h"
#include "ui/ui_state.h"

namespace vpc {

struct Options {
  int mode = 3;
  bool mouse = true;
  std::string builtInPassword = "BLUEHARBOR";
  // Host directory, relative to the temporary root, that is current at start.
  std::string startDir;
  // The file system under the DOS layer; null: the host's own, over the temporary root.
  pc::HostFiles* files = nullptr;
  // Where aliases are kept between listings; null: numbered over the sorted names alone.
  pc::AliasStore* aliases = nullptr;
  // velmore's own folder as a DOS path ("V:\\"); empty: none.
  std::string ownFolder;
  // More drives beside C:, each a host directory relative to the temporary root.
  std::vector<std::pair<char, std::string>> drives;
};

class VirtualPc {
 public:
  explicit VirtualPc(Options o = {});
  ~VirtualPc();

  // Host path of the temporary drive C: root.
  const std::filesystem::path& root() const { return root_; }
  // Host directory of the data files installed with velmore ("install" below the root).
  std::filesystem::path installDir() const { return root_ / "install"; }
  void WriteFile(const std::string& relPath, std::string_view bytes);
  std::string ReadFile(const std::string& relPath) const;

  // Script.
  void Key(uint8_t ch, uint8_t scan = 0);
  void Ext(uint8_t scan);  // an extended key: (0, scan)
  void Type(std::string_view text);
  // Mouse: move, press, release at a cell given from (1, 1) as on the screen.
  void MouseAt(int col, int row, bool left = false, bool right = false, int64_t atMs = -1);
  // A press, and the release a human click gives 100 ms later.
  void Click(int col, int row, bool right = false);
  static constexpr int64_t kClickMs = 100;

  // Runs fn; returns true when it returned, false when it stopped for want of input.
  bool Run(const std::function<void()>& fn);

  // Screen, with columns and rows from 1.
  uint8_t Char(int col, int row) const;
  uint8_t Attr(int col, int row) const;
  std::string Text(int col, int row, int len) const;
  std::string Row(int row) const { return Text(1, row, 80); }
  // The characters of a row of some other screen, such as a frame the host was shown.
  static std::string RowOf(const pc::VideoMemory& video, int row);

  VirtualHost host;
  VirtualChildren children;
  VirtualPrinter printer;
  // The real file system, with faults a test may switch on.
  FaultyFiles files;
  std::unique_ptr<pc::Dos> dos;
  std::unique_ptr<pc::Pc> pc;
  std::unique_ptr<ui::Ui> ui;
  std::unique_ptr<app::App> app;

 private:
  support::TempDir tmp_{"vpc"};
  std::filesystem::path root_{tmp_.path()};
};

// The attribute byte of a foreground on a background.
constexpr uint8_t A(int fg, int bg) { return static_cast<uint8_t>((bg << 4) | fg); }

}  // namespace vpc
