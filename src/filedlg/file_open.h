// FileOpen: the one way into the file dialog. It prepares frmGetFile for one use, shows it
// modally and hands back the chosen file's name and directory.
#pragma once

#include <string>
#include <string_view>

namespace filedlg {

class GetFile;

// One use of the dialog, written with designated initialisers:
//   FileRequest request{.filePattern = "*.BSG", .title = "Open", .foreColor = 0, .backColor = 7};
struct FileRequest {
    // In: upper-cased into the text box (the pattern when empty). Out, after an accepted
    // choice: the chosen name as the user wrote it, without any directory part.
    std::string fileName{};
    // In: the directory to open in (the one shown last when empty). Out, after an accepted
    // choice: the chosen file's directory.
    std::string dirPath{};
    std::string filePattern{};  // "*.*" when empty
    std::string title{};        // the previous caption when empty
    int foreColor = 0;
    int backColor = 7;
    int reserved = 0;  // taken and never read
    // In: a name that is a symbolic link to nothing is accepted as typed, for a command that
    // works on the link itself (Delete); the lists never show such a link.
    bool linksToNothing = false;
    // Out, after an accepted choice: the text box's text as the user wrote it, directory parts
    // and all, and the directory the dialog showed when that text was given (where a typed
    // directory part starts), before the lists moved to the chosen file's directory.
    std::string typedName{};
    std::string shownPath{};
    bool cancelled = true;  // out: false after an accepted choice
};

// Shows `dialog` for `request`. After an accepted choice the names are filled in and
// `cancelled` is false; otherwise both names are left alone and `cancelled` is true. Out of
// memory is reported here and counts as cancelled; any other error is passed on to the caller.
void FileOpen(GetFile& dialog, FileRequest& request);

}  // namespace filedlg
