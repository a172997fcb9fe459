#pragma once
// The Create ZIP menu: mark files, name the archive, run the archiver.
#include <string>

#include "app/app_state.h"
#include "picker/selection.h"

namespace workflows {

// What one visit of the menu keeps.
struct CreateZipVisit {
  std::string SourceSpec = "*.*";
  // The names item 1 marked, kept apart from the picker's own selection so that the other
  // picker calls of the menu (F4, F6, F8, the path browsers) cannot empty them before item 3.
  picker::Selection marks;
};

void CreateZipMenu(app::App& app);

// The items, for a visit already under way.
void SelectFiles(app::App& app, CreateZipVisit& visit);
void EnterArchiveName(app::App& app);
void CreateZip(app::App& app, CreateZipVisit& visit);

}  // namespace workflows
