/*
 * Checks which bytes are accepted as a save and where each part of them lands, both through files
 * in a temporary directory and directly on images in memory. makeImage builds a well-formed image
 * that the tests shorten, lengthen or alter. The fixture's load() returns the bomber's name and
 * stores a failure's text in messages, which expectOneMessage() checks and empties, so each load
 * expected to fail is followed by that call. One crew table serves all loads of a test, which is
 * how a failed load is shown to leave it untouched.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "crew/save_file.h"
#include "crew/tables.h"
#include "crew/temp_dir.h"
#include "support/ordinary_user.h"

namespace {

// A save image whose every byte tells its own offset apart, so a slice taken one byte off shows.
crew::SaveImage makeImage(std::size_t length = crew::SaveImageSize) {
    crew::SaveImage image(length, '\0');
    for (std::size_t i = 0; i < length; ++i)
        image[i] = static_cast<char>((i * 7 + i / 256) % 256);
    const std::string head = "Z38CData";
    // Both the replaced range and the new text are cut to the image's length, so a short image
    // keeps the length asked for.
    image.replace(0, head.size(), head.substr(0, std::min(head.size(), length)));
    // The explicit 16 keeps the five NULs, since a string made from the bare literal would end at
    // the first one.
    if (length >= 32) image.replace(16, 16, std::string("Paper Heron\0\0\0\0\0", 16));
    return image;
}

class LoadSaveFileTest : public ::testing::Test {
protected:
    std::optional<std::string> load(const std::string& name) {
        crew::LoadResult result = crew::LoadSaveFile(dir.path(), name, table);
        if (!result) messages.push_back(result.failure);
        return result.bomberName;
    }
    // The Open command shows the failure under "Open Error" with OK alone (tests/windows).
    void expectOneMessage(const std::string& text) {
        // A failed ASSERT leaves only this helper, not the calling test, and the messages then
        // stay for the next check.
        ASSERT_EQ(messages.size(), 1u) << text;
        EXPECT_EQ(messages[0], text);
        messages.clear();
    }

    crewtest::TempDir dir;
    crew::FixedTables tables = crew::fillTables();
    crew::CrewTable table;
    std::vector<std::string> messages;
};

TEST_F(LoadSaveFileTest, GoodFileFillsEverySlot) {
    const crew::SaveImage image = makeImage();
    dir.write("HERON.BSG", image);
    const auto name = load("HERON.BSG");
    ASSERT_TRUE(name.has_value());
    EXPECT_TRUE(messages.empty());
    // The name keeps its NUL fill, unchanged.
    EXPECT_EQ(*name, std::string("Paper Heron\0\0\0\0\0", 16));
    // Slot n starts at offset 298 + 46 * (n - 1), so slot 11 starts at 758. Slot 20 starts at 1172
    // and gets the 42 bytes left of 1214, four fewer than the others.
    EXPECT_EQ(table(1), image.substr(298, 46));    // positions 299-344
    EXPECT_EQ(table(2), image.substr(344, 46));    // 345-390
    EXPECT_EQ(table(11), image.substr(758, 46));   // 759-804
    EXPECT_EQ(table(19), image.substr(1126, 46));  // 1127-1172
    EXPECT_EQ(table(20), image.substr(1172));      // 1173-1214
    EXPECT_EQ(table(20).size(), 42u);
}

TEST_F(LoadSaveFileTest, RefusesWrongLengthsAndSignatures) {
    crew::SaveImage lowerCase = makeImage();
    lowerCase[3] = 'c';
    crew::SaveImage allLower = makeImage();
    allLower.replace(0, 8, "z38cdata");
    // Each file breaks the length or the signature: one byte short or over, one letter in the
    // wrong case, or the right signature with nothing after it.
    const std::vector<std::pair<std::string, crew::SaveImage>> files = {
        {"SHORT.BSG", makeImage(1213)}, {"LONG.BSG", makeImage(1215)}, {"EMPTY.BSG", ""},
        {"CASE.BSG", lowerCase},        {"LOWER.BSG", allLower},       {"SIG.BSG", "Z38CData"},
    };
    for (const auto& [fileName, bytes] : files) {
        dir.write(fileName, bytes);
        EXPECT_FALSE(load(fileName).has_value()) << fileName;
        expectOneMessage("Not a Z38 Save File!");
        EXPECT_EQ(table, crew::CrewTable()) << fileName;
    }
}

TEST_F(LoadSaveFileTest, FailedLoadKeepsTheEarlierCrewAndAGoodOneStillLoads) {
    dir.write("GOOD.BSG", makeImage());
    dir.write("BAD.BSG", makeImage(1215));
    ASSERT_TRUE(load("GOOD.BSG").has_value());
    // A copy of the loaded crew, to compare after both kinds of failure: bytes that are refused
    // and a file that is not there.
    const crew::CrewTable before = table;
    EXPECT_FALSE(load("BAD.BSG").has_value());
    expectOneMessage("Not a Z38 Save File!");
    EXPECT_FALSE(load("GONE.BSG").has_value());
    expectOneMessage("File not found");
    EXPECT_EQ(table, before);

    crew::SaveImage other = makeImage();
    // Offset 298 is the first byte of slot 1, where makeImage puts 39; a 'Q' there can only have
    // come from this second file.
    other[298] = 'Q';
    dir.write("OTHER.BSG", other);
    ASSERT_TRUE(load("OTHER.BSG").has_value());
    EXPECT_EQ(table(1)[0], 'Q');
}

TEST_F(LoadSaveFileTest, ThingsThatAreNotFilesAreNotSaveFiles) {
    std::filesystem::create_directory(dir.path() + "/DIR.BSG");
    ASSERT_EQ(::mkfifo((dir.path() + "/PIPE.BSG").c_str(), 0600), 0);
    // A FIFO with no writer would block an ordinary open; this one must come straight back.
    for (const std::string name : {"DIR.BSG", "PIPE.BSG"}) {
        EXPECT_FALSE(load(name).has_value()) << name;
        expectOneMessage("Not a Z38 Save File!");
    }
    EXPECT_EQ(table, crew::CrewTable());
}

TEST_F(LoadSaveFileTest, VanishedFileIsAnOpenErrorNotACrash) {
    EXPECT_FALSE(load("NOWHERE.BSG").has_value());
    expectOneMessage("File not found");
}

TEST_F(LoadSaveFileTest, UnreadableFileReportsPermission) {
    dir.write("LOCKED.BSG", makeImage());
    // Others may pass through the directory, so the refusal comes from the file's own mode and not
    // from the path to it.
    std::filesystem::permissions(
        dir.path(), std::filesystem::perms::owner_all | std::filesystem::perms::others_exec);
    std::filesystem::permissions(dir.path() + "/LOCKED.BSG", std::filesystem::perms::none);
    // Root is not held back by mode bits, so the load has to be tried as an ordinary user.
    EXPECT_TRUE(testsupport::passesAsOrdinaryUser([&] {
        EXPECT_FALSE(load("LOCKED.BSG").has_value());
        expectOneMessage("Permission denied");
    }));
}

TEST_F(LoadSaveFileTest, ReadOnlyFileLoadsAndIsLeftUnchanged) {
    const crew::SaveImage image = makeImage();
    dir.write("RO.BSG", image);
    const std::string path = dir.path() + "/RO.BSG";
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    // Taken before the load, so that a write during it would show as a later time.
    const auto before = std::filesystem::last_write_time(path);
    ASSERT_TRUE(load("RO.BSG").has_value());
    EXPECT_EQ(std::filesystem::last_write_time(path), before);
    EXPECT_EQ(std::filesystem::file_size(path), crew::SaveImageSize);
}

TEST_F(LoadSaveFileTest, NameTypedInAnotherCaseAndTrailingSlashFindTheFile) {
    dir.write("HERON.BSG", makeImage());
    EXPECT_TRUE(load("heron.bsg").has_value());
    // Called directly because load() passes the directory without a trailing slash.
    EXPECT_TRUE(crew::LoadSaveFile(dir.path() + "/", "HERON.BSG", table));
    EXPECT_TRUE(messages.empty());
}

TEST(ReadSaveImage, InMemoryChecksAndSlices) {
    crew::CrewTable table;
    EXPECT_FALSE(crew::ReadSaveImage(makeImage(1213), table));
    // Five bytes are fewer than the signature itself, so the check must cope with an image that
    // ends inside it.
    EXPECT_FALSE(crew::ReadSaveImage("Error", table));
    EXPECT_EQ(table, crew::CrewTable());
    ASSERT_TRUE(crew::ReadSaveImage(makeImage(), table));
    EXPECT_EQ(table(20), makeImage().substr(1172));
}

TEST(BomberName, SixteenBytesWhateverTheImage) {
    EXPECT_EQ(crew::BomberName(makeImage()), std::string("Paper Heron\0\0\0\0\0", 16));
    EXPECT_EQ(crew::BomberName(""), std::string(16, '\0'));
    // The name starts at offset 16, so 20 bytes supply four of its characters and NULs fill the
    // other twelve.
    EXPECT_EQ(crew::BomberName(std::string(20, 'x')), std::string(4, 'x') + std::string(12, '\0'));
}

}  // namespace
