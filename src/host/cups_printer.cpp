#include "host/cups_printer.h"

#include <cups/cups.h>
#include <sys/socket.h>

#include <memory>

namespace host {

namespace {

constexpr const char* kJobName = "velmore";
constexpr const char* kRawFormat = "application/vnd.cups-raw";

// libcups would otherwise ask for a password on the terminal the program draws on.
const char* NoPassword(const char*, http_t*, const char*, const char*, void*) { return nullptr; }

struct HttpClose {
  void operator()(http_t* h) const { httpClose(h); }
};
using Connection = std::unique_ptr<http_t, HttpClose>;
struct IppDelete {
  void operator()(ipp_t* p) const { ippDelete(p); }
};
using Message = std::unique_ptr<ipp_t, IppDelete>;

Connection Connect() {
  http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                              CupsPrinter::kConnectMs, nullptr);
  // No callback: a request that gets no answer in time fails.
  if (http) httpSetTimeout(http, CupsPrinter::kRequestSeconds, nullptr, nullptr);
  return Connection(http);
}

std::string Destination(http_t* http, const std::string& queue) {
  if (!queue.empty()) return queue;
  const char* name = cupsGetDefault2(http);
  return name ? name : "";
}

std::string PrinterUri(const std::string& name) {
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                   "/printers/%s", name.c_str());
  return uri;
}

Message NewRequest(ipp_op_t op, const std::string& uri) {
  Message request(ippNewRequest(op));
  ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
  ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               cupsUser());
  return request;
}

}  // namespace

CupsPrinter::CupsPrinter(std::string queue) : queue_(std::move(queue)) {
  cupsSetPasswordCB2(NoPassword, nullptr);
}

uint8_t CupsPrinter::Status() {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  if (start < quietUntil_) return kPrinterUnreachable;
  uint8_t status = AskStatus();
  if (status != pc::kPrinterReady && Clock::now() - start >= kSlowAnswer)
    quietUntil_ = Clock::now() + kQuietAfterSlow;
  return status;
}

uint8_t CupsPrinter::AskStatus() {
  Connection http = Connect();
  if (!http) return kPrinterUnreachable;
  const std::string name = Destination(http.get(), queue_);
  if (name.empty()) return cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND ? kPrinterOffLine : kPrinterUnreachable;

  Message request = NewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, PrinterUri(name));
  static const char* const kWanted[] = {"printer-state", "printer-is-accepting-jobs"};
  ippAddStrings(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2,
                nullptr, kWanted);
  // cupsDoRequest takes the request and frees it.
  Message response(cupsDoRequest(http.get(), request.release(), "/"));
  if (!response) return kPrinterUnreachable;
  if (ippGetStatusCode(response.get()) > IPP_STATUS_OK_CONFLICTING) return kPrinterOffLine;
  ipp_attribute_t* state = ippFindAttribute(response.get(), "printer-state", IPP_TAG_ENUM);
  ipp_attribute_t* accepting =
      ippFindAttribute(response.get(), "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
  if (!state || !accepting) return kPrinterOffLine;
  if (ippGetInteger(state, 0) == IPP_PSTATE_STOPPED || !ippGetBoolean(accepting, 0))
    return kPrinterOffLine;
  return pc::kPrinterReady;
}

void CupsPrinter::Deliver(const std::string& job) {
  Connection http = Connect();
  if (!http) return;
  const std::string name = Destination(http.get(), queue_);
  if (name.empty()) return;
  Message request = NewRequest(IPP_OP_PRINT_JOB, PrinterUri(name));
  ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, kJobName);
  ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr,
               kRawFormat);
  const std::string resource = "/printers/" + name;
  // The length is the whole body: the request and the document after it.
  const size_t length = ippLength(request.get()) + job.size();
  if (cupsSendRequest(http.get(), request.get(), resource.c_str(), length) != HTTP_STATUS_CONTINUE)
    return;
  if (cupsWriteRequestData(http.get(), job.data(), job.size()) != HTTP_STATUS_CONTINUE) return;
  Message response(cupsGetResponse(http.get(), resource.c_str()));
}

}  // namespace host
