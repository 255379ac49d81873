// Changes the program makes to the file system: only the Delete command's removal of a file.
#pragma once

#include <string>

namespace sys {

// Removes exactly the named entry: a symbolic link is removed itself, never its target, and a
// directory is refused with 75. Other failures carry the errno's number: 53 when it does not
// exist, 76 when a directory part is not a directory, 70 when permission is lacking or the file
// system is read-only.
void deleteFile(const std::string& path);

// A file chosen for deletion, pinned down before the user is asked about it. The name is looked
// up once, here, by the rule the file dialog and Open use (the exact entry, else the first file
// in list order that equals it ignoring ASCII case); removing later takes that very directory
// entry, or nothing. While the target lives it holds the directory and the file open, so the
// file's identity cannot pass to another file meanwhile.
class DeleteTarget {
public:
    DeleteTarget(const std::string& dir, const std::string& name);
    ~DeleteTarget();
    DeleteTarget(const DeleteTarget&) = delete;
    DeleteTarget& operator=(const DeleteTarget&) = delete;

    // The entry as it is spelt on disk; the name as given when nothing answered to it.
    const std::string& name() const { return name_; }
    // True when the given name is no file's exact name and several files answer to it ignoring
    // case, so that only the spelling on disk tells the user which one goes.
    bool ambiguous() const { return ambiguous_; }

    // Removes the entry when it still names the file found: 53 when it is gone or now names
    // another file (removed and made again, or another put in its place), and then nothing is
    // removed. Otherwise the errors of deleteFile.
    void remove() const;

private:
    int dirFd_ = -1;
    int fileFd_ = -1;  // the entry itself (a link, not its target); -1 when none was found
    int error_ = 0;    // why the directory could not be opened
    std::string name_;
    bool ambiguous_ = false;
};

}  // namespace sys
