// The file list: the regular, visible files of one directory that match its pattern. A
// directory is read once when the list moves there (or on Refresh) and kept in memory, so a new
// pattern, the highlight and painting never touch the disk again.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "forms/directory_view.h"

namespace forms {

class FileListBox : public DirectoryListControl {
public:
    FileListBox(Form& form, std::string name)
        : DirectoryListControl(form, std::move(name), &onPathChange) {}

    // path(): the open directory, absolute and normalised. Setting it to a directory that does
    // not exist raises 76, to one that cannot be read 70; either way nothing changes.
    // PathChange follows only a real change.
    void setPath(const std::string& v);
    // Where the list starts when its form is loaded; no event, and nothing is read until the
    // list is first used.
    void setDesignPath(std::string absPath);

    // ";"-separated alternatives; PatternChange follows only a real change.
    const std::string& pattern() const;
    void setPattern(std::string v);

    // The highlighted file's name without its directory, or "" with none highlighted.
    std::string fileName() const;
    // A typed name: a directory to move to, or a directory part and a pattern.
    // When the resulting pattern is a plain name that a file of the list answers to, that file
    // is selected and DblClick is raised (not Click: the typed text is the user's to keep).
    void setFileName(const std::string& v);

    // Reads the directory again. A directory that vanished or cannot be read meanwhile gives
    // an empty list, so the user can still move away from it; the number of the error that
    // emptied it is returned, 0 after a good reading.
    int refresh();

    int listCount() const;
    std::string list(int index) const;

    Handler onPathChange;
    Handler onPatternChange;

protected:
    int rowCount() const override;
    std::string rowText(int row) const override;

private:
    // The files of the open directory that match the pattern, in list order; a row's text is
    // made only when the row is drawn or asked for.
    const std::vector<DirectoryView::Index>& shown() const;
    std::string_view row(int index) const;

    Property<std::string> pattern_{properties(), "*.*", &onPatternChange};
};

}  // namespace forms
