#include "printer/spooler.h"

#include <cups/cups.h>

#include <cstdlib>
#include <iterator>
#include <string_view>
#include <utility>

#include "printer/sigpipe_guard.h"
#include "system/error.h"

namespace sys {

namespace {

constexpr int connectTimeoutMs = 5000;

struct HttpClose {
    void operator()(http_t* http) const { httpClose(http); }
};
struct DestFree {
    void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
struct DestInfoFree {
    void operator()(cups_dinfo_t* info) const { cupsFreeDestInfo(info); }
};
struct IppDelete {
    void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using Http = std::unique_ptr<http_t, HttpClose>;
using Dest = std::unique_ptr<cups_dest_t, DestFree>;
using DestInfo = std::unique_ptr<cups_dinfo_t, DestInfoFree>;
using Ipp = std::unique_ptr<ipp_t, IppDelete>;

// The scheduler libcups names (CUPS_SERVER, client.conf, the local socket).
Http connectScheduler() {
    return Http(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                             connectTimeoutMs, nullptr));
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

int errorForIppStatus(ipp_status_t status) {
    switch (status) {
        case IPP_STATUS_ERROR_NOT_AUTHENTICATED:
        case IPP_STATUS_ERROR_NOT_AUTHORIZED:
        case IPP_STATUS_ERROR_FORBIDDEN:
        case IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED:
        case IPP_STATUS_ERROR_CUPS_PKI:
            return err::PermissionDenied;
        case IPP_STATUS_ERROR_TIMEOUT:
            return err::DeviceTimeout;
        case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
        case IPP_STATUS_ERROR_NOT_FOUND:
        case IPP_STATUS_ERROR_GONE:
        case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
        case IPP_STATUS_ERROR_DEVICE:
            return err::DeviceFault;
        default:
            return err::DeviceIoError;
    }
}

// A failed request on a connection that broke is told apart from a refusal by the scheduler:
// when no scheduler answers any more, the printer is simply not on line.
int errorAfterFailure(ipp_status_t status) {
    if (!connectScheduler()) return err::DeviceFault;
    if (status == IPP_STATUS_OK) return err::DeviceIoError;
    return errorForIppStatus(status);
}

std::string printerUri(const cups_dest_t& dest) {
    if (const char* uri = cupsGetOption("printer-uri-supported", dest.num_options, dest.options)) {
        return uri;
    }
    char uri[HTTP_MAX_URI];
    const bool isClass = cupsGetOption("printer-type", dest.num_options, dest.options) != nullptr &&
                         (std::atoi(cupsGetOption("printer-type", dest.num_options, dest.options)) &
                          CUPS_PRINTER_CLASS) != 0;
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                     isClass ? "/classes/%s" : "/printers/%s", dest.name);
    return uri;
}

class SpoolerJob : public PrintJob {
public:
    SpoolerJob(Http status, Dest dest, std::string title)
        : status_(std::move(status)), dest_(std::move(dest)), title_(std::move(title)) {}

    ~SpoolerJob() override {
        try {
            close();
        } catch (...) {
            // An error path is already unwinding and has its own message to show; the lines
            // sent so far are in the queue.
        }
    }

    void checkReady() override {
        const std::string uri = printerUri(*dest_);
        ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
        static const char* const wanted[] = {"printer-state", "printer-state-reasons",
                                             "printer-is-accepting-jobs"};
        ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                      static_cast<int>(std::size(wanted)), nullptr, wanted);
        Ipp response;
        {
            const SigpipeGuard guard;
            response.reset(cupsDoRequest(status_.get(), request, "/"));
        }
        const ipp_status_t answer = cupsLastError();
        if (!response || answer > IPP_STATUS_OK_EVENTS_COMPLETE) {
            throw RuntimeError(errorAfterFailure(answer));
        }
        int state = IPP_PSTATE_IDLE;
        if (ipp_attribute_t* attr =
                ippFindAttribute(response.get(), "printer-state", IPP_TAG_ENUM)) {
            state = ippGetInteger(attr, 0);
        }
        bool accepting = true;
        if (ipp_attribute_t* attr =
                ippFindAttribute(response.get(), "printer-is-accepting-jobs", IPP_TAG_BOOLEAN)) {
            accepting = ippGetBoolean(attr, 0) != 0;
        }
        std::vector<std::string> reasons;
        if (ipp_attribute_t* attr =
                ippFindAttribute(response.get(), "printer-state-reasons", IPP_TAG_KEYWORD)) {
            for (int i = 0; i < ippGetCount(attr); ++i) {
                if (const char* reason = ippGetString(attr, i, nullptr))
                    reasons.emplace_back(reason);
            }
        }
        if (const int number = spoolerStateError(state, accepting, reasons); number != 0) {
            throw RuntimeError(number);
        }
    }

    void writeLine(std::string_view bytes) override {
        if (!document_) startDocument();
        std::string line;
        line.reserve(bytes.size() + 2);
        line.append(bytes);
        line.append("\r\n");
        http_status_t sent;
        {
            const SigpipeGuard guard;
            sent = cupsWriteRequestData(document_.get(), line.data(), line.size());
            // libcups would hold lines back until 32 KiB gather; sending each at once makes a
            // scheduler that went away show at the line, not only when the command ends.
            if (sent == HTTP_STATUS_CONTINUE && httpFlushWrite(document_.get()) < 0) {
                sent = HTTP_STATUS_ERROR;
            }
        }
        if (sent != HTTP_STATUS_CONTINUE) {
            // The stream is broken; a later line starts a new spooler job rather than being lost.
            abandonDocument();
            throw RuntimeError(errorAfterFailure(cupsLastError()));
        }
        ++linesSent_;
    }

    void close() override {
        if (!document_) return;
        if (linesSent_ == 0) {
            abandonDocument();
            return;
        }
        ipp_status_t finished;
        {
            const SigpipeGuard guard;
            finished = cupsFinishDestDocument(document_.get(), dest_.get(), info_.get());
        }
        info_.reset();
        document_.reset();
        jobId_ = 0;
        linesSent_ = 0;
        if (finished > IPP_STATUS_OK_EVENTS_COMPLETE) {
            throw RuntimeError(errorAfterFailure(finished));
        }
    }

private:
    void startDocument() {
        const SigpipeGuard guard;
        Http document(connectScheduler());
        if (!document) throw RuntimeError(err::DeviceFault);
        DestInfo info(cupsCopyDestInfo(document.get(), dest_.get()));
        if (!info) throw RuntimeError(errorAfterFailure(cupsLastError()));
        int jobId = 0;
        const ipp_status_t created = cupsCreateDestJob(document.get(), dest_.get(), info.get(),
                                                       &jobId, title_.c_str(), 0, nullptr);
        if (created > IPP_STATUS_OK_EVENTS_COMPLETE || jobId <= 0) {
            throw RuntimeError(errorAfterFailure(created));
        }
        if (cupsStartDestDocument(document.get(), dest_.get(), info.get(), jobId, title_.c_str(),
                                  CUPS_FORMAT_TEXT, 0, nullptr, 1) != HTTP_STATUS_CONTINUE) {
            const ipp_status_t why = cupsLastError();
            cupsCancelDestJob(status_.get(), dest_.get(), jobId);
            throw RuntimeError(errorAfterFailure(why));
        }
        document_ = std::move(document);
        info_ = std::move(info);
        jobId_ = jobId;
        linesSent_ = 0;
    }

    // Cancels a job that holds nothing, so that the printer does not feed an empty page.
    void abandonDocument() noexcept {
        const SigpipeGuard guard;
        if (jobId_ > 0 && linesSent_ == 0) cupsCancelDestJob(status_.get(), dest_.get(), jobId_);
        info_.reset();
        document_.reset();
        jobId_ = 0;
        linesSent_ = 0;
    }

    Http status_;  // state queries, kept apart from the document stream that may be open
    Dest dest_;
    std::string title_;
    Http document_;
    DestInfo info_;
    int jobId_ = 0;
    long linesSent_ = 0;
};

}  // namespace

int spoolerStateError(int printerState, bool acceptingJobs,
                      const std::vector<std::string>& reasons) {
    if (printerState == IPP_PSTATE_STOPPED) {
        for (const std::string& reason : reasons) {
            if (startsWith(reason, "media-empty") || startsWith(reason, "media-needed")) {
                return err::OutOfPaper;
            }
        }
        return err::DeviceFault;
    }
    if (!acceptingJobs) return err::DeviceFault;
    return 0;
}

std::unique_ptr<PrintJob> openSpoolerJob(const std::string& title) {
    const SigpipeGuard guard;
    // cupsGetNamedDest cannot tell "no scheduler" from "no default destination", so connect
    // first; both end here with no spooler printer.
    Http status = connectScheduler();
    if (!status) return nullptr;
    Dest dest(cupsGetNamedDest(status.get(), nullptr, nullptr));
    if (!dest) return nullptr;
    return std::make_unique<SpoolerJob>(std::move(status), std::move(dest), title);
}

}  // namespace sys
