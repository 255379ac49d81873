// Directory listings as the file dialog shows them, and the case-forgiving name lookup that the
// dialog, Open and Delete share: the dialog hands back a name as the user typed it, and on a
// case-sensitive file system "ALPHA.BSG" must still find "alpha.bsg".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sys {

// What a directory shows to the user. Names starting with "." are hidden; anything that is
// neither a regular file nor a directory after following links (FIFOs, sockets, devices,
// dangling or looping links) is a system file. Neither is listed.
struct DirListing {
    std::vector<std::string> files;    // regular files, sorted by listOrderLess
    std::vector<std::string> subdirs;  // directories, sorted by listOrderLess
};

// The order of every list: names compared with ASCII letters folded to upper case, ties broken
// by the raw bytes, so the order is total and the same on every run.
bool listOrderLess(std::string_view a, std::string_view b);

// True when `a` and `b` are equal once ASCII letters are folded; other bytes compare raw.
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b);

// Throws RuntimeError 76 when `absPath` does not exist or is not a directory, 70 when it exists
// but cannot be read, and the errno's own number for anything else.
DirListing listDirectory(const std::string& absPath);

// The same, with only the files that match `filePattern` (see matchesPattern); directories are
// never filtered. Filtering while reading spares sorting names the file list would not show.
DirListing listDirectory(const std::string& absPath, std::string_view filePattern);

bool isDirectory(const std::string& path);    // after following links
bool isRegularFile(const std::string& path);  // after following links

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

}  // namespace sys
