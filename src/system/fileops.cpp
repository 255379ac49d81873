#include "system/fileops.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "system/dirlist.h"
#include "system/error.h"
#include "system/path.h"

namespace sys {
namespace {

[[noreturn]] void throwUnlinkError(int errnoValue) {
    switch (errnoValue) {
        case EISDIR:
            throw RuntimeError(err::PathFileAccessError);
        case ENOTDIR:
            throw RuntimeError(err::PathNotFound);
        default:
            throwErrno(errnoValue);
    }
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

DeleteTarget::DeleteTarget(const std::string& shownDir, const std::string& typed)
    : name_(lastPart(typed)) {
    const std::string shown = normalizePath("", shownDir);
    std::string where = shown;
    if (const std::size_t slash = typed.rfind('/'); slash != std::string::npos) {
        const std::optional<std::string> dir =
            resolveDirectoryWithoutGuessing(shown, typed.substr(0, slash + 1));
        if (!dir) {
            asked_ = typed;
            return;
        }
        where = *dir;
    }
    lookUp(where);
    where_ = where;
    if (where == shown)
        asked_ = name_;
    else if (isAtOrBelow(where, shown))
        asked_ = joinPath(where.substr(shown == "/" ? 1 : shown.size() + 1), name_);
    else
        asked_ = joinPath(where, name_);
}

void DeleteTarget::lookUp(const std::string& where) {
    if (name_.empty()) return;
    // O_PATH asks for no read permission: a directory the user may write but not list still
    // lets its files be removed, as unlink would.
    dirFd_ = ::open(where.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dirFd_ < 0) {
        error_ = errno == ENOENT ? err::FileNotFound : errorNumberFromErrno(errno);
        return;
    }
    struct stat st {};
    if (::fstatat(dirFd_, name_.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) {
            error_ = errorNumberFromErrno(errno);  // a directory that may not be searched, say
            return;
        }
        const CaseFoldedMatches matches = caseFoldedFiles(dirFd_, name_);
        if (matches.count == 0) return;
        name_ = matches.first;
    }
    fileFd_ = ::openat(dirFd_, name_.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fileFd_ < 0 && errno != ENOENT) error_ = errorNumberFromErrno(errno);
}

// What stands at the path now: the directory looked up again by its name, not the one held
// open, so a folder moved away with the file in it and another put in its place is seen.
int DeleteTarget::openDirectoryAgain() const {
    const int fd = ::open(where_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) return fd;
    if (errno == ENOENT) throw RuntimeError(err::FileNotFound);
    throwErrno(errno);
}

DeleteTarget::~DeleteTarget() {
    if (fileFd_ >= 0) ::close(fileFd_);
    if (dirFd_ >= 0) ::close(dirFd_);
}

bool DeleteTarget::found() const {
    return fileFd_ >= 0 || (error_ != 0 && error_ != err::FileNotFound);
}

void DeleteTarget::remove() const {
    if (error_ != 0) throw RuntimeError(error_);
    if (fileFd_ < 0) throw RuntimeError(err::FileNotFound);
    struct stat found {};
    struct stat now {};
    if (::fstat(fileFd_, &found) != 0) throwErrno(errno);
    const int dirFd = openDirectoryAgain();
    const auto failed = [dirFd](int errnoValue) {
        ::close(dirFd);
        if (errnoValue == ENOENT) throw RuntimeError(err::FileNotFound);
        throwErrno(errnoValue);
    };
    if (::fstatat(dirFd, name_.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0) failed(errno);
    if (!sameFile(found, now)) failed(ENOENT);
    // Linux removes by name only: between the comparison just made and this call another
    // program could still swap the entry. The two calls follow each other at once.
    const int removed = ::unlinkat(dirFd, name_.c_str(), 0);
    const int error = errno;
    ::close(dirFd);
    if (removed == 0) return;
    throwUnlinkError(error);
}

}  // namespace sys
