#include "system/fileops.h"

#include <unistd.h>

#include <cerrno>

#include "system/error.h"

namespace sys {

void deleteFile(const std::string& path) {
    if (path.empty()) throw RuntimeError(err::FileNotFound);
    // unlink never follows a final link and refuses directories itself (EISDIR), so there is no
    // window between a check and the removal in which the entry could change.
    if (::unlink(path.c_str()) == 0) return;
    switch (errno) {
        case EISDIR:
            throw RuntimeError(err::PathFileAccessError);
        case ENOTDIR:
            throw RuntimeError(err::PathNotFound);
        default:
            throwErrno(errno);
    }
}

}  // namespace sys
