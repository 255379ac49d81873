// The one object that owns the program's state and wires its parts: the fixed tables, the crew
// table, the hospital rows, the printer and the five windows, each window handed the forms and
// services it calls. Nothing of it is global; tests build a fresh one per case on a headless
// backend. Only the entry point, start-up and test fixtures include this header.
#pragma once

#include <functional>
#include <string>

#include "crew/crew_table.h"
#include "crew/tables.h"
#include "filedlg/get_file.h"
#include "forms/application.h"
#include "printer/print_log.h"
#include "printer/printer.h"
#include "reports/report.h"
#include "windows/about.h"
#include "windows/crew_stat.h"
#include "windows/hospital.h"
#include "windows/main_menu.h"
#include "windows/window_list.h"

namespace app {

class Program {
public:
    // `startDirectory` is where the file dialog opens first: the directory the program was
    // started in.
    Program(forms::Backend& backend, printer::Printer& printer, std::string startDirectory);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // A save file named on the command line, opened as File, Open opens it once the main window
    // is up ("" for none). The name is used as given.
    std::string startFile;

    // Start-up, the run and the shutdown; returns the exit status. File, Exit ends the program
    // from inside its handler by forms::EndProgram, which passes through here to the caller.
    int run();

    void openStartFile();

    // Loads the windows of `windowList`; false after the failure message was shown.
    bool LoadDialogs();
    void CloseDialogs();
    // The screen-wide settings start-up makes before the main window is shown: the desktop
    // blue, the active window's title bar magenta.
    void setScreenSettings();

    int msgBox(const std::string& text, int style, const std::string& title) {
        return app.msgBox(text, style, title);
    }

    // What a report is made from, read from the main window now: the bomber's name lives in its
    // caption and the page-break setting in its Page Break check mark.
    reports::ReportInput reportInput();
    // Once a print is over: where it went, or why not, on the row below the screen.
    void notePrint();

    forms::Application app;
    const crew::FixedTables tables;
    crew::CrewTable crewTable;
    windows::HospitalRows hospitalRows;
    printer::Printer& printer;
    // Every print goes through it, so that the row below the screen can say where the last one
    // went or why it could not go.
    printer::PrintLog printLog{printer};
    const reports::Messages messages;
    const std::string startDirectory;
    bool DialogsLoaded = false;

    // A test seam: called before each window is loaded, so a test can make loading fail.
    std::function<void(const forms::Form&)> beforeLoad;

    filedlg::GetFile frmGetFile;
    windows::MainMenu frmMainMenu;
    windows::About frmAbout;
    windows::CrewStat frmCrewStat;
    windows::Hospital frmHospital;
    // Every window above, once; whatever loads, unloads or links windows goes through it.
    const windows::WindowList windowList{frmGetFile, frmMainMenu, frmAbout, frmCrewStat,
                                         frmHospital};
};

}  // namespace app
