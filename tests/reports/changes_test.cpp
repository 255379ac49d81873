// What changed between two saves, as a reader gets it: a line for each change of each man, in the
// words and numbers of the reports, and the lists the JSON form writes.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "crew/record_builder.h"
#include "reports/changes.h"
#include "text/utf8.h"

namespace {

using crew::Skill;
using crewtest::RecordBuilder;

// Ten men flying their positions and ten spares, none in hospital.
struct Crew {
    // Index 0 to 9 holds the positions' own men and 10 to 19 the spares, so position 3 is entries
    // 2 and 12.
    std::array<RecordBuilder, 20> entries;
    std::string bomber = "Teaspoon";

    Crew() {
        for (int k = 1; k <= 10; ++k) {
            // The rank wraps at 8: Man 3 has rank 3 (Master Sergeant), Man 8 rank 0 (Sergeant) and
            // Man 10 rank 2 (Technical Sergeant). The expected lines below depend on these values.
            own(k).name("Man " + std::to_string(k)).rank(k % 8).missions(5);
            own(k).score(Skill::Morale, 60).score(Skill::Health, 80).score(Skill::Gunnery, 52);
            own(k).score(Skill::Piloting, 45);
            spare(k).name("Spare " + std::to_string(k));
        }
    }
    RecordBuilder& own(int position) { return entries[static_cast<std::size_t>(position - 1)]; }
    RecordBuilder& spare(int position) { return entries[static_cast<std::size_t>(position + 9)]; }
    // The position's own man in hospital, his replacement flying for him.
    Crew& wounded(int position, int missionsLeft) {
        // The five missions from the constructor matter here, since a wounded flag on a man with
        // no missions does not put him in hospital.
        own(position).wounded(1).missionsLeft(missionsLeft);
        return *this;
    }
    crew::CrewTable table() const {
        std::array<crew::CrewRecord, 20> records;
        for (std::size_t i = 0; i < records.size(); ++i)
            records[i] = entries[i];
        return crew::CrewTable(records);
    }
};

const crew::FixedTables& tables() {
    // Filled on the first call and then shared by every case.
    static const crew::FixedTables t = crew::fillTables();
    return t;
}

reports::SaveChanges compare(const Crew& before, const Crew& after) {
    const crew::CrewTable a = before.table();
    const crew::CrewTable b = after.table();
    // The order of the arguments gives the arrows their direction, from the old value to the new
    // one.
    return reports::compareSaves({a, before.bomber}, {b, after.bomber}, tables());
}

TEST(Changes, EachChangeIsALineInTheReportsWords) {
    struct Case {
        const char* what;
        // Both crews start out identical, so the edits made here are the only differences the
        // comparison can find.
        std::function<void(Crew& before, Crew& after)> campaign;
        std::vector<std::string> lines;    // after the heading
        std::array<std::size_t, 4> lists;  // crew, admitted, discharged, hospital
    };
    const std::vector<Case> cases = {
        {"nothing changed", [](Crew&, Crew&) {}, {"  No change"}, {0, 0, 0, 0}},
        {"a mission flown, a promotion, a medal and scores",
         [](Crew&, Crew& after) {
             // Medals are bits, 8 the Silver Star and 2 the Air Medal, and the lines go from the
             // higher bit to the lower.
             after.own(2).missions(6).rank(3).medals(2 + 8);
             // Morale stays within one rating, so its line has numbers only. Gunnery and piloting
             // cross into another rating and name both. The lines keep the report's order, not the
             // order of these calls.
             after.own(2).score(Skill::Morale, 62).score(Skill::Gunnery, 61);
             after.own(2).score(Skill::Piloting, 50);
         },
         {"  Navigator - Master Sergeant Man 2", "    MISSIONS: 5 → 6",
          "    Promoted: Technical Sergeant → Master Sergeant", "    Medal won: Silver Star",
          "    Medal won: Air Medal", "    MORALE: 60 → 62",
          "    PILOTING: 45 → 50, Unqualified → Good", "    GUNNERY: 52 → 61, Good → Excellent"},
         {1, 0, 0, 0}},
        {"a medal taken away and a rank lost",
         [](Crew& before, Crew& after) {
             // From 3 to 1 only bit 2 is cleared, so one medal is lost and the Purple Heart is not
             // mentioned. The man's heading already carries his new rank.
             before.own(4).medals(3);
             after.own(4).medals(1).rank(0);
         },
         {"  Copilot - Sergeant Man 4", "    Demoted: First Sergeant → Sergeant",
          "    Medal lost: Air Medal"},
         {1, 0, 0, 0}},
        {"wounded and replaced",
         [](Crew&, Crew& after) {
             // One wound gives two entries: the spare who now flies is in the crew list, and the
             // man himself, with his own changes, is in the admitted list.
             after.wounded(3, 3).own(3).missions(6).medals(1).score(Skill::Health, 30);
         },
         {"  Pilot - Sergeant Spare 3", "    Replacement for Master Sergeant Man 3",
          "  Pilot - Master Sergeant Man 3", "    Taken to hospital: Wounded -  3 more missions.",
          "    MISSIONS: 5 → 6", "    Medal won: Purple Heart",
          "    HEALTH: 80 → 30, Superb → Fair"},
         {1, 1, 0, 0}},
        {"the wounded man back",
         [](Crew& before, Crew& after) {
             // His health is compared with his own record from the hospital, 30 to 70, and not
             // with that of the spare who flew for him.
             before.wounded(3, 1).own(3).score(Skill::Health, 30);
             after.own(3).score(Skill::Health, 70);
         },
         {"  Pilot - Master Sergeant Man 3", "    Back from hospital, in place of Sergeant Spare 3",
          "    HEALTH: 30 → 70, Fair → Excellent"},
         {1, 0, 1, 0}},
        {"still in hospital",
         [](Crew& before, Crew& after) {
             // Spare 7 flies in both saves, so the crew list stays empty and only the shorter stay
             // is told.
             before.wounded(7, 3);
             after.wounded(7, 2);
         },
         {"  Ball Turret Gunner - Captain Man 7",
          "    Still in hospital: Wounded -  2 more missions."},
         {0, 0, 0, 1}},
        {"a new man, and a wounded man gone from the crew",
         [](Crew& before, Crew& after) {
             // Newman has 0 missions where Man 10 had 5, but two different men are not compared,
             // so no MISSIONS line follows.
             after.own(10).name("Newman").rank(0).missions(0);
             // Spare 8 was flying, so he is the one Nolan Fresh replaces. Man 8 is nowhere in the
             // later save and gets his own entry as discharged.
             before.wounded(8, 4);
             after.own(8).name("Nolan Fresh").rank(1);
         },
         {"  Left Waist Gunner - Staff Sergeant Nolan Fresh", "    In place of Sergeant Spare 8",
          "  Tail Gunner - Sergeant Newman", "    In place of Technical Sergeant Man 10",
          "  Left Waist Gunner - Sergeant Man 8", "    Out of hospital, no longer in the crew"},
         {2, 0, 1, 0}},
        // A man is his whole name field: the same name before its NUL with other fill bytes
        // after it is another man.
        {"the same name with other fill bytes",
         [](Crew& before, Crew& after) {
             // The explicit length keeps the NUL and the two bytes after it, which a plain literal
             // would lose. The sixth mission goes unreported because these count as two men.
             before.own(1).name(std::string("Man 1\0ab", 8));
             after.own(1).name(std::string("Man 1\0cd", 8)).missions(6);
         },
         {"  Bombadier - Staff Sergeant Man 1", "    In place of Staff Sergeant Man 1"},
         {1, 0, 0, 0}},
        {"a renamed bomber",
         [](Crew&, Crew& after) { after.bomber = "Big Spoon"; },
         {"  BOMBER: Teaspoon → Big Spoon"},
         {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Crew before;
        Crew after;
        c.campaign(before, after);
        const reports::SaveChanges changes = compare(before, after);
        std::string expected = "A.BSG → B.BSG\n";
        for (const std::string& line : c.lines)
            expected += line + "\n";
        // The whole text is compared, so an extra line fails the case as surely as a missing one.
        EXPECT_EQ(reports::changesText(changes, "A.BSG", "B.BSG"), expected);
        EXPECT_EQ(changes.crew.size(), c.lists[0]);
        EXPECT_EQ(changes.admitted.size(), c.lists[1]);
        EXPECT_EQ(changes.discharged.size(), c.lists[2]);
        EXPECT_EQ(changes.hospital.size(), c.lists[3]);
    }
}

// The longest of everything (titles, ranks, 22-byte names, three-digit numbers, long file names
// with bytes that would act on a terminal) still gives lines of 80 columns at most.
TEST(Changes, EveryLineFitsEightyColumnsAndNoNameActsOnTheTerminal) {
    Crew before;
    Crew after;
    for (int k = 1; k <= 10; ++k) {
        for (Crew* crew : {&before, &after}) {
            // The control byte is the 22nd and last of the name, so it still counts as part of it.
            crew->own(k).name(std::string(21, 'W') + "\x1b").rank(9).missions(200);
            crew->spare(k).name(std::string(22, 'X')).rank(9);
        }
        after.own(k).missions(255).score(Skill::Navigation, 255).medals(255);
        // Together with the stays set below, this mixes the kinds of entry: position 5 comes back
        // from hospital, the old man of 9 is gone, and 6 is both renamed and wounded.
        if (k % 2 == 0) after.wounded(k, 255);
        if (k % 3 == 0) after.own(k).name(std::string(22, 'Y'));
    }
    before.wounded(5, 9);
    before.wounded(9, 200);
    const std::string longName = std::string(120, 'a') + "\x1b[2J\n.BSG";
    const std::string out = reports::changesText(compare(before, after), longName, longName);
    std::size_t lines = 0;
    for (std::size_t at = 0; at < out.size(); ++lines) {
        const std::size_t end = out.find('\n', at);
        // The last line must end in a line feed too; without one the search finds nothing and the
        // walk could not go on.
        ASSERT_NE(end, std::string::npos);
        const std::string line = out.substr(at, end - at);
        // Counted in characters, because an arrow takes three bytes in UTF-8 but one column.
        EXPECT_LE(text::charCount(line), 80U) << line;
        // Where char is signed, the bytes of an arrow are negative and would fail the comparison
        // without the cast.
        for (const char c : line)
            EXPECT_GE(static_cast<unsigned char>(c), 0x20) << line;
        at = end + 1;
    }
    // Keeps the test from passing on an empty or nearly empty text.
    EXPECT_GT(lines, 30U);
}

}  // namespace
