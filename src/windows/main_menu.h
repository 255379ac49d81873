// frmMainMenu: the main window, an empty window whose menu leads to every command. Its caption
// holds the loaded bomber's name and its Page Break check mark is the reports' page-break
// setting.
#pragma once

#include <functional>
#include <string>

#include "crew/crew_table.h"
#include "crew/tables.h"
#include "forms/form.h"
#include "forms/menu.h"
#include "print/report.h"

namespace windows {

struct WindowList;

// What the main window's commands reach: the crew table that Open fills, the fixed tables, the
// other windows (window_list.h), and what a report is made from at the moment of printing.
struct MainMenuLinks {
    crew::CrewTable& crewTable;
    const crew::FixedTables& tables;
    const WindowList& windows;
    std::function<print::ReportInput()> reportInput;
};

class MainMenu : public forms::Form {
public:
    MainMenu(forms::Application& app, MainMenuLinks links);

    // The bomber's name lives only in the caption, its fill bytes past the first NUL no part of
    // it; the caption is text, and the printer wants the save file's bytes back.
    std::string bomberLine() const;

    // What File, Open does with the file it was given: loads it, or shows why not.
    void openSaveFile(const std::string& dir, const std::string& fileName);

    forms::MenuItem mnuFile{*this, "mnuFile", 0, "File"};
    forms::MenuItem mnuOpen{*this, "mnuOpen", 1, "Open"};
    forms::MenuItem mnuDelete{*this, "mnuDelete", 1, "Delete"};
    forms::MenuItem mnuAbout{*this, "mnuAbout", 1, "About"};
    forms::MenuItem Sep1{*this, "Sep1", 1, "-"};
    forms::MenuItem mnuExit{*this, "mnuExit", 1, "Exit"};
    forms::MenuItem mnuView{*this, "mnuView", 0, "View"};
    forms::MenuItem mnuActCrew{*this, "mnuActCrew", 1, "Active Crew"};
    forms::MenuItem mnuBomb{*this, "mnuBomb", 2, "Bombadier"};
    forms::MenuItem mnuNav{*this, "mnuNav", 2, "Navigator"};
    forms::MenuItem mnuPilot{*this, "mnuPilot", 2, "Pilot"};
    forms::MenuItem mnuCopilot{*this, "mnuCopilot", 2, "Copilot"};
    forms::MenuItem mnuEngTop{*this, "mnuEngTop", 2, "Engineer/Top Gunner"};
    forms::MenuItem mnuRadio{*this, "mnuRadio", 2, "Radio Operator"};
    forms::MenuItem mnuBall{*this, "mnuBall", 2, "Ball Gunner"};
    forms::MenuItem mnuLeft{*this, "mnuLeft", 2, "Left Waist Gunner"};
    forms::MenuItem mnuRight{*this, "mnuRight", 2, "Right Waist Gunner"};
    forms::MenuItem mnuTail{*this, "mnuTail", 2, "Tail Gunner"};
    forms::MenuItem mnuHospital{*this, "mnuHospital", 1, "Hospital"};
    forms::MenuItem Sep2{*this, "Sep2", 1, "-"};
    forms::MenuItem mnuPrintActive{*this, "mnuPrintActive", 1, "Print Active"};
    forms::MenuItem mnuPrintHospital{*this, "mnuPrintHospital", 1, "Print Hospital"};
    forms::MenuItem mnuPrintAll{*this, "mnuPrintAll", 1, "Print All"};
    forms::MenuItem mnuPageBreak{*this, "mnuPageBreak", 1, "Page Break"};

protected:
    void design() override;

private:
    // File menu (Open and Delete are in file_commands.cpp)
    void mnuOpen_Click();
    void mnuDelete_Click();
    void mnuAbout_Click();
    void mnuExit_Click();
    // View menu (the crew views are in crew_views.cpp)
    void viewPosition(int position);
    void mnuHospital_Click();
    void mnuPrintActive_Click();
    void mnuPrintHospital_Click();
    void mnuPrintAll_Click();
    void mnuPageBreak_Click();

    MainMenuLinks links_;
};

}  // namespace windows
