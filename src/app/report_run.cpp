#include "app/report_run.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "app/report_writers.h"
#include "app/shell_reports.h"

namespace app {

namespace {

constexpr std::size_t kBlock = 64 * 1024;

void faultLine(std::FILE* err, const std::string& line) {
    std::fprintf(err, "z38: %s\n", line.c_str());
}

}  // namespace

bool Output::write(std::string_view text) {
    held_.append(text);
    return sent();
}

bool Output::sent() {
    return held_.size() < kBlock || send();
}

bool Output::finish() {
    if (!send()) return false;
    if (std::fflush(out_) == 0) return true;
    error_ = errno;
    return false;
}

int Output::failed(int status) const {
    if (error_ == EPIPE) return status;
    faultLine(err_, std::string("cannot write to standard output: ") + std::strerror(error_));
    return status != 0 ? status : 1;
}

bool Output::send() {
    const std::size_t n = std::fwrite(held_.data(), 1, held_.size(), out_);
    if (n != held_.size()) {
        error_ = errno;
        return false;
    }
    held_.clear();
    return true;
}

int writeReports(const ReportRun& run, std::FILE* out, std::FILE* err) {
    const FormatWord& format = *run.format;
    if (format.binary && ::isatty(::fileno(out)) == 1) {
        // One line that fits the terminal it is refused on.
        const std::string name(format.name);
        faultLine(err, "--format " + name + " is a workbook, not text for a terminal: add > crew." +
                           name);
        return 2;
    }
    const std::unique_ptr<ReportWriter> writer = format.writer();
    if (const std::string fault = writer->start(); !fault.empty()) {
        faultLine(err, fault);
        return 1;
    }
    Output output(out, err);
    LoadedSave save;  // one for every file, its room kept from one to the next
    int status = 0;
    bool first = true;
    bool endsWithBetween = false;
    // Each report is made straight into what the output holds: no copy between.
    std::string& held = output.held();
    for (const std::string& file : run.files) {
        const ShellReport request{.kind = run.kind, .pageBreak = run.pageBreak, .file = file};
        const ShellOutcome loaded = loadForReport(request, save);
        if (loaded.status != 0) {
            for (const std::string& line : loaded.errors)
                faultLine(err, line);
            if (status == 0) status = loaded.status;
            continue;
        }
        if (first) {
            held.append(format.header);
        } else if (!endsWithBetween) {
            // Each save's text begins a page: the report's own page break stands between two,
            // unless the one before ended with one already.
            held.append(format.between);
        }
        writer->add(request, save, held);
        endsWithBetween = !format.between.empty() && held.ends_with(format.between);
        if (!output.sent()) return output.failed(status);
        first = false;
    }
    if (const std::string fault = writer->finish(held); !fault.empty()) {
        faultLine(err, fault);
        return status != 0 ? status : 1;
    }
    if (!output.finish()) return output.failed(status);
    return status;
}

}  // namespace app
