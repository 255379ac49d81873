/*
 * Runs the file dialog's window: it lays out the controls, keeps the drive, directory and file
 * lists on one directory, and turns a clicked or typed name into an accepted choice. A change in
 * one list sets the path of the others through the change handlers, and an error on the way is
 * shown before a recovery step runs. OK holds the typed text in pendingName_, and acceptance moves
 * it to typedName_. Acceptance also hides the window and leaves a tag on the Cancel button;
 * FileOpen collects both after the modal showing, and a missing tag counts as cancelled.
 */
#include "filedlg/get_file.h"

#include <new>
#include <string>
#include <utility>

#include "filedlg/file_open.h"
#include "forms/application.h"
#include "forms/errors.h"
#include "system/dirlist.h"
#include "system/path.h"
#include "text/ascii.h"
#include "text/utf8.h"

namespace filedlg {
namespace {

// Empties a slot when the scope that filled it ends, however it ends.
template <typename T>
class Forget {
public:
    // Keeps a reference, not a copy, so the slot must outlive this object.
    explicit Forget(std::optional<T>& slot) : slot_(slot) {}
    Forget(const Forget&) = delete;
    Forget& operator=(const Forget&) = delete;
    ~Forget() { slot_.reset(); }

private:
    std::optional<T>& slot_;
};

}  // namespace

GetFile::GetFile(forms::Application& app, std::string startDirectory)
    : Form(app, "frmGetFile"), startDirectory_(std::move(startDirectory)) {
    // Both lists share one reader, so the single forget in readDirectoryAgain covers them both.
    filList.shareReadingsWith(reader_);
    dirList.shareReadingsWith(reader_);
    // The handlers capture this, so the form must stay at its address for as long as they can be
    // raised.
    filList.onPatternChange = [this] { filList_PatternChange(); };
    txtFile.onGotFocus = [this] { txtFile_GotFocus(); };
    filList.onPathChange = [this] { filList_PathChange(); };
    filList.onDblClick = [this] { filList_DblClick(); };
    filList.onClick = [this] { filList_Click(); };
    drvList.onChange = [this] { drvList_Change(); };
    dirList.onChange = [this] { dirList_Change(); };
    cmdOK.onClick = [this] { cmdOK_Click(); };
    cmdCancel.onClick = [this] { cmdCancel_Click(); };
}

void GetFile::design() {
    setDesign({.caption = "", .left = 15, .top = 4, .width = 52, .height = 18});
    // Closing the window is leaving it without a choice, as Cancel is, so it is kept loaded
    // with its directory for the next use.
    setClosePressesCancel(true);

    lblFile.move(1, 2, 11, 1);
    lblFile.setCaption("File Name:");
    lblFile.setAutoSize(false);
    lblFile.setTabIndex(0);

    txtFile.move(13, 1, 23, 3);
    txtFile.setTabIndex(1);
    txtFile.setTabStop(true);

    cmdOK.move(37, 1, 12, 3);
    cmdOK.setCaption("OK");
    cmdOK.setTabIndex(2);
    cmdOK.setTabStop(true);

    cmdCancel.move(37, 4, 12, 3);
    cmdCancel.setCaption("Cancel");
    cmdCancel.setTabIndex(3);
    cmdCancel.setTabStop(true);

    filList.move(1, 5, 16, 11);
    filList.setPattern("*.*");
    filList.setDesignPath(startDirectory_);
    filList.setTabIndex(4);
    filList.setTabStop(true);

    lblPath.move(1, 4, 34, 1);
    lblPath.setCaption("");
    lblPath.setTabIndex(5);

    dirList.move(20, 7, 16, 9);
    dirList.setDesignPath(startDirectory_);
    dirList.setTabIndex(6);
    dirList.setTabStop(true);

    drvList.move(20, 6, 16, 1);
    drvList.setTabIndex(7);
    drvList.setTabStop(true);

    for (forms::Control* c :
         {static_cast<forms::Control*>(&lblFile), static_cast<forms::Control*>(&txtFile),
          static_cast<forms::Control*>(&cmdOK), static_cast<forms::Control*>(&cmdCancel),
          static_cast<forms::Control*>(&filList), static_cast<forms::Control*>(&lblPath),
          static_cast<forms::Control*>(&dirList), static_cast<forms::Control*>(&drvList)}) {
        c->setBackColor(7);
        c->setForeColor(0);
    }
}

// Returns the error number that FileOpen shows over the window, or nothing when the lists could be
// read.
std::optional<int> GetFile::readDirectoryAgain() {
    // What the lists read before this showing may be out of date.
    reader_.forget();
    const std::string open = dirList.path();
    std::string existing = open;
    // Climbs to the nearest directory still there: with /a/b removed, /a/b/c becomes /a/b and then
    // /a. The root ends the climb even if it is reported gone.
    while (existing != "/" && sys::directoryGone(existing))
        existing = sys::parentOf(existing);
    std::optional<int> moveError;
    if (existing != open) {
        // Moving raises the directory list's Change, which carries the move to the file list
        // and the path label; the directory is read on the way.
        try {
            dirList.setPath(existing);
            return std::nullopt;
        } catch (const forms::RuntimeError& e) {
            moveError = e.number();  // an ancestor that cannot be read: the lists stay empty
        }
    }
    const int readError = filList.refresh();
    dirList.refresh();
    // The move's error comes before the refresh's, since it tells why the lists could not leave
    // the lost directory.
    if (moveError) return moveError;
    if (readError != 0) return readError;
    return std::nullopt;
}

// Runs body and, if it raises a trapped error, shows the text and then runs recovery. Recovery
// runs outside the trap, so an error raised there goes on to the caller.
void GetFile::trapped(const std::function<void()>& body, const std::function<void()>& recovery) {
    const auto number = forms::trapError(body);
    if (!number) return;
    app().msgBox(forms::standardText(*number), forms::msgbox::OkOnly, caption());
    recovery();
}

void GetFile::filList_PatternChange() {
    filList.setPattern(text::upperAscii(filList.pattern()));
}

void GetFile::txtFile_GotFocus() {
    txtFile.setSelStart(0);
    // The selection is counted in characters, not bytes, so a name with multi-byte characters is
    // still selected exactly.
    txtFile.setSelLength(static_cast<int>(text::charCount(txtFile.text())));
}

void GetFile::filList_PathChange() {
    trapped(
        [this] {
            drvList.setDrive(filList.path());
            dirList.setPath(filList.path());
        },
        [this] {
            // The directory list's path is the one to fall back on: the drive and the file list
            // are both set back to it.
            drvList.setDrive(dirList.path());
            filList.setPath(dirList.path());
        });
}

void GetFile::acceptFile() {
    // Empty when the name came from the list and not through OK's typed text; FileOpen then uses
    // the text box and the file list's path.
    typedName_ = std::exchange(pendingName_, std::nullopt);
    txtFile.setFocus();
    setVisible(false);
    cmdCancel.setTag(std::string(AcceptedTag));
}

std::optional<GetFile::TypedName> GetFile::takeTypedName() {
    return std::exchange(typedName_, std::nullopt);
}

bool GetFile::takeAccepted() {
    if (cmdCancel.tag() != AcceptedTag) return false;
    // Cleared on reading, so that an acceptance counts for one showing only.
    cmdCancel.setTag("");
    return true;
}

void GetFile::filList_Click() {
    // With the name copied here, OK finds text and selection equal and accepts at once.
    txtFile.setText(filList.fileName());
}

void GetFile::drvList_Change() {
    trapped([this] { dirList.setPath(drvList.drive()); },
            [this] { drvList.setDrive(dirList.path()); });
}

void GetFile::dirList_Change() {
    trapped(
        [this] {
            // The path goes first: if it fails, the label and the text box keep what they showed.
            filList.setPath(dirList.path());
            lblPath.setCaption(dirList.path());
            txtFile.setText(filList.pattern());
        },
        [this] { txtFile.setFocus(); });
}

void GetFile::cmdOK_Click() {
    trapped(
        [this] {
            cmdOK.setFocus();
            // A directory highlighted but not opened is opened before the text is looked at.
            dirList.setPath(dirList.list(dirList.listIndex()));
            if (filList.fileName() == txtFile.text()) {
                acceptFile();
                return;
            }
            const std::string oldPattern = filList.pattern();
            // Kept for the accept step only while this text is being looked at.
            pendingName_ = TypedName{txtFile.text(), filList.path()};
            const Forget forget{pendingName_};
            filList.setFileName(txtFile.text());
            // acceptFile hides the window, so a hidden window here means the name was already
            // accepted while it was being set.
            if (!visible()) return;
            const std::string typed = txtFile.text();
            if (typed.find_first_of("*?") == std::string::npos) {
                // The last part alone is joined to the list's path: /d/old typed while the list
                // shows /d is tested as /d/old, not with /d twice.
                if (saveMode() || (linksToNothing_ && sys::isLinkToNothing(sys::joinPath(
                                                          filList.path(), sys::lastPart(typed))))) {
                    acceptFile();
                    return;
                }
                // A name no file can have is said as the command line says it.
                const bool tooLong = sys::nameTooLong(sys::normalizePath(typed, filList.path()));
                app().msgBox(tooLong ? forms::standardText(forms::err::BadFileName)
                                     : std::string("File not found."),
                             forms::msgbox::OkOnly, caption());
                // Setting the file name may have changed the pattern; a name that was not found
                // must not leave the list filtered by it.
                filList.setPattern(oldPattern);
                txtFile.setFocus();
            } else {
                txtFile.setText(filList.pattern());
                txtFile.setFocus();
            }
        },
        [this] { txtFile.setFocus(); });
}

void GetFile::cmdCancel_Click() {
    txtFile.setFocus();
    // No tag is set here, so takeAccepted returns false and FileOpen reports a cancelled request.
    setVisible(false);
}

}  // namespace filedlg
