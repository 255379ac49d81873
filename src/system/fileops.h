// Changes the program makes to the file system: only the Delete command's removal of a file.
#pragma once

#include <string>

namespace sys {

// Removes exactly the named entry: a symbolic link is removed itself, never its target, and a
// directory is refused with 75. Other failures carry the errno's number: 53 when it does not
// exist, 76 when a directory part is not a directory, 70 when permission is lacking or the file
// system is read-only.
void deleteFile(const std::string& path);

}  // namespace sys
