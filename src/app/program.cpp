/*
 * Builds the program's windows and state and runs them from start-up to exit. The constructor ties
 * the parts together with callbacks: messages go to message boxes, and reports are gathered from
 * the main window when asked for. Report output goes through printLog, which also keeps the text
 * of each message told, and notePrint turns what it holds into one note and empties it. run loads
 * the windows first, then applies the settings, opens any start file and shows the main window.
 */
#include "app/program.h"

#include "app/shell_reports.h"
#include "forms/settings.h"
#include "text/printable.h"

namespace app {

// Members are built in the header's order, not this list's. windowList comes last, so it is not
// yet constructed when frmMainMenu is handed it, and that constructor must not read through it.
Program::Program(forms::Backend& backend, printer::Printer& printer_, std::string startDirectory_)
    : app(backend),
      tables(crew::fillTables()),
      printer(printer_),
      messages{.tell =
                   [this](const std::string& text, const std::string& title) {
                       // Kept for the note that follows the message: the cause beside it.
                       static_cast<void>(printLog.faultLine(text));
                       msgBox(text, forms::msgbox::OkOnly, title);
                   },
               .ask =
                   [this](const std::string& question, const std::string& title) {
                       // Only Ok counts as yes; whatever else the box returns gives false.
                       return msgBox(question, forms::msgbox::OkCancel, title) == forms::msgbox::Ok;
                   },
               .done = [this] { notePrint(); }},
      startDirectory(std::move(startDirectory_)),
      frmGetFile(app, startDirectory),
      frmMainMenu(app, {.crewTable = crewTable,
                        .windows = windowList,
                        .reportInput = [this] { return reportInput(); }}),
      frmAbout(app),
      frmCrewStat(app, crewTable, tables, [this] { return reportInput(); }),
      frmHospital(app, crewTable, tables, hospitalRows, frmCrewStat) {
    // A job followed to its end keeps the screen drawn and Ctrl+C working meanwhile.
    printLog.whileWaiting([this] {
        app.repaint();
        app.backend().whileBusy();
    });
}

Program::~Program() = default;

reports::ReportInput Program::reportInput() {
    // The page-break check mark is read each time pageBreak is called, while the bomber line and
    // file title are fixed here. With no saved file the title is empty.
    return {.crewTable = crewTable,
            .tables = tables,
            .bomberLine = frmMainMenu.bomberLine(),
            .pageBreak = [this] { return frmMainMenu.mnuPageBreak.checked(); },
            .printer = printLog,
            .messages = messages,
            .file = frmMainMenu.savedFile().empty() ? std::string()
                                                    : jobTitleName(frmMainMenu.savedFile())};
}

void Program::notePrint() {
    const std::string note =
        printLog.note([](std::string_view text) { return text::printable(text, 256); });
    // Cleared only after the note is built from it, and even when that note is empty, so the next
    // print starts fresh.
    printLog.clear();
    if (!note.empty()) app.backend().note(note);
}

void Program::openStartFile() {
    // Refused before the load when it is not there under exactly this name, in Open's words.
    if (const std::string missing = missingFileText(startFile); !missing.empty()) {
        msgBox(missing, forms::msgbox::OkOnly, "Open Error");
        return;
    }
    frmMainMenu.openSaveFile("", startFile);
}

void Program::setScreenSettings() {
    app.setSetting(forms::setting::ActiveTitleBack, 5);
    app.setSetting(forms::setting::DesktopBack, 1);
}

int Program::run() {
    DialogsLoaded = LoadDialogs();
    if (!DialogsLoaded) return 1;
    setScreenSettings();
    if (!startFile.empty()) {
        // Shown modeless first so that the window is up while the file opens; the modal show below
        // then takes over.
        frmMainMenu.show(forms::ShowMode::Modeless);
        openStartFile();
    }
    frmMainMenu.show(forms::ShowMode::Modal);
    CloseDialogs();
    return 0;
}

}  // namespace app
