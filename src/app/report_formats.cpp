#include "app/report_formats.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <span>
#include <string>
#include <string_view>

#include "text/utf8.h"

namespace app {

namespace {

// The name as given, with U+FFFD for every byte that is not part of a UTF-8 character.
std::string validUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const text::Decoded d = text::decodeAt(text, at);
        if (d.valid) {
            out.append(text.substr(at, d.size));
        } else {
            text::appendUtf8(out, text::kReplacement);
        }
        at += d.size;
    }
    return out;
}

// JSON text is written as it goes rather than built as a tree first: a save's document is a
// few kilobytes, and a tree costs more than the rest of its report (docs/benchmarks.md). Room
// for a whole value in its longest form is made in the output at once and the value written
// into it piece by piece, each a plain copy; the room left over is given back at the end.

// The bytes a JSON string escapes: quote, backslash and the control characters. One look-up a
// byte, rather than three comparisons.
constexpr std::array<bool, 256> kEscaped = [] {
    std::array<bool, 256> escaped{};
    for (std::size_t c = 0; c < 0x20; ++c)
        escaped[c] = true;
    escaped['"'] = true;
    escaped['\\'] = true;
    return escaped;
}();

// The most a number takes: "-2147483648".
constexpr std::size_t kNumberRoom = 11;

// The most a string value takes: its quotes and six bytes for each byte (`\u001f`).
constexpr std::size_t stringRoom(std::string_view text) {
    return 2 + 6 * text.size();
}

// Writes into room made for it beforehand.
class JsonCursor {
public:
    explicit JsonCursor(char* at) : at_(at) {}
    char* at() const { return at_; }

    template <std::size_t N>
    void literal(const char (&text)[N]) {
        std::memcpy(at_, text, N - 1);
        at_ += N - 1;
    }
    void copy(std::string_view text) {
        if (text.empty()) return;
        std::memcpy(at_, text.data(), text.size());
        at_ += text.size();
    }
    void number(int value) { at_ = std::to_chars(at_, at_ + kNumberRoom, value).ptr; }

    // A string value of valid UTF-8 (RFC 8259): quote, backslash and control characters escaped.
    // Eight bytes at a time while none of them is escaped, which is nearly every string.
    void string(std::string_view text) {
        *at_++ = '"';
        std::size_t i = 0;
        for (std::uint64_t eight = 0; i + 8 <= text.size(); i += 8) {
            std::memcpy(&eight, text.data() + i, 8);
            if (anyEscaped(eight)) break;
            std::memcpy(at_, &eight, 8);
            at_ += 8;
        }
        for (; i < text.size(); ++i) {
            const auto c = static_cast<unsigned char>(text[i]);
            if (kEscaped[c]) {
                escape(c);
            } else {
                *at_++ = static_cast<char>(c);
            }
        }
        *at_++ = '"';
    }

private:
    // Whether any of the eight bytes is below 0x20, a quote or a backslash. A byte below n
    // borrows into its top bit when n is taken from it, and one from 0x80 up, whose top bit is
    // set already, is masked out; a quote or a backslash is a byte of nought once the word is
    // XORed with eight of them. A borrow reaches the next byte only from a byte that is found
    // itself, so the answer for the eight stays right.
    static constexpr bool anyEscaped(std::uint64_t eight) {
        constexpr std::uint64_t ones = 0x0101010101010101U;
        constexpr std::uint64_t tops = 0x8080808080808080U;
        const auto below = [&](std::uint64_t word, std::uint64_t n) {
            return (word - n * ones) & ~word & tops;
        };
        return (below(eight, 0x20) | below(eight ^ ('"' * ones), 1) |
                below(eight ^ ('\\' * ones), 1)) != 0;
    }

    void escape(unsigned char c) {
        static constexpr char kHex[] = "0123456789abcdef";
        switch (c) {
            case '"':
                literal("\\\"");
                break;
            case '\\':
                literal("\\\\");
                break;
            case '\n':
                literal("\\n");
                break;
            case '\r':
                literal("\\r");
                break;
            case '\t':
                literal("\\t");
                break;
            default: {
                const char escape[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
                copy({escape, sizeof escape});
            }
        }
    }

    char* at_;
};

// Makes `room` bytes of room at the end of `out`, lets `write` fill what it needs of it through
// a cursor, and gives back the rest.
template <class Write>
void appendWithin(std::string& out, std::size_t room, const Write& write) {
    const std::size_t start = out.size();
    out.resize(start + room);
    JsonCursor json(out.data() + start);
    write(json);
    const auto used = static_cast<std::size_t>(json.at() - (out.data() + start));
    assert(used <= room);
    out.resize(start + used);
}

void appendJsonString(std::string& out, std::string_view text) {
    appendWithin(out, stringRoom(text), [&](JsonCursor& json) { json.string(text); });
}

// `{"morale":80,...}`: one value of each score, under its key, in the report's order.
template <class Value>
void skillsJson(JsonCursor& json, const Value& value) {
    for (std::size_t i = 0; i < reports::ReportedSkills.size(); ++i) {
        if (i == 0) {
            json.literal("{\"");
        } else {
            json.literal(",\"");
        }
        json.copy(reports::ReportedSkills[i].key);
        json.literal("\":");
        value(i);
    }
    json.literal("}");
}

// The room of one object of the seven skills, without its values: each key with its quotes,
// colon and the brace or comma before it, and the closing brace.
constexpr std::size_t kSkillKeysRoom = [] {
    std::size_t room = 1;
    for (const reports::ReportedSkill& skill : reports::ReportedSkills)
        room += skill.key.size() + 4;
    return room;
}();

// The room of a member's object without its values: its keys and punctuation (138 bytes) and
// the keys of its two skill objects, with some to spare.
constexpr std::size_t kMemberKeysRoom = 160 + 2 * kSkillKeysRoom;

std::size_t memberRoom(const reports::MemberData& m) {
    std::size_t room = kMemberKeysRoom + (4 + m.scores.size()) * kNumberRoom;
    room += stringRoom(m.title) + stringRoom(m.status) + stringRoom(m.rank) + stringRoom(m.name);
    for (const std::string& rating : m.ratings)
        room += stringRoom(rating);
    for (const std::string& medal : m.medals)
        room += stringRoom(medal) + 1;
    return room;
}

void memberJson(std::string& out, const reports::MemberData& m) {
    appendWithin(out, memberRoom(m), [&](JsonCursor& json) {
        json.literal("{\"position\":");
        json.number(m.position);
        json.literal(",\"title\":");
        json.string(m.title);
        json.literal(",\"status\":");
        json.string(m.status);
        json.literal(",\"rank\":");
        json.string(m.rank);
        json.literal(",\"name\":");
        json.string(m.name);
        json.literal(",\"missions\":");
        json.number(m.missions);
        json.literal(",\"missions_left\":");
        json.number(m.missionsLeft);
        json.literal(",\"scores\":");
        skillsJson(json, [&](std::size_t i) { json.number(m.scores[i]); });
        json.literal(",\"ratings\":");
        skillsJson(json, [&](std::size_t i) { json.string(m.ratings[i]); });
        json.literal(",\"medals\":[");
        for (std::size_t i = 0; i < m.medals.size(); ++i) {
            if (i > 0) json.literal(",");
            json.string(m.medals[i]);
        }
        json.literal("],\"rank_index\":");
        json.number(m.rankIndex);
        json.literal(",\"medal_bits\":");
        json.number(m.medalBits);
        json.literal("}");
    });
}

// A number as CSV writes it: its decimal digits, a minus sign before them if need be.
void appendNumber(std::string& out, int value) {
    char digits[kNumberRoom];
    char* const end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
    out.append(digits, static_cast<std::size_t>(end - digits));
}

// `,"crew":[...]`; nothing for a section not asked for.
void sectionJson(std::string& out, std::string_view key,
                 const std::vector<reports::MemberData>* members) {
    if (members == nullptr) return;
    out.append(",\"");
    out.append(key);
    out.append("\":[");
    for (std::size_t i = 0; i < members->size(); ++i) {
        if (i > 0) out.push_back(',');
        memberJson(out, (*members)[i]);
    }
    out.push_back(']');
}

// Whether a spreadsheet would read the text as a formula: =, + and - begin one, @ does in some,
// and a leading tab or CR is dropped by some before they look at what follows.
bool readAsFormula(std::string_view field) {
    return !field.empty() &&
           std::string_view("=+-@\t\r").find(field.front()) != std::string_view::npos;
}

// One text field of a CSV row (RFC 4180): quoted when it holds a comma, a quote or a line end,
// or when it is guarded by an apostrophe; quotes doubled.
void appendField(std::string& row, std::string_view field) {
    const bool guarded = readAsFormula(field);
    // A loop of its own: find_first_of looks each character up in the set with a call.
    const bool special = std::any_of(field.begin(), field.end(), [](char c) {
        return c == ',' || c == '"' || c == '\r' || c == '\n';
    });
    if (!guarded && !special) {
        row.append(field);
        return;
    }
    row.push_back('"');
    if (guarded) row.push_back('\'');
    for (std::size_t plain = 0;;) {
        const std::size_t quote = field.find('"', plain);
        if (quote == std::string_view::npos) {
            row.append(field.substr(plain));
            break;
        }
        row.append(field.substr(plain, quote + 1 - plain));
        row.push_back('"');
        plain = quote + 1;
    }
    row.push_back('"');
}

void sectionRows(const SaveReport& report, std::string_view file, std::string_view section,
                 const std::vector<reports::MemberData>& members,
                 const std::function<void(std::span<const Cell>)>& row) {
    std::string medals;
    std::array<Cell, Columns.size()> cells{};
    cells[0].text = file;
    cells[1].text = report.bomber;
    cells[2].text = section;
    for (const reports::MemberData& m : members) {
        cells[3].number = m.position;
        cells[4].text = m.title;
        cells[5].text = m.status;
        cells[6].text = m.rank;
        cells[7].text = m.name;
        cells[8].number = m.missions;
        cells[9].number = m.missionsLeft;
        // The columns name the scores in the report's order.
        for (std::size_t i = 0; i < m.scores.size(); ++i)
            cells[10 + i].number = m.scores[i];
        medals.clear();
        for (const std::string& medal : m.medals) {
            if (!medals.empty()) medals.append("; ");
            medals.append(medal);
        }
        cells[17].text = medals;
        row(cells);
    }
}

}  // namespace

void forEachRow(const SaveReport& report, const std::function<void(std::span<const Cell>)>& row) {
    const std::string file = validUtf8(report.file);
    if (report.crew != nullptr) sectionRows(report, file, "crew", *report.crew, row);
    if (report.hospital != nullptr) sectionRows(report, file, "hospital", *report.hospital, row);
}

void appendJsonLine(const SaveReport& report, std::string& out) {
    out.append("{\"file\":");
    appendJsonString(out, validUtf8(report.file));
    out.append(",\"bomber\":");
    appendJsonString(out, report.bomber);
    sectionJson(out, "crew", report.crew);
    sectionJson(out, "hospital", report.hospital);
    out.append("}\n");
}

void appendCsvRows(const SaveReport& report, std::string& out) {
    forEachRow(report, [&out](std::span<const Cell> cells) {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i > 0) out.push_back(',');
            if (Columns[i].number) {
                appendNumber(out, cells[i].number);
            } else {
                appendField(out, cells[i].text);
            }
        }
        out.append("\r\n");
    });
}

std::string memberJson(const reports::MemberData& member) {
    std::string text;
    memberJson(text, member);
    return text;
}

std::string jsonString(std::string_view text) {
    std::string out;
    appendJsonString(out, validUtf8(text));
    return out;
}

}  // namespace app
