// The members of a report as data rather than lines: the command line's JSON and CSV. The same
// members in the same order as the printed report, every text the one the report prints for
// him as UTF-8 (a name's control bytes as the symbols the screen shows), every number a number.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "crew/crew_table.h"
#include "crew/tables.h"
#include "reports/report.h"

namespace reports {

struct MemberData {
    int position = 0;    // 1..10
    std::string title;   // the position's title
    std::string status;  // "Active", "Replacement" or "Wounded"
    std::string rank;    // the rank's name ("Rank 10" past the table)
    std::string name;    // up to its first NUL
    int missions = 0;
    int missionsLeft = 0;
    std::array<int, ReportedSkills.size()> scores{};           // in ReportedSkills order
    std::array<std::string, ReportedSkills.size()> ratings{};  // the word after each score
    std::vector<std::string> medals;  // the medal names, highest bit first; none for no medal
    int rankIndex = 0;
    int medalBits = 0;

    bool operator==(const MemberData&) const = default;
};

// The member object of `position` (1..10) as `shown` chooses his record and status.
MemberData memberData(const crew::CrewTable& table, const crew::FixedTables& tables, int position,
                      const crew::ShownEntry& shown);

// The members a report in `viewMode` shows, in position order: every position in the crew view
// (the member, or his replacement while he is in hospital), the members in hospital in the
// hospital view. They replace what `members` held, in the room it has: a caller that keeps
// the vector from one save to the next makes its texts without allocating anew.
void reportMembers(const crew::CrewTable& table, const crew::FixedTables& tables, int viewMode,
                   std::vector<MemberData>& members);

// Report text (code page 437 bytes, as the save file holds them) as UTF-8, as the text report
// prints it.
std::string reportText(std::string_view cp437);

}  // namespace reports
