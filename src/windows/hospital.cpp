/*
 * Fills a list with the crew members in hospital and shows details of the row picked. ShowHospital
 * writes each list row and the matching entries of the two shared columns together, then opens the
 * window modally. The click and View handlers turn the list index back into a position through
 * those columns, and cmdExit_Click empties the list so that the next showing starts at row 0
 * again.
 */
#include "windows/hospital.h"

#include <array>
#include <cstdint>
#include <string>

#include "crew/crew_table.h"
#include "crew/record.h"
#include "text/cp437.h"
#include "windows/crew_stat.h"

namespace windows {
namespace {

void place(forms::Control& c, int left, int top, int width, int height) {
    c.move(left, top, width, height);
    c.setBackColor(7);
    c.setForeColor(0);
}

// An entry of a hospital-rows column, with the bounds check of a fixed-size array: a row
// outside the columns is error 9, never a read past their end.
std::int16_t& entry(std::array<std::int16_t, 11>& column, int row) {
    // The sign is tested first because the cast below would turn -1 into a huge index.
    if (row < 0 || row >= static_cast<int>(column.size()))
        throw forms::RuntimeError(forms::err::SubscriptOutOfRange);
    return column[static_cast<std::size_t>(row)];
}

}  // namespace

// The tables, rows and status window are held by reference, so they must outlive this form.
Hospital::Hospital(forms::Application& app, const crew::CrewTable& crewTable,
                   const crew::FixedTables& tables, HospitalRows& rows, CrewStat& frmCrewStat)
    : Form(app, "frmHospital"),
      crewTable_(crewTable),
      tables_(tables),
      rows_(rows),
      frmCrewStat_(frmCrewStat) {
    lstHospital.onClick = [this] { lstHospital_Click(); };
    lstHospital.onDblClick = [this] { lstHospital_DblClick(); };
    cmdView.onClick = [this] { cmdView_Click(); };
    cmdExit.onClick = [this] { cmdExit_Click(); };
}

void Hospital::design() {
    setDesign({.caption = "Hospital", .left = 9, .top = 5, .width = 62, .height = 16});

    place(lstHospital, 2, 1, 40, 10);
    lstHospital.setTabStop(true);
    lstHospital.setTabIndex(0);
    place(cmdView, 45, 2, 12, 3);
    cmdView.setCaption("View");
    cmdView.setTabStop(true);
    cmdView.setTabIndex(1);
    cmdView.setDefault(true);
    place(cmdExit, 45, 6, 12, 3);
    cmdExit.setCaption("Exit");
    cmdExit.setTabStop(true);
    cmdExit.setTabIndex(2);
    place(Frame1, 5, 11, 24, 3);
    Frame1.setTabIndex(3);
    place(lblStation, 6, 12, 22, 1);
    lblStation.setCaption("");
    lblStation.setTabIndex(4);
    place(Frame2, 48, 11, 6, 3);
    Frame2.setTabIndex(6);
    place(Label2, 33, 12, 15, 1);
    Label2.setCaption("Missions Left:");
    Label2.setTabIndex(5);
    place(lblWounded, 49, 12, 4, 1);
    lblWounded.setCaption("");
    lblWounded.setTabIndex(7);
}

void Hospital::ShowHospital() {
    const auto& t = tables_;
    auto& rows = rows_;
    int row = 0;
    for (int p = 1; p <= 10; ++p) {
        const crew::CrewRecord& record = crewTable_(p);
        // Skipped positions leave no gap: with only positions 2 and 7 in hospital, rows 0 and 1
        // hold 2 and 7. Ten positions at most fit the columns' eleven entries.
        if (!crew::InHospital(record)) continue;
        // The whole name field, fill bytes and all: the list shows NUL as a blank.
        lstHospital.addItem(crew::rankText(crew::Rank(record), t) + " " +
                            text::fromCp437(crew::Name(record)));
        entry(rows.position, row) = static_cast<std::int16_t>(p);
        entry(rows.missionsLeft, row) = static_cast<std::int16_t>(crew::MissionsLeft(record));
        ++row;
    }
    show(forms::ShowMode::Modal);
}

void Hospital::lstHospital_Click() {
    const int r = lstHospital.listIndex();
    auto& rows = rows_;
    // The station caption also tells cmdView_Click that a row has been picked.
    lblStation.setCaption(crew::positionName(entry(rows.position, r), tables_));
    lblWounded.setCaption(crew::NumberText(entry(rows.missionsLeft, r)));
}

void Hospital::cmdView_Click() {
    // A blank station means no row has been clicked since the window opened, so there is no
    // position to look up.
    if (lblStation.caption().empty()) return;
    const int r = lstHospital.listIndex();
    const int p = entry(rows_.position, r);
    frmCrewStat_.ShowCrewStatus(p, crew::HospitalView);
}

void Hospital::cmdExit_Click() {
    hide();
    // ShowHospital only appends, so rows left here would put new ones out of step with the
    // columns. Blanking the station makes View do nothing until the next click.
    lstHospital.clear();
    lblStation.setCaption("");
}

}  // namespace windows
