#include "system/dirlist.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>

#include "system/error.h"
#include "system/path.h"
#include "system/pattern.h"

namespace sys {

namespace {

enum class Kind { File, Directory, Other };

// Lists fold to upper case, as DOS kept its names, so "_" and the other signs between "Z" and
// "a" sort after the letters where a DOS user saw them.
unsigned char upperAscii(unsigned char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

bool isHidden(std::string_view name) {
    return !name.empty() && name.front() == '.';
}

struct DirCloser {
    void operator()(DIR* dir) const noexcept { ::closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

int listingError(int errnoValue) {
    switch (errnoValue) {
        case ENOENT:
        case ENOTDIR:
        case ELOOP:
            return err::PathNotFound;
        case EACCES:
        case EPERM:
            return err::PermissionDenied;
        default:
            return errorNumberFromErrno(errnoValue);
    }
}

DirHandle openDirectory(const std::string& absPath) {
    int fd = ::open(absPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) throw RuntimeError(listingError(errno));
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
        int saved = errno;
        ::close(fd);
        throw RuntimeError(listingError(saved));
    }
    return DirHandle(dir);
}

Kind kindOfStat(const struct stat& st) {
    if (S_ISREG(st.st_mode)) return Kind::File;
    if (S_ISDIR(st.st_mode)) return Kind::Directory;
    return Kind::Other;
}

// The entry's kind after following links. d_type answers for almost every entry, which is what
// keeps a directory of 100,000 files quick; only links and file systems that leave d_type
// unknown cost a stat.
Kind kindOf(DIR* dir, const dirent& entry) {
    switch (entry.d_type) {
        case DT_REG:
            return Kind::File;
        case DT_DIR:
            return Kind::Directory;
        case DT_LNK:
        case DT_UNKNOWN: {
            struct stat st {};
            if (::fstatat(::dirfd(dir), entry.d_name, &st, 0) != 0) return Kind::Other;
            return kindOfStat(st);
        }
        default:
            return Kind::Other;
    }
}

// Calls visit(name, dir, entry) for every entry that is not hidden (which also skips "." and
// "..").
template <typename Visit>
void forEachVisibleEntry(const std::string& absPath, Visit visit) {
    DirHandle dir = openDirectory(absPath);
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir.get());
        if (entry == nullptr) {
            if (errno != 0) throw RuntimeError(listingError(errno));
            return;
        }
        std::string_view name(entry->d_name);
        if (isHidden(name)) continue;
        visit(name, dir.get(), *entry);
    }
}

// Collects names and hands them back in list order. A directory of 100,000 files must open at
// once, so the names go into one block of text with their folded form beside them, and the sort
// moves small entries that mostly decide on their first eight folded bytes.
class SortedNames {
public:
    void add(std::string_view name) {
        Entry entry{0, raw_.size(), name.size()};
        raw_.append(name);
        for (char c : name)
            folded_.push_back(static_cast<char>(upperAscii(static_cast<unsigned char>(c))));
        // Names hold no NUL, so padding with zeros keeps a shorter name first, as listOrderLess
        // does.
        for (std::size_t i = 0; i < 8; ++i) {
            entry.prefix <<= 8;
            if (i < name.size())
                entry.prefix |= static_cast<unsigned char>(folded_[entry.offset + i]);
        }
        entries_.push_back(entry);
    }

    std::vector<std::string> take() {
        std::sort(entries_.begin(), entries_.end(), [this](const Entry& a, const Entry& b) {
            if (a.prefix != b.prefix) return a.prefix < b.prefix;
            std::size_t n = std::min(a.length, b.length);
            int c = std::memcmp(folded_.data() + a.offset, folded_.data() + b.offset, n);
            if (c != 0) return c < 0;
            if (a.length != b.length) return a.length < b.length;
            return std::memcmp(raw_.data() + a.offset, raw_.data() + b.offset, n) < 0;
        });
        std::vector<std::string> names;
        names.reserve(entries_.size());
        for (const Entry& e : entries_)
            names.emplace_back(raw_.data() + e.offset, e.length);
        return names;
    }

private:
    struct Entry {
        std::uint64_t prefix;
        std::size_t offset;
        std::size_t length;
    };
    std::string raw_;
    std::string folded_;
    std::vector<Entry> entries_;
};

bool entryExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// The first entry in list order of `dir` whose name equals `name` ignoring case and whose kind
// is `wanted`; empty when there is none or the directory cannot be read.
std::string firstCaseFoldedMatch(const std::string& dir, std::string_view name, Kind wanted) {
    std::string best;
    try {
        forEachVisibleEntry(dir, [&](std::string_view entryName, DIR* handle, const dirent& entry) {
            if (!equalsIgnoringAsciiCase(entryName, name)) return;
            if (!best.empty() && !listOrderLess(entryName, best)) return;
            if (kindOf(handle, entry) == wanted) best.assign(entryName);
        });
    } catch (const RuntimeError&) {
        return {};
    }
    return best;
}

}  // namespace

bool listOrderLess(std::string_view a, std::string_view b) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char fa = upperAscii(static_cast<unsigned char>(a[i]));
        unsigned char fb = upperAscii(static_cast<unsigned char>(b[i]));
        if (fa != fb) return fa < fb;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (upperAscii(static_cast<unsigned char>(a[i])) !=
            upperAscii(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

DirListing listDirectory(const std::string& absPath) {
    return listDirectory(absPath, "*");
}

DirListing listDirectory(const std::string& absPath, std::string_view filePattern) {
    SortedNames files;
    SortedNames subdirs;
    forEachVisibleEntry(absPath, [&](std::string_view name, DIR* dir, const dirent& entry) {
        switch (kindOf(dir, entry)) {
            case Kind::File:
                if (matchesPattern(filePattern, name)) files.add(name);
                break;
            case Kind::Directory:
                subdirs.add(name);
                break;
            case Kind::Other:
                break;
        }
    });
    return DirListing{files.take(), subdirs.take()};
}

bool isDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string resolveName(const std::string& dir, const std::string& name) {
    std::string exact = joinPath(dir, name);
    if (name.empty() || entryExists(exact)) return exact;
    std::string where = dir;
    std::string_view leaf = name;
    if (std::size_t slash = name.rfind('/'); slash != std::string::npos) {
        where = resolveDirectory(dir, name.substr(0, slash + 1));
        leaf = std::string_view(name).substr(slash + 1);
        if (leaf.empty()) return exact;
    }
    std::string match = firstCaseFoldedMatch(where, leaf, Kind::File);
    if (match.empty()) return where == dir ? exact : joinPath(where, leaf);
    return joinPath(where, match);
}

std::string resolveDirectory(const std::string& base, const std::string& typed) {
    std::string current = typed.starts_with('/') ? std::string("/") : normalizePath("", base);
    std::size_t pos = 0;
    while (pos <= typed.size()) {
        std::size_t end = typed.find('/', pos);
        if (end == std::string::npos) end = typed.size();
        std::string part = typed.substr(pos, end - pos);
        pos = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            current = parentOf(current);
            continue;
        }
        std::string exact = joinPath(current, part);
        if (entryExists(exact)) {
            current = std::move(exact);
            continue;
        }
        std::string match = firstCaseFoldedMatch(current, part, Kind::Directory);
        current = joinPath(current, match.empty() ? part : match);
    }
    return current;
}

}  // namespace sys
