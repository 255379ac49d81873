#include "forms/dir_list_box.h"

#include <algorithm>
#include <string_view>

#include "forms/errors.h"
#include "system/dirlist.h"
#include "system/path.h"

namespace forms {
namespace {

// Beyond this depth the rows stop stepping right; the list is only 14 cells wide.
constexpr std::size_t kMaxIndent = 6;

// The rows above the subdirectories: "/" and each directory down to the open one, which
// follow from its normalised path alone.
std::size_t ancestorCount(std::string_view absPath) {
    if (absPath == "/") return 1;
    return static_cast<std::size_t>(std::count(absPath.begin(), absPath.end(), '/')) + 1;
}

std::string ancestor(std::string_view absPath, std::size_t index) {
    if (index == 0) return "/";
    std::size_t end = 0;
    for (std::size_t k = 0; k < index && end != std::string_view::npos; ++k)
        end = absPath.find('/', end + 1);
    return std::string(end == std::string_view::npos ? absPath : absPath.substr(0, end));
}

}  // namespace

void DirListBox::setDesignPath(std::string absPath) {
    path_.assign(sys::normalizePath(absPath, "/"));
    highlightOpen();
}

void DirListBox::highlightOpen() {
    resetSelection();
    showRow(openIndex());
}

void DirListBox::setPath(const std::string& v) {
    const std::string next = sys::normalizePath(v, path());
    if (next == path_.stored()) return;
    view().reading(next);  // raises before anything changes
    path_.set(next, [this] { selectRow(openIndex()); });
}

void DirListBox::refresh() {
    touch();
    if (ownsView())
        view().readAgainOrNone(path_.stored());
    else
        view().readingOrNone(path_.stored());  // what the file list has just read
    selectRow(openIndex());
}

std::size_t DirListBox::subdirCount() const {
    // A directory that vanished still shows its ancestors, the way out.
    const sys::DirListing* listing = view().readingOrNone(path_.stored());
    return listing ? listing->subdirCount() : 0;
}

int DirListBox::openIndex() const {
    touch();
    return static_cast<int>(ancestorCount(path_.stored())) - 1;
}

int DirListBox::listCount() const {
    touch();
    return rowCount();
}

std::string DirListBox::list(int index) const {
    touch();
    const std::string& open = path_.stored();
    if (index == -1) return open;
    if (index < -1 || index >= rowCount()) throw RuntimeError(err::IllegalFunctionCall);
    const auto i = static_cast<std::size_t>(index);
    const std::size_t above = ancestorCount(open);
    if (i < above) return ancestor(open, i);
    return sys::joinPath(open, view().readingOrNone(open)->subdir(i - above));
}

int DirListBox::rowCount() const {
    return static_cast<int>(ancestorCount(path_.stored()) + subdirCount());
}

std::string DirListBox::rowText(int row) const {
    const std::string& open = path_.stored();
    const auto i = static_cast<std::size_t>(row);
    if (i == 0) return "/";
    const std::size_t above = ancestorCount(open);
    const std::size_t depth = std::min(i < above ? i : above, kMaxIndent);
    const std::string name = i < above ? sys::lastPart(ancestor(open, i))
                                       : std::string(view().readingOrNone(open)->subdir(i - above));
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

}  // namespace forms
