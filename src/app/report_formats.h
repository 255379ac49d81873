// The command line's reports for scripts and spreadsheets: a save file's members as one JSON
// document on one line (so that several files are JSON Lines), or as CSV rows, one per member.
// The members and their words are the printed report's (print/report_data.h); only the
// notation is made here.
#pragma once

#include <array>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "reports/report_data.h"

namespace app {

// One save file's report: the sections its command asked for, each in position order.
struct SaveReport {
    std::string file;    // the name as given on the command line
    std::string bomber;  // the bomber's name as the report's ASSIGNED line shows it
    const std::vector<reports::MemberData>* crew = nullptr;      // null: not asked for
    const std::vector<reports::MemberData>* hospital = nullptr;  // null: not asked for
};

// {"file": ..., "bomber": ..., "crew": [...], "hospital": [...]} and a line end; a section not
// asked for is left out. A file name that is not UTF-8 has U+FFFD for each stray byte.
void appendJsonLine(const SaveReport& report, std::string& out);

// One member's object as jsonLine writes it, for other documents that hold members.
std::string memberJson(const reports::MemberData& member);
// A JSON string as jsonLine writes the file name: U+FFFD for each byte that is not UTF-8.
std::string jsonString(std::string_view text);

// The columns of a member's row in the CSV and the workbook, in order: a number column holds
// a count or a score, every other column text.
struct Column {
    std::string_view name;
    bool number;
};
inline constexpr std::array<Column, 18> Columns = {{
    {"file", false},
    {"bomber", false},
    {"section", false},
    {"position", true},
    {"title", false},
    {"status", false},
    {"rank", false},
    {"name", false},
    {"missions", true},
    {"missions_left", true},
    {"morale", true},
    {"health", true},
    {"medical", true},
    {"navigation", true},
    {"piloting", true},
    {"bombing", true},
    {"gunnery", true},
    {"medals", false},
}};

// One cell of a row: `text` (UTF-8) in a text column, `number` in a number column.
struct Cell {
    std::string_view text;
    int number = 0;
};

// Calls `row` with the cells of each member, in Columns order: the crew's first, then the
// hospital's. The cells hold no more than the call.
void forEachRow(const SaveReport& report, const std::function<void(std::span<const Cell>)>& row);

// The CSV header row (RFC 4180, CR LF), written once before the first file's rows: the names
// of Columns.
inline constexpr std::string_view csvHeader =
    "file,bomber,section,position,title,status,rank,name,missions,missions_left,morale,health,"
    "medical,navigation,piloting,bombing,gunnery,medals\r\n";

// One row per member, the crew's first, then the hospital's. A text that a spreadsheet would
// take for a formula (one whose first character is =, +, -, @, a tab or a CR) is written with
// an apostrophe before it, so that a spreadsheet takes the field for text.
void appendCsvRows(const SaveReport& report, std::string& out);

}  // namespace app
