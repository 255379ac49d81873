#include "printer/driver_text.h"

#include <algorithm>
#include <array>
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
    appendRawLine(out, cp437);
    return out;
}

void appendRawLine(std::string& out, std::string_view cp437) {
    const std::size_t start = out.size();
    out.append(cp437);
    std::replace_if(out.begin() + static_cast<std::ptrdiff_t>(start), out.end(), isControlByte,
                    ' ');
    out.append("\r\n");
}

std::string textLine(std::string_view cp437, std::string_view lineEnd) {
    std::string out;
    out.reserve(cp437.size() + cp437.size() / 2 + lineEnd.size());
    appendTextLine(out, cp437, lineEnd);
    return out;
}

namespace {

// Each byte of code page 437 as its UTF-8 bytes: up to three, their count in the fourth.
using Encoded = std::array<char, 4>;

const std::array<Encoded, 256>& utf8Table() {
    static const std::array<Encoded, 256> table = [] {
        std::array<Encoded, 256> made{};
        std::string bytes;
        for (std::size_t b = 0; b < made.size(); ++b) {
            bytes.clear();
            if (b == 0) {
                bytes.push_back(' ');
            } else {
                text::appendUtf8(bytes, text::cp437ToUnicode(static_cast<std::uint8_t>(b)));
            }
            std::copy(bytes.begin(), bytes.end(), made[b].begin());
            made[b][3] = static_cast<char>(bytes.size());
        }
        return made;
    }();
    return table;
}

// Whether each of the eight bytes is printable ASCII, 0x20 to 0x7E: a byte below 0x20 borrows
// into its top bit when 0x20 is taken from it, 0x7F carries into it when 1 is added, and one from
// 0x80 up has it set already. A borrow or a carry that reaches the next byte comes only from a
// byte that is itself not printable, so the answer for the eight stays right.
constexpr bool allPrintableAscii(std::uint64_t eight) {
    constexpr std::uint64_t ones = 0x0101010101010101U;
    constexpr std::uint64_t tops = 0x8080808080808080U;
    return (((eight - 0x20 * ones) | eight | (eight + ones)) & tops) == 0;
}

// How many bytes at the start of `text` are printable ASCII.
std::size_t printableAsciiPrefix(std::string_view text) {
    const auto printable = [&](std::size_t at) {
        std::uint64_t eight = 0;
        std::memcpy(&eight, text.data() + at, sizeof eight);
        return allPrintableAscii(eight);
    };
    std::size_t at = 0;
    while (text.size() - at >= sizeof(std::uint64_t) && printable(at))
        at += sizeof(std::uint64_t);
    // The last few bytes of a longer text are tested with the eight that end it.
    if (at < text.size() && text.size() >= sizeof(std::uint64_t) &&
        at + sizeof(std::uint64_t) > text.size() &&
        printable(text.size() - sizeof(std::uint64_t))) {
        return text.size();
    }
    while (at < text.size() && text[at] >= 0x20 && text[at] < 0x7F)
        ++at;
    return at;
}

// Appends `cp437` as UTF-8, every byte looked up with no test of its own: each table entry is
// stored whole, four bytes, and the end moves on by its count. The room for the longest text
// comes first, one byte more for the last entry's fourth, and the string is cut back to what was
// written. Runs of printable ASCII between are still copied eight bytes at a time.
void appendLookedUp(std::string& out, std::string_view cp437) {
    const std::array<Encoded, 256>& table = utf8Table();
    const std::size_t start = out.size();
    out.resize(start + 3 * cp437.size() + 1);
    char* end = out.data() + start;
    const char* from = cp437.data();
    const char* const last = from + cp437.size();
    while (from != last) {
        std::uint64_t eight = 0;
        if (last - from >= 8) {
            std::memcpy(&eight, from, sizeof eight);
            if (allPrintableAscii(eight)) {
                std::memcpy(end, from, sizeof eight);
                end += sizeof eight;
                from += sizeof eight;
                continue;
            }
        }
        const Encoded& encoded = table[static_cast<unsigned char>(*from++)];
        std::memcpy(end, encoded.data(), encoded.size());
        end += encoded[3];
    }
    out.resize(static_cast<std::size_t>(end - out.data()));
}

}  // namespace

void appendTextLine(std::string& out, std::string_view cp437, std::string_view lineEnd) {
    // Code page 437 and UTF-8 agree on printable ASCII, which is nearly all of a report: a line
    // of nothing else is copied whole, and so is the start of any other.
    const std::size_t plain = printableAsciiPrefix(cp437);
    out.append(cp437.substr(0, plain));
    if (plain < cp437.size()) appendLookedUp(out, cp437.substr(plain));
    // Most lines end in one byte, which is stored with no call.
    if (lineEnd.size() == 1) {
        out.push_back(lineEnd.front());
    } else {
        out.append(lineEnd);
    }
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
