#include "app/report_formats.h"

#include <array>
#include <charconv>
#include <cstddef>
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
// few kilobytes, and a tree costs more than the rest of its report (docs/benchmarks.md).
class JsonWriter {
public:
    explicit JsonWriter(std::string& out) : out_(out) {}

    // A string value of valid UTF-8 (RFC 8259): quote, backslash and control characters
    // escaped.
    void string(std::string_view text) {
        separate();
        quote(text);
    }
    void number(int value) {
        separate();
        char digits[16];
        char* const end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
        put(std::string_view(digits, static_cast<std::size_t>(end - digits)));
    }
    // `"key":`, after a comma unless it is the first of its object. Keys are the program's own
    // words, which need no escaping.
    void key(std::string_view name) {
        separate();
        put('"');
        put(name);
        put('"');
        put(':');
        afterKey_ = true;
    }
    void open(char bracket) {
        separate();
        put(bracket);
        first_ = true;
    }
    void close(char bracket) {
        put(bracket);
        first_ = false;
    }

    // Hands what is held to the string; the writer holds some of the text until then.
    void finish() {
        out_.append(held_.data(), used_);
        used_ = 0;
    }

private:
    // The text goes through a buffer of its own: a document is thousands of small pieces.
    void put(char c) {
        if (used_ == held_.size()) finish();
        held_[used_++] = c;
    }
    void put(std::string_view text) {
        if (text.size() > held_.size() - used_) {
            finish();
            if (text.size() > held_.size()) {
                out_.append(text);
                return;
            }
        }
        text.copy(held_.data() + used_, text.size());
        used_ += text.size();
    }

    // The comma before a value or key that is not the first of its object or array.
    void separate() {
        if (afterKey_) {
            afterKey_ = false;
            return;
        }
        if (!first_) put(',');
        first_ = false;
    }

    void quote(std::string_view text) {
        static constexpr char kHex[] = "0123456789abcdef";
        put('"');
        std::size_t plain = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const auto c = static_cast<unsigned char>(text[i]);
            if (c >= 0x20 && c != '"' && c != '\\') continue;
            put(text.substr(plain, i - plain));
            plain = i + 1;
            put('\\');
            switch (c) {
                case '"':
                case '\\':
                    put(static_cast<char>(c));
                    break;
                case '\n':
                    put('n');
                    break;
                case '\r':
                    put('r');
                    break;
                case '\t':
                    put('t');
                    break;
                default:
                    put("u00");
                    put(kHex[c >> 4]);
                    put(kHex[c & 15]);
            }
        }
        put(text.substr(plain));
        put('"');
    }

    std::string& out_;
    std::array<char, 4096> held_{};
    std::size_t used_ = 0;
    bool first_ = true;
    bool afterKey_ = false;
};

void memberJson(JsonWriter& json, const print::MemberData& m) {
    json.open('{');
    json.key("position");
    json.number(m.position);
    json.key("title");
    json.string(m.title);
    json.key("status");
    json.string(m.status);
    json.key("rank");
    json.string(m.rank);
    json.key("name");
    json.string(m.name);
    json.key("missions");
    json.number(m.missions);
    json.key("missions_left");
    json.number(m.missionsLeft);
    json.key("scores");
    json.open('{');
    for (std::size_t i = 0; i < print::ReportedSkills.size(); ++i) {
        json.key(print::ReportedSkills[i].key);
        json.number(m.scores[i]);
    }
    json.close('}');
    json.key("ratings");
    json.open('{');
    for (std::size_t i = 0; i < print::ReportedSkills.size(); ++i) {
        json.key(print::ReportedSkills[i].key);
        json.string(m.ratings[i]);
    }
    json.close('}');
    json.key("medals");
    json.open('[');
    for (const std::string& medal : m.medals) {
        json.string(medal);
    }
    json.close(']');
    json.key("rank_index");
    json.number(m.rankIndex);
    json.key("medal_bits");
    json.number(m.medalBits);
    json.close('}');
}

void sectionJson(JsonWriter& json, std::string_view name,
                 const std::vector<print::MemberData>* members) {
    if (members == nullptr) return;
    json.key(name);
    json.open('[');
    for (const print::MemberData& m : *members)
        memberJson(json, m);
    json.close(']');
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
    if (!guarded && field.find_first_of(",\"\r\n") == std::string_view::npos) {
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

void appendNumber(std::string& out, int value) {
    char digits[16];
    char* const end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
    out.append(digits, static_cast<std::size_t>(end - digits));
}

void sectionRows(const SaveReport& report, std::string_view file, std::string_view section,
                 const std::vector<print::MemberData>& members,
                 const std::function<void(std::span<const Cell>)>& row) {
    std::string medals;
    std::array<Cell, Columns.size()> cells{};
    cells[0].text = file;
    cells[1].text = report.bomber;
    cells[2].text = section;
    for (const print::MemberData& m : members) {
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
    JsonWriter json(out);
    json.open('{');
    json.key("file");
    json.string(validUtf8(report.file));
    json.key("bomber");
    json.string(report.bomber);
    sectionJson(json, "crew", report.crew);
    sectionJson(json, "hospital", report.hospital);
    json.close('}');
    json.finish();
    out.push_back('\n');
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

}  // namespace app
