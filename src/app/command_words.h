// The words of the command line, in one place: the options, the reports WHAT names and the
// formats FORMAT names. The program reads its command line through these tables, and a test
// holds the completions for bash, zsh and fish and the manual to them, so that a word added
// here cannot be left out there.
#pragma once

#include <array>
#include <string_view>

#include "app/shell_reports.h"

namespace app {

// What an option does, for the code that reads the command line.
enum class OptionId { Report, Print, Format, PageBreak, Raw, NoWait, Help, Version };

struct OptionWord {
    std::string_view name;  // without its leading "--"
    bool takesValue;
    char shortName;  // '\0' for none
    OptionId id;
};
inline constexpr std::array<OptionWord, 8> Options = {{
    {"report", true, '\0', OptionId::Report},
    {"print", true, '\0', OptionId::Print},
    {"format", true, '\0', OptionId::Format},
    {"page-break", false, '\0', OptionId::PageBreak},
    {"raw", false, '\0', OptionId::Raw},
    {"no-wait", false, '\0', OptionId::NoWait},
    {"help", false, 'h', OptionId::Help},
    {"version", false, '\0', OptionId::Version},
}};

// The words WHAT takes, each for one of the View menu's print commands.
struct ReportWord {
    std::string_view what;
    ReportKind kind;
};
inline constexpr std::array<ReportWord, 3> ReportWords = {{
    {"active", ReportKind::Active},
    {"hospital", ReportKind::Hospital},
    {"all", ReportKind::All},
}};

// The report of what changed from each save to the next, which --report takes besides the words
// above (it is no print command, so --print does not).
inline constexpr std::string_view ChangesWord = "changes";

// The forms of --report's output.
enum class ReportFormat { Text, Raw, Json, Csv };
struct FormatWord {
    std::string_view name;
    ReportFormat format;
};
inline constexpr std::array<FormatWord, 4> FormatWords = {{
    {"text", ReportFormat::Text},
    {"raw", ReportFormat::Raw},
    {"json", ReportFormat::Json},
    {"csv", ReportFormat::Csv},
}};

}  // namespace app
