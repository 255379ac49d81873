#include "system/dirlist.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>

#include "system/error.h"
#include "system/path.h"
#include "system/pattern.h"
#include "text/ascii.h"

namespace sys {

namespace {

enum class Kind { File, Directory, Other };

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
void forEachVisibleEntry(DIR* dir, Visit visit) {
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (entry == nullptr) {
            if (errno != 0) throw RuntimeError(listingError(errno));
            return;
        }
        std::string_view name(entry->d_name);
        if (isHidden(name)) continue;
        visit(name, dir, *entry);
    }
}

// Sort entries: the first twelve folded bytes of a name as two numbers, filled in while the
// names are walked in the order they lie in memory. Most names are decided by those twelve
// bytes, so the sort compares numbers and only names that tie on them go back to their text,
// where visiting names in sorted order would miss the cache on every one. Sixteen bytes an
// entry keep the sort's two tables of a directory of 100,000 files small.
struct Keyed {
    std::uint64_t head;
    std::uint32_t next;
    DirListing::Index index;
};
constexpr std::size_t kKeyBytes = 12;

// Eight bytes of `name` from `depth` with ASCII letters folded to upper case, the first byte
// most significant. Names hold no NUL, so padding with zeros keeps a shorter name first, as
// listOrderLess does.
std::uint64_t foldedKey(std::string_view name, std::size_t depth) {
    std::uint64_t bytes = 0;
    if (depth < name.size())
        std::memcpy(&bytes, name.data() + depth, std::min<std::size_t>(8, name.size() - depth));
    // All eight bytes at once: a byte's high bit marks it as "a" to "z" when its low seven bits
    // reach "a" but not "{" and the byte itself is ASCII; that bit moved to 0x20 folds it.
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
    constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
    const std::uint64_t low = bytes & kLow7;
    const std::uint64_t atLeastA = low + 0x1F1F1F1F1F1F1F1FULL;
    const std::uint64_t pastZ = low + 0x0505050505050505ULL;
    bytes ^= (atLeastA & ~pastZ & ~bytes & kHigh) >> 2;
    if constexpr (std::endian::native == std::endian::little) bytes = __builtin_bswap64(bytes);
    return bytes;
}

Keyed keyedAt(std::string_view name, std::size_t depth, DirListing::Index index) {
    return {foldedKey(name, depth), static_cast<std::uint32_t>(foldedKey(name, depth + 8) >> 32),
            index};
}

bool keyLess(const Keyed& a, const Keyed& b) {
    return a.head != b.head ? a.head < b.head : a.next < b.next;
}

unsigned keyByte(const Keyed& k, unsigned byte) {
    if (byte < 8) return static_cast<unsigned>(k.head >> (56 - 8 * byte)) & 0xFFu;
    return static_cast<unsigned>(k.next >> (24 - 8 * (byte - 8))) & 0xFFu;
}

// The first key byte, from `byte` on, where the entries of `run` differ; kKeyBytes when they
// all share their keys. One pass steps over a head every name shares, as "CREW0000" does.
unsigned firstDifference(std::span<const Keyed> run, unsigned byte) {
    std::uint64_t head = 0;
    std::uint32_t next = 0;
    for (const Keyed& k : run) {
        head |= k.head ^ run.front().head;
        next |= k.next ^ run.front().next;
    }
    const unsigned differs = head != 0   ? static_cast<unsigned>(std::countl_zero(head)) / 8
                             : next != 0 ? 8 + static_cast<unsigned>(std::countl_zero(next)) / 8
                                         : kKeyBytes;
    return std::max(byte, differs);
}

// Orders `run` by its keys from key byte `byte` on, a byte at a time: a comparison sort of
// 100,000 names spends most of its time on mispredicted branches, a count and a move of every
// entry per byte do not. `scratch` is as long as `run`.
void radixSort(std::span<Keyed> run, unsigned byte, std::span<Keyed> scratch) {
    constexpr std::size_t kSmall = 64;  // below this a comparison sort is quicker
    if (run.size() < kSmall) {
        std::sort(run.begin(), run.end(), keyLess);
        return;
    }
    byte = firstDifference(run, byte);
    if (byte >= kKeyBytes) return;  // equal keys: only the names can tell them apart
    std::array<std::size_t, 256> count{};
    for (const Keyed& k : run)
        ++count[keyByte(k, byte)];
    std::array<std::size_t, 256> start{};
    for (std::size_t b = 1; b < 256; ++b)
        start[b] = start[b - 1] + count[b - 1];
    std::array<std::size_t, 256> at = start;
    for (const Keyed& k : run)
        scratch[at[keyByte(k, byte)]++] = k;
    std::copy(scratch.begin(), scratch.begin() + static_cast<std::ptrdiff_t>(run.size()),
              run.begin());
    // Bucket 0 holds names that ended before this byte: their keys are all zero from here.
    for (std::size_t b = 1; b < 256; ++b)
        if (count[b] > 1)
            radixSort(run.subspan(start[b], count[b]), byte + 1,
                      scratch.subspan(start[b], count[b]));
}

// Puts `run`, whose keys hold the bytes from `depth` on, in list order.
template <typename NameOf>
void sortKeyed(std::span<Keyed> run, std::size_t depth, const NameOf& nameOf) {
    std::vector<Keyed> scratch(run.size());
    radixSort(run, 0, scratch);
    for (auto first = run.begin(); first != run.end();) {
        auto last = std::find_if(first + 1, run.end(), [first](const Keyed& k) {
            return k.head != first->head || k.next != first->next;
        });
        if (last - first > 1) {
            // Names that tie on these twelve bytes are either all longer, and go on with their
            // next twelve, or all end within them at the same length (a shorter name has a zero
            // where the longer has a byte): then they are equal once folded, and only their
            // raw bytes remain to decide.
            if (nameOf(first->index).size() > depth + kKeyBytes) {
                for (auto k = first; k != last; ++k)
                    *k = keyedAt(nameOf(k->index), depth + kKeyBytes, k->index);
                sortKeyed(std::span<Keyed>(first, last), depth + kKeyBytes, nameOf);
            } else {
                std::sort(first, last, [&nameOf](const Keyed& a, const Keyed& b) {
                    return nameOf(a.index) < nameOf(b.index);
                });
            }
        }
        first = last;
    }
}

bool entryExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// The entries of the open directory `dir` that equal `name` ignoring case and are of kind
// `wanted`: how many, and the first in list order.
CaseFoldedMatches caseFoldedMatches(DIR* dir, std::string_view name, Kind wanted) {
    CaseFoldedMatches found;
    forEachVisibleEntry(dir, [&](std::string_view entryName, DIR* open, const dirent& entry) {
        if (!text::equalsIgnoringAsciiCase(entryName, name) || kindOf(open, entry) != wanted)
            return;
        ++found.count;
        if (found.count == 1 || listOrderLess(entryName, found.first))
            found.first.assign(entryName);
    });
    return found;
}

// The first entry in list order of `dir` whose name equals `name` ignoring case and whose kind
// is `wanted`; empty when there is none or the directory cannot be read.
std::string firstCaseFoldedMatch(const std::string& dir, std::string_view name, Kind wanted) {
    try {
        DirHandle handle = openDirectory(dir);
        return caseFoldedMatches(handle.get(), name, wanted).first;
    } catch (const RuntimeError&) {
        return {};
    }
}

}  // namespace

// Lists fold to upper case, as DOS kept its names, so "_" and the other signs between "Z" and
// "a" sort after the letters where a DOS user saw them.
bool listOrderLess(std::string_view a, std::string_view b) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        auto fa = static_cast<unsigned char>(text::upperAscii(a[i]));
        auto fb = static_cast<unsigned char>(text::upperAscii(b[i]));
        if (fa != fb) return fa < fb;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

DirListing::Span DirListing::keep(std::string_view name) {
    // A name has at most 255 bytes and the block of names stays far below 2^48 bytes, so both
    // fields hold their values.
    constexpr std::uint64_t kOffsetMask = (std::uint64_t{1} << 48) - 1;
    Span span{static_cast<std::uint64_t>(text_.size()) & kOffsetMask,
              static_cast<std::uint16_t>(name.size())};
    text_.append(name);
    return span;
}

void DirListing::reserveFor(int dirFd) {
    // Growing the block of names and the table of files step by step costs a directory of
    // 100,000 files more than everything else the program does with it: each step is a fresh
    // allocation and a copy. The directory's own size bounds its names on the common file
    // systems (ext4 spends at least eight bytes beside every name), so that much is reserved
    // at once; pages never written are never taken from the machine. A guess that falls short
    // only means growing as before, and the cap keeps an odd file system's figure harmless.
    struct stat st {};
    if (::fstat(dirFd, &st) != 0 || st.st_size <= 0) return;
    constexpr std::size_t kMaxReserve = std::size_t{32} << 20;
    const std::size_t bytes = std::min(static_cast<std::size_t>(st.st_size), kMaxReserve);
    text_.reserve(bytes);
    files_.reserve(bytes / 16);
}

std::vector<DirListing::Index> DirListing::filesMatching(const Pattern& pattern) const {
    std::vector<Keyed> keyed;
    for (Index i = 0; i < files_.size(); ++i)
        if (pattern.matches(file(i))) keyed.push_back(keyedAt(file(i), 0, i));
    sortKeyed(keyed, 0, [this](Index i) { return file(i); });
    std::vector<Index> order;
    order.reserve(keyed.size());
    for (const Keyed& k : keyed)
        order.push_back(k.index);
    return order;
}

DirListing listDirectory(const std::string& absPath) {
    DirListing listing;
    DirHandle handle = openDirectory(absPath);
    listing.reserveFor(::dirfd(handle.get()));
    forEachVisibleEntry(handle.get(), [&](std::string_view name, DIR* dir, const dirent& entry) {
        switch (kindOf(dir, entry)) {
            case Kind::File:
                listing.files_.push_back(listing.keep(name));
                break;
            case Kind::Directory:
                listing.subdirs_.push_back(listing.keep(name));
                break;
            case Kind::Other:
                break;
        }
    });
    std::vector<Keyed> keyed;
    keyed.reserve(listing.subdirs_.size());
    for (DirListing::Index i = 0; i < listing.subdirs_.size(); ++i)
        keyed.push_back(keyedAt(listing.subdir(i), 0, i));
    sortKeyed(keyed, 0, [&listing](DirListing::Index i) { return listing.subdir(i); });
    std::vector<DirListing::Span> sorted;
    sorted.reserve(keyed.size());
    for (const Keyed& k : keyed)
        sorted.push_back(listing.subdirs_[k.index]);
    listing.subdirs_ = std::move(sorted);
    return listing;
}

bool isDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool directoryGone(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return !S_ISDIR(st.st_mode);
    return errno == ENOENT || errno == ENOTDIR || errno == ELOOP;
}

bool isLinkToNothing(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return false;
    return ::stat(path.c_str(), &st) != 0 && errno == ENOENT;
}

CaseFoldedMatches caseFoldedFiles(int dirFd, std::string_view name) {
    // A descriptor of its own: the directory stream takes it over and closes it.
    const int fd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return {};
    DirHandle handle(::fdopendir(fd));
    if (!handle) {
        ::close(fd);
        return {};
    }
    try {
        return caseFoldedMatches(handle.get(), name, Kind::File);
    } catch (const RuntimeError&) {
        return {};
    }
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

namespace {

// The walk of resolveDirectory; with `refuseGuesses` a part that only several directories
// answer to ignoring case ends it with nothing.
std::optional<std::string> walkDirectories(const std::string& base, const std::string& typed,
                                           bool refuseGuesses) {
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
        CaseFoldedMatches matches;
        try {
            DirHandle handle = openDirectory(current);
            matches = caseFoldedMatches(handle.get(), part, Kind::Directory);
        } catch (const RuntimeError&) {
        }
        if (refuseGuesses && matches.count > 1) return std::nullopt;
        current = joinPath(current, matches.count == 0 ? part : matches.first);
    }
    return current;
}

}  // namespace

std::string resolveDirectory(const std::string& base, const std::string& typed) {
    return *walkDirectories(base, typed, false);
}

std::optional<std::string> resolveDirectoryWithoutGuessing(const std::string& base,
                                                           const std::string& typed) {
    return walkDirectories(base, typed, true);
}

}  // namespace sys
