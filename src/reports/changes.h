// What changed between two saves of one campaign, an older one and a newer: the positions whose
// member now reads otherwise, the men taken to hospital and back, and the wounded whose record
// moved while they lay there. A man is known by his name, the whole name field as the save holds
// it. Every member is the member object of the data reports (print/report_data.h), and the text
// takes its words, its skills' order and its numbers from the reports and the crew rules.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "crew/crew_table.h"
#include "crew/tables.h"
#include "reports/report_data.h"

namespace reports {

// One save as the comparison reads it.
struct SaveState {
    const crew::CrewTable& crewTable;
    std::string bomber;  // the bomber's name as the reports show it (UTF-8)
};

// A position whose member object differs, both in the crew view.
struct PositionChange {
    // Who flies the position now, beside who flew it before.
    enum class Flier {
        Same,        // the same man
        ForWounded,  // a replacement for the position's own member, now in hospital
        Back,        // the position's own member, back from hospital
        Other,       // another man
    };
    int position = 0;
    MemberData before;
    MemberData after;
    Flier flier = Flier::Same;
    // The man the flier stands in for (ForWounded: the wounded man, as the newer save has him;
    // Back and Other: the one who flew before), as the report's RANK/NAME line shows him.
    std::string replaced;
    // Back: the returning man as the older save has him in hospital, to compare with `after`.
    std::optional<MemberData> earlier;
};

// A man in hospital in one save only, in the hospital view of that save.
struct HospitalMove {
    MemberData member;
    std::string status;  // the report's status line of that save: "Wounded -  3 more missions."
    // The same man in the other save (the crew view of his entry), when he is there.
    std::optional<MemberData> other;
    // Back from hospital and flying his own position again: the position's change tells it.
    bool flyingAgain = false;
};

// A man in hospital in both saves whose member object differs.
struct HospitalStay {
    MemberData before;
    MemberData after;
    std::string status;  // the newer save's status line
};

struct SaveChanges {
    std::string bomberBefore;
    std::string bomberAfter;
    std::vector<PositionChange> crew;      // in position order
    std::vector<HospitalMove> admitted;    // in the newer save's hospital only
    std::vector<HospitalMove> discharged;  // in the older save's hospital only
    std::vector<HospitalStay> hospital;    // in both

    bool bomberChanged() const { return bomberBefore != bomberAfter; }
    bool none() const {
        return !bomberChanged() && crew.empty() && admitted.empty() && discharged.empty() &&
               hospital.empty();
    }
};

SaveChanges compareSaves(const SaveState& before, const SaveState& after,
                         const crew::FixedTables& tables);

// The changes for a reader: a heading naming the two files (as the screen would show their
// names), then a line for each change, or "No change"; every line within 80 columns and ending
// in a line feed.
std::string changesText(const SaveChanges& changes, std::string_view fromFile,
                        std::string_view toFile);

}  // namespace reports
