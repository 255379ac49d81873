// File, Open and File, Delete.
#include <new>
#include <optional>
#include <string>

#include "app/program.h"
#include "crew/save_file.h"
#include "filedlg/file_open.h"
#include "forms/errors.h"
#include "forms/file_list_box.h"
#include "system/fileops.h"
#include "text/cp437.h"
#include "windows/main_menu.h"

namespace windows {
namespace {

// Asks for a save file; "" when nothing was chosen. An error the dialog passes back is shown
// under the command's title and ends the command as a cancelled dialog would.
std::string chooseSaveFile(app::Program& program, const std::string& title, std::string& dir) {
    std::string fileName;
    bool cancelled = true;
    const auto number = forms::trapError(
        [&] { filedlg::FileOpen(program, fileName, dir, "*.BSG", title, 0, 7, 0, cancelled); });
    if (!number) return fileName;
    program.msgBox(forms::standardText(*number), 0, title);
    return {};
}

}  // namespace

void MainMenu::mnuOpen_Click() {
    std::string dir;
    const std::string fileName = chooseSaveFile(program_, "Open", dir);
    if (fileName.empty()) return;
    const crew::LoadResult loaded =
        crew::LoadSaveFile(dir, fileName, program_.CrewTable, program_.tables);
    if (!loaded) {
        program_.msgBox(loaded.failure, forms::msgbox::OkOnly, crew::OpenErrorTitle);
        return;
    }
    setCaption("BOMBER: " + text::fromCp437(*loaded.bomberName));
    control(7).setEnabled(true);
}

void MainMenu::mnuDelete_Click() {
    std::string dir;
    const std::string fileName = chooseSaveFile(program_, "Delete", dir);
    if (fileName.empty()) return;
    // The name is resolved once, before the question: OK removes the file the user was asked
    // about, never another that answers to the same name by then.
    const sys::DeleteTarget target(dir, fileName);
    const std::string& asked = target.ambiguous() ? target.name() : fileName;
    if (program_.msgBox("Do you want to Delete " + asked + "?", 257, "WARNING!") != 1) return;
    try {
        target.remove();
    } catch (const forms::RuntimeError& e) {
        program_.msgBox(forms::standardText(e.number()), 0, "Delete Error");
    }
    // The dialog stays loaded while hidden; its next showing must not list the file.
    program_.frmGetFile.controlAs<forms::FileListBox>("FILLIST").refresh();
}

}  // namespace windows
