// The file list: the regular, visible files of one directory that match its pattern. A
// directory is read once when the list moves there (or on Refresh) and kept in memory, so a new
// pattern, the highlight and painting never touch the disk again.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "forms/list_box.h"
#include "system/dirlist.h"

namespace forms {

// One reading of a directory shared by the file and directory lists of one dialog. They move
// together, so the list that moves first reads and the other takes what it read: a directory
// of 100,000 names is read once per move, not once per list.
class DirectoryReader {
public:
    using Listing = std::shared_ptr<const sys::DirListing>;
    // Reads `absPath` now and keeps the result; raises as sys::listDirectory does.
    Listing read(const std::string& absPath);
    // The kept reading when it is of `absPath`, else a fresh one.
    Listing latest(const std::string& absPath);
    // Drops the kept reading. A list that starts afresh (its form loaded or unloaded) calls
    // this, so that what it reads next is the directory as it is now, not as it was at the
    // last move of a dialog long closed.
    void forget();

private:
    std::string path_;
    Listing listing_;
};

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

    // Wiring of the form, like its handlers: kept across loads.
    void shareReadingsWith(DirectoryReader& reader) { reader_ = &reader; }

protected:
    int rowCount() const override;
    std::string rowText(int row) const override;
    void resetOwn() override;

private:
    // The listing of `absPath`, read now when `fresh`, else possibly the one the other list of
    // the dialog has just read; raises as setPath describes.
    DirectoryReader::Listing readListing(const std::string& absPath, bool fresh) const;
    void ensureRead() const;
    int readAgain(bool fresh) const;
    void applyPattern() const;
    std::string_view row(int index) const;

    std::string path_;
    std::string pattern_ = "*.*";
    mutable bool read_ = false;
    mutable DirectoryReader::Listing listing_;  // may be empty: a directory that vanished
    // The listing's files that match the pattern, in list order; a row's text is made only
    // when the row is drawn or asked for.
    mutable std::vector<sys::DirListing::Index> shown_;
    DirectoryReader* reader_ = nullptr;
};

}  // namespace forms
