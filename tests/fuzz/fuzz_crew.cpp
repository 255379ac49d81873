// Any bytes through the save-image check and slicing and through every record rule. The input is
// tried as it stands (almost always refused), then forced into a save image so that the slicing
// and every helper see arbitrary record bytes, and finally cut into a record of any length.
#include <cstddef>
#include <cstdint>
#include <string>

#include "crew/crew_table.h"
#include "crew/record.h"
#include "crew/save_file.h"
#include "crew/tables.h"

namespace {

// Touches every result so that a bad read is made, not optimised away.
std::size_t exercise(const crew::CrewRecord& record, const crew::FixedTables& t) {
    std::size_t total = 0;
    for (int s = 0; s <= static_cast<int>(crew::Skill::Navigation); ++s) {
        const auto skill = static_cast<crew::Skill>(s);
        total += crew::SkillText(crew::score(record, skill), skill).size();
    }
    total += crew::RatingWord(crew::score(record, crew::Skill::Morale)).size();
    total += crew::NumberText(crew::Missions(record)).size();
    total += crew::Name(record).size() + crew::MemberName(record).size();
    total += crew::RankAndName(record, t).size();
    for (const auto& medal : crew::MedalList(record, t))
        total += medal.size() + 1;
    total += crew::InHospital(record) ? 1 : 0;
    total += static_cast<std::size_t>(
        crew::Wounded(record) + crew::MissionsLeft(record) +
        crew::score(record, crew::Skill::Health) + crew::score(record, crew::Skill::Medical) +
        crew::score(record, crew::Skill::Gunnery) + crew::score(record, crew::Skill::Piloting) +
        crew::score(record, crew::Skill::Bombing) + crew::score(record, crew::Skill::Navigation) +
        crew::Medals(record) + crew::Rank(record));
    return total;
}

std::size_t exerciseTable(const crew::CrewTable& table, const crew::FixedTables& t) {
    std::size_t total = 0;
    for (int k = 0; k <= crew::CrewTable::Entries + 1; ++k)
        total += exercise(table(k), t);
    for (int p = -1; p <= 11; ++p) {
        for (int view : {crew::CrewView, crew::HospitalView, 2}) {
            const crew::ShownEntry shown = crew::ShownMember(table, p, view);
            if (shown.entry < 0 || shown.entry > crew::CrewTable::Entries) __builtin_trap();
            total += static_cast<std::size_t>(shown.entry) + shown.status.size() +
                     shown.reportStatus.size() + crew::positionName(p, t).size();
        }
    }
    return total;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const crew::FixedTables t = crew::fillTables();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    crew::CrewTable table;
    const crew::LoadResult asIs = crew::loadFromBytes(bytes, table);
    // Exactly one of success and a message to show, and a failure leaves the table empty.
    if (static_cast<bool>(asIs) == !asIs.failure.empty()) __builtin_trap();
    if (!asIs && !(table == crew::CrewTable())) __builtin_trap();

    crew::SaveImage image = bytes;
    image.resize(crew::SaveImageSize, '\0');
    image.replace(0, crew::SaveSignature.size(), crew::SaveSignature);
    const crew::LoadResult forced = crew::loadFromBytes(image, table);
    if (!forced || forced.bomberName->size() != crew::BomberNameLength) __builtin_trap();
    if (table(20).size() != 42) __builtin_trap();
    std::size_t total = exerciseTable(table, t) + crew::BomberName(bytes).size();

    // A record of any length up to a whole slot, its length chosen by the first byte.
    if (size > 0) total += exercise(bytes.substr(1, data[0] % 47), t);
    return total == 0 ? 1 : 0;
}
