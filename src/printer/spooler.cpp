#include "printer/spooler.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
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

// The time one request to the scheduler may take. libcups waits in short slices and asks
// keepWaiting after each one that brought nothing, so a scheduler that lets a byte through now
// and then is given up as soon as one that says nothing at all.
class RequestClock {
public:
    using Clock = std::chrono::steady_clock;

    explicit RequestClock(std::chrono::milliseconds limit) : limit_(limit) { start(); }
    // Called before each request.
    void start() { deadline_ = Clock::now() + limit_; }
    bool expired() const { return Clock::now() >= deadline_; }
    std::chrono::milliseconds limit() const { return limit_; }

private:
    std::chrono::milliseconds limit_;
    Clock::time_point deadline_;
};

// Asked by libcups when a slice of waiting brought nothing: 0 gives the request up.
int keepWaiting(http_t* /*http*/, void* context) {
    return static_cast<const RequestClock*>(context)->expired() ? 0 : 1;
}

// The scheduler libcups names (CUPS_SERVER, client.conf, the local socket). A scheduler that is
// frozen still has its connections accepted by the kernel, so every request is bounded too.
Http connectScheduler(const CupsApi& cups, RequestClock& clock) {
    const auto connectTimeout = std::min(spoolerConnectTimeout, clock.limit());
    Http http(
        cups.httpConnect2(cups.server(), cups.ippPort(), nullptr, AF_UNSPEC, cups.encryption(), 1,
                          static_cast<int>(connectTimeout.count()), nullptr),
        HttpClose{cups.httpClose});
    if (http) {
        const auto slice = std::min(clock.limit(), std::chrono::milliseconds(100));
        cups.httpSetTimeout(http.get(), static_cast<double>(slice.count()) / 1000.0, keepWaiting,
                            &clock);
    }
    return http;
}

// Where the scheduler is looked for, as a user would give it to CUPS_SERVER.
std::string schedulerAddress(const CupsApi& cups) {
    const std::string server = cups.server();
    if (server.starts_with('/')) return server;
    return server + ":" + std::to_string(cups.ippPort());
}

std::string unreachableCause(const CupsApi& cups) {
    return "no print spooler answers at " + schedulerAddress(cups);
}

std::string silentCause(const CupsApi& cups) {
    return "the print spooler at " + schedulerAddress(cups) + " does not answer";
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

// Why a queue cannot print now, as the spooler puts it: its own message when it has one (the
// reason given to cupsdisable or cupsreject), else its state's keywords.
std::string stateCause(int printerState, bool acceptingJobs,
                       const std::vector<std::string>& reasons, const std::string& message) {
    std::string cause = printerState == IPP_PSTATE_STOPPED ? "stopped" : "";
    if (!acceptingJobs) cause += std::string(cause.empty() ? "" : ", ") + "not accepting jobs";
    std::string why = message;
    if (why.empty()) {
        for (const std::string& reason : reasons) {
            if (reason == "none") continue;
            why += (why.empty() ? "" : ", ") + reason;
        }
    }
    if (!why.empty()) cause += ", " + why;
    return cause;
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
    SpoolerJob(const CupsApi& cups, std::unique_ptr<RequestClock> clock, Http status, Dest dest,
               std::string title)
        : cups_(cups),
          clock_(std::move(clock)),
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
                                             "printer-state-message", "printer-is-accepting-jobs"};
        cups_.ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                            static_cast<int>(std::size(wanted)), nullptr, wanted);
        Ipp response(nullptr, IppDelete{cups_.ippDelete});
        {
            const SigpipeGuard guard;
            response.reset(cups_.doRequest(armed(status_), request, "/"));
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
        std::string message;
        if (ipp_attribute_t* attr =
                cups_.ippFindAttribute(response.get(), "printer-state-message", IPP_TAG_TEXT)) {
            if (const char* text = cups_.ippGetString(attr, 0, nullptr)) message = text;
        }
        if (const int number = spoolerStateError(state, accepting, reasons); number != 0) {
            cause_ = stateCause(state, accepting, reasons, message);
            throw RuntimeError(number);
        }
    }

    void writeLine(std::string_view text) override {
        ++linesGiven_;
        send(raw_ ? rawLine(text) : driverText_.line(text));
    }

    void formFeed() override {
        ++linesGiven_;
        send(raw_ ? std::string(rawFormFeed) : driverText_.formFeed());
    }

    Destination destination() const override { return {.name = dest_->name, .known = true}; }
    std::string cause() const override { return cause_; }
    std::vector<Handover> handedOver() const override { return handedOver_; }
    bool keptBack() const override { return keptBack_; }

    bool stalled() const override { return stalled_; }

    void close() override {
        if (!document_) {
            // Only line ends and form feeds: nothing to print.
            if (linesGiven_ > 0 && handedOver_.empty() && !stalled_) keptBack_ = true;
            driverText_.reset();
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
            finished = cups_.finishDestDocument(armed(document_), dest_.get(), info_.get());
        }
        const bool gaveUp = timedOut(cups_, document_.get());
        const int jobId = jobId_;
        info_.reset();
        document_.reset();
        jobId_ = 0;
        linesSent_ = 0;
        driverText_.reset();
        if (finished > IPP_STATUS_OK_EVENTS_COMPLETE) {
            if (gaveUp) {
                stalled_ = true;
                cause_ = silentCause(cups_);
                throw RuntimeError(err::DeviceTimeout);
            }
            fail(nullptr, finished);
        }
        handedOver_.push_back({.destination = dest_->name, .jobId = jobId});
    }

private:
    // The connection, with the clock started for the request about to be made on it.
    http_t* armed(const Http& http) {
        clock_->start();
        return http.get();
    }

    // Sends the bytes of one line as the destination reads them; nothing (and no spooler job
    // yet) while a queue with a driver holds them back.
    void send(const std::string& line) {
        if (stalled_) throw RuntimeError(err::DeviceTimeout);
        if (line.empty()) return;
        if (!document_) startDocument();
        http_status_t sent;
        {
            const SigpipeGuard guard;
            sent = cups_.writeRequestData(armed(document_), line.data(), line.size());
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
            cause_ = silentCause(cups_);
            throw RuntimeError(err::DeviceTimeout);
        }
        const char* refusal = cups_.lastErrorString();
        std::string refused = status != IPP_STATUS_OK && refusal != nullptr ? refusal : "";
        if (!connectScheduler(cups_, *clock_)) {
            cause_ = unreachableCause(cups_);
            throw RuntimeError(unreachableError());
        }
        cause_ = std::move(refused);
        if (status == IPP_STATUS_OK) throw RuntimeError(err::DeviceIoError);
        throw RuntimeError(errorForIppStatus(status));
    }

    void startDocument() {
        const SigpipeGuard guard;
        Http document(connectScheduler(cups_, *clock_));
        if (!document) {
            cause_ = unreachableCause(cups_);
            throw RuntimeError(unreachableError());
        }
        DestInfo info(cups_.copyDestInfo(armed(document), dest_.get()),
                      DestInfoFree{cups_.freeDestInfo});
        if (!info) fail(document.get(), cups_.lastError());
        int jobId = 0;
        const ipp_status_t created = cups_.createDestJob(armed(document), dest_.get(), info.get(),
                                                         &jobId, title_.c_str(), 0, nullptr);
        if (created > IPP_STATUS_OK_EVENTS_COMPLETE || jobId <= 0) {
            fail(document.get(), created);
        }
        if (cups_.startDestDocument(armed(document), dest_.get(), info.get(), jobId, title_.c_str(),
                                    raw_ ? CUPS_FORMAT_TEXT : utf8Text, 0, nullptr,
                                    1) != HTTP_STATUS_CONTINUE) {
            const ipp_status_t why = cups_.lastError();
            if (timedOut(cups_, document.get())) fail(document.get(), why);
            cups_.cancelDestJob(armed(status_), dest_.get(), jobId);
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
            cups_.cancelDestJob(armed(status_), dest_.get(), jobId_);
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
    std::unique_ptr<RequestClock> clock_;  // the one bound of every request, kept where
                                           // libcups's callbacks can reach it
    Http status_;  // state queries, kept apart from the document stream that may be open
    Dest dest_;
    std::string title_;
    Http document_{nullptr, HttpClose{cups_.httpClose}};
    DestInfo info_{nullptr, DestInfoFree{cups_.freeDestInfo}};
    int jobId_ = 0;
    long linesSent_ = 0;
    long linesGiven_ = 0;   // lines and form feeds the report wrote, sent or held back
    bool stalled_ = false;  // the scheduler stopped answering during this command
    bool keptBack_ = false;
    bool raw_;  // the queue hands the bytes to the printer unchanged
    DriverText driverText_;
    std::string cause_;
    std::vector<Handover> handedOver_;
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

std::unique_ptr<PrintJob> openSpoolerJob(const CupsApi& cups, const std::string& title,
                                         std::chrono::milliseconds timeout, std::string& whyNone) {
    const SigpipeGuard guard;
    auto clock = std::make_unique<RequestClock>(timeout);
    // cupsGetNamedDest cannot tell "no scheduler" from "no default destination", so connect
    // first; both end here with no spooler printer.
    Http status = connectScheduler(cups, *clock);
    if (!status) {
        whyNone = unreachableCause(cups);
        return nullptr;
    }
    const std::optional<std::string> named = namedDestination();
    // libcups reads LPDEST and PRINTER itself; asked for a destination by name, a frozen
    // scheduler would hold it through several requests of its own.
    clock->start();
    Dest dest(cups.getNamedDest(status.get(), nullptr, nullptr), DestFree{cups.freeDests});
    if (!dest) {
        // Accepted the connection but did not answer who the default destination is.
        if (timedOut(cups, status.get())) {
            return std::make_unique<FailedJob>(
                err::DeviceTimeout,
                named ? PrintJob::Destination{.name = *named} : PrintJob::Destination{},
                silentCause(cups));
        }
        // A destination the user named is the one meant: never the port in its place.
        if (named) {
            return std::make_unique<FailedJob>(
                err::DeviceFault, PrintJob::Destination{.name = *named, .known = false});
        }
        whyNone = "the print spooler at " + schedulerAddress(cups) +
                  " has no default queue; lpoptions -d sets one";
        return nullptr;
    }
    return std::make_unique<SpoolerJob>(cups, std::move(clock), std::move(status), std::move(dest),
                                        title);
}

}  // namespace sys
