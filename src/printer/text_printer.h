// A printer whose paper is text: the report kept whole in memory, for a caller that writes it to
// standard output once it is complete, so that a reader never gets half of one.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "printer/printer.h"

namespace printer {

class TextPrinter : public Printer {
public:
    enum class Form {
        // UTF-8 with LF line ends, every character as the screen shows it; the report's form
        // feeds stay.
        Utf8,
        // The exact bytes a line printer gets: code page 437, CR LF, form feeds.
        LinePrinter,
    };

    explicit TextPrinter(Form form);
    // A printer whose paper is `paper`, which outlives it and its jobs: every job is appended to
    // what it holds, with no copy between.
    TextPrinter(Form form, std::string& paper);
    std::unique_ptr<PrintJob> startJob(const std::string& title) override;

    // Every byte of every job so far, in order.
    const std::string& text() const { return *text_; }
    // The same, handed over: the printer's paper is empty afterwards.
    std::string takeText() { return std::exchange(*text_, {}); }

private:
    Form form_;
    std::shared_ptr<std::string> text_;
};

}  // namespace printer
