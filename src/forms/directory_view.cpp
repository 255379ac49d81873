/*
 * Keeps the last directory reading, with the last file filter applied to it, so that lists sharing
 * a view need not read the disk twice. Asking for the path already held reuses the reading; the
 * readAgain functions replace it. DirectoryListControl starts with a view of its own and can be
 * pointed at a shared one.
 */
#include "forms/directory_view.h"

#include "forms/errors.h"
#include "system/path.h"
#include "system/pattern.h"

namespace forms {

void DirectoryView::hold(const std::string& absPath, std::optional<sys::DirListing> listing) {
    held_ = true;
    path_ = absPath;
    listing_ = std::move(listing);
    // The matches were made from the old listing. With pattern_ unset, the next filesMatching
    // filters again even for the same pattern.
    pattern_.reset();
    matching_.clear();
}

const sys::DirListing* DirectoryView::reading(const std::string& absPath) {
    if (!holds(absPath)) readAgain(absPath);
    return listing_ ? &*listing_ : nullptr;
}

const sys::DirListing* DirectoryView::readingOrNone(const std::string& absPath) {
    if (!holds(absPath)) readAgainOrNone(absPath);
    return listing_ ? &*listing_ : nullptr;
}

void DirectoryView::readAgain(const std::string& absPath) {
    hold(absPath, sys::listDirectory(absPath));  // read before anything held is dropped
}

int DirectoryView::readAgainOrNone(const std::string& absPath) {
    try {
        readAgain(absPath);
        return 0;
    } catch (const RuntimeError& e) {
        // The failure replaces the old reading: the path is held with no listing, and the caller
        // gets the error number instead of the exception.
        hold(absPath, std::nullopt);
        return e.number();
    }
}

const std::vector<DirectoryView::Index>& DirectoryView::filesMatching(const std::string& absPath,
                                                                      const std::string& pattern) {
    // This must come before the pattern test, because a new reading unsets pattern_. The returned
    // reference is to the view's own vector, which later calls may change.
    const sys::DirListing* listing = readingOrNone(absPath);
    if (pattern_ != pattern) {
        matching_ = listing ? listing->filesMatching(sys::Pattern(pattern)) : std::vector<Index>{};
        pattern_ = pattern;
    }
    return matching_;
}

void DirectoryView::forget() {
    held_ = false;
    path_.clear();
    listing_.reset();
    pattern_.reset();
    matching_.clear();
}

DirectoryListControl::DirectoryListControl(Form& form, std::string name,
                                           const Handler* onPathChange)
    : ListControl(form, std::move(name)),
      path_(properties(), std::string(), onPathChange),
      own_(std::make_unique<DirectoryView>()),
      view_(own_.get()) {
    properties().add(*own_);
}

void DirectoryListControl::shareReadingsWith(DirectoryView& view) {
    // The shared view is not owned, so it must outlive its use here; own_ stays allocated.
    view_ = &view;
    properties().add(view);
}

void DirectoryListControl::resetOwn() {
    ListControl::resetOwn();
    // The current directory is looked up at each reset, so the starting path follows it.
    path_.restoreTo(sys::normalizePath(sys::currentDirectory(), "/"));
}

}  // namespace forms
