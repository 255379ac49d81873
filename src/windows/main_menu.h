// frmMainMenu: the main window, an empty window whose menu leads to every command. Its caption
// holds the loaded bomber's name and its Page Break check mark is the reports' page-break
// setting.
#pragma once

#include <functional>
#include <string>

#include "crew/crew_table.h"
#include "forms/form.h"
#include "forms/menu.h"
#include "reports/report.h"

namespace windows {

struct WindowList;

// What the main window's commands reach: the crew table that Open fills, the other windows
// (window_list.h), and what a report is made from at the moment of printing.
struct MainMenuLinks {
    crew::CrewTable& crewTable;
    const WindowList& windows;
    std::function<reports::ReportInput()> reportInput;
};

class MainMenu : public forms::Form {
public:
    MainMenu(forms::Application& app, MainMenuLinks links);

    // The bomber's name lives only in the caption, its fill bytes past the first NUL no part of
    // it; the caption is text, and the printer wants the save file's bytes back.
    std::string bomberLine() const;

    // What File, Open does with the file it was given: loads it, or shows why not.
    void openSaveFile(const std::string& dir, const std::string& fileName);
    // The name of the save file loaded last, as it was opened ("" before the first).
    const std::string& savedFile() const { return savedFile_; }

    // The menu as it shows, one item a line in its order (level 0 the bar, 1 a drop-down, 2 the
    // Active Crew submenu), each with what its Click runs.
    //
    // File: every command is in file_commands.cpp.
    forms::MenuItem mnuFile{*this, "mnuFile", 0, "File"};
    forms::MenuItem mnuOpen{*this, "mnuOpen", 1, "Open", [this] { mnuOpen_Click(); }};
    forms::MenuItem mnuDelete{*this, "mnuDelete", 1, "Delete", [this] { mnuDelete_Click(); }};
    forms::MenuItem mnuAbout{*this, "mnuAbout", 1, "About", [this] { mnuAbout_Click(); }};
    forms::MenuItem Sep1{*this, "Sep1", 1, "-"};
    forms::MenuItem mnuExit{*this, "mnuExit", 1, "Exit", [this] { mnuExit_Click(); }};
    // View: the positions and Hospital show the crew (crew_views.cpp); the three reports and
    // Page Break are in main_menu.cpp.
    forms::MenuItem mnuView{*this, "mnuView", 0, "View"};
    forms::MenuItem mnuActCrew{*this, "mnuActCrew", 1, "Active Crew"};
    forms::MenuItem mnuBomb{*this, "mnuBomb", 2, "Bombadier", [this] { viewPosition(1); }};
    forms::MenuItem mnuNav{*this, "mnuNav", 2, "Navigator", [this] { viewPosition(2); }};
    forms::MenuItem mnuPilot{*this, "mnuPilot", 2, "Pilot", [this] { viewPosition(3); }};
    forms::MenuItem mnuCopilot{*this, "mnuCopilot", 2, "Copilot", [this] { viewPosition(4); }};
    forms::MenuItem mnuEngTop{*this, "mnuEngTop", 2, "Engineer/Top Gunner",
                              [this] { viewPosition(5); }};
    forms::MenuItem mnuRadio{*this, "mnuRadio", 2, "Radio Operator", [this] { viewPosition(6); }};
    forms::MenuItem mnuBall{*this, "mnuBall", 2, "Ball Gunner", [this] { viewPosition(7); }};
    forms::MenuItem mnuLeft{*this, "mnuLeft", 2, "Left Waist Gunner", [this] { viewPosition(8); }};
    forms::MenuItem mnuRight{*this, "mnuRight", 2, "Right Waist Gunner",
                             [this] { viewPosition(9); }};
    forms::MenuItem mnuTail{*this, "mnuTail", 2, "Tail Gunner", [this] { viewPosition(10); }};
    forms::MenuItem mnuHospital{*this, "mnuHospital", 1, "Hospital",
                                [this] { mnuHospital_Click(); }};
    forms::MenuItem Sep2{*this, "Sep2", 1, "-"};
    forms::MenuItem mnuPrintActive{*this, "mnuPrintActive", 1, "Print Active",
                                   [this] { mnuPrintActive_Click(); }};
    forms::MenuItem mnuPrintHospital{*this, "mnuPrintHospital", 1, "Print Hospital",
                                     [this] { mnuPrintHospital_Click(); }};
    forms::MenuItem mnuPrintAll{*this, "mnuPrintAll", 1, "Print All",
                                [this] { mnuPrintAll_Click(); }};
    forms::MenuItem mnuPageBreak{*this, "mnuPageBreak", 1, "Page Break",
                                 [this] { mnuPageBreak_Click(); }};

protected:
    void design() override;

private:
    // The Click handlers the menu above names, by the file each lives in.
    // file_commands.cpp
    void mnuOpen_Click();
    void mnuDelete_Click();
    void mnuAbout_Click();
    void mnuExit_Click();
    // crew_views.cpp
    void viewPosition(int position);  // 1 Bombadier ... 10 Tail Gunner, as the submenu lists them
    void mnuHospital_Click();
    // main_menu.cpp
    void mnuPrintActive_Click();
    void mnuPrintHospital_Click();
    void mnuPrintAll_Click();
    void mnuPageBreak_Click();

    MainMenuLinks links_;
    std::string savedFile_;
};

}  // namespace windows
