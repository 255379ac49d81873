#include "reports/changes.h"

#include <algorithm>
#include <cstddef>

#include "crew/bomber_line.h"
#include "crew/record.h"
#include "reports/report.h"
#include "text/utf8.h"

namespace reports {

namespace {

constexpr std::string_view kArrow = "\u2192";
constexpr std::size_t kWidth = 80;

// The member object of `entry` (1..20) as its own, wherever it stands: a man found in the other
// save by his name.
MemberData memberOfEntry(const crew::CrewTable& table, const crew::FixedTables& tables, int entry) {
    const int position = entry > 10 ? entry - 10 : entry;
    std::string status = "Active";
    if (entry > 10) {
        status = "Replacement";
    } else if (crew::InHospital(table(entry))) {
        status = "Wounded";
    }
    return memberData(table, tables, position, crew::ShownEntry{entry, status, status});
}

// The man whose name field is `name` in `table`: first in the entries of `position`, its own
// and its replacement's, then anywhere.
std::optional<MemberData> findMan(const crew::CrewTable& table, const crew::FixedTables& tables,
                                  const std::string& name, int position) {
    std::vector<int> order{position, position + 10};
    for (int entry = 1; entry <= crew::CrewTable::Entries; ++entry)
        order.push_back(entry);
    for (const int entry : order)
        if (crew::Name(table(entry)) == name) return memberOfEntry(table, tables, entry);
    return std::nullopt;
}

std::string hospitalStatus(const crew::CrewTable& table, int position) {
    return crew::ShownMember(table, position, crew::HospitalView).reportStatus;
}

std::string rankAndName(const crew::CrewRecord& record, const crew::FixedTables& tables) {
    return reportText(crew::RankAndName(record, tables));
}

PositionChange positionChange(const crew::CrewTable& before, const crew::CrewTable& after,
                              const crew::FixedTables& tables, int position,
                              const crew::ShownEntry& was, const crew::ShownEntry& is) {
    PositionChange change;
    change.position = position;
    change.before = memberData(before, tables, position, was);
    change.after = memberData(after, tables, position, is);
    const crew::CrewRecord& flew = before(was.entry);
    const bool ownFlew = was.entry == position;
    const bool ownFlies = is.entry == position;
    if (crew::Name(flew) == crew::Name(after(is.entry))) {
        change.flier = PositionChange::Flier::Same;
    } else if (ownFlew && !ownFlies) {
        change.flier = PositionChange::Flier::ForWounded;
        change.replaced = rankAndName(after(position), tables);
    } else if (!ownFlew && ownFlies &&
               crew::Name(before(position)) == crew::Name(after(position))) {
        change.flier = PositionChange::Flier::Back;
        change.replaced = rankAndName(flew, tables);
        change.earlier = memberData(before, tables, position,
                                    crew::ShownMember(before, position, crew::HospitalView));
    } else {
        change.flier = PositionChange::Flier::Other;
        change.replaced = rankAndName(flew, tables);
    }
    return change;
}

void compareHospitals(const crew::CrewTable& before, const crew::CrewTable& after,
                      const crew::FixedTables& tables, SaveChanges& changes) {
    std::vector<int> earlier;  // positions whose own member lies in hospital in the older save
    for (int position = 1; position <= 10; ++position)
        if (crew::InHospital(before(position))) earlier.push_back(position);
    std::vector<bool> matched(earlier.size(), false);
    // The same man in the older save's hospital: at his own position first, else anywhere.
    const auto match = [&](int position) -> std::optional<std::size_t> {
        const std::string name = crew::Name(after(position));
        std::optional<std::size_t> found;
        for (std::size_t i = 0; i < earlier.size(); ++i) {
            if (matched[i] || crew::Name(before(earlier[i])) != name) continue;
            if (!found || earlier[i] == position) found = i;
        }
        return found;
    };
    const auto hospitalMember = [&](const crew::CrewTable& table, int position) {
        return memberData(table, tables, position,
                          crew::ShownMember(table, position, crew::HospitalView));
    };
    for (int position = 1; position <= 10; ++position) {
        if (!crew::InHospital(after(position))) continue;
        const MemberData now = hospitalMember(after, position);
        if (const std::optional<std::size_t> i = match(position)) {
            matched[*i] = true;
            MemberData was = hospitalMember(before, earlier[*i]);
            if (was != now) {
                changes.hospital.push_back({std::move(was), now, hospitalStatus(after, position)});
            }
            continue;
        }
        changes.admitted.push_back(
            {.member = now,
             .status = hospitalStatus(after, position),
             .other = findMan(before, tables, crew::Name(after(position)), position),
             .flyingAgain = false});
    }
    for (std::size_t i = 0; i < earlier.size(); ++i) {
        if (matched[i]) continue;
        const int position = earlier[i];
        const std::string name = crew::Name(before(position));
        changes.discharged.push_back({.member = hospitalMember(before, position),
                                      .status = hospitalStatus(before, position),
                                      .other = findMan(after, tables, name, position),
                                      .flyingAgain = !crew::InHospital(after(position)) &&
                                                     crew::Name(after(position)) == name});
    }
}

// --- The text ---

// A label of the member report without its alignment: "GUNNERY:".
std::string_view bareLabel(std::string_view label) {
    label.remove_prefix(std::min(label.find_first_not_of(' '), label.size()));
    while (label.ends_with(' '))
        label.remove_suffix(1);
    return label;
}

// A file name as the screen would show it: no byte of it acts on the terminal.
std::vector<char32_t> shownCells(std::string_view name) {
    return text::displayCells(name);
}

// The cells as UTF-8, their end kept when there are more than `width`.
std::string cellsText(const std::vector<char32_t>& cells, std::size_t width) {
    std::string out;
    std::size_t from = 0;
    if (cells.size() > width) {
        out = "...";
        from = cells.size() - (width - 3);
    }
    for (std::size_t i = from; i < cells.size(); ++i)
        text::appendUtf8(out, cells[i]);
    return out;
}

class Text {
public:
    explicit Text(std::string& out) : out_(out) {}

    void line(std::string_view indent, std::string_view text) {
        out_.append(indent).append(text).push_back('\n');
    }
    // The man a change is about, as the crew status window's top line shows him.
    void man(const MemberData& m) { line("  ", m.title + " - " + m.rank + " " + m.name); }
    void said(std::string_view text) { line("    ", text); }

    // What moved between two records of one man.
    void compare(const MemberData& was, const MemberData& is, bool withStatus) {
        if (withStatus && was.status != is.status) {
            said(std::string(bareLabel(StatusLabel)) + " " + was.status + " " +
                 std::string(kArrow) + " " + is.status);
        }
        if (was.missions != is.missions) {
            said(std::string(bareLabel(MissionsLabel)) + crew::NumberText(was.missions) + " " +
                 std::string(kArrow) + crew::NumberText(is.missions));
        }
        if (was.rankIndex != is.rankIndex) {
            said(std::string(is.rankIndex > was.rankIndex ? "Promoted: " : "Demoted: ") + was.rank +
                 " " + std::string(kArrow) + " " + is.rank);
        }
        for (const std::string& medal : is.medals)
            if (std::ranges::find(was.medals, medal) == was.medals.end())
                said("Medal won: " + medal);
        for (const std::string& medal : was.medals)
            if (std::ranges::find(is.medals, medal) == is.medals.end())
                said("Medal lost: " + medal);
        for (std::size_t i = 0; i < ReportedSkills.size(); ++i) {
            if (was.scores[i] == is.scores[i]) continue;
            std::string text = std::string(bareLabel(ReportedSkills[i].label)) +
                               crew::NumberText(was.scores[i]) + " " + std::string(kArrow) +
                               crew::NumberText(is.scores[i]);
            if (was.ratings[i] != is.ratings[i]) {
                text += ", " + was.ratings[i] + " " + std::string(kArrow) + " " + is.ratings[i];
            }
            said(text);
        }
    }

private:
    std::string& out_;
};

}  // namespace

SaveChanges compareSaves(const SaveState& before, const SaveState& after,
                         const crew::FixedTables& tables) {
    SaveChanges changes;
    changes.bomberBefore = before.bomber;
    changes.bomberAfter = after.bomber;
    for (int position = 1; position <= 10; ++position) {
        const crew::ShownEntry was = crew::ShownMember(before.crewTable, position, crew::CrewView);
        const crew::ShownEntry is = crew::ShownMember(after.crewTable, position, crew::CrewView);
        PositionChange change =
            positionChange(before.crewTable, after.crewTable, tables, position, was, is);
        if (change.before != change.after) changes.crew.push_back(std::move(change));
    }
    compareHospitals(before.crewTable, after.crewTable, tables, changes);
    return changes;
}

std::string changesText(const SaveChanges& changes, std::string_view fromFile,
                        std::string_view toFile) {
    std::string out;
    Text text(out);
    const std::vector<char32_t> from = shownCells(fromFile);
    const std::vector<char32_t> to = shownCells(toFile);
    if (from.size() + 3 + to.size() <= kWidth) {
        text.line(cellsText(from, kWidth), " " + std::string(kArrow) + " " + cellsText(to, kWidth));
    } else {
        // Two names too long for one line: each on its own, their ends kept.
        text.line("", cellsText(from, kWidth));
        text.line(std::string(kArrow) + " ", cellsText(to, kWidth - 2));
    }
    if (changes.none()) {
        text.line("  ", "No change");
        return out;
    }
    if (changes.bomberChanged()) {
        text.line("  ", std::string(crew::BomberLabel) + changes.bomberBefore + " " +
                            std::string(kArrow) + " " + changes.bomberAfter);
    }
    for (const PositionChange& change : changes.crew) {
        text.man(change.after);
        switch (change.flier) {
            case PositionChange::Flier::Same:
                text.compare(change.before, change.after, true);
                break;
            case PositionChange::Flier::ForWounded:
                text.said("Replacement for " + change.replaced);
                break;
            case PositionChange::Flier::Back:
                text.said("Back from hospital, in place of " + change.replaced);
                if (change.earlier) text.compare(*change.earlier, change.after, false);
                break;
            case PositionChange::Flier::Other:
                text.said("In place of " + change.replaced);
                break;
        }
    }
    for (const HospitalMove& move : changes.admitted) {
        text.man(move.member);
        text.said("Taken to hospital: " + move.status);
        if (move.other) text.compare(*move.other, move.member, false);
    }
    for (const HospitalMove& move : changes.discharged) {
        if (move.flyingAgain) continue;
        text.man(move.member);
        if (!move.other) {
            text.said("Out of hospital, no longer in the crew");
            continue;
        }
        text.said("Back from hospital");
        text.compare(move.member, *move.other, false);
    }
    for (const HospitalStay& stay : changes.hospital) {
        text.man(stay.after);
        text.said("Still in hospital: " + stay.status);
        text.compare(stay.before, stay.after, false);
    }
    return out;
}

}  // namespace reports
