// The completions for bash, zsh and fish and the manual against the program's own table of its
// words (app/command_words.h): every option, report and format is offered and documented, and
// nothing else is offered, so that a word added to the program cannot be forgotten there. The
// bash and fish completions are also run in their shells where these are installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/command_words.h"
#include "app/program_output.h"
#include "app/source_text.h"

namespace {

namespace fs = std::filesystem;

using apptest::readText;

const fs::path kSource = apptest::sourceDir();

// The words `pattern` finds in `text`, each once.
std::set<std::string> matches(const std::string& text, const std::string& pattern) {
    const std::vector<std::string> found = apptest::matches(text, pattern);
    return {found.begin(), found.end()};
}

// The names come without their dashes, just as the patterns below capture them.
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
// --report takes the comparison of saves besides the print commands' words.
std::string reportOnlyWords() {
    return reportWords() + " " + std::string(app::ChangesWord);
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
        // fish gives each word its description after a tab: "active\t'the crew ...' hospital".
        const std::string text =
            std::regex_replace(readText(kSource / c.file), std::regex(R"(\\t'[^']*')"), "");
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(matches(text, c.longOption), optionNames());
        std::set<std::string> shortNames;
        for (const app::OptionWord& option : app::Options)
            if (option.shortName != '\0') shortNames.insert(std::string(1, option.shortName));
        EXPECT_EQ(matches(text, c.shortOption), shortNames);
        EXPECT_NE(text.find(reportWords()), std::string::npos) << reportWords();
        EXPECT_NE(text.find(reportOnlyWords()), std::string::npos) << reportOnlyWords();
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
    EXPECT_TRUE(bold.contains(std::string(app::ChangesWord))) << app::ChangesWord;
}

using apptest::run;

// The name travels as $1 and is not pasted into the script; the second "sh" only fills $0.
bool installed(const std::string& program) {
    return run({"sh", "-c", "command -v \"$1\" >/dev/null", "sh", program}).status == 0;
}

// The words a shell offers, one per line of its output (fish adds a tab and a description).
std::vector<std::string> offered(const std::vector<std::string>& argv) {
    std::vector<std::string> words;
    std::istringstream lines(run(argv).out);
    // Without a tab, find gives npos and substr keeps the whole line.
    for (std::string line; std::getline(lines, line);)
        words.push_back(line.substr(0, line.find('\t')));
    return words;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> all;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        all.push_back(line);
    return all;
}

std::vector<std::string> split(const std::string& spacedWords) {
    std::vector<std::string> words;
    std::istringstream in(spacedWords);
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// Works on its own copy. Sorting makes the shell's order irrelevant, yet a word offered twice
// still differs from the expected list, as it would not in a set.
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

// Every option, the short ones as well: what a shell offers for "-".
std::vector<std::string> everyOptionAndShortName() {
    std::vector<std::string> words = everyOption();
    for (const app::OptionWord& option : app::Options)
        if (option.shortName != '\0') words.push_back(std::string("-") + option.shortName);
    return words;
}

TEST(CommandWords, BashAndFishOfferThemWhenAsked) {
    const std::string bashCompletion = "/usr/share/bash-completion/bash_completion";
    const bool bash = fs::exists(bashCompletion);
    const bool fish = installed("fish");
    if (!bash && !fish) GTEST_SKIP() << "neither bash-completion nor fish is installed";
    // The completion function called as bash calls it, with the words typed so far.
    const std::string bashScript =
        "source \"$1\"; source \"$2\"; shift 2; COMP_WORDS=(z38 \"$@\"); COMP_CWORD=$#; "
        "COMP_LINE=\"${COMP_WORDS[*]}\"; COMP_POINT=${#COMP_LINE}; _z38; "
        "printf '%s\\n' \"${COMPREPLY[@]}\"";
    const std::string fishScript = "source $argv[1]; complete -C $argv[2]";
    struct Case {
        std::vector<std::string> words;  // the last one is being completed
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {{"--report", ""}, split(reportOnlyWords())},
        {{"--print", ""}, split(reportWords())},
        {{"--report", "all", "--format", ""}, split(formatWords())},
        {{"--"}, everyOption()},
        {{"-"}, everyOptionAndShortName()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.words));
        if (bash) {
            std::vector<std::string> argv = {"bash",         "-c",
                                             bashScript,     "bash",
                                             bashCompletion, (kSource / "completion/z38").string()};
            argv.insert(argv.end(), c.words.begin(), c.words.end());
            std::vector<std::string> got = offered(argv);
            std::erase(got, "--");  // bash offers the end of the options too
            EXPECT_EQ(sorted(got), sorted(c.expected)) << "bash";
        }
        if (fish) {
            std::string line = "z38";
            for (const std::string& w : c.words)
                line += " " + w;
            const std::vector<std::string> got =
                offered({"fish", "--no-config", "-c", fishScript,
                         (kSource / "completion/z38.fish").string(), line});
            EXPECT_EQ(sorted(got), sorted(c.expected)) << "fish";
        }
    }
}

// fish shows a description beside each word it offers: a report or a format says what it is,
// not what the option before it does, and no two say the same.
TEST(CommandWords, FishDescribesEachReportAndFormatOfItsOwn) {
    if (!installed("fish")) GTEST_SKIP() << "fish is not installed";
    const std::string fishScript = "source $argv[1]; complete -C $argv[2]";
    std::map<std::string, std::string> optionAbout;
    for (const std::string& line : lines(run({"fish", "--no-config", "-c", fishScript,
                                              (kSource / "completion/z38.fish").string(), "z38 --"})
                                             .out))
        optionAbout[line.substr(0, line.find('\t'))] = line.substr(line.find('\t') + 1);
    for (const auto& [typed, option, words] :
         {std::tuple{"z38 --report ", "--report", split(reportWords())},
          std::tuple{"z38 --print ", "--print", split(reportWords())},
          std::tuple{"z38 --report all --format ", "--format", split(formatWords())}}) {
        SCOPED_TRACE(typed);
        std::map<std::string, std::string> about;
        for (const std::string& line :
             lines(run({"fish", "--no-config", "-c", fishScript,
                        (kSource / "completion/z38.fish").string(), typed})
                       .out)) {
            const std::size_t tab = line.find('\t');
            ASSERT_NE(tab, std::string::npos) << "no description: " << line;
            about[line.substr(0, tab)] = line.substr(tab + 1);
        }
        std::set<std::string> descriptions;
        for (const std::string& word : words) {
            ASSERT_TRUE(about.contains(word)) << word;
            EXPECT_NE(about[word], optionAbout[option]) << word << " has " << option << "'s";
            EXPECT_TRUE(descriptions.insert(about[word]).second) << word << ": " << about[word];
        }
    }
}

TEST(CommandWords, ZshReadsItsCompletion) {
    if (!installed("zsh")) GTEST_SKIP() << "zsh is not installed";
    // With -n zsh parses the file without running it, so this checks the syntax alone.
    EXPECT_EQ(run({"zsh", "-n", (kSource / "completion/_z38").string()}).status, 0);
}

}  // namespace
