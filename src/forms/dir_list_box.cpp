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

std::vector<std::string> DirListBox::readSubdirs(const std::string& absPath) const {
    if (reader_) return reader_->latest(absPath)->subdirs;
    // An empty pattern matches no file, so the listing skips sorting the files of a large
    // directory that this list never shows.
    return sys::listDirectory(absPath, "").subdirs;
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
    subdirs_.clear();
    // Only the selection: selecting through the base would count the rows and read them now.
    ListControl::resetOwn();
}

void DirListBox::setPath(const std::string& v) {
    const std::string next = sys::normalizePath(v, path());
    if (next == path_) return;
    std::vector<std::string> subdirs = readSubdirs(next);  // raises before anything changes
    path_ = next;
    rebuild(std::move(subdirs));
    raise(onChange);
}

void DirListBox::rebuild(std::vector<std::string> subdirs) const {
    ancestors_.clear();
    for (std::string p = path_;; p = sys::parentOf(p)) {
        ancestors_.push_back(p);
        if (p == "/") break;
    }
    std::reverse(ancestors_.begin(), ancestors_.end());
    subdirs_ = std::move(subdirs);
    read_ = true;
    const_cast<DirListBox*>(this)->selectRow(openIndex());
}

void DirListBox::ensureRead() const {
    if (read_) return;
    std::vector<std::string> subdirs;
    try {
        subdirs = readSubdirs(path());
    } catch (const RuntimeError&) {
        // A directory that vanished still shows its ancestors, the way out.
    }
    rebuild(std::move(subdirs));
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
    return sys::joinPath(path_, subdirs_[i - ancestors_.size()]);
}

int DirListBox::rowCount() const {
    ensureRead();
    return static_cast<int>(ancestors_.size() + subdirs_.size());
}

std::string DirListBox::rowText(int row) const {
    const auto i = static_cast<std::size_t>(row);
    if (i == 0) return "/";
    const std::size_t depth = std::min(i < ancestors_.size() ? i : ancestors_.size(), kMaxIndent);
    const std::string name =
        i < ancestors_.size() ? sys::lastPart(ancestors_[i]) : subdirs_[i - ancestors_.size()];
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
    subdirs_.clear();
}

}  // namespace forms
