/*
 * Turns the value of VELMORE_PRINTER into a PrinterTarget, and that into the printer object
 * serving it. Parsing judges only the form of the value: whether the queue or path exists is not
 * looked at. A refused value leaves `out` as it was and puts the message in `error`, so the result
 * must be checked before OpenPrinter gets the target.
 */
#include "host/printer_settings.h"

#include <cstdlib>
#include <string_view>

#include "host/cups_printer.h"
#include "host/device_printer.h"
#include "host/file_printer.h"

namespace host {

namespace {

constexpr size_t kMaxQueueName = 127;

bool Refuse(std::string_view value, const std::string& why, std::string& error) {
  error = "VELMORE_PRINTER \"" + std::string(value) + "\": " + why +
          " (expected cups, cups:QUEUE, file:/absolute/path or device:/absolute/path)";
  return false;
}

bool QueueNameOk(std::string_view name) {
  if (name.empty() || name.size() > kMaxQueueName) return false;
  for (char c : name) {
    auto u = static_cast<unsigned char>(c);
    // Bytes above 0x7F are refused too, so a queue name with UTF-8 letters outside ASCII fails.
    if (u <= ' ' || u >= 0x7F || c == '/' || c == '\\' || c == '#' || c == '?' || c == '"' ||
        c == '\'')
      return false;
  }
  return true;
}

}  // namespace

bool PrinterTargetFromValue(const char* value, PrinterTarget& out, std::string& error) {
  std::string_view v = value ? value : "";
  PrinterTarget t;
  if (v.empty() || v == "cups") {
    out = t;
    return true;
  }
  // Only the first colon splits: "file:/tmp/a:b" gives the kind "file" and the path "/tmp/a:b".
  size_t colon = v.find(':');
  if (colon == std::string_view::npos) return Refuse(v, "unknown target", error);
  std::string_view kind = v.substr(0, colon);
  std::string_view rest = v.substr(colon + 1);
  if (kind == "cups") {
    // "cups:" with nothing after it is refused here, since an empty name would silently mean the
    // default destination.
    if (!QueueNameOk(rest)) return Refuse(v, "not a CUPS queue name", error);
    t.kind = PrinterTarget::Kind::Cups;
  } else if (kind == "file" || kind == "device") {
    if (rest.empty() || rest.front() != '/') return Refuse(v, "the path must be absolute", error);
    t.kind = kind == "file" ? PrinterTarget::Kind::File : PrinterTarget::Kind::Device;
  } else {
    return Refuse(v, "unknown target", error);
  }
  t.name = std::string(rest);
  out = std::move(t);
  return true;
}

bool PrinterTargetFromEnvironment(PrinterTarget& out, std::string& error) {
  return PrinterTargetFromValue(std::getenv("VELMORE_PRINTER"), out, error);
}

std::unique_ptr<pc::Printer> OpenPrinter(const PrinterTarget& target) {
  switch (target.kind) {
    case PrinterTarget::Kind::File: return std::make_unique<FilePrinter>(target.name);
    case PrinterTarget::Kind::Device: return std::make_unique<DevicePrinter>(target.name);
    case PrinterTarget::Kind::Cups: break;
  }
  return std::make_unique<CupsPrinter>(target.name);
}

}  // namespace host
