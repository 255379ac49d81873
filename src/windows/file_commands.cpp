// The File menu's commands: Open, Delete, About and Exit.
#include <new>
#include <optional>
#include <string>

#include "crew/bomber_line.h"
#include "crew/save_file.h"
#include "filedlg/file_open.h"
#include "filedlg/get_file.h"
#include "forms/application.h"
#include "forms/errors.h"
#include "system/dirlist.h"
#include "system/fileops.h"
#include "system/path.h"
#include "text/cp437.h"
#include "windows/about.h"
#include "windows/main_menu.h"
#include "windows/window_list.h"

namespace windows {
namespace {

// The file the user chose: its name and directory as the dialog resolved them, and the text
// as typed with the directory the dialog showed when it was typed.
struct Choice {
    std::string fileName;  // "" when nothing was chosen
    std::string dir;
    std::string typed;
    std::string shownDir;
};

// Asks for a save file. An error the dialog passes back is shown under the command's title and
// ends the command as a cancelled dialog would.
Choice chooseSaveFile(filedlg::GetFile& dialog, const std::string& title,
                      bool linksToNothing = false) {
    filedlg::FileRequest request{.filePattern = "*.BSG",
                                 .title = title,
                                 .foreColor = 0,
                                 .backColor = 7,
                                 .linksToNothing = linksToNothing};
    const auto number = forms::trapError([&] { filedlg::FileOpen(dialog, request); });
    if (number) {
        dialog.app().msgBox(forms::standardText(*number), forms::msgbox::OkOnly, title);
        return {};
    }
    return {request.fileName, request.dirPath, request.typedName, request.shownPath};
}

}  // namespace

void MainMenu::mnuOpen_Click() {
    const Choice choice = chooseSaveFile(links_.windows.frmGetFile, "Open");
    if (choice.fileName.empty()) return;
    openSaveFile(choice.dir, choice.fileName);
}

void MainMenu::openSaveFile(const std::string& dir, const std::string& fileName) {
    const crew::LoadResult loaded = crew::LoadSaveFile(dir, fileName, links_.crewTable);
    if (!loaded) {
        app().msgBox(loaded.failure, forms::msgbox::OkOnly, "Open Error");
        return;
    }
    setCaption(text::fromCp437(crew::bomberCaption(*loaded.bomberName)));
    savedFile_ = fileName;
    mnuView.setEnabled(true);
}

void MainMenu::mnuDelete_Click() {
    forms::FileListBox& filList = links_.windows.frmGetFile.filList;
    // A link to nothing is removed as it stands, so the dialog takes one when it is typed.
    const Choice choice = chooseSaveFile(links_.windows.frmGetFile, "Delete", true);
    if (choice.fileName.empty()) return;
    // The file is pinned down once, before the question: OK removes the file the user was asked
    // about, never another that answers to the same name by then. The question names the entry
    // as it is spelt on disk, and by its path when it does not lie in the directory the user was
    // looking at. A directory part of the text as typed that only several directories answer to
    // in other cases was a guess of the dialog's: nothing is asked and nothing removed.
    const std::string typedDirs = choice.typed.substr(0, choice.typed.rfind('/') + 1);
    const bool guessed =
        !typedDirs.empty() && !sys::resolveDirectoryWithoutGuessing(choice.shownDir, typedDirs);
    const sys::DeleteTarget target(choice.shownDir, sys::joinPath(choice.dir, choice.fileName));
    if (guessed || !target.found()) {
        app().msgBox(forms::standardText(forms::err::FileNotFound), forms::msgbox::OkOnly,
                     "Delete Error");
        // The lists went where the dialog guessed; the next showing starts where the user was.
        if (guessed)
            (void)forms::trapError(
                [&] { links_.windows.frmGetFile.dirList.setPath(choice.shownDir); });
        filList.refresh();
        return;
    }
    const int answer = app().msgBox(
        "Do you want to Delete " + target.askedName() + "?",
        forms::msgbox::OkCancel | forms::msgbox::DefaultButton2 | forms::msgbox::FreshAnswer,
        "WARNING!");
    if (answer != forms::msgbox::Ok) return;
    try {
        target.remove();
    } catch (const forms::RuntimeError& e) {
        app().msgBox(forms::standardText(e.number()), forms::msgbox::OkOnly, "Delete Error");
    }
    // The dialog stays loaded while hidden; its next showing must not list the file.
    filList.refresh();
}

void MainMenu::mnuAbout_Click() {
    About& about = links_.windows.frmAbout;
    about.cmdOK.setDefault(true);
    about.cmdOK.setCancel(true);
    about.show(forms::ShowMode::Modal);
}

void MainMenu::mnuExit_Click() {
    app().end(0);
}

}  // namespace windows
