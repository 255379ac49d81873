// The file list: the regular, visible files of one directory that match its pattern. A
// directory is read once when the list moves there (or on Refresh) and kept in memory, so a new
// pattern, the highlight and painting never touch the disk again.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "forms/list_box.h"

namespace forms {

class FileListBox : public ListControl {
public:
    using ListControl::ListControl;

    // The open directory: absolute and normalised. Setting it to a directory that does not
    // exist raises 76, to one that cannot be read 70; either way nothing changes. PathChange
    // follows only a real change.
    const std::string& path() const;
    void setPath(const std::string& v);
    // Where the list starts when its form is loaded; no event, and nothing is read until the
    // list is first used.
    void setDesignPath(std::string absPath);

    // ";"-separated alternatives; PatternChange follows only a real change.
    const std::string& pattern() const;
    void setPattern(std::string v);

    // The highlighted file's name without its directory, or "" with none highlighted.
    std::string fileName() const;
    // A typed file specification: a directory to move to, or a directory part and a pattern.
    // When the resulting pattern is a plain name that a file of the list answers to, that file
    // is selected and DblClick is raised (not Click: the typed text is the user's to keep).
    void setFileName(const std::string& v);

    // Reads the directory again. A directory that vanished meanwhile gives an empty list, so
    // the user can still move away from it.
    void refresh();

    int listCount() const;
    std::string list(int index) const;

    Handler onPathChange;
    Handler onPatternChange;

protected:
    int rowCount() const override;
    std::string rowText(int row) const override;
    void resetOwn() override;

private:
    // The visible regular files of `absPath`, sorted; raises as setPath describes.
    static std::vector<std::string> readFiles(const std::string& absPath);
    void ensureRead() const;
    void applyPattern() const;
    const std::string& row(int index) const;

    std::string path_;
    std::string pattern_ = "*.*";
    mutable bool read_ = false;
    mutable std::vector<std::string> files_;  // every visible regular file, in list order
    mutable std::vector<int> shown_;          // indices into files_ that match the pattern
};

}  // namespace forms
