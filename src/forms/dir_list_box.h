// The directory list: the ancestors of the open directory (so the user can climb), the open
// directory itself, then its subdirectories. The highlight moves on its own with the arrows and
// the mouse; Enter or a double click opens the highlighted directory, which raises Change.
#pragma once

#include <string>

#include "forms/directory_view.h"

namespace forms {

class DirListBox : public DirectoryListControl {
public:
    DirListBox(Form& form, std::string name)
        : DirectoryListControl(form, std::move(name), &onChange) {}

    // path(): the open directory, absolute and normalised, by the same rule as the file list's,
    // so that the two lists setting each other's paths come to rest. A directory that does not
    // exist raises 76, one that cannot be read 70; nothing changes then. Change follows a real
    // change.
    void setPath(const std::string& v);
    // Where the list starts when its form is loaded; no event, and nothing is read until the
    // list is first used. The open directory is highlighted.
    void setDesignPath(std::string absPath);

    // The full path of row `index` (0 is "/"); the open directory's own row, and -1, give
    // path() itself.
    std::string list(int index) const;
    int listCount() const;
    // The row of the open directory.
    int openIndex() const;
    // Reads the open directory's subdirectories again, the highlight back on the open one. A
    // directory that vanished or cannot be read keeps only its ancestors, the way out. With a
    // view shared with the file list it takes the reading that list has just made of the same
    // directory: after the file list's refresh, the directory is read once for both.
    void refresh();

    Handler onChange;

protected:
    // The toolkit's hooks (control.h).
    bool key(const Event& e) override;
    void afterDesign() override { highlightOpen(); }

    int rowCount() const override;
    std::string rowText(int row) const override;
    void userActivate() override;

private:
    // The open directory highlighted and on show; its row is known from the path alone, so
    // nothing is read.
    void highlightOpen();
    std::size_t subdirCount() const;
};

}  // namespace forms
