/*
 * Lets the user page through a directory and choose or mark names by key or click. Run reads the
 * listing once, then alternates ShowPage with one interaction per page until SPACE finds no
 * further page or another key ends it. page_ and cursor_ together give a name's index in the
 * listing. Marks live in the caller's Selection, so they outlast the page they were made on, and
 * pages turn forward only.
 */
#include "picker/file_picker.h"

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "pc/dos.h"
#include "ui/glyphs.h"
#include "ui/hot_zones.h"
#include "ui/key_input.h"
#include "ui/toolkit.h"

namespace picker {

namespace {

using namespace ui;

struct ModeInfo {
  const char* title;
  const char* mask;
  uint8_t attributes;
  bool marking;
};

// Indexed by the PickerMode value, so the rows must stay in the order of that enum: MarkZips = 6
// takes the last one.
constexpr std::array<ModeInfo, 7> kModes = {{
    {"SELECT  FILE", "*.*", 0x27, true},
    {"SELECT UNZIP", "*.zip", 0x3F, false},
    {"CONVERT  ZIP", "*.zip", 0x3F, false},
    {"SELECT  FILE", "*.zip", 0x3F, false},
    {"SELECT  FILE", "*.txt", 0x3F, false},
    {"FILE   NAMES", "*.*", 0x27, false},
    {"SELECT  FILE", "*.zip", 0x3F, true},
}};

constexpr int kPageSize = 24;
constexpr int kPaceMs = 150;
constexpr int kNothingFoundMs = 1500;
constexpr int kScrollCol = 66;
constexpr uint8_t kStar = '*';

constexpr ui::Rect kHeaderArea{1, 1, 80, 14};
constexpr ui::Rect kListFrame{17, 3, 67, 16};
constexpr ui::Rect kListInside{20, 5, 64, 15};
// Starts one column left of the first name, so that clearing it also removes the marks in column
// 19. The 24 names fill rows 5 to 12.
constexpr ui::Rect kNameArea{19, 5, 64, 13};

enum class End { None, Chosen, Esc, Space, Star };

std::string Pad12(std::string s) {
  if (s.size() < 12) s.resize(12, ' ');
  return s;
}

std::string Trimmed(const std::string& s) {
  size_t end = s.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

std::string RightAlignedIn3(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%3d", n);
  return buf;
}

class Picker {
 public:
  // mode indexes kModes unchecked, so it must lie between 0 and 6.
  Picker(Ui& ui, Selection& sel, PickerMode mode, std::string_view dir, bool& confirmed, std::string& chosen)
      : ui_(ui), con_(ui.con()), sel_(sel), mode_(mode), info_(kModes[mode]), dir_(dir),
        confirmed_(confirmed), chosen_(chosen), mono_(ui.VideoMode == 7) {}

  void Run();

 private:
  // Colours.
  void ListColours() {
    con_.TextBackground(mono_ ? Black : Cyan);
    con_.TextColor(mono_ ? Cyan : Black);
  }
  void StatusColours() {
    con_.TextBackground(mono_ ? (con_.StartAttr() >> 4) : Blue);
    con_.TextColor(White);
  }
  int PageStart() const { return (page_ - 1) * kPageSize; }  // listing index of position 1
  // pos counts from 1 to 24. Position 1 of page 2 is index 24, which is not filled when the
  // listing has 24 names.
  bool Filled(int pos) const {
    int i = PageStart() + pos - 1;
    return i < count_;
  }
  const std::string& Entry(int pos) const { return listing_[PageStart() + pos - 1]; }
  // Names stand three to a row, 16 columns apart: position 5 gives column 36 here and row 6 in
  // NameRow.
  int NameCol(int pos) const { return 20 + 16 * ((pos - 1) % 3); }
  int NameRow(int pos) const { return 5 + (pos - 1) / 3; }
  bool Marking() const { return info_.marking; }

  void DrawFrameAndHeader();
  bool ReadListing();
  void ShowPage();
  End ViewInteraction();
  End PageInteraction();
  uint8_t ReadPickerKey(bool first);
  void DrawCursor();
  void DrawName(int pos);
  void MoveScrollThumb(int oldRow, int newRow);
  void DrawScrollBar();
  void DrawStatus();
  void ClearListArea();
  // Marks or unmarks the name under the cursor and shows the mark and the count.
  void MarkUnderCursor();
  void Chirp() { AlertChirp(ui_); }

  Ui& ui_;
  pc::Console& con_;
  Selection& sel_;
  PickerMode mode_;
  const ModeInfo& info_;
  std::string dir_;
  bool& confirmed_;
  std::string& chosen_;
  bool mono_;

  std::vector<std::string> listing_;
  int count_ = 0;  // names in listing_, at most kListingMax
  int marks_ = 0;
  int page_ = 1;
  int cursor_ = 1;
  bool statusDrawn_ = false;
};

void Picker::DrawFrameAndHeader() {
  ClearArea(ui_, kHeaderArea, Black);
  con_.Window(ui::kWholeScreen);
  std::string padded = dir_;
  if (padded.size() < 38) padded.resize(38, ' ');
  if (!mono_) con_.TextBackground(Blue);
  con_.GotoXY(15, 1);
  con_.TextColor(Yellow);
  con_.Write(" DIRECTORY PATH: ");
  con_.TextColor(White);
  con_.Write(padded);

  DrawBox(ui_, kListFrame, mono_ ? Black : Cyan, mono_ ? White : LightCyan);
  con_.TextColor(White);
  WriteAt(ui_, 36, 3, info_.title);

  ListColours();
  con_.Window(kListInside);
  con_.ClrScr();
  con_.Window(ui::kWholeScreen);
}

bool Picker::ReadListing() {
  pc::FindState state;
  pc::FindResult found;
  // The mask is appended directly, so dir_ must bring its own trailing separator.
  std::string spec = dir_ + info_.mask;
  pc::DosError e = ui_.pc.dos.FindFirst(spec, info_.attributes, state, found);
  // The listing holds 256 names; a longer directory shows its first 256.
  while (e == pc::DosError::None && count_ < kListingMax) {
    listing_.push_back(Pad12(found.name));
    ++count_;
    ui_.pc.PresentIfDue();
    if (count_ == kListingMax) break;
    e = ui_.pc.dos.FindNext(state, found);
  }
  return count_ > 0;
}

void Picker::DrawName(int pos) {
  if (!Filled(pos)) return;
  WriteAt(ui_, NameCol(pos), NameRow(pos), Entry(pos));
}

void Picker::ShowPage() {
  ListColours();
  for (int pos = 1; pos <= kPageSize; ++pos) {
    if (!Filled(pos)) continue;
    // Twelve characters and three blanks cover 15 of the 16 columns, leaving out the mark column
    // of the next name.
    WriteAt(ui_, NameCol(pos), NameRow(pos), Entry(pos) + "   ");
  }
}

void Picker::ClearListArea() {
  ListColours();
  con_.Window(kNameArea);
  con_.ClrScr();
  con_.Window(ui::kWholeScreen);
  con_.GotoXY(20, 5);
}

void Picker::DrawScrollBar() {
  con_.TextColor(LightCyan);
  if (!mono_) con_.TextBackground(Blue);
  con_.GotoXY(kScrollCol, 4);
  con_.WriteChar(ui::kScrollUpArrow);
  for (int row = 5; row <= 12; ++row) {
    con_.GotoXY(kScrollCol, row);
    con_.WriteChar(ui::kScrollTrack);
  }
  con_.GotoXY(kScrollCol, 13);
  con_.WriteChar(ui::kScrollDownArrow);
  con_.GotoXY(kScrollCol, 5);
  con_.WriteChar(ui::kScrollThumb);
}

void Picker::MoveScrollThumb(int oldRow, int newRow) {
  // Names and scroll track share rows 5 to 12, so a name's row serves as the thumb's row; moves
  // within a row change nothing.
  if (oldRow == newRow) return;
  con_.TextColor(LightCyan);
  if (!mono_) con_.TextBackground(Blue);
  con_.GotoXY(kScrollCol, oldRow);
  con_.WriteChar(ui::kScrollTrack);
  con_.GotoXY(kScrollCol, newRow);
  con_.WriteChar(ui::kScrollThumb);
}

void Picker::DrawStatus() {
  if (Marking()) {
    StatusColours();
    con_.GotoXY(21, 14);
    con_.Write(" TOTAL FILES=");
    con_.TextColor(Yellow);
    con_.Write(RightAlignedIn3(count_));
    con_.TextColor(White);
    con_.Write(" SELECTED=");
    con_.TextColor(Yellow);
    con_.Write(RightAlignedIn3(marks_));
    con_.TextColor(White);
    con_.Write("   <*> =  *.* ");
  }
  StatusColours();
  con_.GotoXY(21, 15);
  con_.Write(" <ENTER>=Select  <SPACE>=More   <ESC>=");
  con_.Write(mode_ == MarkZips ? " GO! " : "Exit ");
  DrawScrollBar();
  statusDrawn_ = true;
}

void Picker::DrawCursor() {
  con_.TextBackground(mono_ ? Black : Cyan);
  con_.TextColor(mono_ ? 142 : Yellow);
  DrawName(cursor_);
}

// The list has no gaps, so its first empty slot is both the place for a new mark and the end of
// the search for an old one. When slots 1 to 255 are all taken, the key just chirps.
void Picker::MarkUnderCursor() {
  std::string name = Trimmed(Entry(cursor_));
  int firstEmpty = 0;
  for (int slot = 1; slot <= kMarkableSlots; ++slot)
    if (sel_.SelectedNames[slot].empty()) {
      firstEmpty = slot;
      break;
    }
  if (firstEmpty == 0) {
    Chirp();
    return;
  }
  bool marked = true;
  for (int slot = 1; slot < firstEmpty; ++slot) {
    if (sel_.SelectedNames[slot] != name) continue;
    con_.WriteChar(ui::kBell);
    // Closes the gap: with four names marked and slot 2 removed, slots 3 and 4 move to 2 and 3,
    // then slot 4 is cleared.
    for (int j = slot; j < firstEmpty - 1; ++j) sel_.SelectedNames[j] = sel_.SelectedNames[j + 1];
    sel_.SelectedNames[firstEmpty - 1].clear();
    --marks_;
    marked = false;
    break;
  }
  if (marked) {
    sel_.SelectedNames[firstEmpty] = name;
    ++marks_;
  }
  con_.TextBackground(mono_ ? Black : Cyan);
  con_.TextColor(White);
  WriteAt(ui_, NameCol(cursor_) - 1, NameRow(cursor_), marked ? ">" : " ");
  con_.TextBackground(Blue);
  con_.TextColor(Yellow);
  // Column 47 is where DrawStatus put this count: 21 plus 13 characters of the first label, 3
  // digits and 10 characters of the second label.
  WriteAt(ui_, 47, 14, RightAlignedIn3(marks_));
}

// Drops keys that PageInteraction does not handle. The first read on a page waits for the mouse
// button to come up, so the click that led here is not taken again.
uint8_t Picker::ReadPickerKey(bool first) {
  for (;;) {
    if (first) WaitMouseRelease(ui_);
    else con_.Delay(kPaceMs);
    uint8_t k = ui_.MouseInUse ? ReadKeyOrClick(ui_, kPickerNavigationZones) : con_.ReadKey();
    if (k == 0) k = con_.ReadKey();
    if (k == kScanUp) k = kScanLeft;
    if (k == kScanDown) k = kScanRight;
    if (k == kEnter || k == kEsc || k == kSpace || k == kStar || k == kScanLeft || k == kScanRight) return k;
  }
}

End Picker::ViewInteraction() {
  if (!statusDrawn_) {
    StatusColours();
    WriteAt(ui_, 21, 15, " <SPACE>=More                   <ESC>=Exit ");
    statusDrawn_ = true;
  }
  uint8_t k;
  // With a mouse, keys other than SPACE and ESC are dropped; without one, a key other than ESC
  // counts as SPACE.
  if (ui_.MouseInUse) {
    do {
      WaitMouseRelease(ui_);
      k = ReadKeyOrClick(ui_, kPickerViewZones);
    } while (k != kSpace && k != kEsc);
  } else {
    k = con_.ReadKey();
  }
  if (k == kEsc) return End::Esc;
  ClearListArea();
  return End::Space;
}

// Marking modes handle ENTER inside the loop, so ENTER can leave the loop only in a mode that
// chooses a single name.
End Picker::PageInteraction() {
  if (!statusDrawn_) DrawStatus();
  cursor_ = 1;
  DrawCursor();
  auto ends = [&](uint8_t k) {
    return (k == kEnter && !Marking()) || k == kEsc || k == kSpace || k == kStar;
  };
  uint8_t k = ReadPickerKey(true);
  bool first = true;
  for (;;) {
    if (ends(k)) break;
    if (k == kEnter) {  // a marking mode
      MarkUnderCursor();
      // After a mark the cursor moves on as if Right had been pressed. With k = 0 neither branch
      // below runs, so a first ENTER on a listing of one name stays put without a chirp.
      k = (count_ > 1 || !first) ? kScanRight : 0;
    }
    first = false;
    const int oldRow = NameRow(cursor_);
    if (k == kScanRight) {
      if (cursor_ == kPageSize || !Filled(cursor_ + 1)) {
        Chirp();
      } else {
        ListColours();
        DrawName(cursor_);
        ++cursor_;
      }
    } else if (k == kScanLeft) {
      if (cursor_ == 1) {
        Chirp();
      } else {
        ListColours();
        DrawName(cursor_);
        --cursor_;
      }
    }
    MoveScrollThumb(oldRow, NameRow(cursor_));
    DrawCursor();
    k = ReadPickerKey(false);
  }

  End end = End::Esc;
  if (k == kEnter) {
    chosen_ = Entry(cursor_);
    end = End::Chosen;
  } else if (k == kEsc) {
    // Slot 1 is empty only when nothing is marked, so with marks present ESC hands back the name
    // under the cursor instead of NoChoice.
    chosen_ = (Marking() && !sel_.SelectedNames[1].empty()) ? Entry(cursor_) : NoChoice;
  } else if (k == kSpace) {
    chosen_ = NoChoice;
    end = End::Space;
  } else {  // "*"
    sel_.SelectedNames[1].clear();
    chosen_ = NoChoice;
    if (mode_ == MarkZips) {
      // Takes the names of all pages, index 0 into slot 1. That can be 256 names, one more than
      // can be marked by hand.
      for (int i = 0; i < count_ && i < kSelectionSlots; ++i) sel_.SelectedNames[i + 1] = Trimmed(listing_[i]);
      chosen_ = Entry(cursor_);
    }
    end = End::Star;
  }
  if (end == End::Chosen || end == End::Space) ClearListArea();
  if (end == End::Space) DrawScrollBar();
  return end;
}

void Picker::Run() {
  DrawFrameAndHeader();
  // Cleared before the directory is read, so earlier marks are gone even when nothing is found.
  for (int slot = 1; slot <= kSelectionSlots; ++slot) sel_.SelectedNames[slot].clear();
  con_.GotoXY(20, 5);
  if (!ReadListing()) {
    ListColours();
    WriteAt(ui_, 20, 5, "NO Files Found !!");
    con_.Delay(kNothingFoundMs);
    chosen_ = NoChoice;
    sel_.SelectedCount = 0;
    return;
  }

  End end = End::None;
  for (;;) {
    ShowPage();
    end = mode_ == ViewNames ? ViewInteraction() : PageInteraction();
    // With 48 names page 2 is the last: 48 < 48 fails, so SPACE leaves the picker instead of
    // showing an empty page.
    if (end == End::Space && kPageSize * page_ < count_) {
      ++page_;
      continue;
    }
    break;
  }
  if (mode_ == ViewNames) chosen_ = NoChoice;
  if (end == End::Space) chosen_ = NoChoice;
  if (end != End::Chosen) confirmed_ = false;
  // ESC in MarkZips, shown as GO! on the status line, keeps the count of marks although confirmed_
  // has become false.
  sel_.SelectedCount = (end == End::Star && mode_ == MarkZips) ? count_ : marks_;
  if (!Marking()) sel_.SelectedCount = 0;
  con_.TextColor(Cyan);
  con_.TextBackground(Black);
}

}  // namespace

void PickFiles(Ui& ui, Selection& selection, PickerMode mode, std::string_view directory, bool& confirmed,
               std::string& chosenName) {
  Picker(ui, selection, mode, directory, confirmed, chosenName).Run();
}

}  // namespace picker
