// A small file read whole with plain reads: the kernel's tables under /proc (the mount table, a
// process's status line). The C++ streams would bring their locale machinery into the program for
// these few lines.
#pragma once

#include <optional>
#include <string>

namespace sys {

// Every byte of the file at `path`, or nothing when it cannot be opened or read.
std::optional<std::string> readFileText(const std::string& path);

}  // namespace sys
