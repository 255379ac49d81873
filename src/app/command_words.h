// The words of the command line, in one place: the options, the reports WHAT names and the
// formats FORMAT names. The program reads its command line through these tables, and a test
// holds the completions for bash, zsh and fish and the manual to them, so that a word added
// here cannot be left out there.
#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "app/report_formats.h"
#include "app/report_writers.h"
#include "app/shell_reports.h"
#include "printer/driver_text.h"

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

// The forms of --report's output, each with what makes it: the writer of one save's report,
// what comes before the first and what stands between two (unless the one before ends with it),
// whether --page-break goes with it, and whether it is a file that no terminal shows.
enum class ReportFormat { Text, Raw, Json, Csv, Xlsx };
struct FormatWord {
    std::string_view name;
    ReportFormat format;
    std::unique_ptr<ReportWriter> (*writer)();
    std::string_view header;
    std::string_view between;
    bool pageBreaks;
    bool binary;
};
inline constexpr std::array<FormatWord, 5> FormatWords = {{
    {"text", ReportFormat::Text, textWriter, "", "\f\n", true, false},
    {"raw", ReportFormat::Raw, rawWriter, "", printer::rawFormFeed, true, false},
    {"json", ReportFormat::Json, jsonWriter, "", "", false, false},
    {"csv", ReportFormat::Csv, csvWriter, csvHeader, "", false, false},
    {"xlsx", ReportFormat::Xlsx, xlsxWriter, "", "", false, true},
}};

}  // namespace app
