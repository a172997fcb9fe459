/*
 * Opens libcups at run time and fills a table with the address of each function the printer code
 * calls. The result is all or nothing: a caller that gets a table can call through it without
 * testing single pointers.
 */
#include "host/cups_library.h"

#include <dlfcn.h>

namespace host {

namespace {

template <typename F>
bool Bind(void* handle, const char* name, F& fn) {
  // F is deduced from the table's field, so the cast takes its type from the CUPS header's
  // declaration.
  fn = reinterpret_cast<F>(dlsym(handle, name));
  return fn != nullptr;
}

}  // namespace

std::unique_ptr<CupsLibrary> LoadCupsLibrary(const char* soname) {
  // RTLD_NOW makes an unresolved symbol fail here rather than at a later call; RTLD_LOCAL keeps
  // the library's symbols from resolving those of others.
  void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!handle) return nullptr;
  auto lib = std::make_unique<CupsLibrary>();
  bool all = Bind(handle, "httpConnect2", lib->httpConnect2) && Bind(handle, "httpSetTimeout", lib->httpSetTimeout) &&
             Bind(handle, "httpClose", lib->httpClose) && Bind(handle, "httpAssembleURI", lib->httpAssembleURI) &&
             Bind(handle, "cupsServer", lib->cupsServer) && Bind(handle, "ippPort", lib->ippPort) &&
             Bind(handle, "cupsEncryption", lib->cupsEncryption) &&
             Bind(handle, "cupsGetDefault2", lib->cupsGetDefault2) &&
             Bind(handle, "cupsLastError", lib->cupsLastError) && Bind(handle, "cupsUser", lib->cupsUser) &&
             Bind(handle, "cupsSetPasswordCB2", lib->cupsSetPasswordCB2) &&
             Bind(handle, "cupsDoRequest", lib->cupsDoRequest) &&
             Bind(handle, "cupsSendRequest", lib->cupsSendRequest) &&
             Bind(handle, "cupsWriteRequestData", lib->cupsWriteRequestData) &&
             Bind(handle, "cupsGetResponse", lib->cupsGetResponse) &&
             Bind(handle, "ippNewRequest", lib->ippNewRequest) && Bind(handle, "ippDelete", lib->ippDelete) &&
             Bind(handle, "ippAddString", lib->ippAddString) && Bind(handle, "ippAddStrings", lib->ippAddStrings) &&
             Bind(handle, "ippLength", lib->ippLength) && Bind(handle, "ippGetStatusCode", lib->ippGetStatusCode) &&
             Bind(handle, "ippFindAttribute", lib->ippFindAttribute) &&
             Bind(handle, "ippGetInteger", lib->ippGetInteger) && Bind(handle, "ippGetBoolean", lib->ippGetBoolean);
  // Only this path closes the handle. On success it is dropped unclosed, so destroying the table
  // does not unmap the code.
  if (!all) {
    dlclose(handle);
    return nullptr;
  }
  return lib;
}

}  // namespace host
