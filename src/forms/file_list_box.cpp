#include "forms/file_list_box.h"

#include "forms/errors.h"
#include "system/dirlist.h"
#include "system/path.h"
#include "system/pattern.h"

namespace forms {

std::vector<std::string> FileListBox::readFiles(const std::string& absPath) {
    return sys::listDirectory(absPath).files;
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
    files_.clear();
    shown_.clear();
    // Only the selection: selecting through the base would count the rows and read them now.
    ListControl::resetOwn();
}

void FileListBox::setPath(const std::string& v) {
    const std::string next = sys::normalizePath(v, path());
    if (next == path_) return;
    std::vector<std::string> files = readFiles(next);  // raises before anything changes
    path_ = next;
    files_ = std::move(files);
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
    return i < 0 ? std::string() : row(i);
}

void FileListBox::setFileName(const std::string& v) {
    const std::string base = path();
    const std::size_t semi = v.find(';');
    const std::string spec = v.substr(0, semi);
    const std::string rest = semi == std::string::npos ? std::string() : v.substr(semi);

    std::string nextPath = sys::resolveDirectory(base, spec);
    std::string nextPattern = pattern_;
    std::string leaf;
    if (!sys::isDirectory(nextPath)) {
        const std::size_t slash = spec.rfind('/');
        if (slash == std::string::npos) {
            nextPath = base;
            leaf = spec;
        } else {
            nextPath = sys::resolveDirectory(base, slash == 0 ? "/" : spec.substr(0, slash));
            leaf = spec.substr(slash + 1);
            if (!sys::isDirectory(nextPath)) throw RuntimeError(err::PathNotFound);
        }
        nextPattern = leaf + rest;
    }
    // Read before changing anything: an unreadable directory leaves the list as it was. This
    // is also the fresh reading that the selection below looks at.
    std::vector<std::string> files = readFiles(nextPath);

    const bool pathChanged = nextPath != path_;
    const bool patternChanged = nextPattern != pattern_;
    path_ = std::move(nextPath);
    pattern_ = std::move(nextPattern);
    files_ = std::move(files);
    read_ = true;
    applyPattern();
    selectRow(-1);
    if (pathChanged) raise(onPathChange);
    if (patternChanged) raise(onPatternChange);

    if (sys::hasWildcards(pattern_) || shown_.empty()) return;
    // Several names can answer to one name in another case; the one spelt as typed wins.
    int pick = 0;
    for (std::size_t i = 0; i < shown_.size(); ++i) {
        if (files_[static_cast<std::size_t>(shown_[i])] == leaf) {
            pick = static_cast<int>(i);
            break;
        }
    }
    selectRow(pick);
    raise(onDblClick);
}

void FileListBox::refresh() {
    touch();
    try {
        files_ = readFiles(path());
    } catch (const RuntimeError&) {
        files_.clear();
    }
    read_ = true;
    applyPattern();
    selectRow(-1);
}

void FileListBox::ensureRead() const {
    if (read_) return;
    auto* self = const_cast<FileListBox*>(this);
    self->refresh();
}

void FileListBox::applyPattern() const {
    shown_.clear();
    for (std::size_t i = 0; i < files_.size(); ++i)
        if (sys::matchesPattern(pattern_, files_[i])) shown_.push_back(static_cast<int>(i));
}

const std::string& FileListBox::row(int index) const {
    return files_[static_cast<std::size_t>(shown_[static_cast<std::size_t>(index)])];
}

int FileListBox::listCount() const {
    touch();
    ensureRead();
    return static_cast<int>(shown_.size());
}

std::string FileListBox::list(int index) const {
    if (index < 0 || index >= listCount()) throw RuntimeError(err::IllegalFunctionCall);
    return row(index);
}

int FileListBox::rowCount() const {
    ensureRead();
    return static_cast<int>(shown_.size());
}

std::string FileListBox::rowText(int index) const {
    return row(index);
}

void FileListBox::resetOwn() {
    ListControl::resetOwn();
    path_.clear();
    pattern_ = "*.*";
    read_ = false;
    files_.clear();
    shown_.clear();
}

}  // namespace forms
