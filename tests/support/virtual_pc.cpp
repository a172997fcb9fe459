/*
 * Builds a test machine from the bottom up in the constructor: drive table, DOS layer, PC, UI
 * state, then application, each needing the one before. Tests queue keys and mouse events on the
 * host, execute code through Run, and read the screen back. Positions passed in count from 1 and
 * are turned into the zero-based ones of video memory and mouse events.
 */
#include "support/virtual_pc.h"

#include <fstream>
#include <stdexcept>

#include "support/read_file.h"

namespace vpc {

namespace fs = std::filesystem;

VirtualPc::VirtualPc(Options o) {
  host.mode = o.mode;
  host.mouseAvailable = o.mouse;
  pc::DriveTable drives;
  drives.roots[2] = root_.string();
  for (const auto& [letter, dir] : o.drives) {
    fs::create_directories(root_ / dir);
    // The table is indexed from A, so 'D' goes to entry 3, just as C: above is entry 2; letters
    // must be upper case.
    drives.roots[static_cast<size_t>(letter - 'A')] = (root_ / dir).string();
  }
  // What velmore installs beside itself lies here, not beside the test binary.
  files.SetShippedDirectories({installDir().string()});
  dos = std::make_unique<pc::Dos>(o.files ? *o.files : static_cast<pc::HostFiles&>(files), drives,
                                  o.aliases);
  fs::path start = root_ / o.startDir;
  fs::create_directories(start);
  if (dos->StartAt(start.string()) != pc::DosError::None)
    throw std::runtime_error("cannot start at " + start.string());
  pc = std::make_unique<pc::Pc>(host, host, host, *dos, children, printer);
  ui = std::make_unique<ui::Ui>(*pc);
  ui->VideoMode = o.mode;
  ui->MouseInUse = o.mouse && o.mode == 3;
  app = std::make_unique<app::App>(*ui, app::MachineDefaults{o.builtInPassword, o.ownFolder});
}

VirtualPc::~VirtualPc() = default;

void VirtualPc::WriteFile(const std::string& relPath, std::string_view bytes) {
  // An absolute relPath would replace root_ in the join below and write outside the temporary
  // tree.
  if (relPath.empty() || relPath.front() == '/') throw std::invalid_argument("not below the drive: " + relPath);
  fs::path p = root_ / relPath;
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

std::string VirtualPc::ReadFile(const std::string& relPath) const {
  return support::ReadFile(root_ / relPath);
}

void VirtualPc::Key(uint8_t ch, uint8_t scan) { host.Give(pc::InputEvent::Key(ch, scan)); }
void VirtualPc::Ext(uint8_t scan) { Key(0, scan); }
void VirtualPc::Type(std::string_view text) {
  for (char c : text) Key(static_cast<uint8_t>(c));
}

void VirtualPc::MouseAt(int col, int row, bool left, bool right, int64_t atMs) {
  host.Give(pc::InputEvent::Mouse(col - 1, row - 1, left, right), atMs);
}

void VirtualPc::Click(int col, int row, bool right) {
  MouseAt(col, row, !right, right);
  // The delay counts from the delivery of the press: pressed at 500 ms, the release comes at 600,
  // even within a wait that ends at 650.
  host.GiveAfter(pc::InputEvent::Mouse(col - 1, row - 1, false, false), kClickMs);
}

bool VirtualPc::Run(const std::function<void()>& fn) {
  try {
    fn();
    return true;
  } catch (const ScriptExhausted&) {
    return false;
  }
}

uint8_t VirtualPc::Char(int col, int row) const { return pc->video.Char(col - 1, row - 1); }
uint8_t VirtualPc::Attr(int col, int row) const { return pc->video.Attr(col - 1, row - 1); }

std::string VirtualPc::Text(int col, int row, int len) const {
  std::string s;
  // Stops at the right edge: column 78 with len 10 gives three characters.
  for (int i = 0; i < len && col + i <= 80; ++i) s.push_back(static_cast<char>(Char(col + i, row)));
  return s;
}

std::string VirtualPc::RowOf(const pc::VideoMemory& video, int row) {
  std::string s;
  for (int col = 0; col < 80; ++col) s.push_back(static_cast<char>(video.Char(col, row - 1)));
  return s;
}

}  // namespace vpc
