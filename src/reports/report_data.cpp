#include "reports/report_data.h"

#include <algorithm>
#include <cstddef>
#include <optional>

#include "crew/record.h"
#include "printer/driver_text.h"

namespace reports {

std::string reportText(std::string_view cp437) {
    return printer::textLine(cp437, "");
}

namespace {

// `text` made anew from code page 437 bytes, in the room it has.
void assignText(std::string& text, std::string_view cp437) {
    text.clear();
    printer::appendTextLine(text, cp437, "");
}

// The name field up to its first NUL, as MemberName gives it, without a copy.
std::string_view nameBytes(const crew::CrewRecord& record) {
    constexpr std::size_t kNameAt = 9;
    constexpr std::size_t kNameLength = 22;
    const std::string_view field =
        std::string_view(record).substr(std::min(kNameAt, record.size()), kNameLength);
    return field.substr(0, field.find('\0'));
}

// Makes `member` the member object of `position` as `shown` chooses him, in the room its texts
// have already.
void fillMember(MemberData& member, const crew::CrewTable& table, const crew::FixedTables& tables,
                int position, const crew::ShownEntry& shown) {
    const crew::CrewRecord& record = table(shown.entry);
    member.position = position;
    assignText(member.title, tables.PositionNames[static_cast<std::size_t>(position)]);
    member.status.assign(shown.status);
    member.rankIndex = crew::Rank(record);
    if (static_cast<std::size_t>(member.rankIndex) < tables.RankNames.size()) {
        assignText(member.rank, tables.RankNames[static_cast<std::size_t>(member.rankIndex)]);
    } else {
        assignText(member.rank, crew::rankText(member.rankIndex, tables));
    }
    assignText(member.name, nameBytes(record));
    member.missions = crew::Missions(record);
    member.missionsLeft = crew::MissionsLeft(record);
    for (std::size_t i = 0; i < ReportedSkills.size(); ++i) {
        const crew::Skill field = ReportedSkills[i].field;
        member.scores[i] = crew::score(record, field);
        member.ratings[i].assign(crew::skillWord(member.scores[i], field));
    }
    member.medalBits = crew::Medals(record);
    // The report's list less the empty line of the top bit, which names no medal: the set
    // bits from the highest down, as MedalList reads them.
    std::size_t medals = 0;
    for (std::size_t bit = 1; bit < tables.MedalNames.size(); ++bit) {
        if ((member.medalBits & (0x80 >> bit)) == 0) continue;
        if (member.medals.size() == medals) member.medals.emplace_back();
        assignText(member.medals[medals++], tables.MedalNames[bit]);
    }
    member.medals.resize(medals);
}

}  // namespace

MemberData memberData(const crew::CrewTable& table, const crew::FixedTables& tables, int position,
                      const crew::ShownEntry& shown) {
    MemberData member;
    fillMember(member, table, tables, position, shown);
    return member;
}

void reportMembers(const crew::CrewTable& table, const crew::FixedTables& tables, int viewMode,
                   std::vector<MemberData>& members) {
    std::size_t count = 0;
    for (int position = 1; position <= 10; ++position) {
        const std::optional<crew::ShownEntry> shown = reportedMember(table, position, viewMode);
        if (!shown) continue;
        if (members.size() == count) members.emplace_back();
        fillMember(members[count++], table, tables, position, *shown);
    }
    members.resize(count);
}

}  // namespace reports
