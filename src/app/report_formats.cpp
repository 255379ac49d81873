#include "app/report_formats.h"

#include <cstddef>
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
        out_.append(std::to_string(value));
    }
    // `"key":`, after a comma unless it is the first of its object. Keys are the program's own
    // words, which need no escaping.
    void key(std::string_view name) {
        separate();
        out_.append("\"").append(name).append("\":");
        afterKey_ = true;
    }
    void open(char bracket) {
        separate();
        out_.push_back(bracket);
        first_ = true;
    }
    void close(char bracket) {
        out_.push_back(bracket);
        first_ = false;
    }

private:
    // The comma before a value or key that is not the first of its object or array.
    void separate() {
        if (afterKey_) {
            afterKey_ = false;
            return;
        }
        if (!first_) out_.push_back(',');
        first_ = false;
    }

    void quote(std::string_view text) {
        static constexpr char kHex[] = "0123456789abcdef";
        out_.push_back('"');
        std::size_t plain = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const auto c = static_cast<unsigned char>(text[i]);
            if (c >= 0x20 && c != '"' && c != '\\') continue;
            out_.append(text.substr(plain, i - plain));
            plain = i + 1;
            out_.push_back('\\');
            switch (c) {
                case '"':
                case '\\':
                    out_.push_back(static_cast<char>(c));
                    break;
                case '\n':
                    out_.push_back('n');
                    break;
                case '\r':
                    out_.push_back('r');
                    break;
                case '\t':
                    out_.push_back('t');
                    break;
                default:
                    out_.append("u00");
                    out_.push_back(kHex[c >> 4]);
                    out_.push_back(kHex[c & 15]);
            }
        }
        out_.append(text.substr(plain));
        out_.push_back('"');
    }

    std::string& out_;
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

// One field of a CSV row: quoted when it holds a comma, a quote or a line end, quotes doubled.
void appendField(std::string& row, std::string_view field) {
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        row.append(field);
        return;
    }
    row.push_back('"');
    for (const char c : field) {
        if (c == '"') row.push_back('"');
        row.push_back(c);
    }
    row.push_back('"');
}

void appendRows(std::string& out, const std::string& file, std::string_view section,
                const std::vector<print::MemberData>& members) {
    for (const print::MemberData& m : members) {
        appendField(out, file);
        out.push_back(',');
        out.append(section);
        out.push_back(',');
        out.append(std::to_string(m.position));
        for (const std::string* text : {&m.title, &m.status, &m.rank, &m.name}) {
            out.push_back(',');
            appendField(out, *text);
        }
        for (const int number : {m.missions, m.missionsLeft}) {
            out.push_back(',');
            out.append(std::to_string(number));
        }
        // The columns name the scores in the report's order.
        for (const int score : m.scores) {
            out.push_back(',');
            out.append(std::to_string(score));
        }
        std::string medals;
        for (const std::string& medal : m.medals) {
            if (!medals.empty()) medals.append("; ");
            medals.append(medal);
        }
        out.push_back(',');
        appendField(out, medals);
        out.append("\r\n");
    }
}

}  // namespace

std::string jsonLine(const SaveReport& report) {
    std::string line;
    line.reserve(8192);
    JsonWriter json(line);
    json.open('{');
    json.key("file");
    json.string(validUtf8(report.file));
    json.key("bomber");
    json.string(report.bomber);
    sectionJson(json, "crew", report.crew);
    sectionJson(json, "hospital", report.hospital);
    json.close('}');
    line.push_back('\n');
    return line;
}

std::string csvRows(const SaveReport& report) {
    std::string out;
    const std::string file = validUtf8(report.file);
    if (report.crew != nullptr) appendRows(out, file, "crew", *report.crew);
    if (report.hospital != nullptr) appendRows(out, file, "hospital", *report.hospital);
    return out;
}

}  // namespace app
