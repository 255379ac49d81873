#include "app/report_formats.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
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
// few kilobytes, and a tree costs more than the rest of its report (docs/benchmarks.md). It is
// appended to the output as it is made, each key with the punctuation around it in one piece.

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

// A string value of valid UTF-8 (RFC 8259): quote, backslash and control characters escaped.
void appendJsonString(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    const std::size_t first = static_cast<std::size_t>(
        std::find_if(text.begin(), text.end(),
                     [](char c) { return kEscaped[static_cast<unsigned char>(c)]; }) -
        text.begin());
    if (first == text.size()) {
        // Nearly every string of a report: the text and its quotes in one piece.
        const std::size_t at = out.size();
        out.resize(at + text.size() + 2);
        char* const quoted = out.data() + at;
        quoted[0] = '"';
        if (!text.empty()) std::memcpy(quoted + 1, text.data(), text.size());
        quoted[text.size() + 1] = '"';
        return;
    }
    out.push_back('"');
    std::size_t plain = 0;
    for (std::size_t i = first; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (!kEscaped[c]) continue;
        out.append(text.substr(plain, i - plain));
        plain = i + 1;
        switch (c) {
            case '"':
                out.append("\\\"");
                break;
            case '\\':
                out.append("\\\\");
                break;
            case '\n':
                out.append("\\n");
                break;
            case '\r':
                out.append("\\r");
                break;
            case '\t':
                out.append("\\t");
                break;
            default: {
                const char escape[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
                out.append(escape, sizeof escape);
            }
        }
    }
    out.append(text.substr(plain));
    out.push_back('"');
}

// A number as JSON and CSV write it: its decimal digits, a minus sign before them if need be.
void appendNumber(std::string& out, int value) {
    char digits[16];
    char* const end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
    out.append(digits, static_cast<std::size_t>(end - digits));
}

// `{"morale":80,...}`: one value of each score, under its key, in the report's order.
template <class Value>
void appendSkills(std::string& out, const Value& value) {
    for (std::size_t i = 0; i < reports::ReportedSkills.size(); ++i) {
        out.append(i == 0 ? "{\"" : ",\"");
        out.append(reports::ReportedSkills[i].key);
        out.append("\":");
        value(i);
    }
    out.push_back('}');
}

void memberJson(std::string& out, const reports::MemberData& m) {
    out.append("{\"position\":");
    appendNumber(out, m.position);
    out.append(",\"title\":");
    appendJsonString(out, m.title);
    out.append(",\"status\":");
    appendJsonString(out, m.status);
    out.append(",\"rank\":");
    appendJsonString(out, m.rank);
    out.append(",\"name\":");
    appendJsonString(out, m.name);
    out.append(",\"missions\":");
    appendNumber(out, m.missions);
    out.append(",\"missions_left\":");
    appendNumber(out, m.missionsLeft);
    out.append(",\"scores\":");
    appendSkills(out, [&](std::size_t i) { appendNumber(out, m.scores[i]); });
    out.append(",\"ratings\":");
    appendSkills(out, [&](std::size_t i) { appendJsonString(out, m.ratings[i]); });
    out.append(",\"medals\":[");
    for (std::size_t i = 0; i < m.medals.size(); ++i) {
        if (i > 0) out.push_back(',');
        appendJsonString(out, m.medals[i]);
    }
    out.append("],\"rank_index\":");
    appendNumber(out, m.rankIndex);
    out.append(",\"medal_bits\":");
    appendNumber(out, m.medalBits);
    out.push_back('}');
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
