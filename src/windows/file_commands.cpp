// File, Open and File, Delete.
#include <new>
#include <optional>
#include <string>

#include "crew/save_file.h"
#include "filedlg/file_open.h"
#include "filedlg/get_file.h"
#include "forms/application.h"
#include "forms/errors.h"
#include "system/fileops.h"
#include "system/path.h"
#include "text/cp437.h"
#include "windows/main_menu.h"
#include "windows/window_list.h"

namespace windows {
namespace {

// Asks for a save file; "" when nothing was chosen. An error the dialog passes back is shown
// under the command's title and ends the command as a cancelled dialog would.
std::string chooseSaveFile(filedlg::GetFile& dialog, const std::string& title, std::string& dir) {
    filedlg::FileRequest request{
        .filePattern = "*.BSG", .title = title, .foreColor = 0, .backColor = 7};
    const auto number = forms::trapError([&] { filedlg::FileOpen(dialog, request); });
    if (number) {
        dialog.app().msgBox(forms::standardText(*number), forms::msgbox::OkOnly, title);
        return {};
    }
    dir = request.dirPath;
    return request.fileName;
}

}  // namespace

void MainMenu::mnuOpen_Click() {
    std::string dir;
    const std::string fileName = chooseSaveFile(links_.windows.frmGetFile, "Open", dir);
    if (fileName.empty()) return;
    openSaveFile(dir, fileName);
}

void MainMenu::openSaveFile(const std::string& dir, const std::string& fileName) {
    const crew::LoadResult loaded =
        crew::LoadSaveFile(dir, fileName, links_.crewTable, links_.tables);
    if (!loaded) {
        app().msgBox(loaded.failure, forms::msgbox::OkOnly, "Open Error");
        return;
    }
    setCaption("BOMBER: " + text::fromCp437(*loaded.bomberName));
    mnuView.setEnabled(true);
}

void MainMenu::mnuDelete_Click() {
    std::string dir;
    const std::string fileName = chooseSaveFile(links_.windows.frmGetFile, "Delete", dir);
    if (fileName.empty()) return;
    // The name is resolved once, before the question: OK removes the file the user was asked
    // about, never another that answers to the same name by then. When the entry found is spelt
    // otherwise than the name the dialog returned (typed in another case, or the highlighted
    // file gone and a namesake in another case left), the question names the entry on disk.
    const sys::DeleteTarget target(dir, fileName);
    const std::string& asked = target.name() != sys::lastPart(fileName) ? target.name() : fileName;
    const int answer =
        app().msgBox("Do you want to Delete " + asked + "?",
                     forms::msgbox::OkCancel | forms::msgbox::DefaultButton2, "WARNING!");
    if (answer != forms::msgbox::Ok) return;
    try {
        target.remove();
    } catch (const forms::RuntimeError& e) {
        app().msgBox(forms::standardText(e.number()), forms::msgbox::OkOnly, "Delete Error");
    }
    // The dialog stays loaded while hidden; its next showing must not list the file.
    links_.windows.frmGetFile.filList.refresh();
}

}  // namespace windows
