// The spooler's client library (libcups), loaded the first time a report goes to a printer rather
// than at start-up: linked in, it and the libraries it pulls in (GnuTLS, Kerberos, Avahi,
// D-Bus...) would cost every run about half of its start and memory, and most runs print nothing.
#pragma once

#include <cups/cups.h>

#include <string>

namespace printer {

// The functions the spooler code calls, typed from the library's own header so that a changed
// signature or constant fails the build rather than a print.
struct CupsApi {
    decltype(&::cupsCancelDestJob) cancelDestJob;
    decltype(&::cupsCopyDestInfo) copyDestInfo;
    decltype(&::cupsCreateDestJob) createDestJob;
    decltype(&::cupsDoRequest) doRequest;
    decltype(&::cupsEncryption) encryption;
    decltype(&::cupsFinishDestDocument) finishDestDocument;
    decltype(&::cupsFreeDestInfo) freeDestInfo;
    decltype(&::cupsFreeDests) freeDests;
    decltype(&::cupsGetNamedDest) getNamedDest;
    decltype(&::cupsGetOption) getOption;
    decltype(&::cupsLastError) lastError;
    decltype(&::cupsLastErrorString) lastErrorString;
    decltype(&::cupsServer) server;
    decltype(&::cupsStartDestDocument) startDestDocument;
    decltype(&::cupsWriteRequestData) writeRequestData;
    decltype(&::httpAssembleURIf) httpAssembleURIf;
    decltype(&::httpClose) httpClose;
    decltype(&::httpConnect2) httpConnect2;
    decltype(&::httpError) httpError;
    decltype(&::httpFlushWrite) httpFlushWrite;
    decltype(&::httpGetFd) httpGetFd;
    decltype(&::httpSetTimeout) httpSetTimeout;
    decltype(&::ippAddString) ippAddString;
    decltype(&::ippAddStrings) ippAddStrings;
    decltype(&::ippDelete) ippDelete;
    decltype(&::ippFindAttribute) ippFindAttribute;
    decltype(&::ippGetBoolean) ippGetBoolean;
    decltype(&::ippGetCount) ippGetCount;
    decltype(&::ippGetInteger) ippGetInteger;
    decltype(&::ippGetString) ippGetString;
    decltype(&::ippNewRequest) ippNewRequest;
    decltype(&::ippPort) ippPort;
};

// Owns the loaded library: opened on the first api() call, kept for the object's life, its
// handle closed with it (the library's code stays mapped to the process's end, for the state
// libcups keeps per thread). Spooler objects made through api() must not outlive it.
class CupsLibrary {
public:
    static constexpr const char* defaultName = "libcups.so.2";

    explicit CupsLibrary(std::string name = defaultName);
    ~CupsLibrary();
    CupsLibrary(const CupsLibrary&) = delete;
    CupsLibrary& operator=(const CupsLibrary&) = delete;

    // The library's functions, or nullptr when it is not installed or lacks one of them (then
    // the machine has no usable spooler client, the same as no scheduler running). Tried once:
    // a missing library is not searched for again at every print.
    const CupsApi* api();

private:
    std::string name_;
    void* handle_ = nullptr;
    bool tried_ = false;
    CupsApi api_{};
};

}  // namespace printer
