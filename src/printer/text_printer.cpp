#include "printer/text_printer.h"

#include <utility>

#include "printer/driver_text.h"

namespace printer {

namespace {

class TextJob : public PrintJob {
public:
    TextJob(TextPrinter::Form form, std::shared_ptr<std::string> text)
        : form_(form), text_(std::move(text)) {}

    void checkReady() override {}
    void writeLine(std::string_view text) override {
        if (form_ == TextPrinter::Form::Utf8) {
            appendTextLine(*text_, text, "\n");
        } else {
            appendRawLine(*text_, text);
        }
    }
    void formFeed() override {
        text_->append(form_ == TextPrinter::Form::Utf8 ? std::string_view("\f\n") : rawFormFeed);
    }
    void close() override {}
    Destination destination() const override { return {.name = "standard output", .known = true}; }

private:
    TextPrinter::Form form_;
    std::shared_ptr<std::string> text_;
};

}  // namespace

TextPrinter::TextPrinter(Form form) : form_(form), text_(std::make_shared<std::string>()) {
    // Room for the report of a whole crew and its hospital, so that it is not grown line by line.
    text_->reserve(16 * 1024);
}

// The paper is shared with an empty owner: the caller keeps it, and nothing is allocated for it.
TextPrinter::TextPrinter(Form form, std::string& paper)
    : form_(form), text_(std::shared_ptr<void>(), &paper) {}

std::unique_ptr<PrintJob> TextPrinter::startJob(const std::string& /*title*/) {
    return std::make_unique<TextJob>(form_, text_);
}

}  // namespace printer
