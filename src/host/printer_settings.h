#pragma once
// Where LPT1 goes: VELMORE_PRINTER names the target.
//
//   cups            the user's default CUPS destination (also when the variable is unset
//                   or empty)
//   cups:QUEUE      the CUPS queue of that name
//   file:/path      the lines are appended to that file
//   device:/path    a printer device such as /dev/usb/lp0
//
// A queue name is 1 to 127 printable characters without blanks, '/', '\', '#', '?' or
// quotes, as CUPS takes them; a path must be absolute. Anything else is refused with a
// message that quotes the value.
#include <memory>
#include <string>

#include "pc/host_ports.h"

namespace host {

struct PrinterTarget {
  enum class Kind { Cups, File, Device };
  Kind kind = Kind::Cups;
  std::string name;  // the queue (empty: the default destination) or the path
};

bool PrinterTargetFromEnvironment(PrinterTarget& out, std::string& error);
// The same for a value given directly (nullptr: the variable is not set).
bool PrinterTargetFromValue(const char* value, PrinterTarget& out, std::string& error);

std::unique_ptr<pc::Printer> OpenPrinter(const PrinterTarget& target);

}  // namespace host
