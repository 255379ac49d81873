#include "printer/cups_library.h"

#include <dlfcn.h>

#include <utility>

namespace printer {

namespace {

template <typename Function>
bool resolve(void* handle, const char* name, Function& function) {
    void* symbol = ::dlsym(handle, name);
    // POSIX guarantees that a data pointer from dlsym converts to a function pointer.
    function = reinterpret_cast<Function>(symbol);
    return symbol != nullptr;
}

bool resolveAll(void* handle, CupsApi& api) {
    return resolve(handle, "cupsCancelDestJob", api.cancelDestJob) &&
           resolve(handle, "cupsCopyDestInfo", api.copyDestInfo) &&
           resolve(handle, "cupsCreateDestJob", api.createDestJob) &&
           resolve(handle, "cupsDoRequest", api.doRequest) &&
           resolve(handle, "cupsEncryption", api.encryption) &&
           resolve(handle, "cupsFinishDestDocument", api.finishDestDocument) &&
           resolve(handle, "cupsFreeDestInfo", api.freeDestInfo) &&
           resolve(handle, "cupsFreeDests", api.freeDests) &&
           resolve(handle, "cupsGetNamedDest", api.getNamedDest) &&
           resolve(handle, "cupsGetOption", api.getOption) &&
           resolve(handle, "cupsLastError", api.lastError) &&
           resolve(handle, "cupsLastErrorString", api.lastErrorString) &&
           resolve(handle, "cupsServer", api.server) &&
           resolve(handle, "cupsStartDestDocument", api.startDestDocument) &&
           resolve(handle, "cupsWriteRequestData", api.writeRequestData) &&
           resolve(handle, "httpAssembleURIf", api.httpAssembleURIf) &&
           resolve(handle, "httpClose", api.httpClose) &&
           resolve(handle, "httpConnect2", api.httpConnect2) &&
           resolve(handle, "httpError", api.httpError) &&
           resolve(handle, "httpFlushWrite", api.httpFlushWrite) &&
           resolve(handle, "httpGetFd", api.httpGetFd) &&
           resolve(handle, "httpSetTimeout", api.httpSetTimeout) &&
           resolve(handle, "ippAddString", api.ippAddString) &&
           resolve(handle, "ippAddStrings", api.ippAddStrings) &&
           resolve(handle, "ippDelete", api.ippDelete) &&
           resolve(handle, "ippFindAttribute", api.ippFindAttribute) &&
           resolve(handle, "ippGetBoolean", api.ippGetBoolean) &&
           resolve(handle, "ippGetCount", api.ippGetCount) &&
           resolve(handle, "ippGetInteger", api.ippGetInteger) &&
           resolve(handle, "ippGetString", api.ippGetString) &&
           resolve(handle, "ippNewRequest", api.ippNewRequest) &&
           resolve(handle, "ippPort", api.ippPort);
}

}  // namespace

CupsLibrary::CupsLibrary(std::string name) : name_(std::move(name)) {}

CupsLibrary::~CupsLibrary() {
    if (handle_ != nullptr) ::dlclose(handle_);
}

const CupsApi* CupsLibrary::api() {
    if (!tried_) {
        tried_ = true;
        // Local, so that none of its many dependencies' symbols can stand in for the program's.
        // Never unmapped: libcups keeps per-thread state whose destructor, and caches that only
        // its own data points to, must outlive the handle; unmapping them would run freed code
        // at a thread's end and lose that memory.
        handle_ = ::dlopen(name_.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (handle_ != nullptr && !resolveAll(handle_, api_)) {
            ::dlclose(handle_);
            handle_ = nullptr;
        }
    }
    return handle_ != nullptr ? &api_ : nullptr;
}

}  // namespace printer
