#include "crew/save_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <utility>

#include "system/dirlist.h"
#include "system/error.h"

namespace crew {

namespace {

constexpr std::size_t BomberNameAt = 16;
constexpr std::size_t FirstSlotAt = 298;
constexpr std::size_t SlotLength = 46;

// Owns one open file descriptor, closed on every way out of the load.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }

private:
    int fd_;
};

// Whether the bytes are a save image: exactly 1214 of them, starting with the signature in
// exactly this case.
bool isSaveImage(const SaveImage& image) {
    return image.size() == SaveImageSize && image.starts_with(SaveSignature);
}

// Why a file could not be read, as the user is told.
std::string errnoText(int errnoValue) {
    return sys::standardText(sys::errorNumberFromErrno(errnoValue));
}

}  // namespace

namespace {

void assignBomberName(const SaveImage& image, std::string& name) {
    name.assign(BomberNameLength, '\0');
    for (std::size_t i = 0; i < BomberNameLength && BomberNameAt + i < image.size(); ++i) {
        name[i] = image[BomberNameAt + i];
    }
}

}  // namespace

std::string BomberName(const SaveImage& image) {
    std::string name;
    assignBomberName(image, name);
    return name;
}

bool ReadSaveImage(const SaveImage& image, CrewTable& table) {
    if (!isSaveImage(image)) return false;
    std::array<std::string_view, CrewTable::Entries> entries;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        // The last slot runs past the end of the image and keeps the 42 bytes that are there.
        entries[k] = std::string_view(image).substr(FirstSlotAt + SlotLength * k, SlotLength);
    }
    table.assign(entries);
    return true;
}

LoadResult loadFromBytes(const SaveImage& image, CrewTable& table) {
    if (!ReadSaveImage(image, table))
        return {.bomberName = std::nullopt, .failure = NotASaveFileText};
    return {.bomberName = BomberName(image), .failure = {}};
}

namespace {

// Opens `path` for reading: without blocking for the file dialog's names, so that a FIFO or
// device named like a save file cannot hang the program before fstat turns it away.
int openForReading(const std::string& path, bool blocking) {
    const int flags = O_RDONLY | O_CLOEXEC | (blocking ? 0 : O_NONBLOCK);
    int fd = -1;
    do {
        fd = ::open(path.c_str(), flags);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Reads up to `image.size()` bytes, to the end of the file; the bytes got, or -1 with errno.
ssize_t readUpTo(int fd, SaveImage& image) {
    std::size_t got = 0;
    while (got < image.size()) {
        const ssize_t n = ::read(fd, image.data() + got, image.size() - got);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return -1;
        }
        if (n == 0) break;  // the end, or a file that shrank after fstat
        got += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(got);
}

LoadResult failure(std::string text) {
    return LoadResult{.bomberName = std::nullopt, .failure = std::move(text)};
}

// The load of an open file: a regular file by its length first, anything else, when `streams`
// allows, by what it gives up to one byte more than a save holds. The bytes are read into
// `image`; the failure's text, or "" with the table replaced and the bomber's name in `name`.
std::string loadOpened(const FileDescriptor& file, bool streams, CrewTable& table, SaveImage& image,
                       std::string& name) {
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) return errnoText(errno);
    const bool regular = S_ISREG(info.st_mode);
    if (S_ISDIR(info.st_mode) && streams) return IsADirectoryText;
    if (regular && info.st_size != static_cast<off_t>(SaveImageSize)) return NotASaveFileText;
    if (!regular && (!streams || S_ISDIR(info.st_mode))) return NotASaveFileText;
    image.resize(regular ? SaveImageSize : SaveImageSize + 1);
    const ssize_t got = readUpTo(file.get(), image);
    if (got < 0) return errnoText(errno);
    image.resize(static_cast<std::size_t>(got));
    if (!ReadSaveImage(image, table)) return NotASaveFileText;
    assignBomberName(image, name);
    return {};
}

LoadResult loadOpened(const FileDescriptor& file, bool streams, CrewTable& table) {
    SaveImage image;
    std::string name;
    std::string fault = loadOpened(file, streams, table, image, name);
    if (!fault.empty()) return failure(std::move(fault));
    return {.bomberName = std::move(name), .failure = {}};
}

}  // namespace

LoadResult LoadSaveFile(const std::string& directory, const std::string& fileName,
                        CrewTable& table) {
    const std::string path = sys::resolveName(directory, fileName);
    const int raw = openForReading(path, false);
    if (raw < 0) return failure(errnoText(errno));
    return loadOpened(FileDescriptor(raw), false, table);
}

LoadResult loadSaveFileAsNamed(const std::string& path, CrewTable& table) {
    // Blocking: a pipe's writer may not have written yet, and the reader waits as cat does.
    const int raw = openForReading(path, true);
    if (raw < 0) return failure(errnoText(errno));
    return loadOpened(FileDescriptor(raw), true, table);
}

std::string loadSaveFileAsNamed(const std::string& path, CrewTable& table, SaveImage& image,
                                std::string& bomberName) {
    const int raw = openForReading(path, true);
    if (raw < 0) return errnoText(errno);
    return loadOpened(FileDescriptor(raw), true, table, image, bomberName);
}

}  // namespace crew
