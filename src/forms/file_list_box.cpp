#include "forms/file_list_box.h"

#include "forms/errors.h"
#include "system/dirlist.h"
#include "system/path.h"
#include "system/pattern.h"
#include "system/places.h"

namespace forms {

void FileListBox::setDesignPath(std::string absPath) {
    path_.assign(sys::normalizePath(absPath, "/"));
    // Only the selection: selecting through the base would count the rows and read them now.
    resetSelection();
}

void FileListBox::setPath(const std::string& v) {
    const std::string next = sys::normalizePath(v, path());
    if (next == path_.stored()) return;
    view().reading(next);  // raises before anything changes
    path_.set(next, [this] { selectRow(-1); });
}

const std::string& FileListBox::pattern() const {
    return pattern_.get();
}

void FileListBox::setPattern(std::string v) {
    // A list not yet read stays unread: the new pattern is applied when the rows are first
    // asked for.
    pattern_.set(std::move(v), [this] {
        if (view().holds(path_.stored())) selectRow(-1);
    });
}

std::string FileListBox::fileName() const {
    const int i = listIndex();
    return i < 0 ? std::string() : std::string(row(i));
}

void FileListBox::setFileName(const std::string& v) {
    const std::string base = path();
    const std::size_t semi = v.find(';');
    // The part before any other alternative; "~" stands for the home directory there, as in
    // the drive list.
    const std::string first = sys::expandHome(base, v.substr(0, semi));
    const std::string rest = semi == std::string::npos ? std::string() : v.substr(semi);

    std::string nextPath = sys::resolveDirectory(base, first);
    std::string nextPattern = pattern_.stored();
    std::string leaf;
    if (!sys::isDirectory(nextPath)) {
        const std::size_t slash = first.rfind('/');
        if (slash == std::string::npos) {
            nextPath = base;
            leaf = first;
        } else {
            nextPath = sys::resolveDirectory(base, slash == 0 ? "/" : first.substr(0, slash));
            leaf = first.substr(slash + 1);
            if (!sys::isDirectory(nextPath)) throw RuntimeError(err::PathNotFound);
        }
        nextPattern = leaf + rest;
    }
    // Read before changing anything: an unreadable directory leaves the list as it was. This
    // is also the fresh reading that the selection below looks at.
    view().readAgain(nextPath);

    const bool pathChanged = path_.assign(std::move(nextPath));
    const bool patternChanged = pattern_.assign(std::move(nextPattern));
    selectRow(-1);
    if (pathChanged) path_.raiseChange();
    if (patternChanged) pattern_.raiseChange();

    const auto& files = shown();
    if (sys::hasWildcards(pattern_.stored()) || files.empty()) return;
    // Several names can answer to one name in another case; the one spelt as typed wins.
    const sys::DirListing* listing = view().readingOrNone(path_.stored());
    int pick = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (listing->file(files[i]) == leaf) {
            pick = static_cast<int>(i);
            break;
        }
    }
    selectRow(pick);
    raise(onDblClick);
}

int FileListBox::refresh() {
    touch();
    const int error = view().readAgainOrNone(path_.stored());
    selectRow(-1);
    return error;
}

const std::vector<DirectoryView::Index>& FileListBox::shown() const {
    return view().filesMatching(path_.stored(), pattern_.stored());
}

std::string_view FileListBox::row(int index) const {
    const auto& files = shown();
    return view().readingOrNone(path_.stored())->file(files[static_cast<std::size_t>(index)]);
}

int FileListBox::listCount() const {
    touch();
    return static_cast<int>(shown().size());
}

std::string FileListBox::list(int index) const {
    if (index < 0 || index >= listCount()) throw RuntimeError(err::IllegalFunctionCall);
    return std::string(row(index));
}

int FileListBox::rowCount() const {
    return static_cast<int>(shown().size());
}

std::string FileListBox::rowText(int index) const {
    return std::string(row(index));
}

}  // namespace forms
