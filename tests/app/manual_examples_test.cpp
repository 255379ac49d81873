// The manual's examples against the program: the member its JSON example shows and the rows its
// CSV example shows are what the program writes for the sample save, and every save file the
// manual names is one of the samples, so that a reader can run each example as it stands.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>

#include "app/program_output.h"
#include "app/source_text.h"

namespace {

namespace fs = std::filesystem;

using apptest::readText;

const fs::path kSource = apptest::sourceDir();

// The text of the manual's example block (.EX to .EE) that follows `lead`, as man shows it.
std::string exampleAfter(const std::string& manual, const std::string& lead) {
    const std::size_t at = manual.find(lead);
    if (at == std::string::npos) return {};
    const std::size_t begin = manual.find(".EX\n", at);
    const std::size_t end = manual.find("\n.EE", begin);
    if (begin == std::string::npos || end == std::string::npos) return {};
    std::string block = manual.substr(begin + 4, end + 1 - (begin + 4));
    block = std::regex_replace(block, std::regex(R"(\\-)"), "-");
    return std::regex_replace(block, std::regex(R"(\\e)"), "\\");
}

// What a shell command prints, run in samples/ with this build's program as `z38`.
std::string shellOutput(const std::string& command) {
    const std::string line =
        "program=$2 && cd \"$1\" && z38() { \"$program\" \"$@\"; } && " + command;
    return apptest::outputOf(
        {"sh", "-c", line, "sh", (kSource / "samples").string(), apptest::programPath()});
}

TEST(ManualExamples, TheJsonMemberIsTheProgramsOwnWithItsKeysInOrder) {
    const std::string shown =
        exampleAfter(readText(kSource / "docs/z38.1"), "One member, laid out here");
    ASSERT_FALSE(shown.empty()) << "the manual's JSON example";
    const auto member = nlohmann::ordered_json::parse(shown);
    const std::string report = shellOutput("z38 --report active --format json TEASPOON.BSG");
    ASSERT_FALSE(report.empty());
    const auto save = nlohmann::ordered_json::parse(report);
    const auto& crew = save.at("crew");
    const auto same = std::find_if(crew.begin(), crew.end(), [&](const auto& m) {
        return m.at("position") == member.at("position");
    });
    ASSERT_NE(same, crew.end()) << member.at("position");
    // ordered_json compares the keys in their order as well.
    EXPECT_EQ(*same, member) << "the program writes " << same->dump();
}

TEST(ManualExamples, TheCsvRowsAreTheProgramsOwn) {
    const std::string shown =
        exampleAfter(readText(kSource / "docs/z38.1"), "Five of its columns:");
    ASSERT_TRUE(shown.starts_with("$ ")) << shown;
    const std::size_t commandEnd = shown.find('\n');
    const std::string command = shown.substr(2, commandEnd - 2);
    EXPECT_EQ(shellOutput(command), shown.substr(commandEnd + 1)) << command;
}

TEST(ManualExamples, EverySaveItNamesIsASample) {
    const std::string manual = readText(kSource / "docs/z38.1");
    const std::regex save(R"(\b[A-Za-z0-9_]+\.(BSG|bsg)\b)");
    std::set<std::string> named;
    for (auto it = std::sregex_iterator(manual.begin(), manual.end(), save);
         it != std::sregex_iterator(); ++it)
        named.insert(it->str());
    EXPECT_FALSE(named.empty());
    for (const std::string& name : named)
        EXPECT_TRUE(fs::is_regular_file(kSource / "samples" / name)) << name;
}

}  // namespace
