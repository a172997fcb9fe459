#pragma once
// libcups, loaded the first time a CUPS destination is asked for: it brings a TLS stack,
// Kerberos, Avahi and D-Bus with it, which a session that never prints should not map.
// The header gives the types only; every call goes through these pointers.
#include <cups/cups.h>

#include <memory>

namespace host {

struct CupsLibrary {
  decltype(&::httpConnect2) httpConnect2;
  decltype(&::httpSetTimeout) httpSetTimeout;
  decltype(&::httpClose) httpClose;
  decltype(&::httpAssembleURI) httpAssembleURI;
  decltype(&::cupsServer) cupsServer;
  decltype(&::ippPort) ippPort;
  decltype(&::cupsEncryption) cupsEncryption;
  decltype(&::cupsGetDefault2) cupsGetDefault2;
  decltype(&::cupsLastError) cupsLastError;
  decltype(&::cupsUser) cupsUser;
  decltype(&::cupsSetPasswordCB2) cupsSetPasswordCB2;
  decltype(&::cupsDoRequest) cupsDoRequest;
  decltype(&::cupsSendRequest) cupsSendRequest;
  decltype(&::cupsWriteRequestData) cupsWriteRequestData;
  decltype(&::cupsGetResponse) cupsGetResponse;
  decltype(&::ippNewRequest) ippNewRequest;
  decltype(&::ippDelete) ippDelete;
  decltype(&::ippAddString) ippAddString;
  decltype(&::ippAddStrings) ippAddStrings;
  decltype(&::ippLength) ippLength;
  decltype(&::ippGetStatusCode) ippGetStatusCode;
  decltype(&::ippFindAttribute) ippFindAttribute;
  decltype(&::ippGetInteger) ippGetInteger;
  decltype(&::ippGetBoolean) ippGetBoolean;
};

inline constexpr const char* kCupsLibraryName = "libcups.so.2";

// The library of that name with every function above, or null when it is not installed or
// lacks one of them. A loaded library stays for the life of the process: libcups keeps
// per-thread state and exit handlers that must not outlive its code.
std::unique_ptr<CupsLibrary> LoadCupsLibrary(const char* soname = kCupsLibraryName);

}  // namespace host
