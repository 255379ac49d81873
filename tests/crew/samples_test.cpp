/*
 * Checks the committed sample saves from three sides: their bytes against the generator, what the
 * crew code reads out of them, and whether the borders of the rating rule appear both in
 * PRAIRIE.BSG and in the samples' README. The first test compares generator and directory in both
 * directions. The others share a fixture that loads a sample by name into one crew table and
 * gathers the refusal messages, so a test loads first and then asks about the table. A second
 * successful load in the same test replaces the crew of the first.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "crew/save_file.h"
#include "crew/tables.h"
#include "tools/samples.h"

namespace {

// The environment variable wins over the path compiled in, so one test binary can be pointed at
// another source tree.
std::string samplesDir() {
    const char* source = std::getenv("Z38_SOURCE_DIR");
    return std::string(source != nullptr ? source : Z38_SOURCE_FALLBACK) + "/samples";
}

// Binary mode keeps CR and LF bytes as they are. A file that cannot be opened gives an empty
// string, not an error, so callers check for the file or its text themselves.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Samples, CommittedFilesAreWhatTheGeneratorMakes) {
    std::set<std::string> made;
    for (const auto& file : samples::MakeSamples()) {
        made.insert(file.name);
        const std::string path = samplesDir() + "/" + file.name;
        ASSERT_TRUE(std::filesystem::is_regular_file(path)) << path;
        // Compared inside EXPECT_TRUE, so a mismatch prints the file's name and not two binary
        // strings.
        EXPECT_TRUE(readFile(path) == file.bytes)
            << file.name << " differs; rebuild the update_samples target";
    }
    // The other direction: a .BSG file whose generator entry is gone is not in the set. Files with
    // another extension, such as the README, are passed over.
    for (const auto& entry : std::filesystem::directory_iterator(samplesDir())) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".BSG") {
            EXPECT_TRUE(made.contains(name)) << name << " is not made by the generator";
        }
    }
}

class SampleLoad : public ::testing::Test {
protected:
    // A refused load returns no value and adds its reason to messages, which keeps growing until
    // the test ends.
    std::optional<std::string> load(const std::string& name) {
        crew::LoadResult result = crew::LoadSaveFile(samplesDir(), name, table);
        if (!result) messages.push_back(result.failure);
        return result.bomberName;
    }
    crew::FixedTables tables = crew::fillTables();
    crew::CrewTable table;
    std::vector<std::string> messages;
};

TEST_F(SampleLoad, RefusedFilesAreRefused) {
    for (const std::string name : {"SHORT.BSG", "LONG.BSG", "BADCASE.BSG"}) {
        EXPECT_FALSE(load(name).has_value()) << name;
    }
    EXPECT_EQ(messages, std::vector<std::string>(3, "Not a Z38 Save File!"));
}

// What samples/README.md promises of each sample.
TEST_F(SampleLoad, TeaspoonShowsTheHospitalRules) {
    // The length is given because the literal holds NULs: 13 characters and 3 NULs make up the 16
    // bytes of the name.
    ASSERT_EQ(load("TEASPOON.BSG"), std::string("Miss Teaspoon\0\0\0", 16));
    std::vector<int> inHospital;
    for (int p = 1; p <= 10; ++p) {
        if (crew::InHospital(table(p))) inHospital.push_back(p);
    }
    EXPECT_EQ(inHospital, (std::vector<int>{3, 7, 10}));
    // Position 3 is in hospital, so the crew view shows the entry ten further on, 3 + 10 = 13.
    EXPECT_EQ(crew::ShownMember(table, 3, crew::CrewView).entry, 13);
    EXPECT_EQ(crew::ShownMember(table, 5, crew::CrewView).status, "Active");  // wounded, 0 flown
    EXPECT_EQ(crew::ShownMember(table, 7, crew::HospitalView).reportStatus,
              "Wounded -  255 more missions.");
    EXPECT_EQ(crew::ShownMember(table, 10, crew::HospitalView).reportStatus,
              "Wounded -  1 more missions.");
    EXPECT_EQ(table(20).size(), 42u);
    EXPECT_EQ(crew::RankAndName(table(20), tables), "Major Xavier Endslot");
    EXPECT_EQ(crew::MemberName(table(1)), "Bartholomew Quackenbos");
    EXPECT_EQ(crew::RankAndName(table(8), tables), "Staff Sergeant ");
    EXPECT_EQ(crew::RankAndName(table(7), tables), "Lieutenant Colonel Quentin Harrowgate");
    EXPECT_EQ(crew::MedalList(table(9), tables), std::vector<std::string>{""});
    EXPECT_EQ(crew::Missions(table(7)), 120);
}

TEST_F(SampleLoad, PrairieAndMarmalade) {
    ASSERT_EQ(load("PRAIRIE.BSG"), std::string("Prairie Owl\0\0\0\0\0", 16));
    for (int p = 1; p <= 10; ++p)
        EXPECT_FALSE(crew::InHospital(table(p))) << p;
    EXPECT_EQ(crew::SkillText(crew::score(table(4), crew::Skill::Piloting), crew::Skill::Piloting),
              " 49 - Unqualified");
    EXPECT_EQ(crew::SkillText(crew::score(table(3), crew::Skill::Piloting), crew::Skill::Piloting),
              " 50 - Good");

    // This name fills all 16 bytes, so there is no NUL and a plain literal will do.
    ASSERT_EQ(load("MARMALAD.BSG"), "Quiet Marmalade!");
    for (int p = 1; p <= 10; ++p) {
        EXPECT_EQ(crew::ShownMember(table, p, crew::CrewView).status, "Replacement") << p;
    }
    EXPECT_EQ(crew::rankText(crew::Rank(table(1)), tables), "Rank 10");
    EXPECT_EQ(crew::rankText(crew::Rank(table(20)), tables), "Rank 12");
    EXPECT_TRUE(messages.empty());
}

// The rating rule, not the sample's notes, says where the borders lie: both sides of every change
// of rating word, the lowest and highest byte, and both sides of the qualification that piloting
// and bombing need. PRAIRIE.BSG must sit on each of them, and samples/README.md must name them,
// so that a change of the rule shows up here rather than leaving the sample and its notes stale.
TEST_F(SampleLoad, PrairieSitsOnEveryBorderOfTheRatingRuleAndItsNotesNameThem) {
    std::set<int> borders = {0, 255};
    for (int v = 1; v <= 255; ++v) {
        // Both neighbours go in: a word that changes between 20 and 21 is met at v = 21 and adds
        // 20 and 21.
        if (crew::RatingWord(v) != crew::RatingWord(v - 1)) borders.insert({v - 1, v});
    }
    int qualified = -1;
    for (int v = 0; v <= 255 && qualified < 0; ++v) {
        if (crew::SkillText(v, crew::Skill::Piloting).find("Unqualified") == std::string::npos)
            qualified = v;
    }
    // This refuses -1, no qualifying score found, and also 0, because the score just below the
    // qualification is looked for further down.
    ASSERT_GT(qualified, 0);

    ASSERT_TRUE(load("PRAIRIE.BSG"));
    std::set<int> scores;
    std::set<int> pilotingAndBombing;
    for (int p = 1; p <= 10; ++p) {
        for (int f = 0; f <= static_cast<int>(crew::Skill::Navigation); ++f)
            scores.insert(crew::score(table(p), static_cast<crew::Skill>(f)));
        // The two skills share one set, so one side of the qualification may come from piloting
        // and the other from bombing.
        for (crew::Skill f : {crew::Skill::Piloting, crew::Skill::Bombing})
            pilotingAndBombing.insert(crew::score(table(p), f));
    }
    for (int b : borders)
        EXPECT_TRUE(scores.contains(b)) << "no score of " << b << " in PRAIRIE.BSG";
    EXPECT_TRUE(pilotingAndBombing.contains(qualified - 1) &&
                pilotingAndBombing.contains(qualified))
        << "piloting and bombing miss one side of " << qualified;

    // "... a rating border somewhere in the crew: 0, 20, 21, ... and 255."
    const std::string notes = readFile(samplesDir() + "/README.md");
    const std::string lead = "rating border somewhere in the crew:";
    const std::size_t at = notes.find(lead);
    ASSERT_NE(at, std::string::npos) << "samples/README.md no longer lists the borders";
    // Takes the text between the lead and the next full stop. Without a full stop the length comes
    // out huge and substr stops at the end of the notes.
    std::string listed = notes.substr(at + lead.size(), notes.find('.', at) - at - lead.size());
    std::set<int> named;
    for (std::size_t i = 0; i < listed.size();) {
        // Digit runs become numbers and all else is skipped, so "0, 20, 21" gives 0, 20 and 21.
        // The cast is needed because isdigit is undefined for a negative char.
        if (std::isdigit(static_cast<unsigned char>(listed[i])) == 0) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < listed.size() && std::isdigit(static_cast<unsigned char>(listed[end])) != 0)
            ++end;
        named.insert(std::stoi(listed.substr(i, end - i)));
        i = end;
    }
    EXPECT_EQ(named, borders) << "samples/README.md names other borders than the rule has";
    EXPECT_NE(notes.find("both sides of " + std::to_string(qualified)), std::string::npos)
        << "samples/README.md no longer says where piloting and bombing qualify";
}

}  // namespace
