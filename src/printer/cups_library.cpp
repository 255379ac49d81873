/*
 * Loads the CUPS client library on demand and hands out its functions as one table. The first
 * api() call opens the library and resolves every listed symbol; later calls return that first
 * outcome. The table is given out only when complete, so a caller tests one pointer and not each
 * function.
 */
#include "printer/cups_library.h"
#include "system/library_symbol.h"

#include <dlfcn.h>

#include <utility>

namespace printer {

namespace {

// Stops at the first symbol that fails, which can leave the table half filled; the caller must
// then discard it as a whole. The compiler cannot match the quoted names to the fields, so each
// pair has to be kept right by hand. A field added to CupsApi also needs a line here, or it stays
// null while api() still reports success.
bool resolveAll(void* handle, CupsApi& api) {
    return sys::resolveSymbol(handle, "cupsCancelDestJob", api.cancelDestJob) &&
           sys::resolveSymbol(handle, "cupsCopyDestInfo", api.copyDestInfo) &&
           sys::resolveSymbol(handle, "cupsCreateDestJob", api.createDestJob) &&
           sys::resolveSymbol(handle, "cupsDoRequest", api.doRequest) &&
           sys::resolveSymbol(handle, "cupsEncryption", api.encryption) &&
           sys::resolveSymbol(handle, "cupsFinishDestDocument", api.finishDestDocument) &&
           sys::resolveSymbol(handle, "cupsFreeDestInfo", api.freeDestInfo) &&
           sys::resolveSymbol(handle, "cupsFreeDests", api.freeDests) &&
           sys::resolveSymbol(handle, "cupsGetNamedDest", api.getNamedDest) &&
           sys::resolveSymbol(handle, "cupsGetOption", api.getOption) &&
           sys::resolveSymbol(handle, "cupsLastError", api.lastError) &&
           sys::resolveSymbol(handle, "cupsLastErrorString", api.lastErrorString) &&
           sys::resolveSymbol(handle, "cupsServer", api.server) &&
           sys::resolveSymbol(handle, "cupsStartDestDocument", api.startDestDocument) &&
           sys::resolveSymbol(handle, "cupsWriteRequestData", api.writeRequestData) &&
           sys::resolveSymbol(handle, "httpAssembleURIf", api.httpAssembleURIf) &&
           sys::resolveSymbol(handle, "httpClose", api.httpClose) &&
           sys::resolveSymbol(handle, "httpConnect2", api.httpConnect2) &&
           sys::resolveSymbol(handle, "httpError", api.httpError) &&
           sys::resolveSymbol(handle, "httpFlushWrite", api.httpFlushWrite) &&
           sys::resolveSymbol(handle, "httpGetFd", api.httpGetFd) &&
           sys::resolveSymbol(handle, "httpSetTimeout", api.httpSetTimeout) &&
           sys::resolveSymbol(handle, "ippAddString", api.ippAddString) &&
           sys::resolveSymbol(handle, "ippAddStrings", api.ippAddStrings) &&
           sys::resolveSymbol(handle, "ippDelete", api.ippDelete) &&
           sys::resolveSymbol(handle, "ippFindAttribute", api.ippFindAttribute) &&
           sys::resolveSymbol(handle, "ippGetBoolean", api.ippGetBoolean) &&
           sys::resolveSymbol(handle, "ippGetCount", api.ippGetCount) &&
           sys::resolveSymbol(handle, "ippGetInteger", api.ippGetInteger) &&
           sys::resolveSymbol(handle, "ippGetString", api.ippGetString) &&
           sys::resolveSymbol(handle, "ippNewRequest", api.ippNewRequest) &&
           sys::resolveSymbol(handle, "ippPort", api.ippPort);
}

}  // namespace

CupsLibrary::CupsLibrary(std::string name) : name_(std::move(name)) {}

CupsLibrary::~CupsLibrary() {
    // The handle is null when api() was never called or the load failed, and then there is nothing
    // to close.
    if (handle_ != nullptr) ::dlclose(handle_);
}

const CupsApi* CupsLibrary::api() {
    if (!tried_) {
        // Set before the attempt, so a failure is remembered as well as a success.
        tried_ = true;
        // Local, so that none of its many dependencies' symbols can stand in for the program's.
        // Never unmapped: libcups keeps per-thread state whose destructor, and caches that only
        // its own data points to, must outlive the handle; unmapping them would run freed code
        // at a thread's end and lose that memory.
        handle_ = ::dlopen(name_.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        // An opened library that lacks a symbol is treated like one that is absent: clearing the
        // handle makes this call and all later ones return nullptr, and keeps the destructor from
        // closing it a second time.
        if (handle_ != nullptr && !resolveAll(handle_, api_)) {
            ::dlclose(handle_);
            handle_ = nullptr;
        }
    }
    // The table is a member, so the pointer is the same at each successful call and ends with this
    // object.
    return handle_ != nullptr ? &api_ : nullptr;
}

}  // namespace printer
