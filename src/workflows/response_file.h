#pragma once
// The response file "@list.asc" that hands the marked names to the archiver.
#include <string_view>

#include "app/app_state.h"
#include "picker/selection.h"

namespace workflows {

inline constexpr std::string_view kResponseFileName = "@list.asc";
inline constexpr std::string_view kResponseSpec = "@LIST.ASC";

// Writes the names of the selection, one CR LF line each, into PkzipPath + "@list.asc".
// False when the file could not be created, written whole or closed.
bool WriteResponseFile(app::App& app, const picker::Selection& marks);

}  // namespace workflows
