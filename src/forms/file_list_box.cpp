#include "forms/file_list_box.h"

#include "forms/errors.h"
#include "system/dirlist.h"
#include "system/path.h"
#include "system/pattern.h"

namespace forms {

DirectoryReader::Listing DirectoryReader::read(const std::string& absPath) {
    auto listing = std::make_shared<const sys::DirListing>(sys::listDirectory(absPath));
    path_ = absPath;
    listing_ = listing;
    return listing;
}

DirectoryReader::Listing DirectoryReader::latest(const std::string& absPath) {
    if (listing_ && path_ == absPath) return listing_;
    return read(absPath);
}

void DirectoryReader::forget() {
    path_.clear();
    listing_.reset();
}

DirectoryReader::Listing FileListBox::readListing(const std::string& absPath, bool fresh) const {
    if (!reader_) return std::make_shared<const sys::DirListing>(sys::listDirectory(absPath));
    return fresh ? reader_->read(absPath) : reader_->latest(absPath);
}

const std::string& FileListBox::path() const {
    touch();
    if (path_.empty()) const_cast<FileListBox*>(this)->path_ = sys::currentDirectory();
    return path_;
}

void FileListBox::setDesignPath(std::string absPath) {
    touch();
    path_ = sys::normalizePath(absPath, "/");
    read_ = false;
    listing_.reset();
    shown_.clear();
    if (reader_) reader_->forget();
    // Only the selection: selecting through the base would count the rows and read them now.
    ListControl::resetOwn();
}

void FileListBox::setPath(const std::string& v) {
    const std::string next = sys::normalizePath(v, path());
    if (next == path_) return;
    auto listing = readListing(next, false);  // raises before anything changes
    path_ = next;
    listing_ = std::move(listing);
    read_ = true;
    applyPattern();
    selectRow(-1);
    raise(onPathChange);
}

const std::string& FileListBox::pattern() const {
    return touch(), pattern_;
}

void FileListBox::setPattern(std::string v) {
    touch();
    if (v == pattern_) return;
    pattern_ = std::move(v);
    if (read_) {
        applyPattern();
        selectRow(-1);
    }
    raise(onPatternChange);
}

std::string FileListBox::fileName() const {
    const int i = listIndex();
    return i < 0 ? std::string() : std::string(row(i));
}

void FileListBox::setFileName(const std::string& v) {
    const std::string base = path();
    const std::size_t semi = v.find(';');
    const std::string first = v.substr(0, semi);  // the part before any other alternative
    const std::string rest = semi == std::string::npos ? std::string() : v.substr(semi);

    std::string nextPath = sys::resolveDirectory(base, first);
    std::string nextPattern = pattern_;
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
    auto listing = readListing(nextPath, true);

    const bool pathChanged = nextPath != path_;
    const bool patternChanged = nextPattern != pattern_;
    path_ = std::move(nextPath);
    pattern_ = std::move(nextPattern);
    listing_ = std::move(listing);
    read_ = true;
    applyPattern();
    selectRow(-1);
    if (pathChanged) raise(onPathChange);
    if (patternChanged) raise(onPatternChange);

    if (sys::hasWildcards(pattern_) || shown_.empty()) return;
    // Several names can answer to one name in another case; the one spelt as typed wins.
    int pick = 0;
    for (std::size_t i = 0; i < shown_.size(); ++i) {
        if (listing_->file(shown_[i]) == leaf) {
            pick = static_cast<int>(i);
            break;
        }
    }
    selectRow(pick);
    raise(onDblClick);
}

int FileListBox::refresh() {
    touch();
    return readAgain(true);
}

int FileListBox::readAgain(bool fresh) const {
    int error = 0;
    try {
        listing_ = readListing(path(), fresh);
    } catch (const RuntimeError& e) {
        listing_.reset();
        error = e.number();
    }
    read_ = true;
    applyPattern();
    const_cast<FileListBox*>(this)->selectRow(-1);
    return error;
}

void FileListBox::ensureRead() const {
    if (!read_) readAgain(false);
}

void FileListBox::applyPattern() const {
    if (listing_)
        shown_ = listing_->filesMatching(sys::Pattern(pattern_));
    else
        shown_.clear();
}

std::string_view FileListBox::row(int index) const {
    return listing_->file(shown_[static_cast<std::size_t>(index)]);
}

int FileListBox::listCount() const {
    touch();
    ensureRead();
    return static_cast<int>(shown_.size());
}

std::string FileListBox::list(int index) const {
    if (index < 0 || index >= listCount()) throw RuntimeError(err::IllegalFunctionCall);
    return std::string(row(index));
}

int FileListBox::rowCount() const {
    ensureRead();
    return static_cast<int>(shown_.size());
}

std::string FileListBox::rowText(int index) const {
    return std::string(row(index));
}

void FileListBox::resetOwn() {
    ListControl::resetOwn();
    path_.clear();
    pattern_ = "*.*";
    read_ = false;
    listing_.reset();
    shown_.clear();
    if (reader_) reader_->forget();
}

}  // namespace forms
