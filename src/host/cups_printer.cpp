/*
 * Asks a CUPS queue for its state and sends it print jobs, through the function table of the
 * loaded library. Status and Deliver each open a connection of their own, settle the queue name,
 * build an IPP request for it and read the answer; two guard structs free connection and messages
 * on every return. What lasts between calls is the table, the mark that loading was tried, and the
 * time until which status requests are held back.
 */
#include "host/cups_printer.h"

#include <sys/socket.h>

#include <memory>

namespace host {

namespace {

constexpr const char* kJobName = "velmore";
constexpr const char* kRawFormat = "application/vnd.cups-raw";

// libcups would otherwise ask for a password on the terminal the program draws on.
const char* NoPassword(const char*, http_t*, const char*, const char*, void*) { return nullptr; }

// Closes the connection at scope end. A failed connect leaves http null, so callers test it before
// use.
struct Connection {
  const CupsLibrary& cups;
  http_t* http;
  Connection(const CupsLibrary& c, http_t* h) : cups(c), http(h) {}
  ~Connection() {
    if (http) cups.httpClose(http);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
};

struct Message {
  const CupsLibrary& cups;
  ipp_t* ipp;
  Message(const CupsLibrary& c, ipp_t* m) : cups(c), ipp(m) {}
  ~Message() {
    if (ipp) cups.ippDelete(ipp);
  }
  Message(const Message&) = delete;
  Message& operator=(const Message&) = delete;
  // Gives the message up to a callee that frees it; the null left behind keeps the destructor from
  // freeing it again.
  ipp_t* release() {
    ipp_t* m = ipp;
    ipp = nullptr;
    return m;
  }
};

http_t* Connect(const CupsLibrary& cups) {
  // The 1 asks for a blocking connection; kConnectMs bounds the connecting alone, and the timeout
  // set below bounds the requests.
  http_t* http = cups.httpConnect2(cups.cupsServer(), cups.ippPort(), nullptr, AF_UNSPEC, cups.cupsEncryption(), 1,
                                   CupsPrinter::kConnectMs, nullptr);
  // No callback: a request that gets no answer in time fails.
  if (http) cups.httpSetTimeout(http, CupsPrinter::kRequestSeconds, nullptr, nullptr);
  return http;
}

std::string Destination(const CupsLibrary& cups, http_t* http, const std::string& queue) {
  if (!queue.empty()) return queue;
  // Null when there is no default or the question failed; AskStatus tells the two apart by
  // cupsLastError.
  const char* name = cups.cupsGetDefault2(http);
  return name ? name : "";
}

std::string PrinterUri(const CupsLibrary& cups, const std::string& name) {
  char uri[HTTP_MAX_URI];
  const std::string resource = "/printers/" + name;
  // Goes through libcups so that characters of the queue name which a URI cannot hold are encoded.
  cups.httpAssembleURI(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", cups.ippPort(),
                       resource.c_str());
  return uri;
}

ipp_t* NewRequest(const CupsLibrary& cups, ipp_op_t op, const std::string& uri) {
  // ippNewRequest has already put in the charset and language, which IPP wants first, with the
  // target URI right after them.
  ipp_t* request = cups.ippNewRequest(op);
  cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
  cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cups.cupsUser());
  return request;
}

}  // namespace

CupsPrinter::CupsPrinter(std::string queue, std::string library)
    : queue_(std::move(queue)), library_(std::move(library)) {}

const CupsLibrary* CupsPrinter::Cups() {
  if (!loadTried_) {
    // Set before the attempt, so a failed load is remembered too and later calls return null
    // without another dlopen.
    loadTried_ = true;
    cups_ = LoadCupsLibrary(library_.c_str());
    if (cups_) cups_->cupsSetPasswordCB2(NoPassword, nullptr);
  }
  return cups_.get();
}

uint8_t CupsPrinter::Status() {
  using Clock = std::chrono::steady_clock;
  const CupsLibrary* cups = Cups();
  if (!cups) return kPrinterUnreachable;
  const Clock::time_point start = Clock::now();
  if (start < quietUntil_) return kPrinterUnreachable;
  uint8_t status = AskStatus(*cups);
  // A failure after 1000 ms holds off requests for 2000 ms more, while one after 5 ms is asked
  // again at the next call. A slow answer that says ready starts no quiet time.
  if (status != pc::kPrinterReady && Clock::now() - start >= kSlowAnswer)
    quietUntil_ = Clock::now() + kQuietAfterSlow;
  return status;
}

uint8_t CupsPrinter::AskStatus(const CupsLibrary& cups) {
  Connection http(cups, Connect(cups));
  if (!http.http) return kPrinterUnreachable;
  const std::string name = Destination(cups, http.http, queue_);
  if (name.empty())
    return cups.cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND ? kPrinterOffLine : kPrinterUnreachable;

  Message request(cups, NewRequest(cups, IPP_OP_GET_PRINTER_ATTRIBUTES, PrinterUri(cups, name)));
  static const char* const kWanted[] = {"printer-state", "printer-is-accepting-jobs"};
  cups.ippAddStrings(request.ipp, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, kWanted);
  // cupsDoRequest takes the request and frees it.
  Message response(cups, cups.cupsDoRequest(http.http, request.release(), "/"));
  if (!response.ipp) return kPrinterUnreachable;
  // Codes up to this one are successes, some with attributes ignored or in conflict. Above it the
  // scheduler did answer but refused, hence off line rather than unreachable.
  if (cups.ippGetStatusCode(response.ipp) > IPP_STATUS_OK_CONFLICTING) return kPrinterOffLine;
  ipp_attribute_t* state = cups.ippFindAttribute(response.ipp, "printer-state", IPP_TAG_ENUM);
  ipp_attribute_t* accepting = cups.ippFindAttribute(response.ipp, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
  // Also keeps a null attribute from the two getters below.
  if (!state || !accepting) return kPrinterOffLine;
  if (cups.ippGetInteger(state, 0) == IPP_PSTATE_STOPPED || !cups.ippGetBoolean(accepting, 0)) return kPrinterOffLine;
  return pc::kPrinterReady;
}

void CupsPrinter::Deliver(const std::string& job) {
  const CupsLibrary* lib = Cups();
  if (!lib) return;
  const CupsLibrary& cups = *lib;
  Connection http(cups, Connect(cups));
  if (!http.http) return;
  const std::string name = Destination(cups, http.http, queue_);
  if (name.empty()) return;
  Message request(cups, NewRequest(cups, IPP_OP_PRINT_JOB, PrinterUri(cups, name)));
  cups.ippAddString(request.ipp, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, kJobName);
  // The raw type has CUPS pass the bytes on unfiltered, so printer control codes in the job
  // survive.
  cups.ippAddString(request.ipp, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, kRawFormat);
  const std::string resource = "/printers/" + name;
  // The length is the whole body: the request and the document after it.
  const size_t length = cups.ippLength(request.ipp) + job.size();
  // HTTP_STATUS_CONTINUE means the server is ready for the document. Unlike cupsDoRequest, this
  // call leaves the request to its guard to free.
  if (cups.cupsSendRequest(http.http, request.ipp, resource.c_str(), length) != HTTP_STATUS_CONTINUE) return;
  if (cups.cupsWriteRequestData(http.http, job.data(), job.size()) != HTTP_STATUS_CONTINUE) return;
  // Reading the answer completes the exchange before the connection closes.
  Message response(cups, cups.cupsGetResponse(http.http, resource.c_str()));
}

}  // namespace host
