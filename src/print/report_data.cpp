/*
 * Turns crew table entries into plain report data, with no layout and no printing. reportMembers
 * walks the ten positions, lets reportedMember choose the entry to show for the view mode, and
 * passes each one found to memberData. That copies the record's values and puts its title, rank,
 * name and medals through reportText.
 */
#include "print/report_data.h"

#include <cstddef>
#include <optional>

#include "crew/record.h"
#include "printer/driver_text.h"

namespace print {

std::string reportText(std::string_view cp437) {
    return sys::textLine(cp437, "");
}

// `position` supplies the title, while the record comes from shown.entry, so the two must belong
// to the same lookup.
MemberData memberData(const crew::CrewTable& table, const crew::FixedTables& tables, int position,
                      const crew::ShownEntry& shown) {
    const crew::CrewRecord& record = table(shown.entry);
    MemberData member;
    member.position = position;
    member.title = reportText(crew::positionName(position, tables));
    member.status = shown.status;
    member.rank = reportText(crew::rankText(crew::Rank(record), tables));
    member.name = reportText(crew::MemberName(record));
    member.missions = crew::Missions(record);
    member.missionsLeft = crew::MissionsLeft(record);
    // Scores and ratings share the index of ReportedSkills, so its order decides which skill each
    // slot holds.
    for (std::size_t i = 0; i < ReportedSkills.size(); ++i) {
        const crew::Skill field = ReportedSkills[i].field;
        member.scores[i] = crew::score(record, field);
        member.ratings[i] = crew::SkillWord(member.scores[i], field);
    }
    member.rankIndex = crew::Rank(record);
    member.medalBits = crew::Medals(record);
    if (member.medalBits != 0) {
        // The report's list less the empty line of the top bit, which names no medal.
        for (const std::string& medal : crew::MedalList(record, tables))
            if (!medal.empty()) member.medals.push_back(reportText(medal));
    }
    return member;
}

std::vector<MemberData> reportMembers(const crew::CrewTable& table, const crew::FixedTables& tables,
                                      int viewMode) {
    std::vector<MemberData> members;
    members.reserve(10);
    for (int position = 1; position <= 10; ++position) {
        // A position with nothing to report is left out, so an index in the result is not a
        // position: if only 2 and 5 are shown, they land at 0 and 1, and member.position tells
        // them apart.
        const std::optional<crew::ShownEntry> shown = reportedMember(table, position, viewMode);
        if (shown) members.push_back(memberData(table, tables, position, *shown));
    }
    return members;
}

}  // namespace print
