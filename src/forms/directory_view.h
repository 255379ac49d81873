// The directory a file dialog shows and its reading, kept in one place. The file list and the
// directory list each have a directory open (their Path); both take what is in it from a
// DirectoryView. The two lists of one dialog share one view, so a directory is read once per
// move for both, and a reading made again (Refresh, a new showing) is the one both then show.
// A list on its own has a view of its own.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "forms/list_box.h"
#include "forms/property.h"
#include "system/dirlist.h"

namespace forms {

// One reading: of which directory, what was in it (nothing when it vanished or could not be
// read), and the files a pattern picks from it. It is dropped with the properties of the form
// that shows it, so a form loaded afresh reads its directory as it is now.
class DirectoryView final : public PropertyBase {
public:
    using Index = sys::DirListing::Index;

    // The reading of `absPath`: the one held when it is of that directory, else one made now.
    // Making it raises as sys::listDirectory does, and the view then holds what it held. The
    // result is null when the directory held could not be read.
    const sys::DirListing* reading(const std::string& absPath);
    // The same, but a directory that cannot be read is held as an empty reading: a list still
    // shows the way out of it.
    const sys::DirListing* readingOrNone(const std::string& absPath);
    // Reads `absPath` now, whatever is held; raises as reading() does.
    void readAgain(const std::string& absPath);
    // Reads `absPath` now; a failure is held as an empty reading and its error number returned,
    // 0 after a good reading.
    int readAgainOrNone(const std::string& absPath);
    // True when the view holds a reading of `absPath`, good or empty.
    bool holds(const std::string& absPath) const { return held_ && path_ == absPath; }
    // The files of the reading of `absPath` that match `pattern`, in list order; the choice is
    // made once per reading and pattern.
    const std::vector<Index>& filesMatching(const std::string& absPath, const std::string& pattern);
    // Drops the reading: what is asked for next is read as it is then.
    void forget();

    void restoreDefault() override { forget(); }

private:
    void hold(const std::string& absPath, std::optional<sys::DirListing> listing);

    bool held_ = false;
    std::string path_;
    std::optional<sys::DirListing> listing_;
    std::optional<std::string> pattern_;  // the pattern `matching_` was chosen by
    std::vector<Index> matching_;
};

// The base of the file and directory lists: the directory open in the list, absolute and
// normalised, and the view it is read through.
class DirectoryListControl : public ListControl {
public:
    // `onPathChange` is the list's event for a real change of its path.
    DirectoryListControl(Form& form, std::string name, const Handler* onPathChange);

    const std::string& path() const { return path_.get(); }

    // Wiring of the form, like its handlers: kept across loads. The lists of one dialog share
    // the view, which goes back to holding nothing with the form's properties.
    void shareReadingsWith(DirectoryView& view);

protected:
    DirectoryView& view() const { return *view_; }
    // A list on its own reads its directory again for Refresh; a shared view is read again by
    // the list that moves or refreshes first.
    bool ownsView() const { return view_ == own_.get(); }
    void resetOwn() override;

    // Where the list starts when its form is loaded (the current directory unless the design
    // says otherwise). Setting it raises nothing.
    Property<std::string> path_;

private:
    std::unique_ptr<DirectoryView> own_;
    DirectoryView* view_;
};

}  // namespace forms
