#include "filedlg/file_open.h"

#include <new>
#include <optional>

#include "app/program.h"
#include "filedlg/get_file.h"
#include "forms/errors.h"
#include "system/path.h"
#include "text/ascii.h"

namespace filedlg {
namespace {

void reportNoMemory(app::Program& program, bool& cancelled) {
    program.msgBox("Out of memory.  Cannot load dialog.", 0, "FileOpen");
    cancelled = true;
}

}  // namespace

void FileOpen(app::Program& program, std::string& fileName, std::string& dirPath,
              const std::string& filePattern, const std::string& title, int foreColor,
              int backColor, int /*reserved*/, bool& cancelled) {
    try {
        GetFile& form = program.frmGetFile;
        if (!title.empty()) form.setCaption(title);
        auto& filList = form.controlAs<forms::FileListBox>("FILLIST");
        filList.setPattern(filePattern.empty() ? "*.*" : filePattern);
        // The window stays loaded while hidden; this showing lists the directory as it is now.
        const std::optional<int> unreadable = form.ReadDirectoryAgain();
        if (!dirPath.empty()) form.controlAs<forms::DirListBox>("DIRLIST").setPath(dirPath);
        form.controlAs<forms::Label>("LBLPATH").setCaption(filList.path());
        auto& txtFile = form.controlAs<forms::TextBox>("TXTFILE");
        txtFile.setText(fileName.empty() ? filList.pattern() : text::upperAscii(fileName));
        auto& cmdCancel = form.controlAs<forms::CommandButton>("CMDCANCEL");
        form.controlAs<forms::CommandButton>("CMDOK").setDefault(true);
        cmdCancel.setCancel(true);

        form.setForeColor(foreColor);
        form.setBackColor(backColor);
        for (const char* name : {"LBLFILE", "TXTFILE", "LBLPATH", "FILLIST", "DIRLIST", "DRVLIST"})
            form.control(name).setForeColor(foreColor);
        for (const char* name : {"LBLFILE", "TXTFILE", "CMDOK", "CMDCANCEL", "FILLIST", "LBLPATH",
                                 "DIRLIST", "DRVLIST"})
            form.control(name).setBackColor(backColor);

        if (unreadable) {
            // Said over the window, whose empty lists it explains and whose directory list
            // still leads out.
            form.show(forms::ShowMode::Modeless);
            program.msgBox(forms::standardText(*unreadable), 0, form.caption());
        }
        form.show(forms::ShowMode::Modal);

        if (cmdCancel.tag() == "FALSE") {
            cancelled = false;
            // A name typed with a directory part (an absolute path into the open directory,
            // say) would be joined with the directory a second time: only its last part is the
            // file's name.
            fileName = sys::lastPart(txtFile.text());
            dirPath = filList.path();
            cmdCancel.setTag("");
        } else {
            cancelled = true;
        }
        if (form.tag().starts_with('H'))
            form.hide();
        else
            form.unload();
    } catch (const forms::RuntimeError& e) {
        if (e.number() != forms::err::OutOfMemory) throw;
        reportNoMemory(program, cancelled);
    } catch (const std::bad_alloc&) {
        reportNoMemory(program, cancelled);
    }
}

}  // namespace filedlg
