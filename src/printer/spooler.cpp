#include "printer/spooler.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <iterator>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>

#include "printer/cups_library.h"
#include "printer/driver_text.h"
#include "printer/failed_job.h"
#include "printer/request_clock.h"
#include "printer/sigpipe_guard.h"
#include "printer/spooler_states.h"
#include "system/descriptors.h"
#include "system/error.h"

namespace printer {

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

// Asked by libcups when a slice of waiting brought nothing: 0 gives the request up.
int keepWaiting(http_t* /*http*/, void* context) {
    return static_cast<const RequestClock*>(context)->expired() ? 0 : 1;
}

// A request on the clock for as long as it lives: made as an argument of the libcups call, it
// lives to the end of the call's full expression.
class Armed {
public:
    Armed(RequestClock& clock, http_t* http, int fd) : clock_(clock), http_(http) {
        clock_.start(fd);
    }
    ~Armed() { clock_.stop(); }
    Armed(const Armed&) = delete;
    Armed& operator=(const Armed&) = delete;
    operator http_t*() const { return http_; }  // NOLINT(google-explicit-constructor)

private:
    RequestClock& clock_;
    http_t* http_;
};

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
    return sys::descriptorShortage() != 0 ? sys::err::TooManyFiles : sys::err::DeviceFault;
}

// Whether the last request on the connection was given up for want of an answer (a read that
// timed out, a write the scheduler stopped taking, or one whose deadline cut it off).
bool timedOut(const CupsApi& cups, http_t* http, const RequestClock& clock) {
    if (http == nullptr) return false;
    if (clock.expired()) return true;
    const int number = cups.httpError(http);
    return number == ETIMEDOUT || number == EAGAIN || number == EWOULDBLOCK;
}

int errorForIppStatus(ipp_status_t status) {
    switch (status) {
        case IPP_STATUS_ERROR_NOT_AUTHENTICATED:
        case IPP_STATUS_ERROR_NOT_AUTHORIZED:
        case IPP_STATUS_ERROR_FORBIDDEN:
        case IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED:
        case IPP_STATUS_ERROR_CUPS_PKI:
            return sys::err::PermissionDenied;
        case IPP_STATUS_ERROR_TIMEOUT:
            return sys::err::DeviceTimeout;
        case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
        case IPP_STATUS_ERROR_NOT_FOUND:
        case IPP_STATUS_ERROR_GONE:
        case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
        case IPP_STATUS_ERROR_DEVICE:
            return sys::err::DeviceFault;
        default:
            return sys::err::DeviceIoError;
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
    SpoolerJob(const CupsApi& cups, const SpoolerJobOptions& options,
               std::unique_ptr<RequestClock> clock, Http status, Dest dest, std::string title)
        : cups_(cups),
          options_(options),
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
    SpoolerJob(const SpoolerJob&) = delete;
    SpoolerJob& operator=(const SpoolerJob&) = delete;

    void checkReady() override {
        if (stalled_) throw sys::RuntimeError(sys::err::DeviceTimeout);
        const QueueState queue = lookAtQueue();
        if (const int number = spoolerStateError(queue.state, queue.accepting, queue.reasons);
            number != 0) {
            cause_ = stateCause(queue, dest_->name);
            throw sys::RuntimeError(number);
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

    Destination destination() const override {
        return {.name = dest_->name, .known = true, .job = failedJob_};
    }
    std::string cause() const override { return cause_; }
    std::vector<Handover> handedOver() const override { return handedOver_; }
    bool keptBack() const override { return keptBack_; }

    bool stalled() const override { return stalled_; }

    // Hands the document over and, on the way out of a command that ended as it should,
    // follows the job to its end; on an error path (the destructor) the error being reported
    // stands, and the job is left to the spooler as it was.
    void close() override {
        if (!document_) {
            // Only line ends and form feeds: nothing to print.
            if (linesGiven_ > 0 && handedOver_.empty() && !stalled_ && failedJob_ == 0) {
                keptBack_ = true;
            }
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
        const bool gaveUp = timedOut(cups_, document_.get(), *clock_);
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
                throw sys::RuntimeError(sys::err::DeviceTimeout);
            }
            fail(nullptr, finished);
        }
        const bool waiting = options_.follow && std::uncaught_exceptions() == 0 && !follow(jobId);
        handedOver_.push_back({.destination = dest_->name, .jobId = jobId, .waiting = waiting});
    }

private:
    // The connection, on the clock for the request about to be made on it.
    Armed armed(const Http& http) {
        return {*clock_, http.get(), http ? cups_.httpGetFd(http.get()) : -1};
    }

    // The queue's state now, as the spooler gives it.
    QueueState lookAtQueue() {
        const std::string uri = printerUri(cups_, *dest_);
        ipp_t* request = cups_.ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
        cups_.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                           uri.c_str());
        static const char* const wanted[] = {"printer-state", "printer-state-reasons",
                                             "printer-state-message", "printer-is-accepting-jobs"};
        cups_.ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                            static_cast<int>(std::size(wanted)), nullptr, wanted);
        const Ipp response = ask(request);
        QueueState queue;
        if (ipp_attribute_t* attr =
                cups_.ippFindAttribute(response.get(), "printer-state", IPP_TAG_ENUM)) {
            queue.state = cups_.ippGetInteger(attr, 0);
        }
        if (ipp_attribute_t* attr = cups_.ippFindAttribute(
                response.get(), "printer-is-accepting-jobs", IPP_TAG_BOOLEAN)) {
            queue.accepting = cups_.ippGetBoolean(attr, 0) != 0;
        }
        queue.reasons = keywords(response.get(), "printer-state-reasons");
        if (ipp_attribute_t* attr =
                cups_.ippFindAttribute(response.get(), "printer-state-message", IPP_TAG_TEXT)) {
            if (const char* text = cups_.ippGetString(attr, 0, nullptr)) queue.message = text;
        }
        return queue;
    }

    // The state of the spooler's job `jobId` now.
    JobState lookAtJob(int jobId) {
        char uri[HTTP_MAX_URI];
        cups_.httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost",
                               cups_.ippPort(), "/jobs/%d", jobId);
        ipp_t* request = cups_.ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
        cups_.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
        static const char* const wanted[] = {"job-state", "job-state-reasons"};
        cups_.ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                            static_cast<int>(std::size(wanted)), nullptr, wanted);
        // A spooler that keeps no history of its jobs forgets one as soon as it has printed.
        const Ipp response = ask(request, IPP_STATUS_ERROR_NOT_FOUND);
        if (!response) return {.state = IPP_JSTATE_COMPLETED, .reasons = {}};
        JobState job;
        if (ipp_attribute_t* attr =
                cups_.ippFindAttribute(response.get(), "job-state", IPP_TAG_ENUM)) {
            job.state = cups_.ippGetInteger(attr, 0);
        }
        job.reasons = keywords(response.get(), "job-state-reasons");
        return job;
    }

    // One request on the status connection; its failure thrown as the error it stands for, but
    // for an answer of `unfailing` (nullptr returned).
    Ipp ask(ipp_t* request, ipp_status_t unfailing = IPP_STATUS_OK) {
        Ipp response(nullptr, IppDelete{cups_.ippDelete});
        {
            const SigpipeGuard guard;
            response.reset(cups_.doRequest(armed(status_), request, "/"));
        }
        const ipp_status_t answer = cups_.lastError();
        if (unfailing != IPP_STATUS_OK && answer == unfailing) {
            return Ipp(nullptr, IppDelete{cups_.ippDelete});
        }
        if (!response || answer > IPP_STATUS_OK_EVENTS_COMPLETE) fail(status_.get(), answer);
        return response;
    }

    std::vector<std::string> keywords(ipp_t* response, const char* name) const {
        std::vector<std::string> words;
        if (ipp_attribute_t* attr = cups_.ippFindAttribute(response, name, IPP_TAG_KEYWORD)) {
            for (int i = 0; i < cups_.ippGetCount(attr); ++i) {
                if (const char* word = cups_.ippGetString(attr, i, nullptr))
                    words.emplace_back(word);
            }
        }
        return words;
    }

    // Follows the job the spooler took until it is completed (true), the printer stops it or the
    // spooler holds or aborts it (thrown, the job cancelled so that it does not come out once
    // someone clears the printer), or the bound passes with it still queued or printing (false:
    // it is left to the spooler). The caller's hook runs between looks.
    bool follow(int jobId) {
        const auto end = std::chrono::steady_clock::now() + options_.followTimeout;
        auto pause = std::chrono::milliseconds(10);
        for (;;) {
            const JobState job = lookAtJob(jobId);
            const QueueState queue =
                job.state == IPP_JSTATE_COMPLETED ? QueueState{} : lookAtQueue();
            const JobVerdict verdict = judgeJob(job, queue, dest_->name);
            if (verdict.end == JobVerdict::End::Completed) return true;
            if (verdict.end == JobVerdict::End::Failed) {
                {
                    const SigpipeGuard guard;
                    cups_.cancelDestJob(armed(status_), dest_.get(), jobId);
                }
                failedJob_ = jobId;
                cause_ = verdict.cause;
                throw sys::RuntimeError(verdict.error);
            }
            if (std::chrono::steady_clock::now() >= end) return false;
            if (options_.whileWaiting) options_.whileWaiting();
            std::this_thread::sleep_for(pause);
            pause = std::min(pause * 2, std::chrono::milliseconds(200));
        }
    }

    // Sends the bytes of one line as the destination reads them; nothing (and no spooler job
    // yet) while a queue with a driver holds them back.
    void send(const std::string& line) {
        if (stalled_) throw sys::RuntimeError(sys::err::DeviceTimeout);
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
            stalled_ = timedOut(cups_, document_.get(), *clock_);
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
        if (stalled_ || timedOut(cups_, used, *clock_)) {
            stalled_ = true;
            cause_ = silentCause(cups_);
            throw sys::RuntimeError(sys::err::DeviceTimeout);
        }
        const char* refusal = cups_.lastErrorString();
        std::string refused = status != IPP_STATUS_OK && refusal != nullptr ? refusal : "";
        if (!connectScheduler(cups_, *clock_)) {
            cause_ = unreachableCause(cups_);
            throw sys::RuntimeError(unreachableError());
        }
        cause_ = std::move(refused);
        if (status == IPP_STATUS_OK) throw sys::RuntimeError(sys::err::DeviceIoError);
        throw sys::RuntimeError(errorForIppStatus(status));
    }

    void startDocument() {
        const SigpipeGuard guard;
        Http document(connectScheduler(cups_, *clock_));
        if (!document) {
            cause_ = unreachableCause(cups_);
            throw sys::RuntimeError(unreachableError());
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
            if (timedOut(cups_, document.get(), *clock_)) fail(document.get(), why);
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
    const SpoolerJobOptions& options_;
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
    int failedJob_ = 0;  // the spooler's job the printer failed after taking it
    std::vector<Handover> handedOver_;
};

}  // namespace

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
                                         const SpoolerJobOptions& options, std::string& whyNone) {
    const SigpipeGuard guard;
    auto clock = std::make_unique<RequestClock>(options.timeout);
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
    Dest dest(cups.getNamedDest(Armed(*clock, status.get(), cups.httpGetFd(status.get())), nullptr,
                                nullptr),
              DestFree{cups.freeDests});
    if (!dest) {
        // Accepted the connection but did not answer who the default destination is: a frozen
        // scheduler, never a destination it does not have.
        if (timedOut(cups, status.get(), *clock)) {
            return std::make_unique<FailedJob>(
                sys::err::DeviceTimeout,
                named ? PrintJob::Destination{.name = *named} : PrintJob::Destination{},
                silentCause(cups));
        }
        // A destination the user named is the one meant: never the port in its place.
        if (named) {
            return std::make_unique<FailedJob>(
                sys::err::DeviceFault, PrintJob::Destination{.name = *named, .known = false});
        }
        whyNone = "the print spooler at " + schedulerAddress(cups) +
                  " has no default queue; lpoptions -d sets one";
        return nullptr;
    }
    return std::make_unique<SpoolerJob>(cups, options, std::move(clock), std::move(status),
                                        std::move(dest), title);
}

}  // namespace printer
