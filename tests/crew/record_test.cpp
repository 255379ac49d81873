/*
 * Checks the way from the raw bytes of a crew record to the words shown for a member: the fixed
 * name tables, numbers and ratings as text, the fields by offset, and last the choice of the table
 * entry that stands for a position. Most tests walk a list of inputs with their expected results,
 * picked at the borders where the answer changes. RecordBuilder starts from a zeroed record and
 * sets only the fields a case names. The tests share nothing but the constant lookup tables behind
 * tables(), so they can run in any order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crew/crew_table.h"
#include "crew/record.h"
#include "crew/record_builder.h"
#include "crew/tables.h"

namespace {

using crew::Skill;
using crewtest::RecordBuilder;

// Filled on the first call and kept until the program ends, so a reference to it stays valid in
// every test.
const crew::FixedTables& tables() {
    static const crew::FixedTables t = crew::fillTables();
    return t;
}

TEST(FixedTables, FilledInListOrder) {
    const auto& t = tables();
    // Positions and medals count from 1 and leave slot 0 empty, while ranks count from 0.
    EXPECT_EQ(t.PositionNames[0], "");
    EXPECT_EQ(t.PositionNames[1], "Bombadier");
    EXPECT_EQ(t.PositionNames[7], "Ball Turret Gunner");
    EXPECT_EQ(t.PositionNames[10], "Tail Gunner");
    EXPECT_EQ(t.RankNames[0], "Sergeant");
    EXPECT_EQ(t.RankNames[9], "Lieutenant Colonel");
    EXPECT_EQ(t.MedalNames[0], "");
    EXPECT_EQ(t.MedalNames[1], "Congressional Medal of Honor");
    EXPECT_EQ(t.MedalNames[7], "Purple Heart");
    // Entry i must be i as four binary digits, highest first: for 6 the loop adds 0, 1, 1, 0 and
    // expects "0110".
    for (int i = 0; i < 16; ++i) {
        std::string bits;
        for (int b = 3; b >= 0; --b)
            bits += ((i >> b) & 1) ? '1' : '0';
        EXPECT_EQ(t.NibbleBits[static_cast<std::size_t>(i)], bits) << i;
    }
}

TEST(NumberText, LeadingBlankOrMinus) {
    // The first character is the place of the sign, a blank unless the number is negative. The
    // texts further down that contain numbers carry this blank with them.
    const std::vector<std::pair<long long, std::string>> cases = {
        {0, " 0"}, {7, " 7"}, {75, " 75"}, {255, " 255"}, {-3, "-3"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(crew::NumberText(value), text) << value;
}

TEST(RatingWord, EveryBorder) {
    // Each word is tried at both ends of its range, so a border moved by one fails: 20 is still
    // "Poor" and 21 already "Fair".
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "Poor"},    {20, "Poor"},   {21, "Fair"},         {40, "Fair"},
        {41, "Good"},   {55, "Good"},   {56, "Excellent"},    {75, "Excellent"},
        {76, "Superb"}, {99, "Superb"}, {100, "Outstanding"}, {255, "Outstanding"}};
    for (const auto& [value, word] : cases)
        EXPECT_EQ(crew::RatingWord(value), word) << value;
}

TEST(SkillText, UnqualifiedOnlyForPilotingAndBombingBelowFifty) {
    struct Case {
        int value;
        Skill field;
        std::string text;
    };
    // The same 49 is "Unqualified" for Piloting and Bombing but "Good" for Gunnery and Medical.
    // From 50 on the two follow the common scale.
    const std::vector<Case> cases = {
        {49, Skill::Piloting, " 49 - Unqualified"},
        {50, Skill::Piloting, " 50 - Good"},
        {0, Skill::Piloting, " 0 - Unqualified"},
        {49, Skill::Bombing, " 49 - Unqualified"},
        {50, Skill::Bombing, " 50 - Good"},
        {255, Skill::Bombing, " 255 - Outstanding"},
        {49, Skill::Gunnery, " 49 - Good"},
        {20, Skill::Gunnery, " 20 - Poor"},
        {0, Skill::Morale, " 0 - Poor"},
        {75, Skill::Navigation, " 75 - Excellent"},
        {30, Skill::Health, " 30 - Fair"},
        {49, Skill::Medical, " 49 - Good"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(crew::SkillText(c.value, c.field), c.text)
            << c.value << " field " << static_cast<int>(c.field);
    }
}

TEST(RecordFields, EachByteAtItsOffset) {
    // Byte i holds 200 + i, so each value tells its own offset. All are above 127, so a byte read
    // as signed would come out negative and fail.
    std::string bytes(46, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(200 + i);
    EXPECT_EQ(crew::Wounded(bytes), 200);
    EXPECT_EQ(crew::MissionsLeft(bytes), 201);
    EXPECT_EQ(crew::score(bytes, crew::Skill::Morale), 202);
    EXPECT_EQ(crew::score(bytes, crew::Skill::Health), 203);
    EXPECT_EQ(crew::score(bytes, crew::Skill::Medical), 204);
    EXPECT_EQ(crew::score(bytes, crew::Skill::Gunnery), 205);
    EXPECT_EQ(crew::score(bytes, crew::Skill::Piloting), 206);
    EXPECT_EQ(crew::score(bytes, crew::Skill::Bombing), 207);
    EXPECT_EQ(crew::score(bytes, crew::Skill::Navigation), 208);
    // The name is the 22 bytes from offset 9, returned raw; cutting it at a NUL is left to
    // MemberName.
    EXPECT_EQ(crew::Name(bytes), bytes.substr(9, 22));
    EXPECT_EQ(crew::Medals(bytes), 236);
    EXPECT_EQ(crew::Rank(bytes), 237);
    EXPECT_EQ(crew::Missions(bytes), 238);
}

TEST(RecordFields, ShortAndEmptyRecordsReadZero) {
    // Bytes past the end of a record read as zero, so an empty one has rank 0, a name of 22 NULs
    // and no wound. "Sergeant " keeps the blank that divides rank and name.
    const crew::CrewRecord empty;
    EXPECT_EQ(crew::Missions(empty), 0);
    EXPECT_EQ(crew::Name(empty), std::string(22, '\0'));
    EXPECT_EQ(crew::MemberName(empty), "");
    EXPECT_EQ(crew::RankAndName(empty, tables()), "Sergeant ");
    EXPECT_EQ(crew::MedalList(empty, tables()), std::vector<std::string>{"None"});
    EXPECT_FALSE(crew::InHospital(empty));
    // A record cut inside its name keeps the bytes that are there.
    const crew::CrewRecord cut = RecordBuilder().name("ABCDEFGHIJ").build().substr(0, 14);
    // Of the 14 bytes left, 9 come before the name, which leaves 5 letters; the rank at offset 37
    // is past the end and reads 0.
    EXPECT_EQ(crew::MemberName(cut), "ABCDE");
    EXPECT_EQ(crew::Rank(cut), 0);
    // The twentieth slot's 42 bytes hold every field.
    const crew::CrewRecord slot20 = RecordBuilder(42).name("Twenty").rank(8).missions(12);
    EXPECT_EQ(crew::RankAndName(slot20, tables()), "Major Twenty");
    EXPECT_EQ(crew::Missions(slot20), 12);
}

TEST(MedalList, BitsFromTheTop) {
    const std::string cmh = "Congressional Medal of Honor";
    const std::vector<std::string> allSeven = {cmh,
                                               "Distinguished Flying Cross",
                                               "Distinguished Service Cross",
                                               "Silver Star",
                                               "Bronze Star",
                                               "Air Medal",
                                               "Purple Heart"};
    // The top bit, 128, belongs to slot 0 of the medal names, which is empty. It therefore adds an
    // empty string to the front of the list and is not the same as "None".
    std::vector<std::string> emptyThenAll = {""};
    emptyThenAll.insert(emptyThenAll.end(), allSeven.begin(), allSeven.end());
    // Bit 64 is medal 1 and bit 1 is medal 7, listed from the highest down. For 10, which is 8 +
    // 2, that gives medals 4 and 6, "Silver Star" and "Air Medal".
    const std::vector<std::pair<int, std::vector<std::string>>> cases = {
        {0, {"None"}},
        {1, {"Purple Heart"}},
        {6, {"Bronze Star", "Air Medal"}},
        {10, {"Silver Star", "Air Medal"}},
        {15, {"Silver Star", "Bronze Star", "Air Medal", "Purple Heart"}},
        {64, {cmh}},
        {127, allSeven},
        {128, {""}},
        {129, {"", "Purple Heart"}},
        {255, emptyThenAll},
    };
    for (const auto& [medals, list] : cases) {
        EXPECT_EQ(crew::MedalList(RecordBuilder().medals(medals), tables()), list) << medals;
    }
}

TEST(MemberName, StopsAtFirstNul) {
    // Fills the field to its last byte without a NUL, so only the field's length can end the name.
    // The last check puts an 'X' at offset 31, which is 9 + 22, the first byte behind it.
    const std::string full22 = "Abcdefghij Klmnopqrstu";
    ASSERT_EQ(full22.size(), 22u);
    // Texts with a NUL inside are given with their length, as a std::string made from the bare
    // literal would stop at that NUL.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {std::string("Kip") + std::string(19, '\0'), "Kip"},
        {full22, full22},
        {std::string("\0Ghost", 6), ""},
        {std::string("Ann\0junk fill", 13), "Ann"},
        {"J\x82r\x94me \xA4", "J\x82r\x94me \xA4"},  // code page 437 bytes pass unchanged
    };
    for (const auto& [raw, name] : cases) {
        EXPECT_EQ(crew::MemberName(RecordBuilder().name(raw)), name);
    }
    // Bytes after the name field do not leak into it.
    EXPECT_EQ(crew::MemberName(RecordBuilder().name(full22).byte(31, 'X')), full22);
}

TEST(RankAndName, RanksInsideAndBeyondTheTable) {
    // The table ends at rank 9. A higher rank is shown by its number, so no byte value fails.
    const std::vector<std::tuple<int, std::string, std::string>> cases = {
        {0, "Kip", "Sergeant Kip"},           {7, "Kip", "Captain Kip"},
        {9, "Kip", "Lieutenant Colonel Kip"}, {10, "Kip", "Rank 10 Kip"},
        {255, "Kip", "Rank 255 Kip"},         {9, "", "Lieutenant Colonel "},
    };
    for (const auto& [rank, name, text] : cases) {
        EXPECT_EQ(crew::RankAndName(RecordBuilder().rank(rank).name(name), tables()), text);
    }
    EXPECT_EQ(crew::rankText(10, tables()), "Rank 10");
    // The minus takes the place of the blank that a positive number has, so nothing divides the
    // word from the sign.
    EXPECT_EQ(crew::rankText(-1, tables()), "Rank-1");
}

TEST(InHospital, NeedsWoundAndMissions) {
    // Both values must be above zero. A wound with no missions flown does not count, nor do
    // missions without a wound.
    const std::vector<std::tuple<int, int, bool>> cases = {{0, 0, false},    {1, 0, false},
                                                           {0, 5, false},    {1, 1, true},
                                                           {255, 255, true}, {0, 255, false}};
    for (const auto& [wounded, missions, expected] : cases) {
        EXPECT_EQ(crew::InHospital(RecordBuilder().wounded(wounded).missions(missions)), expected)
            << wounded << "/" << missions;
    }
}

class ShownMemberTest : public ::testing::Test {
protected:
    // The array counts from 0 and the table from 1, so entries[2] is entry 3. Entries 1 to 10 are
    // the crew by position, and entry 10 + p is the replacement for position p.
    crew::CrewTable makeTable() {
        std::array<crew::CrewRecord, 20> entries;
        // Everyone starts unhurt with 4 missions, so only the entries set below can differ from
        // "Active".
        for (auto& e : entries)
            e = RecordBuilder().missions(4);
        entries[2] = RecordBuilder().wounded(1).missionsLeft(3).missions(9);  // pilot in hospital
        entries[4] = RecordBuilder().wounded(1).missionsLeft(2).missions(0);  // wounded, no flight
        entries[5] = RecordBuilder().wounded(0).missions(200);
        // Entry 10, the last position, whose replacement is entry 20, the last in the table.
        entries[9] = RecordBuilder().wounded(7).missionsLeft(255).missions(101);
        return crew::CrewTable(entries);
    }
};

TEST_F(ShownMemberTest, CrewAndHospitalViews) {
    const crew::CrewTable table = makeTable();
    struct Case {
        int position;
        int view;
        int entry;
        std::string status;
        std::string reportStatus;
    };
    // The crew view passes over a member in hospital: position 3 gives entry 13, while position 5,
    // wounded but without a mission, stays at 5. The hospital view takes the position's own entry
    // and says "Wounded" without looking at the wound, as position 1 shows. Positions 0 and 11
    // give entry 0 and empty texts.
    const std::vector<Case> cases = {
        {1, crew::CrewView, 1, "Active", "Active"},
        {3, crew::CrewView, 13, "Replacement", "Replacement"},
        {5, crew::CrewView, 5, "Active", "Active"},
        {6, crew::CrewView, 6, "Active", "Active"},
        {10, crew::CrewView, 20, "Replacement", "Replacement"},
        {3, crew::HospitalView, 3, "Wounded", "Wounded -  3 more missions."},
        {10, crew::HospitalView, 10, "Wounded", "Wounded -  255 more missions."},
        {1, crew::HospitalView, 1, "Wounded", "Wounded -  0 more missions."},
        {3, 7, 13, "Replacement", "Replacement"},  // unknown view modes are the crew view
        {0, crew::CrewView, 0, "", ""},
        {11, crew::HospitalView, 0, "", ""},
    };
    for (const auto& c : cases) {
        const crew::ShownEntry shown = crew::ShownMember(table, c.position, c.view);
        EXPECT_EQ(shown.entry, c.entry) << c.position << " view " << c.view;
        EXPECT_EQ(shown.status, c.status) << c.position << " view " << c.view;
        EXPECT_EQ(shown.reportStatus, c.reportStatus) << c.position << " view " << c.view;
    }
}

// Numbers outside 1 to 20 give an empty record and no error. An empty record is not in hospital,
// so the crew view stays with the position's own entry, here 4.
TEST(CrewTable, EmptyUntilLoadedAndTotalOutsideItsRange) {
    const crew::CrewTable table;
    for (int k = 1; k <= 20; ++k)
        EXPECT_EQ(table(k), "");
    EXPECT_EQ(table(0), "");
    EXPECT_EQ(table(21), "");
    EXPECT_EQ(table(-5), "");
    EXPECT_EQ(crew::ShownMember(table, 4, crew::CrewView).entry, 4);
}

// Both sides of the range 1 to 10 are tried: 0 is the table's empty slot, and 11 lies past its
// last name.
TEST(PositionName, InsideAndOutside) {
    EXPECT_EQ(crew::positionName(1, tables()), "Bombadier");
    EXPECT_EQ(crew::positionName(10, tables()), "Tail Gunner");
    EXPECT_EQ(crew::positionName(0, tables()), "");
    EXPECT_EQ(crew::positionName(11, tables()), "");
}

}  // namespace
