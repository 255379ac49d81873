// Paths as the program sees them: absolute, "/"-separated, worked on as text. A typed path is
// taken relative to the directory the user is looking at, never to the process's working
// directory, which the program leaves alone.
#pragma once

#include <string>
#include <string_view>

namespace sys {

// `dir` and `name` with exactly one "/" at the seam; an empty `dir` gives `name` and an empty
// `name` gives `dir`, so a join never invents a root or a trailing separator.
std::string joinPath(std::string_view dir, std::string_view name);

// Absolute and lexically normalised: no "." or ".." parts, no repeated "/", no trailing "/"
// except the root "/". A relative `path` is taken relative to `base` (itself absolute). ".." is
// resolved as text, so "/a/link/.." is "/a" whatever the link points to: the lists move up the
// way the user reads the path on screen.
std::string normalizePath(std::string_view path, std::string_view base);

// The directory the program was started in. The program never changes it, so every call gives
// the same answer; when it cannot be read (the directory was removed under us) the root "/" is
// a place the lists can still start from.
std::string currentDirectory();

// The directory holding `absPath`: "/a/b" -> "/a", "/a" -> "/", "/" -> "/".
std::string parentOf(std::string_view absPath);

// Whether the normalised path `path` is `dir` or lies below it; the root holds every path.
bool isAtOrBelow(std::string_view path, std::string_view dir);

// The part after the last "/": the whole text when there is none, "" after a trailing "/".
std::string lastPart(std::string_view path);

// Whether no file can have the name `absPath`: a part of it longer than a file name may be, or
// the whole longer than a path may be (what the system calls refuse with ENAMETOOLONG).
bool nameTooLong(std::string_view absPath);

}  // namespace sys
