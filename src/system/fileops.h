// Changes the program makes to the file system: only the Delete command's removal of a file.
#pragma once

#include <string>

namespace sys {

// A file chosen for deletion, pinned down before the user is asked about it. The name is looked
// up once, here, by the rule the file dialog and Open use (the exact entry, else the first file
// in list order that equals it ignoring ASCII case), except that a directory part of it that
// only several directories answer to ignoring case finds nothing: a removal is never guessed.
// Removing later takes that very directory entry, or nothing. While the target lives it holds
// the directory and the file open, so the file's identity cannot pass to another file meanwhile.
class DeleteTarget {
public:
    // `typed` is the name as the user gave it, perhaps with directory parts; relative ones are
    // taken from `shownDir`, the directory the user was looking at.
    DeleteTarget(const std::string& shownDir, const std::string& typed);
    ~DeleteTarget();
    DeleteTarget(const DeleteTarget&) = delete;
    DeleteTarget& operator=(const DeleteTarget&) = delete;

    // The entry as it is spelt on disk; the name as given when nothing answered to it.
    const std::string& name() const { return name_; }
    // How the question names the file: name() when it lies in `shownDir`, else its path relative
    // to `shownDir` when it lies below it ("sub/ALPHA.BSG"), else its whole path.
    const std::string& askedName() const { return asked_; }
    // False when the name answers to no entry at all, so there is nothing to ask about.
    bool found() const;

    // Removes the entry when the path still names the file found (the same device and inode,
    // looked up again from the directory's path): 53 when it is gone or now names another file
    // (removed and made again, another put in its place, or its folder moved away and another
    // put there), and then nothing is removed. A symbolic link is removed itself, never its target,
    // and a directory is refused with 75. Other failures carry the errno's number: 53 when it does
    // not exist, 76 when a directory part is not a directory, 70 when permission is lacking or the
    // file system is read-only.
    void remove() const;

private:
    void lookUp(const std::string& where);
    int openDirectoryAgain() const;

    int dirFd_ = -1;
    int fileFd_ = -1;    // the entry itself (a link, not its target); -1 when none was found
    int error_ = 0;      // why the directory could not be opened
    std::string where_;  // the directory's path, as the lookup resolved it
    std::string name_;
    std::string asked_;
};

}  // namespace sys
