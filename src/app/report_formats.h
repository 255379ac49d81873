// The command line's reports for scripts and spreadsheets: a save file's members as one JSON
// document on one line (so that several files are JSON Lines), or as CSV rows, one per member.
// The members and their words are the printed report's (print/report_data.h); only the
// notation is made here.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "print/report_data.h"

namespace app {

// One save file's report: the sections its command asked for, each in position order.
struct SaveReport {
    std::string file;    // the name as given on the command line
    std::string bomber;  // the bomber's name as the report's ASSIGNED line shows it
    const std::vector<print::MemberData>* crew = nullptr;      // null: not asked for
    const std::vector<print::MemberData>* hospital = nullptr;  // null: not asked for
};

// {"file": ..., "bomber": ..., "crew": [...], "hospital": [...]} and a line end; a section not
// asked for is left out. A file name that is not UTF-8 has U+FFFD for each stray byte.
std::string jsonLine(const SaveReport& report);

// One member's object as jsonLine writes it, for other documents that hold members.
std::string memberJson(const print::MemberData& member);
// A JSON string as jsonLine writes the file name: U+FFFD for each byte that is not UTF-8.
std::string jsonString(std::string_view text);

// The CSV header row (RFC 4180, CR LF), written once before the first file's rows.
inline constexpr std::string_view csvHeader =
    "file,section,position,title,status,rank,name,missions,missions_left,morale,health,medical,"
    "navigation,piloting,bombing,gunnery,medals\r\n";

// One row per member, the crew's first, then the hospital's.
std::string csvRows(const SaveReport& report);

}  // namespace app
