/*
 * Turns a run of next() calls into pairwise comparisons: each call loads one save, compares it
 * with the one held from the call before, appends the result to the caller's string and then holds
 * the new save instead. Files A, B, C thus give A to B, then B to C. The JSON line is put together
 * here; the text form comes from reports::changesText.
 */
#include "app/changes_report.h"

#include <string_view>
#include <utility>
#include <vector>

#include "app/report_formats.h"
#include "reports/changes.h"

namespace app {

namespace {

// {"from": ..., "to": ..., "bomber": {"from": ..., "to": ...}, "crew": [...], "admitted": [...],
// "discharged": [...], "hospital": [...]} and a line end; "bomber" only when it changed.
std::string changesJson(const reports::SaveChanges& changes, std::string_view from,
                        std::string_view to) {
    std::string line = "{\"from\":" + jsonString(from) + ",\"to\":" + jsonString(to);
    if (changes.bomberChanged()) {
        line += ",\"bomber\":{\"from\":" + jsonString(changes.bomberBefore) +
                ",\"to\":" + jsonString(changes.bomberAfter) + "}";
    }
    // `item` appends its own JSON to `line`; an empty list still yields its key, as "crew":[].
    const auto list = [&](std::string_view key, const auto& items, auto item) {
        line += ",\"";
        line += key;
        line += "\":[";
        bool first = true;
        for (const auto& entry : items) {
            if (!first) line += ',';
            first = false;
            item(entry);
        }
        line += ']';
    };
    list("crew", changes.crew, [&](const reports::PositionChange& c) {
        line += "{\"position\":" + std::to_string(c.position) +
                ",\"before\":" + memberJson(c.before) + ",\"after\":" + memberJson(c.after) + "}";
    });
    const auto member = [&](const reports::HospitalMove& m) { line += memberJson(m.member); };
    list("admitted", changes.admitted, member);
    list("discharged", changes.discharged, member);
    list("hospital", changes.hospital, [&](const reports::HospitalStay& s) {
        line += "{\"before\":" + memberJson(s.before) + ",\"after\":" + memberJson(s.after) + "}";
    });
    line += "}\n";
    return line;
}

}  // namespace

ShellOutcome ChangesReport::next(const std::string& file, std::string& out) {
    ComparedSave save;
    ShellOutcome outcome = loadComparedSave(file, save);
    if (outcome.status != 0) {
        // Without this, A, B, C with B failing would compare A with C, which do not follow each
        // other.
        last_.reset();
        return outcome;
    }
    if (last_) {
        const crew::FixedTables& tables = reportTables();
        const reports::SaveChanges changes = reports::compareSaves(
            {last_->crewTable, last_->bomber}, {save.crewTable, save.bomber}, tables);
        if (form_ == ChangesForm::Json) {
            out += changesJson(changes, lastFile_, file);
        } else {
            // Asked of the member, not of `out`, since a caller may pass a fresh string each time.
            if (written_) out += '\n';
            out += reports::changesText(changes, lastFile_, file);
            written_ = true;
        }
    }
    // Only after the comparison, which still reads the older save and its name.
    last_ = std::move(save);
    lastFile_ = file;
    return outcome;
}

}  // namespace app
