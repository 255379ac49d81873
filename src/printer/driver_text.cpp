#include "printer/driver_text.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include "text/cp437.h"
#include "text/utf8.h"

namespace printer {

bool passesBytesUnchanged(const char* makeAndModel) {
    return makeAndModel != nullptr && std::strcmp(makeAndModel, "Local Raw Printer") == 0;
}

std::string rawLine(std::string_view cp437) {
    std::string out;
    out.reserve(cp437.size() + 2);
    for (const char c : cp437)
        out.push_back(isControlByte(c) ? ' ' : c);
    out.append("\r\n");
    return out;
}

std::string textLine(std::string_view cp437, std::string_view lineEnd) {
    std::string out;
    out.reserve(cp437.size() + cp437.size() / 2 + lineEnd.size());
    appendTextLine(out, cp437, lineEnd);
    return out;
}

void appendTextLine(std::string& out, std::string_view cp437, std::string_view lineEnd) {
    // Code page 437 and UTF-8 agree on printable ASCII, which is nearly all of a report: its
    // runs are copied whole, and only the bytes between them are looked up.
    const auto plain = [](char c) { return c >= 0x20 && c < 0x7F; };
    std::size_t at = 0;
    while (at < cp437.size()) {
        std::size_t end = at;
        while (end < cp437.size() && plain(cp437[end]))
            ++end;
        out.append(cp437.substr(at, end - at));
        if (end == cp437.size()) break;
        const char c = cp437[end];
        if (c == '\0') {
            out.push_back(' ');
        } else {
            text::appendUtf8(out, text::cp437ToUnicode(static_cast<std::uint8_t>(c)));
        }
        at = end + 1;
    }
    out.append(lineEnd);
}

std::string DriverText::line(std::string_view cp437) {
    if (cp437.empty()) {
        held_.append("\r\n");
        return {};
    }
    return release(textLine(cp437));
}

std::string DriverText::formFeed() {
    // Only a page that has text on it is ended; the line ends after it wait for more text.
    if (!begun_) {
        held_.append(rawFormFeed);
        return {};
    }
    std::string send = std::exchange(held_, {});
    send.push_back('\f');
    held_ = "\r\n";
    pageEnded_ = true;
    return send;
}

std::string DriverText::finish() {
    std::string send = begun_ && !pageEnded_ ? std::move(held_) : std::string();
    reset();
    return send;
}

std::string DriverText::release(std::string text) {
    begun_ = true;
    pageEnded_ = false;
    return std::exchange(held_, {}) + text;
}

void DriverText::reset() {
    held_.clear();
    begun_ = false;
    pageEnded_ = false;
}

}  // namespace printer
