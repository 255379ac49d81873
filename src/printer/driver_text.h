// The report as a print queue with a driver wants it. Such a queue runs the spooler's text
// filter, which reads UTF-8 and lays the text out on pages: code page 437 bytes would lose every
// accented letter, and line ends after the last form feed would start a page with nothing on it.
#pragma once

#include <string>
#include <string_view>

namespace sys {

// Whether a destination whose printer-make-and-model is this (nullptr when it has none) passes
// the job's bytes to the printer unchanged: the scheduler's own label for a queue without a
// driver. Anything else is taken to have a driver, since a queue with one is what desktops have.
bool passesBytesUnchanged(const char* makeAndModel);

// One line of a report (code page 437 bytes, without its line end) as UTF-8 text with CR LF:
// every byte reads as on the screen, through the same table, except that CR, LF and form feed
// stay themselves (they act on paper as on a line printer) and NUL, drawn as a blank, is a
// blank.
std::string driverLine(std::string_view cp437);

// The text of one job for a queue with a driver, line by line. Line ends that follow a form
// feed are held back until something else follows them, and dropped when the job ends there.
class DriverText {
public:
    // The bytes to send now for the next line of the report.
    std::string line(std::string_view cp437);
    // Forgets what is held back, for a job that starts again from nothing.
    void reset();

private:
    std::string held_;  // only CR and LF, all after the last form feed sent
};

}  // namespace sys
