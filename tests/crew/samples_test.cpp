#include <gtest/gtest.h>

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

std::string samplesDir() {
    const char* source = std::getenv("Z38_SOURCE_DIR");
    return std::string(source != nullptr ? source : Z38_SOURCE_FALLBACK) + "/samples";
}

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
        EXPECT_TRUE(readFile(path) == file.bytes)
            << file.name << " differs; rebuild the update_samples target";
    }
    for (const auto& entry : std::filesystem::directory_iterator(samplesDir())) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".BSG") {
            EXPECT_TRUE(made.contains(name)) << name << " is not made by the generator";
        }
    }
}

class SampleLoad : public ::testing::Test {
protected:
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
    ASSERT_EQ(load("TEASPOON.BSG"), std::string("Miss Teaspoon\0\0\0", 16));
    std::vector<int> inHospital;
    for (int p = 1; p <= 10; ++p) {
        if (crew::InHospital(table(p))) inHospital.push_back(p);
    }
    EXPECT_EQ(inHospital, (std::vector<int>{3, 7, 10}));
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

    ASSERT_EQ(load("MARMALAD.BSG"), "Quiet Marmalade!");
    for (int p = 1; p <= 10; ++p) {
        EXPECT_EQ(crew::ShownMember(table, p, crew::CrewView).status, "Replacement") << p;
    }
    EXPECT_EQ(crew::rankText(crew::Rank(table(1)), tables), "Rank 10");
    EXPECT_EQ(crew::rankText(crew::Rank(table(20)), tables), "Rank 12");
    EXPECT_TRUE(messages.empty());
}

}  // namespace
