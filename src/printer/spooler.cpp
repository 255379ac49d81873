#include "printer/spooler.h"

#include <cerrno>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string_view>
#include <utility>

#include "printer/cups_library.h"
#include "printer/driver_text.h"
#include "printer/failed_job.h"
#include "printer/sigpipe_guard.h"
#include "system/descriptors.h"
#include "system/error.h"

namespace sys {

namespace {

struct HttpClose {
    decltype(&::httpClose) close = nullptr;
    void operator()(http_t* http) const { close(http); }
};
struct DestFree {
    decltype(&::cupsFreeDests) free = nullptr;
    void operator()(cups_dest_t* dest) const { free(1, dest); }
};
struct DestInfoFree {
    decltype(&::cupsFreeDestInfo) free = nullptr;
    void operator()(cups_dinfo_t* info) const { free(info); }
};
struct IppDelete {
    decltype(&::ippDelete) free = nullptr;
    void operator()(ipp_t* ipp) const { free(ipp); }
};
using Http = std::unique_ptr<http_t, HttpClose>;
using Dest = std::unique_ptr<cups_dest_t, DestFree>;
using DestInfo = std::unique_ptr<cups_dinfo_t, DestInfoFree>;
using Ipp = std::unique_ptr<ipp_t, IppDelete>;

// Asked by libcups when a request has made no progress for the whole timeout: 0 gives it up.
int giveUpWaiting(http_t* /*http*/, void* /*context*/) {
    return 0;
}

// The scheduler libcups names (CUPS_SERVER, client.conf, the local socket). A scheduler that is
// frozen still has its connections accepted by the kernel, so every request is bounded too.
Http connectScheduler(const CupsApi& cups) {
    Http http(cups.httpConnect2(cups.server(), cups.ippPort(), nullptr, AF_UNSPEC,
                                cups.encryption(), 1, spoolerConnectTimeoutMs, nullptr),
              HttpClose{cups.httpClose});
    if (http) cups.httpSetTimeout(http.get(), spoolerRequestTimeoutSeconds, giveUpWaiting, nullptr);
    return http;
}

// Why no connection could be made: no scheduler answers, or this process has no descriptor left
// to reach one with.
int unreachableError() {
    return descriptorShortage() != 0 ? err::TooManyFiles : err::DeviceFault;
}

// Whether the last request on the connection was given up for want of an answer (a read that
// timed out, or a write the scheduler stopped taking).
bool timedOut(const CupsApi& cups, http_t* http) {
    if (http == nullptr) return false;
    const int number = cups.httpError(http);
    return number == ETIMEDOUT || number == EAGAIN || number == EWOULDBLOCK;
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

std::string printerUri(const CupsApi& cups, const cups_dest_t& dest) {
    if (const char* uri = cups.getOption("printer-uri-supported", dest.num_options, dest.options)) {
        return uri;
    }
    char uri[HTTP_MAX_URI];
    const char* type = cups.getOption("printer-type", dest.num_options, dest.options);
    const bool isClass = type != nullptr && (std::atoi(type) & CUPS_PRINTER_CLASS) != 0;
    cups.httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost",
                          cups.ippPort(), isClass ? "/classes/%s" : "/printers/%s", dest.name);
    return uri;
}

class SpoolerJob : public PrintJob {
public:
    SpoolerJob(const CupsApi& cups, Http status, Dest dest, std::string title)
        : cups_(cups),
          status_(std::move(status)),
          dest_(std::move(dest)),
          title_(std::move(title)),
          raw_(passesBytesUnchanged(
              cups_.getOption("printer-make-and-model", dest_->num_options, dest_->options))) {}

    ~SpoolerJob() override {
        try {
            SpoolerJob::close();  // no virtual dispatch while destroying
        } catch (...) {
            // An error path is already unwinding and has its own message to show; the lines
            // sent so far are in the queue.
        }
    }

    void checkReady() override {
        if (stalled_) throw RuntimeError(err::DeviceTimeout);
        const std::string uri = printerUri(cups_, *dest_);
        ipp_t* request = cups_.ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
        cups_.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                           uri.c_str());
        static const char* const wanted[] = {"printer-state", "printer-state-reasons",
                                             "printer-is-accepting-jobs"};
        cups_.ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                            static_cast<int>(std::size(wanted)), nullptr, wanted);
        Ipp response(nullptr, IppDelete{cups_.ippDelete});
        {
            const SigpipeGuard guard;
            response.reset(cups_.doRequest(status_.get(), request, "/"));
        }
        const ipp_status_t answer = cups_.lastError();
        if (!response || answer > IPP_STATUS_OK_EVENTS_COMPLETE) {
            fail(status_.get(), answer);
        }
        int state = IPP_PSTATE_IDLE;
        if (ipp_attribute_t* attr =
                cups_.ippFindAttribute(response.get(), "printer-state", IPP_TAG_ENUM)) {
            state = cups_.ippGetInteger(attr, 0);
        }
        bool accepting = true;
        if (ipp_attribute_t* attr = cups_.ippFindAttribute(
                response.get(), "printer-is-accepting-jobs", IPP_TAG_BOOLEAN)) {
            accepting = cups_.ippGetBoolean(attr, 0) != 0;
        }
        std::vector<std::string> reasons;
        if (ipp_attribute_t* attr =
                cups_.ippFindAttribute(response.get(), "printer-state-reasons", IPP_TAG_KEYWORD)) {
            for (int i = 0; i < cups_.ippGetCount(attr); ++i) {
                if (const char* reason = cups_.ippGetString(attr, i, nullptr))
                    reasons.emplace_back(reason);
            }
        }
        if (const int number = spoolerStateError(state, accepting, reasons); number != 0) {
            throw RuntimeError(number);
        }
    }

    void writeLine(std::string_view text) override {
        send(raw_ ? rawLine(text) : driverText_.line(text));
    }

    void formFeed() override { send(raw_ ? std::string(rawFormFeed) : driverText_.formFeed()); }

    Destination destination() const override { return {.name = dest_->name, .known = true}; }

    bool stalled() const override { return stalled_; }

    void close() override {
        if (!document_) {
            driverText_.reset();  // only line ends and form feeds: nothing to print
            return;
        }
        if (!raw_ && !stalled_) {
            if (const std::string rest = driverText_.finish(); !rest.empty()) send(rest);
        }
        if (linesSent_ == 0 || stalled_) {
            // A scheduler that stopped answering would only make the program wait again for
            // the end of the document; the error it already gave stands for the command.
            abandonDocument();
            return;
        }
        ipp_status_t finished;
        {
            const SigpipeGuard guard;
            finished = cups_.finishDestDocument(document_.get(), dest_.get(), info_.get());
        }
        const bool gaveUp = timedOut(cups_, document_.get());
        info_.reset();
        document_.reset();
        jobId_ = 0;
        linesSent_ = 0;
        driverText_.reset();
        if (finished > IPP_STATUS_OK_EVENTS_COMPLETE) {
            if (gaveUp) {
                stalled_ = true;
                throw RuntimeError(err::DeviceTimeout);
            }
            fail(nullptr, finished);
        }
    }

private:
    // Sends the bytes of one line as the destination reads them; nothing (and no spooler job
    // yet) while a queue with a driver holds them back.
    void send(const std::string& line) {
        if (stalled_) throw RuntimeError(err::DeviceTimeout);
        if (line.empty()) return;
        if (!document_) startDocument();
        http_status_t sent;
        {
            const SigpipeGuard guard;
            sent = cups_.writeRequestData(document_.get(), line.data(), line.size());
            // libcups would hold lines back until 32 KiB gather; sending each at once makes a
            // scheduler that went away show at the line, not only when the command ends.
            if (sent == HTTP_STATUS_CONTINUE && cups_.httpFlushWrite(document_.get()) < 0) {
                sent = HTTP_STATUS_ERROR;
            }
        }
        if (sent != HTTP_STATUS_CONTINUE) {
            const ipp_status_t why = cups_.lastError();
            stalled_ = timedOut(cups_, document_.get());
            // The stream is broken; a later line starts a new spooler job rather than being lost.
            abandonDocument();
            fail(nullptr, why);
        }
        ++linesSent_;
    }

    // Throws the error number for a failed request on `used` (nullptr when that connection is
    // gone). One given up for want of an answer is a device timeout, and the job stops asking;
    // otherwise a broken connection is told apart from a refusal by the scheduler: when no
    // scheduler answers any more, the printer is simply not on line.
    [[noreturn]] void fail(http_t* used, ipp_status_t status) {
        if (stalled_ || timedOut(cups_, used)) {
            stalled_ = true;
            throw RuntimeError(err::DeviceTimeout);
        }
        if (!connectScheduler(cups_)) throw RuntimeError(unreachableError());
        if (status == IPP_STATUS_OK) throw RuntimeError(err::DeviceIoError);
        throw RuntimeError(errorForIppStatus(status));
    }

    void startDocument() {
        const SigpipeGuard guard;
        Http document(connectScheduler(cups_));
        if (!document) throw RuntimeError(unreachableError());
        DestInfo info(cups_.copyDestInfo(document.get(), dest_.get()),
                      DestInfoFree{cups_.freeDestInfo});
        if (!info) fail(document.get(), cups_.lastError());
        int jobId = 0;
        const ipp_status_t created = cups_.createDestJob(document.get(), dest_.get(), info.get(),
                                                         &jobId, title_.c_str(), 0, nullptr);
        if (created > IPP_STATUS_OK_EVENTS_COMPLETE || jobId <= 0) {
            fail(document.get(), created);
        }
        if (cups_.startDestDocument(document.get(), dest_.get(), info.get(), jobId, title_.c_str(),
                                    raw_ ? CUPS_FORMAT_TEXT : utf8Text, 0, nullptr,
                                    1) != HTTP_STATUS_CONTINUE) {
            const ipp_status_t why = cups_.lastError();
            if (timedOut(cups_, document.get())) fail(document.get(), why);
            cups_.cancelDestJob(status_.get(), dest_.get(), jobId);
            fail(nullptr, why);
        }
        document_ = std::move(document);
        info_ = std::move(info);
        jobId_ = jobId;
        linesSent_ = 0;
    }

    // Cancels a job that holds nothing, so that the printer does not feed an empty page; not on
    // a scheduler that stopped answering, which would only keep the program waiting.
    void abandonDocument() noexcept {
        const SigpipeGuard guard;
        if (jobId_ > 0 && linesSent_ == 0 && !stalled_) {
            cups_.cancelDestJob(status_.get(), dest_.get(), jobId_);
        }
        info_.reset();
        document_.reset();
        jobId_ = 0;
        linesSent_ = 0;
        driverText_.reset();
    }

    // A queue with a driver gets the report as UTF-8 text and says so; a raw queue gets its
    // code page 437 bytes, as the printer behind it reads them.
    static constexpr const char* utf8Text = "text/plain;charset=utf-8";

    const CupsApi& cups_;
    Http status_;  // state queries, kept apart from the document stream that may be open
    Dest dest_;
    std::string title_;
    Http document_{nullptr, HttpClose{cups_.httpClose}};
    DestInfo info_{nullptr, DestInfoFree{cups_.freeDestInfo}};
    int jobId_ = 0;
    long linesSent_ = 0;
    bool stalled_ = false;  // the scheduler stopped answering during this command
    bool raw_;              // the queue hands the bytes to the printer unchanged
    DriverText driverText_;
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

std::optional<std::string> namedDestination() {
    for (const char* variable : {"LPDEST", "PRINTER"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr || *value == '\0') continue;
        // "lp" in PRINTER is the old default name that stands for whatever the default is.
        if (std::string_view(variable) == "PRINTER" && std::string_view(value) == "lp") continue;
        return std::string(value);
    }
    return std::nullopt;
}

std::unique_ptr<PrintJob> openSpoolerJob(const CupsApi& cups, const std::string& title) {
    const SigpipeGuard guard;
    // cupsGetNamedDest cannot tell "no scheduler" from "no default destination", so connect
    // first; both end here with no spooler printer.
    Http status = connectScheduler(cups);
    if (!status) return nullptr;
    // libcups reads LPDEST and PRINTER itself; asked for a destination by name, a frozen
    // scheduler would hold it through several requests of its own.
    Dest dest(cups.getNamedDest(status.get(), nullptr, nullptr), DestFree{cups.freeDests});
    if (!dest) {
        // Accepted the connection but did not answer who the default destination is.
        if (timedOut(cups, status.get())) return std::make_unique<FailedJob>(err::DeviceTimeout);
        // A destination the user named is the one meant: never the port in its place.
        if (const std::optional<std::string> named = namedDestination()) {
            return std::make_unique<FailedJob>(
                err::DeviceFault, PrintJob::Destination{.name = *named, .known = false});
        }
        return nullptr;
    }
    return std::make_unique<SpoolerJob>(cups, std::move(status), std::move(dest), title);
}

}  // namespace sys
