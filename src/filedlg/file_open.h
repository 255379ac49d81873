// FileOpen: the one way into the file dialog. It prepares frmGetFile for one use, shows it
// modally and hands back the chosen file's name and directory.
#pragma once

#include <string>
#include <string_view>

namespace app {
class Program;
}

namespace filedlg {

// Shows the dialog with `filePattern` ("*.*" when empty) and `title` (the previous caption
// when empty), opening in `dirPath` unless it is empty, with `fileName` upper-cased in the text
// box (the pattern when empty). After an accepted choice `fileName` is the chosen name as the
// user wrote it, without any directory part, `dirPath` its directory and `cancelled` false;
// otherwise both names are left alone and `cancelled` is true. Out of memory is reported here
// and counts as cancelled; any other error is passed on to the caller.
void FileOpen(app::Program& program, std::string& fileName, std::string& dirPath,
              const std::string& filePattern, const std::string& title, int foreColor,
              int backColor, int reserved, bool& cancelled);

}  // namespace filedlg
