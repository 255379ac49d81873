// A loaded program on the headless backend with a crew built record by record, for the tests of
// the crew status, hospital and About windows.
#pragma once

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

#include "app/program_fixture.h"
#include "crew/crew_table.h"
#include "crew/record_builder.h"
#include "forms/errors.h"

namespace windowstest {

using crewtest::RecordBuilder;

// Twenty records that are all active, with empty names; tests set the entries they are about.
struct CrewBuilder {
    std::array<crew::CrewRecord, crew::CrewTable::Entries> entries;
    CrewBuilder() {
        for (std::size_t k = 0; k < entries.size(); ++k)
            entries[k] = RecordBuilder(k == 19 ? 42 : 46).build();
    }
    // Entry k, 1..20.
    CrewBuilder& set(int k, const RecordBuilder& record) {
        crew::CrewRecord bytes = record.build();
        if (k == 20) bytes.resize(42);
        entries[static_cast<std::size_t>(k - 1)] = bytes;
        return *this;
    }
    crew::CrewTable build() const { return crew::CrewTable(entries); }
};

// A member in hospital: wounded, flown at least once, with missions still to sit out.
inline RecordBuilder wounded(const std::string& name, int missionsLeft, int rank = 3) {
    return RecordBuilder().wounded(1).missions(12).missionsLeft(missionsLeft).rank(rank).name(name);
}

// A golden screen written as a raw string that starts on the line after its opening.
inline std::string golden(std::string_view text) {
    return std::string(text.substr(1));
}

struct WindowFixture : apptest::ProgramFixture {
    WindowFixture() { startUp(); }
    void load(const CrewBuilder& crew) { useCrew(crew.build(), "Test Bomber"); }
    std::string row(int y) const { return screen().rowText(y); }

    // Chooses a menu path of the main window by mouse, as a user would ("View", "Hospital").
    void choose(std::initializer_list<std::string> path) {
        for (const std::string& item : path)
            backend.then([this, item] { clickOn(item); });
    }
    // Shows the main window and plays the script on it; the script ends with a quit.
    void runMainWindow() {
        backend.quit();
        EXPECT_THROW(program.frmMainMenu.show(), forms::EndProgram);
        EXPECT_TRUE(backend.scriptEmpty());
    }
};

}  // namespace windowstest
