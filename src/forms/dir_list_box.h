// The directory list: the ancestors of the open directory (so the user can climb), the open
// directory itself, then its subdirectories. The highlight moves on its own with the arrows and
// the mouse; Enter or a double click opens the highlighted directory, which raises Change.
#pragma once

#include <string>
#include <vector>

#include "forms/file_list_box.h"
#include "forms/list_box.h"

namespace forms {

class DirListBox : public ListControl {
public:
    using ListControl::ListControl;

    // The open directory: absolute and normalised, by the same rule as the file list's, so that
    // the two lists setting each other's paths come to rest. A directory that does not exist
    // raises 76, one that cannot be read 70; nothing changes then. Change follows a real change.
    const std::string& path() const;
    void setPath(const std::string& v);
    // Where the list starts when its form is loaded; no event.
    void setDesignPath(std::string absPath);

    // The full path of row `index` (0 is "/"); the open directory's own row, and -1, give
    // path() itself.
    std::string list(int index) const;
    int listCount() const;
    // The row of the open directory.
    int openIndex() const;
    // Reads the open directory's subdirectories again, the highlight back on the open one. A
    // directory that vanished or cannot be read keeps only its ancestors, the way out. With a
    // reader shared with the file list it takes the reading that list has just made of the same
    // directory: after the file list's refresh, the directory is read once for both.
    void refresh();

    Handler onChange;

    // Wiring of the form, like its handlers: kept across loads.
    void shareReadingsWith(DirectoryReader& reader) { reader_ = &reader; }

    bool key(const Event& e) override;

protected:
    int rowCount() const override;
    std::string rowText(int row) const override;
    void userActivate() override;
    void resetOwn() override;

private:
    void ensureRead() const;
    void readAgain() const;
    void rebuild(DirectoryReader::Listing listing) const;
    DirectoryReader::Listing readListing(const std::string& absPath) const;
    std::size_t subdirCount() const { return listing_ ? listing_->subdirCount() : 0; }

    mutable std::string path_;
    mutable bool read_ = false;
    mutable std::vector<std::string> ancestors_;  // "/" first, the open directory last
    mutable DirectoryReader::Listing listing_;    // its subdirectories; empty if it vanished
    DirectoryReader* reader_ = nullptr;
};

}  // namespace forms
