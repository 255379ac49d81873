#include "filedlg/file_open.h"

#include <initializer_list>
#include <new>
#include <optional>

#include "filedlg/get_file.h"
#include "forms/application.h"
#include "forms/errors.h"
#include "system/path.h"
#include "text/ascii.h"

namespace filedlg {
namespace {

void reportNoMemory(GetFile& form, FileRequest& request) {
    form.app().msgBox("Out of memory.  Cannot load dialog.", forms::msgbox::OkOnly, "FileOpen");
    request.cancelled = true;
}

}  // namespace

void FileOpen(GetFile& form, FileRequest& request) {
    try {
        if (!request.title.empty()) form.setCaption(request.title);
        forms::FileListBox& filList = form.filList;
        filList.setPattern(request.filePattern.empty() ? "*.*" : request.filePattern);
        // The window stays loaded while hidden; this showing lists the directory as it is now.
        const std::optional<int> unreadable = form.readDirectoryAgain();
        if (!request.dirPath.empty()) form.dirList.setPath(request.dirPath);
        form.lblPath.setCaption(filList.path());
        forms::TextBox& txtFile = form.txtFile;
        txtFile.setText(request.fileName.empty() ? filList.pattern()
                                                 : text::upperAscii(request.fileName));
        form.acceptLinksToNothing(request.linksToNothing);
        (void)form.takeTypedName();  // left by a showing that ended otherwise
        form.cmdOK.setDefault(true);
        form.cmdCancel.setCancel(true);

        form.setForeColor(request.foreColor);
        form.setBackColor(request.backColor);
        for (forms::Control* c :
             std::initializer_list<forms::Control*>{&form.lblFile, &form.txtFile, &form.lblPath,
                                                    &form.filList, &form.dirList, &form.drvList})
            c->setForeColor(request.foreColor);
        for (forms::Control* c : std::initializer_list<forms::Control*>{
                 &form.lblFile, &form.txtFile, &form.cmdOK, &form.cmdCancel, &form.filList,
                 &form.lblPath, &form.dirList, &form.drvList})
            c->setBackColor(request.backColor);

        if (unreadable) {
            // Said over the window, whose empty lists it explains and whose directory list
            // still leads out.
            form.show(forms::ShowMode::Modeless);
            form.app().msgBox(forms::standardText(*unreadable), forms::msgbox::OkOnly,
                              form.caption());
        }
        form.show(forms::ShowMode::Modal);

        form.acceptLinksToNothing(false);
        const std::optional<GetFile::TypedName> typed = form.takeTypedName();
        if (form.takeAccepted()) {
            request.cancelled = false;
            request.typedName = typed ? typed->text : txtFile.text();
            request.shownPath = typed ? typed->shownPath : filList.path();
            // A name typed with a directory part (an absolute path into the open directory,
            // say) would be joined with the directory a second time: only its last part is the
            // file's name.
            request.fileName = sys::lastPart(txtFile.text());
            request.dirPath = filList.path();
        } else {
            request.cancelled = true;
        }
        if (form.keptLoaded())
            form.hide();
        else
            form.unload();
    } catch (const forms::RuntimeError& e) {
        if (e.number() != forms::err::OutOfMemory) throw;
        reportNoMemory(form, request);
    } catch (const std::bad_alloc&) {
        reportNoMemory(form, request);
    }
}

}  // namespace filedlg
