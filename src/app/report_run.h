// The --report command: the report of each save file named, in turn, in one of the forms of
// FormatWords, on an output stream, with the faults on another, one line each.
#pragma once

#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "app/command_words.h"

namespace app {

// A stream for reports, written as they are made, in large writes. A reader that closed the
// pipe early (| head) has what it wanted: that ends the command quietly. Any other failure is a
// fault of status 1, reported once.
class Output {
public:
    Output(std::FILE* out, std::FILE* err) : out_(out), err_(err) {}

    // False once the output has failed; the command then stops.
    bool write(std::string_view text);
    // What is held for writing, to append to in place of write(); sent() then sends it once
    // there is a block of it.
    std::string& held() { return held_; }
    bool sent();
    // Writes what is still held: false when that failed.
    bool finish();
    // The exit status after a failed write, given the status of the faults before it.
    int failed(int status) const;

private:
    bool send();

    std::FILE* out_;
    std::FILE* err_;
    std::string held_;
    int error_ = 0;
};

struct ReportRun {
    ReportKind kind = ReportKind::All;
    const FormatWord* format = &FormatWords.front();
    bool pageBreak = false;
    std::span<const std::string> files;
};

// Writes the report of every file of `run` to `out`, the faults to `err` ("z38: " and a line
// each), and gives the exit status: 0, or the first fault's (1 a file or the output, 2 a
// workbook asked for on a terminal). A file that fails does not stop the others.
int writeReports(const ReportRun& run, std::FILE* out, std::FILE* err);

}  // namespace app
