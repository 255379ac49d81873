#include "printer/driver_text.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include "text/cp437.h"
#include "text/utf8.h"

namespace sys {

bool passesBytesUnchanged(const char* makeAndModel) {
    return makeAndModel != nullptr && std::strcmp(makeAndModel, "Local Raw Printer") == 0;
}

std::string driverLine(std::string_view cp437) {
    std::string out;
    out.reserve(cp437.size() + cp437.size() / 2 + 2);
    for (const char c : cp437) {
        switch (c) {
            case '\r':
            case '\n':
            case '\f':
                out.push_back(c);
                break;
            case '\0':
                out.push_back(' ');
                break;
            default:
                text::appendUtf8(out, text::cp437ToUnicode(static_cast<std::uint8_t>(c)));
        }
    }
    out.append("\r\n");
    return out;
}

std::string DriverText::line(std::string_view cp437) {
    std::string text = driverLine(cp437);
    const std::size_t formFeed = text.rfind('\f');
    if (formFeed == std::string::npos) {
        if (!held_.empty() && text.find_first_not_of("\r\n") == std::string::npos) {
            held_ += text;
            return {};
        }
        return std::exchange(held_, {}) + text;
    }
    std::string send = std::exchange(held_, {});
    send.append(text, 0, formFeed + 1);
    const std::string_view after = std::string_view(text).substr(formFeed + 1);
    if (after.find_first_not_of("\r\n") == std::string_view::npos) {
        held_ = after;
    } else {
        send.append(after);
    }
    return send;
}

void DriverText::reset() {
    held_.clear();
}

}  // namespace sys
