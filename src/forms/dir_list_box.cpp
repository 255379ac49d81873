#include "forms/dir_list_box.h"

#include <algorithm>

#include "forms/errors.h"
#include "system/dirlist.h"
#include "system/path.h"

namespace forms {
namespace {

// Beyond this depth the rows stop stepping right; the list is only 14 cells wide.
constexpr std::size_t kMaxIndent = 6;

}  // namespace

DirectoryReader::Listing DirListBox::readListing(const std::string& absPath) const {
    if (reader_) return reader_->latest(absPath);
    return std::make_shared<const sys::DirListing>(sys::listDirectory(absPath));
}

const std::string& DirListBox::path() const {
    touch();
    if (path_.empty()) path_ = sys::currentDirectory();
    return path_;
}

void DirListBox::setDesignPath(std::string absPath) {
    touch();
    path_ = sys::normalizePath(absPath, "/");
    read_ = false;
    ancestors_.clear();
    listing_.reset();
    if (reader_) reader_->forget();
    // Only the selection: selecting through the base would count the rows and read them now.
    ListControl::resetOwn();
}

void DirListBox::setPath(const std::string& v) {
    const std::string next = sys::normalizePath(v, path());
    if (next == path_) return;
    auto listing = readListing(next);  // raises before anything changes
    path_ = next;
    rebuild(std::move(listing));
    raise(onChange);
}

void DirListBox::rebuild(DirectoryReader::Listing listing) const {
    ancestors_.clear();
    for (std::string p = path_;; p = sys::parentOf(p)) {
        ancestors_.push_back(p);
        if (p == "/") break;
    }
    std::reverse(ancestors_.begin(), ancestors_.end());
    listing_ = std::move(listing);
    read_ = true;
    const_cast<DirListBox*>(this)->selectRow(openIndex());
}

void DirListBox::ensureRead() const {
    if (!read_) readAgain();
}

void DirListBox::refresh() {
    touch();
    readAgain();
}

void DirListBox::readAgain() const {
    DirectoryReader::Listing listing;
    try {
        listing = readListing(path());
    } catch (const RuntimeError&) {
        // A directory that vanished still shows its ancestors, the way out.
    }
    rebuild(std::move(listing));
}

int DirListBox::openIndex() const {
    ensureRead();
    return static_cast<int>(ancestors_.size()) - 1;
}

int DirListBox::listCount() const {
    touch();
    return rowCount();
}

std::string DirListBox::list(int index) const {
    touch();
    ensureRead();
    if (index == -1) return path_;
    if (index < -1 || index >= rowCount()) throw RuntimeError(err::IllegalFunctionCall);
    const auto i = static_cast<std::size_t>(index);
    if (i < ancestors_.size()) return ancestors_[i];
    return sys::joinPath(path_, listing_->subdir(i - ancestors_.size()));
}

int DirListBox::rowCount() const {
    ensureRead();
    return static_cast<int>(ancestors_.size() + subdirCount());
}

std::string DirListBox::rowText(int row) const {
    const auto i = static_cast<std::size_t>(row);
    if (i == 0) return "/";
    const std::size_t depth = std::min(i < ancestors_.size() ? i : ancestors_.size(), kMaxIndent);
    const std::string name = i < ancestors_.size()
                                 ? sys::lastPart(ancestors_[i])
                                 : std::string(listing_->subdir(i - ancestors_.size()));
    return std::string(depth, ' ') + name;
}

void DirListBox::userActivate() {
    const int i = listIndex();
    if (i >= 0) setPath(list(i));
}

bool DirListBox::key(const Event& e) {
    // With the open directory highlighted there is nothing to open, and Enter is left to the
    // form's default button.
    if (e.key == Key::Enter && e.mods == 0) {
        if (listIndex() < 0 || listIndex() == openIndex()) return false;
        userActivate();
        return true;
    }
    return ListControl::key(e);
}

void DirListBox::resetOwn() {
    ListControl::resetOwn();
    path_.clear();
    read_ = false;
    ancestors_.clear();
    listing_.reset();
    if (reader_) reader_->forget();
}

}  // namespace forms
