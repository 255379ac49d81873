/*
 * Looks up crew records by 1-based entry number and decides which entry stands for a position in
 * each view.
 */
#include "crew/crew_table.h"

#include <cstddef>
#include <string>
#include <utility>

namespace crew {

const CrewRecord& CrewTable::operator()(int k) const {
    // Shared and static, so the reference returned for a bad k stays valid.
    static const CrewRecord none;
    if (k < 1 || k > Entries) return none;
    return entries_[static_cast<std::size_t>(k - 1)];
}

void CrewTable::assign(const std::array<std::string_view, Entries>& entries) {
    for (std::size_t k = 0; k < entries.size(); ++k)
        entries_[k].assign(entries[k]);
}

ShownEntry ShownMember(const CrewTable& table, int position, int viewMode) {
    if (position < 1 || position > 10) return {};
    if (viewMode == HospitalView) {
        // Made in one piece: a report asks for it for every man in hospital.
        std::string longStatus;
        // The fixed words take 25 characters, leaving 7 for the number.
        longStatus.reserve(32);
        longStatus.append("Wounded - ");
        appendNumberText(longStatus, MissionsLeft(table(position)));
        longStatus.append(" more missions.");
        return {position, "Wounded", std::move(longStatus)};
    }
    // With the member at position 3 in hospital, entry 13 is shown.
    if (InHospital(table(position))) return {position + 10, "Replacement", "Replacement"};
    return {position, "Active", "Active"};
}

}  // namespace crew
