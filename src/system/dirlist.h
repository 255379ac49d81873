// Directory listings as the file dialog shows them, and the case-forgiving name lookup that the
// dialog, Open and Delete share: the dialog hands back a name as the user typed it, and on a
// case-sensitive file system "ALPHA.BSG" must still find "alpha.bsg".
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sys {

class Pattern;

// What a directory shows to the user. Names starting with "." are hidden; anything that is
// neither a regular file nor a directory after following links (FIFOs, sockets, devices,
// dangling or looping links) is a system file. Neither is listed.
//
// A directory of 100,000 files must open at once, so the names stay in one block of text and
// are handed out as views into it: no string per name is made until a caller asks for one.
// Files are kept in the order they were read and put in list order only once a pattern has
// picked the ones to show; directories are few and kept in list order.
class DirListing {
public:
    using Index = std::uint32_t;

    std::size_t fileCount() const { return files_.size(); }
    // The file `index` names; an index comes from filesMatching.
    std::string_view file(Index index) const { return view(files_[index]); }
    // The files that match `pattern`, in list order.
    std::vector<Index> filesMatching(const Pattern& pattern) const;

    std::size_t subdirCount() const { return subdirs_.size(); }
    // The directory at `position` in list order.
    std::string_view subdir(std::size_t position) const { return view(subdirs_[position]); }

private:
    friend DirListing listDirectory(const std::string& absPath);

    // Eight bytes a name: a directory of 100,000 files is mostly these and its text, and
    // every page of them is a page the kernel must hand over. A name has at most 255 bytes.
    struct Span {
        std::uint64_t offset : 48;
        std::uint64_t length : 16;
    };
    std::string_view view(const Span& s) const { return {text_.data() + s.offset, s.length}; }
    Span keep(std::string_view name);
    void reserveFor(int dirFd);

    std::string text_;
    std::vector<Span> files_;    // in reading order
    std::vector<Span> subdirs_;  // in list order
};

// The order of every list: names compared with ASCII letters folded to upper case, ties broken
// by the raw bytes, so the order is total and the same on every run.
bool listOrderLess(std::string_view a, std::string_view b);

// Reads the directory in one pass. Throws RuntimeError 76 when `absPath` does not exist or is
// not a directory, 70 when it exists but cannot be read, and the errno's own number for
// anything else.
DirListing listDirectory(const std::string& absPath);

bool isDirectory(const std::string& path);  // after following links
// True when no directory is left at `path`: no entry, a part of it that is not a directory, an
// entry that is something else after following links, or links that loop. A path that cannot be
// looked at for another reason (too long, a directory on the way that may not be searched) is not
// gone.
bool directoryGone(const std::string& path);
// A symbolic link whose target does not exist: the lists do not show it, but it can be removed.
bool isLinkToNothing(const std::string& path);

// The files of an open directory that answer to one name ignoring ASCII case and that the file
// list would show (regular, not hidden): how many there are and the first in list order.
struct CaseFoldedMatches {
    std::string first;  // "" when there is none
    std::size_t count = 0;
};
// Looks in the directory `dirFd` (which may be an O_PATH descriptor); none when the directory
// cannot be read.
CaseFoldedMatches caseFoldedFiles(int dirFd, std::string_view name);

// The full path of `name` in `dir`: the exact entry if it exists, else the first entry in list
// order that equals `name` ignoring ASCII case and that the file list would show (regular, not
// hidden). When nothing matches, joinPath(dir, name) unchanged, so that the caller's open or
// unlink reports the error in its own words. A `name` with "/" in it has its directory parts
// resolved by resolveDirectory first.
std::string resolveName(const std::string& dir, const std::string& name);

// The same rule for every directory part of `typed` (absolute, or relative to the absolute
// `base`): "SUB/x" under "/a" enters "/a/sub" when "/a/SUB" does not exist. Hidden directories
// are entered only by their exact name. A part that matches nothing is kept as typed, so the
// caller's listing of the result reports 76. Returns the normalised absolute path.
std::string resolveDirectory(const std::string& base, const std::string& typed);
// The same walk for a command that must not guess: a part that is no entry's exact name and
// that several directories answer to ignoring case ("DIRA" beside "Dira" and "dIRA") gives
// nothing.
std::optional<std::string> resolveDirectoryWithoutGuessing(const std::string& base,
                                                           const std::string& typed);

}  // namespace sys
