/*
 * Turns the raw bytes of one crew record into numbers and display text. The accessors read through
 * byteAt, whose bounds check lets the code above it treat short records like full ones. Rank,
 * medal and position texts are looked up in the FixedTables passed in, which must be filled
 * beforehand, while the rating words come from thresholds in the code.
 */
#include "crew/record.h"

#include <cstddef>

namespace crew {

namespace {

// 0-based offsets of the fields inside a record.
constexpr std::size_t WoundedAt = 0;
constexpr std::size_t MissionsLeftAt = 1;
constexpr std::size_t FirstScoreAt = 2;
// The seven scores take offsets 2 to 8, so the name starts at 9 and runs through 30.
constexpr std::size_t NameAt = 9;
constexpr std::size_t NameLength = 22;
constexpr std::size_t MedalsAt = 36;
constexpr std::size_t RankAt = 37;
constexpr std::size_t MissionsAt = 38;

int byteAt(const CrewRecord& record, std::size_t offset) {
    if (offset >= record.size()) return 0;
    // Without the unsigned step, a byte of 200 would come out as -56 where char is signed.
    return static_cast<unsigned char>(record[offset]);
}

}  // namespace

int Wounded(const CrewRecord& record) {
    return byteAt(record, WoundedAt);
}
int MissionsLeft(const CrewRecord& record) {
    return byteAt(record, MissionsLeftAt);
}
int Medals(const CrewRecord& record) {
    return byteAt(record, MedalsAt);
}
int Rank(const CrewRecord& record) {
    return byteAt(record, RankAt);
}
int Missions(const CrewRecord& record) {
    return byteAt(record, MissionsAt);
}

std::string Name(const CrewRecord& record) {
    std::string name(NameLength, '\0');
    for (std::size_t i = 0; i < NameLength; ++i) {
        name[i] = static_cast<char>(byteAt(record, NameAt + i));
    }
    return name;
}

int score(const CrewRecord& record, Skill field) {
    const auto index = static_cast<std::size_t>(field);
    // Index 7 would read offset 9, the first byte of the name. A negative value cast to Skill
    // becomes a huge index and fails the same test.
    if (index > static_cast<std::size_t>(Skill::Navigation)) return 0;
    return byteAt(record, FirstScoreAt + index);
}

bool InHospital(const CrewRecord& record) {
    return Wounded(record) != 0 && Missions(record) != 0;
}

std::string NumberText(long long value) {
    std::string text = std::to_string(value);
    // The blank stands where a minus sign would; built in place, because `" " + text` trips a
    // false -Wrestrict in GCC 12 at -O3.
    if (value >= 0) text.insert(text.begin(), ' ');
    return text;
}

std::string RatingWord(int value) {
    // The limits must stay in falling order, since the first one reached decides: 75 misses 76 but
    // reaches 56, so it is Excellent.
    if (value >= 100) return "Outstanding";
    if (value >= 76) return "Superb";
    if (value >= 56) return "Excellent";
    if (value >= 41) return "Good";
    if (value >= 21) return "Fair";
    return "Poor";
}

std::string SkillWord(int value, Skill field) {
    // Piloting at 49 is Unqualified and at 50 is Good, so these two skills never read Fair or
    // Poor.
    const bool needsQualification = field == Skill::Piloting || field == Skill::Bombing;
    return needsQualification && value < 50 ? "Unqualified" : RatingWord(value);
}

std::string SkillText(int value, Skill field) {
    return NumberText(value) + " - " + SkillWord(value, field);
}

std::string MemberName(const CrewRecord& record) {
    const std::string name = Name(record);
    return name.substr(0, name.find('\0'));
}

std::string rankText(int rank, const FixedTables& t) {
    if (rank >= 0 && static_cast<std::size_t>(rank) < t.RankNames.size()) {
        return t.RankNames[static_cast<std::size_t>(rank)];
    }
    return "Rank" + NumberText(rank);
}

std::string RankAndName(const CrewRecord& record, const FixedTables& t) {
    return rankText(Rank(record), t) + " " + MemberName(record);
}

std::vector<std::string> MedalList(const CrewRecord& record, const FixedTables& t) {
    const int medals = Medals(record);
    if (medals == 0) return {"None"};
    // The byte is read as two hex digits, each spelled out by NibbleBits, so that the pattern's
    // first character is the bit of value 128.
    const std::string bits = t.NibbleBits[static_cast<std::size_t>(medals >> 4)] +
                             t.NibbleBits[static_cast<std::size_t>(medals & 0x0F)];
    std::vector<std::string> list;
    // A byte of 65 (0x41) gives "0100" and "0001", so places 1 and 7 are set and the list is
    // Congressional Medal of Honor, Purple Heart.
    for (std::size_t i = 0; i < bits.size() && i < t.MedalNames.size(); ++i) {
        if (bits[i] == '1') list.push_back(t.MedalNames[i]);
    }
    return list;
}

std::string positionName(int position, const FixedTables& t) {
    if (position < 1 || position > 10) return {};
    return t.PositionNames[static_cast<std::size_t>(position)];
}

}  // namespace crew
