// What changed between saves, from the command line: a campaign of saves, each the one before
// after a mission, held against the program's own JSON report of each save member by member,
// and read as text for every change.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "e2e/detached.h"
#include "e2e/fixtures.h"
#include "text/utf8.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// A save's bytes, changed field by field: entry k (1..20) begins 46 bytes after entry k - 1.
struct Save {
    // Holds the whole file. The setters overwrite bytes in place and keep the length, since moving
    // a byte would shift every field after it.
    std::string image;

    // Writes one byte and returns the save, so that edits chain. Entry 2 with offset 3 lands on
    // byte 298 + 46 + 3 = 347. An entry below 1 or an image too short for the field ends in an
    // exception from at(), not in a stray write.
    Save& put(int entry, std::size_t offset, int value) {
        image.at(298 + 46 * static_cast<std::size_t>(entry - 1) + offset) =
            static_cast<char>(value);
        return *this;
    }
    // Byte 0 of an entry is the wounded flag and byte 1 the missions still to sit out. Both are
    // set together, as healed() clears both together.
    Save& wounded(int entry, int missionsLeft) {
        return put(entry, 0, 1).put(entry, 1, missionsLeft);
    }
    Save& healed(int entry) { return put(entry, 0, 0).put(entry, 1, 0); }
    Save& health(int entry, int v) { return put(entry, 3, v); }
    Save& gunnery(int entry, int v) { return put(entry, 5, v); }
    Save& medals(int entry, int v) { return put(entry, 36, v); }
    Save& rank(int entry, int v) { return put(entry, 37, v); }
    Save& missions(int entry, int v) { return put(entry, 38, v); }
    // The name field is 22 bytes, from offset 9 to 30. A shorter name is filled up with NULs so
    // that nothing of the old one stays behind it, and a longer one is cut at 22.
    Save& name(int entry, const std::string& name) {
        for (std::size_t i = 0; i < 22; ++i)
            put(entry, 9 + i, i < name.size() ? name[i] : 0);
        return *this;
    }
    // Padding with 16 NULs before cutting to 16 gives a field of exactly that size: "Teaspoon II"
    // becomes 11 characters and 5 NULs.
    Save& bomber(const std::string& name) {
        image.replace(16, 16, (name + std::string(16, '\0')).substr(0, 16));
        return *this;
    }
};

class Changes : public ::testing::Test {
protected:
    // Builds the campaign in one running image: each write() stores the state so far, and later
    // edits add to it. A skip returns from here before any save is written.
    void SetUp() override {
        if (!fs::exists(programPath())) GTEST_SKIP() << "the program is not built";
        // TEASPOON has the Pilot, the Ball Turret Gunner and the Tail Gunner in hospital.
        Save week{readFile(dir_.path() / "TEASPOON.BSG")};
        // The first save is the sample unchanged, the base for the first pair.
        write("WEEK1.BSG", week);
        // The Bombadier flies and wins the Bronze Star, the Navigator is wounded, the Tail
        // Gunner comes back, the Ball Turret Gunner has a mission less to sit out.
        week.missions(1, 19).gunnery(1, 61).medals(1, 2 + 4);
        week.wounded(2, 2).missions(2, 31).health(2, 30);
        week.healed(10).health(10, 60);
        // 254 needs the whole unsigned range of the byte. The text test expects "254 more
        // missions", so a reader that took the byte as signed would fail there.
        week.put(7, 1, 254);
        write("WEEK2.BSG", week);
        // A new name for the bomber, a promotion, a new man for the Right Waist Gunner.
        week.bomber("Teaspoon II").rank(1, 6).put(2, 1, 1);
        // The new name makes this another man. Rank and missions go back to 0 with it, which the
        // text shows as a Sergeant.
        week.name(9, "Newt Oddly").rank(9, 0).missions(9, 0);
        write("WEEK3.BSG", week);
        // The same image under a second name gives a pair in which nothing changed.
        write("WEEK4.BSG", week);
        // The Navigator and the Pilot back.
        week.healed(2).healed(3);
        write("WEEK5.BSG", week);
    }
    // Records the name as well, so files_ follows the order of writing. The stream is a temporary
    // that closes at the end of its statement, so the file is complete before the program is run
    // on it.
    void write(const std::string& name, const Save& save) {
        std::ofstream(dir_.path() / name, std::ios::binary) << save.image;
        files_.push_back(name);
    }
    Detached run(const std::vector<std::string>& args) { return runDetached(dir_.path(), args); }
    // Puts "--report changes" before the given options and the files after them. A test of bad
    // usage can therefore pass its files within args and leave the second list empty.
    Detached changes(std::vector<std::string> args, const std::vector<std::string>& files) {
        args.insert(args.begin(), {"--report", "changes"});
        args.insert(args.end(), files.begin(), files.end());
        return run(args);
    }

    SampleDir dir_{"z38-changes-", {"TEASPOON.BSG", "SHORT.BSG"}};
    // The saves in campaign order: neighbours form the pairs, so five names give four.
    std::vector<std::string> files_;
};

// The member objects of a JSON line as they stand on it, so that they can be held against those
// of another line byte for byte.
std::multiset<std::string> memberTexts(const std::string& line) {
    std::multiset<std::string> found;
    // The search resumes one character past the last hit, not past the object's end, so members
    // nested inside a crew change are found too.
    for (std::size_t at = line.find("{\"position\":"); at != std::string::npos;
         at = line.find("{\"position\":", at + 1)) {
        int depth = 0;
        // Braces inside a string, such as in a name, must not count towards the depth.
        bool quoted = false;
        for (std::size_t i = at; i < line.size(); ++i) {
            const char c = line[i];
            if (quoted) {
                // Steps over the escaped character, so that \" does not end the string.
                if (c == '\\') ++i;
                if (c == '"') quoted = false;
                continue;
            }
            if (c == '"') quoted = true;
            if (c == '{') ++depth;
            // The depth falls only on a closing brace, and 0 means the object that began at "at"
            // is complete. For {"position":1,"x":{}} the depth goes 1, 2, 1, 0.
            if (c == '}' && --depth == 0) {
                const std::string member = line.substr(at, i + 1 - at);
                // A crew change's own {"position": N, "before": ...} holds members; it is none.
                if (member.find("\"before\":") == std::string::npos) found.insert(member);
                break;
            }
        }
    }
    return found;
}

// Splits at line feeds and keeps empty lines, which the text test needs to tell blocks apart. A
// final line feed adds no empty line: "a\n\nb\n" gives "a", "" and "b". A last line without one is
// kept.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        out.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return out;
}

TEST_F(Changes, JsonHoldsEachChangedMemberAsTheSavesOwnReports) {
    const Detached json = changes({"--format", "json"}, files_);
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(json.err, "");
    const std::vector<std::string> pairs = lines(json.out);
    // Stops the test on a wrong count, because the loop below indexes pairs by file.
    ASSERT_EQ(pairs.size(), files_.size() - 1) << "a line a pair";
    for (std::size_t i = 0; i + 1 < files_.size(); ++i) {
        SCOPED_TRACE(files_[i] + " to " + files_[i + 1]);
        // The expected values come from separate runs on each save alone, so the changes report is
        // checked against what the program says without comparing.
        const std::string beforeLine = run({"--report", "all", "--format=json", files_[i]}).out;
        const std::string afterLine = run({"--report", "all", "--format=json", files_[i + 1]}).out;
        const Json before = Json::parse(beforeLine);
        const Json after = Json::parse(afterLine);
        const Json doc = Json::parse(pairs[i]);
        EXPECT_EQ(doc["from"], files_[i]);
        EXPECT_EQ(doc["to"], files_[i + 1]);
        // An unchanged bomber is left out of the document, not written with equal names.
        if (before["bomber"] == after["bomber"]) {
            EXPECT_FALSE(doc.contains("bomber"));
        } else {
            EXPECT_EQ(doc["bomber"], (Json{{"from", before["bomber"]}, {"to", after["bomber"]}}));
        }
        // Starts as an empty array, because a pair without changes must carry [] and a default
        // Json would be null.
        Json crew = Json::array();
        for (std::size_t p = 0; p < 10; ++p) {
            if (before["crew"][p] == after["crew"][p]) continue;
            crew.push_back(
                {{"position", p + 1}, {"before", before["crew"][p]}, {"after", after["crew"][p]}});
        }
        EXPECT_EQ(doc["crew"], crew);
        // The hospitals, a man known by his name.
        const auto named = [](const Json& list, const Json& name) {
            for (const Json& m : list)
                if (m["name"] == name) return m;
            return Json();
        };
        Json admitted = Json::array();
        Json hospital = Json::array();
        // A man found only in the later list was admitted, one found in both with other values has
        // changed, and one found in both unchanged is not reported.
        for (const Json& m : after["hospital"]) {
            const Json was = named(before["hospital"], m["name"]);
            if (was.is_null()) {
                admitted.push_back(m);
            } else if (was != m) {
                hospital.push_back({{"before", was}, {"after", m}});
            }
        }
        Json discharged = Json::array();
        for (const Json& m : before["hospital"])
            if (named(after["hospital"], m["name"]).is_null()) discharged.push_back(m);
        EXPECT_EQ(doc["admitted"], admitted);
        EXPECT_EQ(doc["discharged"], discharged);
        EXPECT_EQ(doc["hospital"], hospital);
        // Each member object as the save's own report writes it, byte for byte.
        std::multiset<std::string> known = memberTexts(beforeLine);
        // Both saves' members go into one pool, since a change may quote either side. The parsed
        // comparison above cannot see key order or spacing, and this one can.
        known.merge(memberTexts(afterLine));
        for (const std::string& member : memberTexts(pairs[i]))
            EXPECT_TRUE(known.contains(member)) << member;
    }
    // The campaign the saves tell, pair by pair.
    const std::vector<std::array<std::size_t, 4>> sizes = {
        {3, 1, 1, 1}, {2, 0, 0, 1}, {0, 0, 0, 0}, {2, 0, 2, 0}};
    // Fixed counts of crew, admitted, discharged and hospital changes, so that the test does not
    // rest on the program's reports alone. In the first pair three positions change, the Navigator
    // goes in, the Tail Gunner comes out and the Ball Turret Gunner's wait changes: 3, 1, 1, 1.
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const Json doc = Json::parse(pairs[i]);
        EXPECT_EQ((std::array<std::size_t, 4>{doc["crew"].size(), doc["admitted"].size(),
                                              doc["discharged"].size(), doc["hospital"].size()}),
                  sizes[i])
            << pairs[i];
    }
}

TEST_F(Changes, TextTellsEveryChangedPositionInTheReportsWords) {
    const Detached text = changes({}, files_);
    ASSERT_EQ(text.status, 0) << text.err;
    // The JSON of the same pairs tells which men the text has to name.
    const Detached json = changes({"--format", "json"}, files_);
    const std::vector<std::string> pairs = lines(json.out);
    // Each pair's block begins with its heading; an empty line stands between two.
    std::vector<std::vector<std::string>> blocks(1);
    for (const std::string& line : lines(text.out)) {
        // Counted in characters, because the arrow takes three bytes in UTF-8.
        EXPECT_LE(text::charCount(line), 80U) << line;
        if (line.empty()) {
            blocks.emplace_back();
        } else {
            blocks.back().push_back(line);
        }
    }
    // A stray empty line, even at the very end, would open one more block and fail here.
    ASSERT_EQ(blocks.size(), pairs.size());
    // Matches whole lines, indentation included.
    const auto has = [](const std::vector<std::string>& block, const std::string& line) {
        return std::find(block.begin(), block.end(), line) != block.end();
    };
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const std::vector<std::string>& block = blocks[i];
        SCOPED_TRACE(::testing::PrintToString(block));
        EXPECT_EQ(block.front(), files_[i] + " → " + files_[i + 1]);
        // Every changed position, and every man who went to or stayed in hospital, is named as
        // the crew status window names him.
        const Json doc = Json::parse(pairs[i]);
        std::vector<Json> named;
        for (const Json& c : doc["crew"])
            named.push_back(c["after"]);
        // Admitted men stand in the list as plain members, while hospital changes are before and
        // after pairs, of which the later state is taken.
        for (const char* list : {"admitted", "hospital"})
            for (const Json& m : doc[list])
                named.push_back(m.contains("after") ? m["after"] : m);
        for (const Json& m : named) {
            const std::string man = "  " + m["title"].get<std::string>() + " - " +
                                    m["rank"].get<std::string>() + " " +
                                    m["name"].get<std::string>();
            EXPECT_TRUE(has(block, man)) << man;
        }
    }
    // One list for each pair, in order. The lines must occur in that pair's block, but their order
    // and any further lines are left open.
    const std::vector<std::vector<std::string>> said = {
        {"  Bombadier - Second Lieutenant Bartholomew Quackenbos", "    MISSIONS: 18 → 19",
         "    Medal won: Bronze Star", "    GUNNERY: 45 → 61, Good → Excellent",
         "    Replacement for Lieutenant Clem Dobbery",
         "  Tail Gunner - First Sergeant Thad Crumpacker",
         "    Back from hospital, in place of Major Xavier Endslot",
         "    HEALTH: 8 → 60, Poor → Excellent", "  Navigator - Lieutenant Clem Dobbery",
         "    Taken to hospital: Wounded -  2 more missions.", "    MISSIONS: 30 → 31",
         "    HEALTH: 90 → 30, Superb → Fair",
         "    Still in hospital: Wounded -  254 more missions."},
        {"  BOMBER: Miss Teaspoon → Teaspoon II", "  Bombadier - Lieutenant Bartholomew Quackenbos",
         "    Promoted: Second Lieutenant → Lieutenant",
         "  Right Waist Gunner - Sergeant Newt Oddly", "    In place of Sergeant Silas Wendover",
         "    Still in hospital: Wounded -  1 more missions."},
        {"  No change"},
        {"  Navigator - Lieutenant Clem Dobbery", "  Pilot - Captain Mort Gallimore"},
    };
    for (std::size_t i = 0; i < said.size(); ++i) {
        for (const std::string& line : said[i])
            EXPECT_TRUE(has(blocks[i], line)) << line << " in " << files_[i];
    }
    // The heading and "  No change", with nothing else.
    EXPECT_EQ(blocks[2].size(), 2U);
}

TEST_F(Changes, AFileThatCannotBeUsedLeavesOutItsPairs) {
    for (const char* format : {"text", "json"}) {
        SCOPED_TRACE(format);
        const Detached good = changes({"--format", format}, {"WEEK2.BSG", "WEEK3.BSG"});
        ASSERT_EQ(good.status, 0);
        ASSERT_FALSE(good.out.empty());
        // Of the five neighbouring pairs four touch an unusable file, which leaves WEEK2 to WEEK3.
        // The output must equal that pair's own, so WEEK1 and WEEK2 are not joined across the gap,
        // nor are WEEK3 and WEEK4.
        const Detached some =
            changes({"--format", format},
                    {"WEEK1.BSG", "NOPE.BSG", "WEEK2.BSG", "WEEK3.BSG", "SHORT.BSG", "WEEK4.BSG"});
        EXPECT_EQ(some.status, 1);
        EXPECT_EQ(some.err,
                  "z38: NOPE.BSG: File not found\nz38: SHORT.BSG: Not a Z38 Save File!\n");
        EXPECT_EQ(some.out, good.out);
    }
    struct Fault {
        std::vector<std::string> args;
        std::string line;
    };
    const std::vector<Fault> faults = {
        {{"WEEK1.BSG"}, "--report changes needs two save files or more (FILE FILE...)"},
        {{}, "--report changes needs two save files or more (FILE FILE...)"},
        {{"--format", "csv", "WEEK1.BSG", "WEEK2.BSG"},
         "--report changes goes with --format text or json"},
        {{"--raw", "WEEK1.BSG", "WEEK2.BSG"}, "--report changes goes with --format text or json"},
        {{"--page-break", "WEEK1.BSG", "WEEK2.BSG"},
         "--page-break does not go with --report changes"},
    };
    // Faults of usage end with status 2 and no output, unlike the unusable files above, which give
    // 1 and still let the good pair print.
    for (const Fault& f : faults) {
        SCOPED_TRACE(::testing::PrintToString(f.args));
        const Detached ran = changes(f.args, {});
        EXPECT_EQ(ran.status, 2);
        EXPECT_EQ(ran.err, "z38: " + f.line + "; try --help\n");
        EXPECT_EQ(ran.out, "");
    }
    // It prints nothing, so --print does not take it.
    EXPECT_EQ(run({"--print", "changes", "WEEK1.BSG", "WEEK2.BSG"}).status, 2);
}

}  // namespace
}  // namespace e2e
