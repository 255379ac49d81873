#include "crew/record.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <iterator>
#include <string_view>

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

namespace {

// The number text of `value` written from `at` on, in room for 21 bytes; where it ends.
char* putNumberText(char* at, long long value) {
    // The blank stands where a minus sign would.
    if (value >= 0) *at++ = ' ';
    return std::to_chars(at, at + 20, value).ptr;
}

}  // namespace

void appendNumberText(std::string& out, long long value) {
    char text[24];
    out.append(text, static_cast<std::size_t>(putNumberText(text, value) - text));
}

std::string NumberText(long long value) {
    std::string text;
    appendNumberText(text, value);
    return text;
}

namespace {

std::string_view ratingWord(int value) {
    if (value >= 100) return "Outstanding";
    if (value >= 76) return "Superb";
    if (value >= 56) return "Excellent";
    if (value >= 41) return "Good";
    if (value >= 21) return "Fair";
    return "Poor";
}

// The name field up to its first NUL, as it stands in the record.
std::string_view memberName(const CrewRecord& record) {
    const std::string_view field =
        std::string_view(record).substr(std::min(NameAt, record.size()), NameLength);
    return field.substr(0, field.find('\0'));
}

}  // namespace

std::string RatingWord(int value) {
    return std::string(ratingWord(value));
}

std::string_view skillWord(int value, Skill field) {
    const bool needsQualification = field == Skill::Piloting || field == Skill::Bombing;
    return needsQualification && value < 50 ? "Unqualified" : ratingWord(value);
}

std::string SkillWord(int value, Skill field) {
    return std::string(skillWord(value, field));
}

void appendSkillText(std::string& out, int value, Skill field) {
    // Made whole in a buffer of its own and appended at once: a report makes six of these a
    // member.
    const std::string_view word = skillWord(value, field);
    std::array<char, 48> text{};
    char* at = putNumberText(text.data(), value);
    at = std::copy_n(" - ", 3, at);
    at = std::copy(word.begin(), word.end(), at);
    out.append(text.data(), static_cast<std::size_t>(at - text.data()));
}

std::string SkillText(int value, Skill field) {
    std::string text;
    appendSkillText(text, value, field);
    return text;
}

std::string MemberName(const CrewRecord& record) {
    // A record cut short reads its missing name bytes as NUL, so the name ends where it does.
    return std::string(memberName(record));
}

std::string rankText(int rank, const FixedTables& t) {
    if (rank >= 0 && static_cast<std::size_t>(rank) < t.RankNames.size()) {
        return t.RankNames[static_cast<std::size_t>(rank)];
    }
    return "Rank" + NumberText(rank);
}

void appendRankAndName(std::string& out, const CrewRecord& record, const FixedTables& t) {
    const int rank = Rank(record);
    if (static_cast<std::size_t>(rank) < t.RankNames.size()) {
        out.append(t.RankNames[static_cast<std::size_t>(rank)]);
    } else {
        out.append("Rank");
        appendNumberText(out, rank);
    }
    out.push_back(' ');
    out.append(memberName(record));
}

std::string RankAndName(const CrewRecord& record, const FixedTables& t) {
    std::string text;
    appendRankAndName(text, record, t);
    return text;
}

std::size_t medalNames(const CrewRecord& record, const FixedTables& t,
                       std::array<std::string_view, 8>& names) {
    const int medals = Medals(record);
    // The byte is read as two hex digits, each spelled out by NibbleBits, so that the pattern's
    // first character is the bit of value 128.
    std::array<char, 8> bits{};
    std::size_t length = 0;
    for (const std::string* nibble : {&t.NibbleBits[static_cast<std::size_t>(medals >> 4)],
                                      &t.NibbleBits[static_cast<std::size_t>(medals & 0x0F)]}) {
        for (const char bit : *nibble)
            if (length < bits.size()) bits[length++] = bit;
    }
    std::size_t count = 0;
    for (std::size_t i = 0; i < length && i < t.MedalNames.size(); ++i) {
        if (bits[i] == '1') names[count++] = t.MedalNames[i];
    }
    return count;
}

std::vector<std::string> MedalList(const CrewRecord& record, const FixedTables& t) {
    if (Medals(record) == 0) return {"None"};
    std::array<std::string_view, 8> names;
    const std::size_t count = medalNames(record, t, names);
    return {names.begin(), names.begin() + static_cast<std::ptrdiff_t>(count)};
}

std::string positionName(int position, const FixedTables& t) {
    if (position < 1 || position > 10) return {};
    return t.PositionNames[static_cast<std::size_t>(position)];
}

}  // namespace crew
