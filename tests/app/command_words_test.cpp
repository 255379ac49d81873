// The completions for bash, zsh and fish and the manual against the program's own table of its
// words (app/command_words.h): every option, report and format is offered and documented, and
// nothing else is offered, so that a word added to the program cannot be forgotten there. The
// bash and fish completions are also run in their shells where these are installed.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_words.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSource = Z38_SOURCE_DIR_DEFAULT;

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::set<std::string> matches(const std::string& text, const std::string& pattern) {
    std::set<std::string> found;
    const std::regex re(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator();
         ++it)
        found.insert((*it)[1].str());
    return found;
}

std::set<std::string> optionNames() {
    std::set<std::string> names;
    for (const app::OptionWord& option : app::Options)
        names.insert(std::string(option.name));
    return names;
}

// "active hospital all": a table's words as the completions list them.
template <class Words, class Word>
std::string spaced(const Words& words, Word word) {
    std::string list;
    for (const auto& w : words)
        list += (list.empty() ? "" : " ") + std::string(word(w));
    return list;
}
std::string reportWords() {
    return spaced(app::ReportWords, [](const app::ReportWord& w) { return w.what; });
}
std::string formatWords() {
    return spaced(app::FormatWords, [](const app::FormatWord& w) { return w.name; });
}

TEST(CommandWords, EveryCompletionOffersTheProgramsWordsAndNoOthers) {
    struct Completion {
        const char* file;
        const char* longOption;  // the option's name is the first group
        const char* shortOption;
    };
    for (const Completion& c :
         {Completion{"completion/z38", R"(--([a-z][a-z-]*))", R"(\s-([a-z]) \| --)"},
          Completion{"completion/_z38", R"(--([a-z][a-z-]*))", R"(\{-([a-z]),)"},
          Completion{"completion/z38.fish", R"(complete -c z38 .*-l ([a-z][a-z-]*))",
                     R"(complete -c z38 .*-s ([a-z]))"}}) {
        SCOPED_TRACE(c.file);
        const std::string text = readText(kSource / c.file);
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(matches(text, c.longOption), optionNames());
        std::set<std::string> shortNames;
        for (const app::OptionWord& option : app::Options)
            if (option.shortName != '\0') shortNames.insert(std::string(1, option.shortName));
        EXPECT_EQ(matches(text, c.shortOption), shortNames);
        EXPECT_NE(text.find(reportWords()), std::string::npos) << reportWords();
        EXPECT_NE(text.find(formatWords()), std::string::npos) << formatWords();
    }
}

TEST(CommandWords, TheManualNamesEveryOptionAndWord) {
    const std::string manual = readText(kSource / "docs/z38.1");
    ASSERT_FALSE(manual.empty());
    std::set<std::string> options;
    for (const std::string& name : matches(manual, R"(\\-\\-([a-z][a-z\\-]*[a-z]))")) {
        options.insert(std::regex_replace(name, std::regex(R"(\\-)"), "-"));
    }
    for (const std::string& name : optionNames())
        EXPECT_TRUE(options.contains(name)) << "--" << name;
    const std::set<std::string> bold = matches(manual, R"((?:\n\.BR? |\\fB)([a-z]+)\b)");
    for (const app::ReportWord& word : app::ReportWords)
        EXPECT_TRUE(bold.contains(std::string(word.what))) << word.what;
    for (const app::FormatWord& word : app::FormatWords)
        EXPECT_TRUE(bold.contains(std::string(word.name))) << word.name;
}

// The words a shell offers for the command line `line`, one per line of its output.
std::vector<std::string> offered(const std::string& command) {
    std::vector<std::string> words;
    FILE* out = ::popen(command.c_str(), "r");
    if (out == nullptr) return words;
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;)
        text.append(buffer, n);
    ::pclose(out);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        words.push_back(line.substr(0, line.find('\t')));
    return words;
}

std::vector<std::string> split(const std::string& spacedWords) {
    std::vector<std::string> words;
    std::istringstream in(spacedWords);
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

std::vector<std::string> sorted(std::vector<std::string> words) {
    std::sort(words.begin(), words.end());
    return words;
}

std::vector<std::string> everyOption() {
    std::vector<std::string> words;
    for (const app::OptionWord& option : app::Options)
        words.push_back("--" + std::string(option.name));
    return words;
}

TEST(CommandWords, BashAndFishOfferThemWhenAsked) {
    const std::string bashCompletion = "/usr/share/bash-completion/bash_completion";
    const bool bash = fs::exists(bashCompletion);
    const bool fish = std::system("command -v fish >/dev/null 2>&1") == 0;
    if (!bash && !fish) GTEST_SKIP() << "neither bash-completion nor fish is installed";
    const std::string bashRun =
        "bash -c 'source " + bashCompletion +
        "; source \"$1\"; shift; COMP_WORDS=(z38 \"$@\"); "
        "COMP_CWORD=$#; COMP_LINE=\"${COMP_WORDS[*]}\"; COMP_POINT=${#COMP_LINE}; _z38; "
        "printf \"%s\\n\" \"${COMPREPLY[@]}\"' _ " +
        (kSource / "completion/z38").string();
    const std::string fishRun = "fish --no-config -c 'source " +
                                (kSource / "completion/z38.fish").string() +
                                "; complete -C $argv[1]' ";
    struct Case {
        std::vector<std::string> words;  // the last one is being completed
        std::vector<std::string> expected;
    };
    std::vector<std::string> options = everyOption();
    const std::vector<Case> cases = {
        {{"--report", ""}, split(reportWords())},
        {{"--print", ""}, split(reportWords())},
        {{"--report", "all", "--format", ""}, split(formatWords())},
        {{"--"}, options},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.words));
        if (bash) {
            std::string command = bashRun;
            for (const std::string& w : c.words)
                command += " '" + w + "'";
            std::vector<std::string> got = offered(command);
            std::erase(got, "--");  // bash offers the end of the options too
            EXPECT_EQ(sorted(got), sorted(c.expected)) << "bash";
        }
        if (fish) {
            std::string line = "z38";
            for (const std::string& w : c.words)
                line += " " + w;
            EXPECT_EQ(sorted(offered(fishRun + "'" + line + "'")), sorted(c.expected)) << "fish";
        }
    }
}

TEST(CommandWords, ZshReadsItsCompletion) {
    if (std::system("command -v zsh >/dev/null 2>&1") != 0) GTEST_SKIP() << "zsh is not installed";
    const std::string command = "zsh -n '" + (kSource / "completion/_z38").string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

}  // namespace
