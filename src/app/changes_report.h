// The command line's report of what changed between saves: each two save files that follow each
// other on the command line, the older first, as text for a reader or as one JSON line a pair.
#pragma once

#include <optional>
#include <string>

#include "app/shell_reports.h"

namespace app {

enum class ChangesForm { Text, Json };

// The saves of one command, taken in their order; only the last one loaded is kept.
class ChangesReport {
public:
    explicit ChangesReport(ChangesForm form) : form_(form) {}

    // Loads `file`. When the file before it loaded too, their pair's report is appended to
    // `out`; a file that cannot be used leaves out both pairs it belongs to.
    ShellOutcome next(const std::string& file, std::string& out);

private:
    ChangesForm form_;
    std::optional<ComparedSave> last_;
    std::string lastFile_;
    bool written_ = false;  // a pair's text has been written: the next stands after an empty line
};

}  // namespace app
