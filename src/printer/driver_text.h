// The two forms a report's lines take on their way to paper. A printer that takes bytes as they
// are gets code page 437 with CR LF; a print queue with a driver runs the spooler's text filter,
// which reads UTF-8 and lays the text out on pages: code page 437 bytes would lose every accented
// letter, and line ends after the last form feed would start a page with nothing on it.
//
// Either way a line's text comes from the save file and carries no command for the printer: only
// the line ends and form feeds of the report itself act on paper.
#pragma once

#include <string>
#include <string_view>

namespace printer {

// Whether a destination whose printer-make-and-model is this (nullptr when it has none) passes
// the job's bytes to the printer unchanged: the scheduler's own label for a queue without a
// driver. Anything else is taken to have a driver, since a queue with one is what desktops have.
bool passesBytesUnchanged(const char* makeAndModel);

// Whether a byte is a control character (below 0x20, and 0x7F), which a line printer would
// take as a command.
constexpr bool isControlByte(char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == '\x7f';
}

// One line of a report (code page 437 bytes, without its line end) as a line printer gets it:
// every control byte a blank, the rest as it stands, then CR LF.
std::string rawLine(std::string_view cp437);
// The same, appended to `out`.
void appendRawLine(std::string& out, std::string_view cp437);
// The report's own page break on a line printer: form feed, CR, LF.
inline constexpr std::string_view rawFormFeed = "\f\r\n";

// The same line as UTF-8 text, every byte as the screen shows it (the control bytes as their
// symbols, NUL, drawn as a blank, as a blank), followed by `lineEnd`.
std::string textLine(std::string_view cp437, std::string_view lineEnd = "\r\n");
// The same, appended to `out`.
void appendTextLine(std::string& out, std::string_view cp437, std::string_view lineEnd);

// The text of one job for a queue with a driver, line by line. Line ends and form feeds are held
// back until text follows them: those after the last form feed are never sent, and a job that
// holds nothing else sends nothing at all (a blank sheet is all it would make). Line ends after
// the last text of a page that does not end go out with finish().
class DriverText {
public:
    // The bytes to send now for the next line of the report.
    std::string line(std::string_view cp437);
    // The bytes to send now for the report's own page break.
    std::string formFeed();
    // The bytes still to send when the job ends; afterwards the job starts again from nothing.
    std::string finish();
    // Forgets what is held back, for a job that starts again from nothing.
    void reset();

private:
    std::string release(std::string text);

    std::string held_;        // only CR, LF and form feeds, after the last text sent
    bool begun_ = false;      // some text has been sent
    bool pageEnded_ = false;  // a form feed followed the last text
};

}  // namespace printer
