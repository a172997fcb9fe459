#pragma once
// A folder as a user types it, put into the DOS form that names it for good: an absolute
// Linux path ("/home/me/out") becomes its drive path, and a component typed by its long
// name ("Holiday Photos") becomes its alias, which the blanks of the long name would
// otherwise be stripped from, naming another folder.
#include <string>
#include <string_view>

#include "pc/dos.h"

namespace pc {

// The DOS form of typed when it names an existing folder; otherwise typed as it was. The
// drive and the leading backslash are kept as typed, so a relative path stays relative,
// and a final backslash stays.
std::string TypedFolderInDosForm(const Dos& dos, std::string_view typed);

}  // namespace pc
