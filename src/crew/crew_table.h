// The crew of the loaded save file: entries 1..10 are the positions in PositionNames order,
// entry 10 + k the replacement for position k.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "crew/record.h"

namespace crew {

class CrewTable {
public:
    static constexpr int Entries = 20;

    // Twenty empty entries, as before the first load.
    CrewTable() = default;
    explicit CrewTable(std::array<CrewRecord, Entries> entries) : entries_(std::move(entries)) {}

    // Replaces every entry with the bytes given for it, in the room the entries already have.
    void assign(const std::array<std::string_view, Entries>& entries);

    // Entry k, 1..20. Any other k gives an empty record, whose fields all read 0.
    const CrewRecord& operator()(int k) const;
    const CrewRecord& entry(int k) const { return (*this)(k); }

    bool operator==(const CrewTable&) const = default;

private:
    std::array<CrewRecord, Entries> entries_{};
};

// View modes of a crew position.
inline constexpr int CrewView = 0;      // the position as it flies: the member or his replacement
inline constexpr int HospitalView = 1;  // the wounded member himself

struct ShownEntry {
    int entry = 0;             // CrewTable entry to show; 0 (an empty record) for a bad position
    std::string status;        // "Active", "Replacement" or the short "Wounded"
    std::string reportStatus;  // the same, except "Wounded -  3 more missions." in hospital view
};

// Which record stands for `position` (1..10) in `viewMode` and with which status. Any view mode
// other than HospitalView is the crew view.
ShownEntry ShownMember(const CrewTable& table, int position, int viewMode);

}  // namespace crew
