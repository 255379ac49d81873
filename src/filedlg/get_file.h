// frmGetFile: the program's file-choosing window. The user moves between directories and picks
// a file by clicking, double-clicking or typing its name, or types a new pattern; the window
// decides when a choice is accepted and then hides itself. FileOpen prepares and reads it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "forms/command_button.h"
#include "forms/dir_list_box.h"
#include "forms/drive_list_box.h"
#include "forms/file_list_box.h"
#include "forms/form.h"
#include "forms/label.h"
#include "forms/text_box.h"

namespace filedlg {

class GetFile : public forms::Form {
public:
    // `startDirectory` is where the window opens first: the directory the program was started
    // in.
    GetFile(forms::Application& app, std::string startDirectory);

    forms::Label lblFile{*this, "lblFile"};
    forms::TextBox txtFile{*this, "txtFile"};
    forms::CommandButton cmdOK{*this, "cmdOK"};
    forms::CommandButton cmdCancel{*this, "cmdCancel"};
    forms::FileListBox filList{*this, "filList"};
    forms::Label lblPath{*this, "lblPath"};
    forms::DirListBox dirList{*this, "dirList"};
    forms::DriveListBox drvList{*this, "drvList"};

    // Reads the open directory again for a new showing, so that the lists show it as it is
    // now, not as it was when the window was last hidden. A directory that vanished meanwhile
    // is left for its nearest ancestor that exists, the lists and the path label moving there.
    // When the directory cannot be read the lists stay empty and the error's number is
    // returned, for the caller to report once the window is on the screen.
    std::optional<int> readDirectoryAgain();

    // The flags the window's Tags carry. The form's Tag starting with "H" keeps the window
    // loaded, hidden, after a use; "SAVE" in it accepts a name that is not there (save mode);
    // cmdCancel's Tag "FALSE" says that the last showing ended with a file accepted.
    static constexpr std::string_view KeepLoadedTag = "H";
    static constexpr std::string_view SaveModeTag = "SAVE";
    static constexpr std::string_view AcceptedTag = "FALSE";

    void keepLoaded() { setTag(std::string(KeepLoadedTag)); }
    bool keptLoaded() const { return tag().starts_with(KeepLoadedTag); }
    bool saveMode() const { return tag().find(SaveModeTag) != std::string::npos; }
    // Whether the showing that just ended accepted a file; the mark is cleared for the next.
    bool takeAccepted();
    // The name OK last took from the text box, as typed, and the directory shown then, before
    // the name's directory parts moved the lists and a file found put its own name in the box;
    // cleared by the call.
    struct TypedName {
        std::string text;
        std::string shownPath;
    };
    std::optional<TypedName> takeTypedName();
    // Whether OK accepts a typed name that is a symbolic link to nothing.
    void acceptLinksToNothing(bool accept) { linksToNothing_ = accept; }

protected:
    void design() override;

private:
    void filList_PatternChange();
    void txtFile_GotFocus();
    void filList_PathChange();
    void filList_DblClick() { acceptFile(); }
    void filList_Click();
    void drvList_Change();
    void dirList_Change();
    void cmdOK_Click();
    void cmdCancel_Click();

    // The accept step shared by a double click and OK.
    void acceptFile();
    // The trap of the handlers that have one: the error's standard text under the dialog's
    // caption, then the handler's own recovery.
    void trapped(const std::function<void()>& body, const std::function<void()>& recovery);

    const std::string startDirectory_;
    std::optional<TypedName> typedName_;
    std::optional<TypedName> pendingName_;
    bool linksToNothing_ = false;
    forms::DirectoryView reader_;
};

}  // namespace filedlg
