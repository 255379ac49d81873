// Reports of several save files in one command, and the JSON and CSV forms: each member as the
// text report of the same save shows him and as the save's own bytes say, read back by a JSON
// parser and by an RFC 4180 reader of the test's own.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/detached.h"
#include "e2e/fixtures.h"
#include "text/cp437.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr std::size_t kFirstSlotAt = 298;  // entry 1; entry k begins 46 bytes after entry k - 1
constexpr std::size_t kSlotLength = 46;

class ReportFormats : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(programPath())) GTEST_SKIP() << "the program is not built";
    }
    Detached run(const std::vector<std::string>& args) { return runDetached(dir_.path(), args); }
    SampleDir dir_{"z38-formats-", {"PRAIRIE.BSG", "TEASPOON.BSG", "MARMALAD.BSG", "SHORT.BSG"}};
};

std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

TEST_F(ReportFormats, SeveralFilesAreReportedInTurnEachFromANewPage) {
    struct Form {
        std::vector<std::string> args;
        std::string between;  // what stands between two files' reports
    };
    for (const Form& form :
         {Form{{"--report", "all"}, "\f\n"}, Form{{"--report", "hospital", "--raw"}, "\f\r\n"},
          // A report that ends on a page break needs no second one.
          Form{{"--report", "active", "--page-break"}, ""},
          Form{{"--report", "all", "--format", "json"}, ""}}) {
        SCOPED_TRACE(::testing::PrintToString(form.args));
        const std::string teaspoon = run(with(form.args, {"TEASPOON.BSG"})).out;
        const std::string prairie = run(with(form.args, {"PRAIRIE.BSG"})).out;
        ASSERT_FALSE(teaspoon.empty());
        ASSERT_FALSE(prairie.empty());
        const Detached both = run(with(form.args, {"TEASPOON.BSG", "PRAIRIE.BSG"}));
        EXPECT_EQ(both.status, 0);
        EXPECT_EQ(both.err, "");
        EXPECT_EQ(both.out, teaspoon + form.between + prairie);

        // Files that cannot be used have their line each, in order; the others are still done,
        // and the status is the first fault's.
        const Detached some =
            run(with(form.args, {"NOPE.BSG", "TEASPOON.BSG", "SHORT.BSG", "PRAIRIE.BSG"}));
        EXPECT_EQ(some.status, 1);
        EXPECT_EQ(some.err,
                  "z38: NOPE.BSG: File not found\nz38: SHORT.BSG: Not a Z38 Save File!\n");
        EXPECT_EQ(some.out, both.out);
    }
    // The header row comes once, before the first file that gave rows.
    const std::string header =
        "file,bomber,section,position,title,status,rank,name,missions,missions_left,morale,"
        "health,medical,navigation,piloting,bombing,gunnery,medals\r\n";
    const std::string teaspoon = run({"--report", "all", "--format=csv", "TEASPOON.BSG"}).out;
    const std::string prairie = run({"--report", "all", "--format=csv", "PRAIRIE.BSG"}).out;
    ASSERT_TRUE(teaspoon.starts_with(header));
    const Detached csv =
        run({"--report", "all", "--format=csv", "NOPE.BSG", "TEASPOON.BSG", "PRAIRIE.BSG"});
    EXPECT_EQ(csv.status, 1);
    EXPECT_EQ(csv.out, teaspoon + prairie.substr(header.size()));
    EXPECT_EQ(run({"--report", "all", "--format=csv", "NOPE.BSG"}).out, "");
}

// --- Every byte value of every field, checked against the text report ---

// Thirteen saves of twenty entries each: between them every value 0 to 255 of each field, names
// with every byte (control bytes, quotes, commas, a NUL somewhere), ranks past the table, and
// file and bomber names that JSON must escape and CSV must quote.
std::vector<std::string> writeEverySave(const fs::path& dir) {
    const std::string base = readFile(dir / "TEASPOON.BSG");
    std::vector<std::string> names;
    for (int f = 0; f < 13; ++f) {
        std::string image = base;
        for (std::size_t e = 0; e < 20; ++e) {
            const int v = (f * 20 + static_cast<int>(e)) % 256;
            std::string& bytes = image;
            const std::size_t at = kFirstSlotAt + kSlotLength * e;
            const auto put = [&](std::size_t offset, int value) {
                bytes[at + offset] = static_cast<char>(value % 256);
            };
            put(0, v % 3 == 0 ? v + 1 : 0);  // wounded for every third
            put(1, v);
            for (std::size_t j = 0; j < 7; ++j)
                put(2 + j, v + 37 * static_cast<int>(j));
            for (std::size_t k = 0; k < 22; ++k)
                put(9 + k, v + 11 * static_cast<int>(k) + 1);
            put(36, v);
            put(37, v % 12);
            put(38, (v * 7) % 256);
        }
        const std::string bomber = f % 2 == 0 ? std::string("Say \"Ah\",\\ \x1b\x01\x81\0x", 15)
                                              : std::string("Plain Jane", 10);
        image.replace(16, bomber.size(), bomber);
        names.push_back(f == 0 ? "Comma, \"Quote\".BSG" : "EVERY" + std::to_string(f) + ".BSG");
        std::ofstream(dir / names.back(), std::ios::binary) << image;
    }
    return names;
}

// The text after `label` on the report line that holds it, from `at` on; `at` moves past it.
std::string field(const std::string& report, std::size_t& at, std::string_view label) {
    const std::size_t found = report.find(label, at);
    if (found == std::string::npos) return "<missing " + std::string(label) + ">";
    const std::size_t begin = found + label.size();
    const std::size_t end = report.find('\n', begin);
    at = end;
    return report.substr(begin, end - begin);
}

// One member's block of the text report against his JSON object; `at` moves past the block.
void expectSameMember(const std::string& report, std::size_t& at, const Json& m, bool hospital) {
    SCOPED_TRACE(m.dump());
    EXPECT_EQ(field(report, at, "RANK/NAME: "),
              m["rank"].get<std::string>() + " " + m["name"].get<std::string>());
    EXPECT_EQ(field(report, at, "POSITION: "), m["title"].get<std::string>());
    const std::string status = field(report, at, "STATUS: ");
    if (hospital) {
        EXPECT_EQ(m["status"], "Wounded");
        EXPECT_EQ(status, "Wounded -  " + std::to_string(m["missions_left"].get<int>()) +
                              " more missions.");
    } else {
        EXPECT_EQ(status, m["status"].get<std::string>());
    }
    EXPECT_EQ(field(report, at, "MISSIONS: "), " " + std::to_string(m["missions"].get<int>()));
    for (const char* skill :
         {"morale", "health", "medical", "navigation", "piloting", "bombing", "gunnery"}) {
        std::string label = skill;
        for (char& c : label)
            c = static_cast<char>(c - 'a' + 'A');
        EXPECT_EQ(field(report, at, label + ": "),
                  " " + std::to_string(m["scores"][skill].get<int>()) + " - " +
                      m["ratings"][skill].get<std::string>());
    }
    field(report, at, "MEDALS:");
    std::vector<std::string> medals;
    bool emptyLine = false;
    for (std::size_t line = at + 1; line < report.size() && report[line] != '\n';) {
        const std::size_t end = report.find('\n', line);
        const std::string text = report.substr(line, end - line);
        const std::size_t first = text.find_first_not_of(' ');
        if (first == std::string::npos) {
            emptyLine = true;
        } else if (text.substr(first) != "None") {
            medals.push_back(text.substr(first));
        }
        line = end + 1;
        at = end;
    }
    EXPECT_EQ(m["medals"].get<std::vector<std::string>>(), medals);
    EXPECT_EQ((m["medal_bits"].get<int>() & 128) != 0, emptyLine);
}

// The member as the save's own bytes have him: the entry the report chose for his position.
void expectSameBytes(const std::string& image, const Json& m) {
    SCOPED_TRACE(m.dump());
    const std::size_t position = m["position"].get<std::size_t>();
    const std::size_t entry = m["status"] == "Replacement" ? position + 10 : position;
    const std::string record = image.substr(kFirstSlotAt + kSlotLength * (entry - 1), 39);
    const auto byte = [&](std::size_t offset) {
        return static_cast<unsigned char>(record[offset]);
    };
    EXPECT_EQ(m["missions_left"], byte(1));
    // The record holds morale, health, medical, gunnery, piloting, bombing, navigation.
    const char* stored[] = {"morale",   "health",  "medical",   "gunnery",
                            "piloting", "bombing", "navigation"};
    for (std::size_t j = 0; j < 7; ++j)
        EXPECT_EQ(m["scores"][stored[j]], byte(2 + j)) << stored[j];
    const std::string name = record.substr(9, 22);
    EXPECT_EQ(m["name"], text::fromCp437(name.substr(0, name.find('\0'))));
    EXPECT_EQ(m["medal_bits"], byte(36));
    EXPECT_EQ(m["rank_index"], byte(37));
    EXPECT_EQ(m["missions"], byte(38));
    // A replacement or a wounded man stands for a position whose own member is in hospital.
    const std::string own = image.substr(kFirstSlotAt + kSlotLength * (position - 1), 39);
    EXPECT_EQ(own[0] != 0 && own[38] != 0, m["status"] != "Active");
}

// A text as the CSV holds it: with an apostrophe before it where a spreadsheet would take it
// for a formula.
std::string guarded(const std::string& text) {
    const bool formula =
        !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
    return formula ? "'" + text : text;
}

// RFC 4180 records: quoted fields with doubled quotes, CR LF between records.
std::vector<std::vector<std::string>> readCsv(const std::string& text) {
    std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::string& cell = rows.back().back();
        const char c = text[i];
        if (c == '"' && cell.empty()) {
            for (++i; i < text.size(); ++i) {
                if (text[i] == '"' && (i + 1 == text.size() || text[i + 1] != '"')) break;
                if (text[i] == '"') ++i;
                rows.back().back().push_back(text[i]);
            }
        } else if (c == ',') {
            rows.back().emplace_back();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
            rows.emplace_back(1);
        } else {
            cell.push_back(c);
        }
    }
    if (rows.back().size() == 1 && rows.back().front().empty()) rows.pop_back();
    return rows;
}

TEST_F(ReportFormats, JsonAndCsvSayWhatTheTextReportAndTheBytesSay) {
    std::vector<std::string> files = writeEverySave(dir_.path());
    for (const char* sample : {"PRAIRIE.BSG", "TEASPOON.BSG", "MARMALAD.BSG"})
        files.emplace_back(sample);

    const Detached json = run(with({"--report", "all", "--format", "json"}, files));
    ASSERT_EQ(json.status, 0) << json.err;
    const Detached csv = run(with({"--report", "all", "--format", "csv"}, files));
    ASSERT_EQ(csv.status, 0) << csv.err;
    const std::vector<std::vector<std::string>> rows = readCsv(csv.out);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front(), (std::vector<std::string>{
                                "file", "bomber", "section", "position", "title", "status", "rank",
                                "name", "missions", "missions_left", "morale", "health", "medical",
                                "navigation", "piloting", "bombing", "gunnery", "medals"}));
    std::size_t row = 1;

    std::size_t line = 0;
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const std::size_t end = json.out.find('\n', line);
        ASSERT_NE(end, std::string::npos) << "one line per file";
        const Json doc = Json::parse(json.out.substr(line, end - line));
        line = end + 1;
        // (The parser keeps keys sorted; the order on the line is checked below.)
        EXPECT_EQ(doc["file"], file);
        const std::string report = run({"--report", "all", file}).out;
        std::size_t bomberAt = 0;
        EXPECT_EQ(field(report, bomberAt, "ASSIGNED BOMBER: "), doc["bomber"].get<std::string>());
        std::size_t at = 0;
        const std::string image = readFile(dir_.path() / file);
        ASSERT_EQ(doc["crew"].size(), 10U);
        const std::size_t roster = report.find("HOSPITAL ROSTER:");
        for (const char* section : {"crew", "hospital"}) {
            const bool hospital = std::string_view(section) == "hospital";
            if (hospital) at = roster;
            int position = 0;
            for (const Json& m : doc[section]) {
                EXPECT_GT(m["position"].get<int>(), position) << "in position order";
                position = m["position"].get<int>();
                if (!hospital) {
                    EXPECT_LT(at, roster);
                }
                expectSameMember(report, at, m, hospital);
                expectSameBytes(image, m);
                ASSERT_LT(row, rows.size());
                std::vector<std::string> expected = {guarded(file),
                                                     guarded(doc["bomber"].get<std::string>()),
                                                     section,
                                                     std::to_string(position),
                                                     m["title"].get<std::string>(),
                                                     m["status"].get<std::string>(),
                                                     m["rank"].get<std::string>(),
                                                     guarded(m["name"].get<std::string>()),
                                                     std::to_string(m["missions"].get<int>()),
                                                     std::to_string(m["missions_left"].get<int>())};
                for (const char* skill : {"morale", "health", "medical", "navigation", "piloting",
                                          "bombing", "gunnery"})
                    expected.push_back(std::to_string(m["scores"][skill].get<int>()));
                std::string medals;
                for (const Json& medal : m["medals"])
                    medals += (medals.empty() ? "" : "; ") + medal.get<std::string>();
                expected.push_back(medals);
                EXPECT_EQ(rows[row], expected);
                ++row;
            }
            if (hospital) {
                EXPECT_EQ(report.find("RANK/NAME: ", at), std::string::npos);
            }
        }
    }
    EXPECT_EQ(line, json.out.size()) << "nothing after the last line";
    EXPECT_EQ(row, rows.size()) << "nothing after the last member";

    // The keys in the order they are written, and a member's as the manual lists them.
    const std::string first = json.out.substr(0, json.out.find('\n'));
    std::size_t last = 0;
    for (const char* key : {"\"file\":",
                            "\"bomber\":",
                            "\"crew\":[{\"position\":",
                            "\"title\":",
                            "\"status\":",
                            "\"rank\":",
                            "\"name\":",
                            "\"missions\":",
                            "\"missions_left\":",
                            "\"scores\":{\"morale\":",
                            "\"health\":",
                            "\"medical\":",
                            "\"navigation\":",
                            "\"piloting\":",
                            "\"bombing\":",
                            "\"gunnery\":",
                            "\"ratings\":{\"morale\":",
                            "\"medals\":[",
                            "\"rank_index\":",
                            "\"medal_bits\":",
                            "\"hospital\":["}) {
        const std::size_t found = first.find(key, last);
        EXPECT_NE(found, std::string::npos) << key;
        if (found != std::string::npos) last = found;
    }
    // WHAT chooses the sections.
    const Json active =
        Json::parse(run({"--report", "active", "--format", "json", "TEASPOON.BSG"}).out);
    EXPECT_TRUE(active.contains("crew"));
    EXPECT_FALSE(active.contains("hospital"));
    const Json wounded =
        Json::parse(run({"--report", "hospital", "--format", "json", "TEASPOON.BSG"}).out);
    EXPECT_FALSE(wounded.contains("crew"));
    EXPECT_EQ(wounded["hospital"].size(), 3U);
}

// What openpyxl (python3-openpyxl) reads in a workbook, as JSON: each row's cells as
// [type, value], the frozen cell, the filter's range, the columns' widths and the sheets; or
// {"missing": ...} without openpyxl.
Json readWorkbook(const fs::path& file) {
    const fs::path script = file.parent_path() / "read_workbook.py";
    const fs::path read = file.parent_path() / "read.json";
    std::ofstream(script) << R"(import json, sys
try:
    import openpyxl
except ImportError as e:
    print(json.dumps({"missing": str(e)}))
    sys.exit(0)
book = openpyxl.load_workbook(sys.argv[1])
sheet = book.active
print(json.dumps({
    "sheets": book.sheetnames,
    "rows": [[[c.data_type, c.value] for c in row] for row in sheet.iter_rows()],
    "frozen": sheet.freeze_panes,
    "filter": sheet.auto_filter.ref,
    "widths": {k: d.width for k, d in sheet.column_dimensions.items()},
}))
)";
    std::string python = "/usr/bin/python3";
    std::string scriptName = script.string();
    std::string fileName = file.string();
    std::vector<char*> argv = {python.data(), scriptName.data(), fileName.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, read.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, python.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) return Json{{"missing", "no /usr/bin/python3"}};
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return Json{{"unread", status}};
    return Json::parse(readFile(read));
}

TEST_F(ReportFormats, TheWorkbookHoldsTheCsvsRowsAsTextAndNumbers) {
    std::vector<std::string> files = writeEverySave(dir_.path());
    files.emplace_back("TEASPOON.BSG");
    const Detached csv = run(with({"--report", "all", "--format", "csv"}, files));
    const Detached xlsx = run(with({"--report", "all", "--format", "xlsx"}, files));
    ASSERT_EQ(xlsx.status, 0) << xlsx.err;
    EXPECT_EQ(xlsx.err, "");
    const fs::path book = dir_.path() / "crew.xlsx";
    std::ofstream(book, std::ios::binary) << xlsx.out;
    const std::optional<Json> read = readWorkbook(book);
    if (read->contains("missing")) {
        GTEST_SKIP() << "no openpyxl to read the workbook (Debian package python3-openpyxl): "
                     << read->dump();
    }
    ASSERT_FALSE(read->contains("unread")) << "openpyxl could not read it";
    EXPECT_EQ((*read)["sheets"], Json::array({"Crew"}));
    EXPECT_EQ((*read)["frozen"], "A2");

    const std::vector<std::vector<std::string>> rows = readCsv(csv.out);
    const Json& cells = (*read)["rows"];
    ASSERT_EQ(cells.size(), rows.size()) << "one sheet row per CSV row";
    EXPECT_EQ((*read)["filter"], "A1:R" + std::to_string(rows.size()));
    std::vector<std::size_t> widest(rows.front().size(), 0);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        ASSERT_EQ(cells[r].size(), rows[r].size()) << "row " << r;
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            SCOPED_TRACE("row " + std::to_string(r) + ", column " + rows.front()[c]);
            const Json& cell = cells[r][c];
            // A number column holds numbers below its header; every other cell is text, the
            // CSV's without the apostrophe that guards it there. No cell is a formula.
            const std::string& column = rows.front()[c];
            const bool numbers =
                r > 0 &&
                (column == "position" || column.starts_with("missions") || column == "morale" ||
                 column == "health" || column == "medical" || column == "navigation" ||
                 column == "piloting" || column == "bombing" || column == "gunnery");
            if (cell[1].is_null()) {
                EXPECT_EQ(rows[r][c], "") << "an empty cell";
            } else if (numbers) {
                EXPECT_EQ(cell[0], "n");
                EXPECT_TRUE(cell[1].is_number_integer()) << cell.dump();
                EXPECT_EQ(cell[1].dump(), rows[r][c]);
            } else {
                ASSERT_EQ(cell[0], "s") << cell.dump();
                const std::string text = cell[1].get<std::string>();
                EXPECT_EQ(rows[r][c], guarded(text));
                const auto characters = static_cast<std::size_t>(std::count_if(
                    text.begin(), text.end(), [](char b) { return (b & 0xC0) != 0x80; }));
                widest[c] = std::max(widest[c], characters);
            }
        }
    }
    // Each column is as wide as its longest text (or 60 characters), numbers' as their header.
    for (std::size_t c = 0; c < widest.size(); ++c) {
        const std::string letter(1, static_cast<char>('A' + c));
        ASSERT_TRUE((*read)["widths"].contains(letter)) << letter;
        EXPECT_GE((*read)["widths"][letter].get<double>(),
                  static_cast<double>(std::min<std::size_t>(widest[c], 60)))
            << letter;
    }
}

}  // namespace
}  // namespace e2e
