// The README's table of keys, the manual's KEYS and --help against the program's own keys: the
// table of program-wide keys (forms/shortcuts.h) and the main window's menu shortcuts. Each of
// them is named where a user looks for it, and no Ctrl key is named that the program does not
// have, so that a key added, changed or dropped in the program cannot be left out there.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/program_fixture.h"
#include "app/program_output.h"
#include "app/source_text.h"
#include "forms/menu.h"
#include "forms/shortcuts.h"

namespace {

using apptest::matches;
using apptest::readText;

const std::filesystem::path kSource = apptest::sourceDir();

std::string between(const std::string& text, const std::string& from, const std::string& to) {
    const std::size_t begin = text.find(from);
    if (begin == std::string::npos) return {};
    const std::size_t end = text.find(to, begin + from.size());
    return text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

// The key column of the README's "Keys and mouse" table, one cell a row.
std::vector<std::string> readmeKeys() {
    const std::string section =
        between(readText(kSource / "README.md"), "## Keys and mouse", "\n\nThe mouse");
    return matches(section, R"(\n\| [^|]+ \| ([^|]+) \|)");
}

// The keys of the manual's KEYS section, each entry's bold first line.
std::vector<std::string> manualKeys() {
    const std::string section = between(readText(kSource / "docs/z38.1"), ".SH KEYS", ".SS Mouse");
    return matches(section, R"(\n\.TP\n\.B ([^\n]+))");
}

std::string helpText() {
    return apptest::outputOf({apptest::programPath(), "--help"});
}

// Whether `key` ("Ctrl+G", "F1") stands in `text` as a name of its own, not inside another one
// ("F1" in "F10").
bool names(const std::string& text, const std::string& key) {
    const std::string literal = std::regex_replace(key, std::regex(R"(\+)"), R"(\+)");
    return std::regex_search(text, std::regex("(^|[^A-Za-z0-9+])" + literal + "($|[^A-Za-z0-9+])"));
}

bool anyNames(const std::vector<std::string>& texts, const std::string& key) {
    for (const std::string& t : texts)
        if (names(t, key)) return true;
    return false;
}

// Every key the program itself reads wherever the focus is: the table's and the main window's
// menu shortcuts.
struct ProgramKey {
    std::string name;
    forms::Command command;  // None for a menu shortcut
};
std::vector<ProgramKey> programKeys() {
    std::vector<ProgramKey> keys;
    for (const forms::KeyLine& line : forms::keyTable())
        for (const forms::Chord& chord : line.chords)
            if (!chord.empty()) keys.push_back({chord.name(), line.command});
    apptest::ProgramFixture f;
    forms::Form& menu = f.program.frmMainMenu;
    for (int i = 1; i <= menu.controlCount(); ++i)
        if (const auto* item = dynamic_cast<const forms::MenuItem*>(&menu.control(i)))
            if (!item->shortcut().chord.empty())
                keys.push_back({item->shortcut().chord.name(), forms::Command::None});
    return keys;
}

TEST(KeyWords, TheReadmeAndTheManualNameEveryKeyOfTheProgram) {
    const std::vector<std::string> readme = readmeKeys();
    const std::vector<std::string> manual = manualKeys();
    ASSERT_GT(readme.size(), 10u);
    ASSERT_GT(manual.size(), 10u);
    for (const ProgramKey& key : programKeys()) {
        EXPECT_TRUE(anyNames(readme, key.name)) << key.name << " in the README's table of keys";
        EXPECT_TRUE(anyNames(manual, key.name)) << key.name << " in the manual's KEYS";
    }
}

TEST(KeyWords, HelpNamesTheKeysThatLeadToAllOthers) {
    const std::string help = helpText();
    ASSERT_NE(help.find("Usage: z38"), std::string::npos) << help;
    for (const ProgramKey& key : programKeys()) {
        if (key.command == forms::Command::Menu || key.command == forms::Command::KeysBox) {
            EXPECT_TRUE(names(help, key.name)) << key.name << " in --help:\n" << help;
        }
    }
}

TEST(KeyWords, NoTextNamesACtrlKeyTheProgramDoesNotHave) {
    std::set<std::string> known;
    for (const ProgramKey& key : programKeys())
        known.insert(key.name);
    struct Text {
        const char* where;
        std::vector<std::string> texts;
    };
    // The whole of each text: the key hints it quotes from below the screen as well.
    for (const Text& t :
         {Text{"README", {readText(kSource / "README.md")}},
          Text{"manual", {readText(kSource / "docs/z38.1")}}, Text{"--help", {helpText()}}})
        for (const std::string& text : t.texts) {
            for (const std::string& name : matches(text, R"((Ctrl\+[A-Z0-9]+))")) {
                EXPECT_TRUE(known.contains(name)) << t.where << " names " << name;
            }
        }
}

}  // namespace
