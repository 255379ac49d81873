// One crew member as the save file stores him, and the rules that turn his bytes into the words
// the windows and reports show. Every function is total: a record of any length (an empty table
// entry, the short twentieth slot) reads its missing bytes as 0, and every byte value has a text.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "crew/tables.h"

namespace crew {

using CrewRecord = std::string;  // bytes of one slot (46, or 42 for slot 20)

// The byte fields, 0..255 (the seven scores through score, below).
int Wounded(const CrewRecord& record);
int MissionsLeft(const CrewRecord& record);
int Medals(const CrewRecord& record);
int Rank(const CrewRecord& record);
int Missions(const CrewRecord& record);

// The raw 22-byte name field, fill bytes included.
std::string Name(const CrewRecord& record);

// The seven rated scores, in the order the crew status window lists them.
enum class Skill { Morale, Health, Medical, Gunnery, Piloting, Bombing, Navigation };
int score(const CrewRecord& record, Skill field);

// A wounded flag alone does not put a man in hospital: he must have flown as well.
bool InHospital(const CrewRecord& record);

// " 75", " 0": every number on screen and paper carries this leading blank.
std::string NumberText(long long value);
std::string RatingWord(int value);
// The word for a score: "Unqualified" for piloting and bombing below 50, else RatingWord.
std::string SkillWord(int value, Skill field);
std::string_view skillWord(int value, Skill field);  // the same word, as a constant text
// " 75 - Excellent"; piloting and bombing below 50 read "Unqualified".
std::string SkillText(int value, Skill field);

// The name up to its first NUL, or all 22 bytes when it has none.
std::string MemberName(const CrewRecord& record);
// The rank's name; a rank the table lacks reads "Rank 10" rather than leaving the table.
std::string rankText(int rank, const FixedTables& t);
std::string RankAndName(const CrewRecord& record, const FixedTables& t);
// One text per set medal bit, highest bit first; "None" for no medals. The top bit gives the
// empty entry of MedalNames, shown as an empty line.
std::vector<std::string> MedalList(const CrewRecord& record, const FixedTables& t);

// The same texts appended to `out`, for a report that makes many of them in one buffer.
void appendNumberText(std::string& out, long long value);
void appendSkillText(std::string& out, int value, Skill field);
void appendRankAndName(std::string& out, const CrewRecord& record, const FixedTables& t);
// The names MedalList gives for a record with medals (the top bit's empty one included), as
// views into `t`, in `names`: their number.
std::size_t medalNames(const CrewRecord& record, const FixedTables& t,
                       std::array<std::string_view, 8>& names);

// The title of position 1..10; empty for any other number.
std::string positionName(int position, const FixedTables& t);

}  // namespace crew
