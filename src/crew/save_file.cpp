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

std::string BomberName(const SaveImage& image) {
    std::string name(BomberNameLength, '\0');
    for (std::size_t i = 0; i < BomberNameLength && BomberNameAt + i < image.size(); ++i) {
        name[i] = image[BomberNameAt + i];
    }
    return name;
}

bool ReadSaveImage(const SaveImage& image, CrewTable& table) {
    if (!isSaveImage(image)) return false;
    std::array<CrewRecord, CrewTable::Entries> entries;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        // The last slot runs past the end of the image and keeps the 42 bytes that are there.
        entries[k] = image.substr(FirstSlotAt + SlotLength * k, SlotLength);
    }
    table = CrewTable(std::move(entries));
    return true;
}

LoadResult loadSaveImage(const SaveImage& image, CrewTable& table) {
    if (!ReadSaveImage(image, table))
        return {.bomberName = std::nullopt, .failure = NotASaveFileText};
    return {.bomberName = BomberName(image), .failure = {}};
}

LoadResult LoadSaveFile(const std::string& directory, const std::string& fileName,
                        CrewTable& table) {
    const auto fail = [](std::string text) {
        return LoadResult{.bomberName = std::nullopt, .failure = std::move(text)};
    };

    const std::string path = sys::resolveName(directory, fileName);
    // Non-blocking so that a FIFO or device named like a save file cannot hang the program
    // before fstat turns it away.
    int raw = -1;
    do {
        raw = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } while (raw < 0 && errno == EINTR);
    if (raw < 0) return fail(errnoText(errno));
    const FileDescriptor file(raw);

    struct stat info {};
    if (::fstat(file.get(), &info) != 0) return fail(errnoText(errno));
    if (!S_ISREG(info.st_mode) || info.st_size != static_cast<off_t>(SaveImageSize)) {
        return fail(NotASaveFileText);
    }

    SaveImage image(SaveImageSize, '\0');
    std::size_t got = 0;
    while (got < image.size()) {
        const ssize_t n = ::read(file.get(), image.data() + got, image.size() - got);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return fail(errnoText(errno));
        }
        if (n == 0) break;  // the file shrank after fstat
        got += static_cast<std::size_t>(n);
    }
    image.resize(got);
    return loadSaveImage(image, table);
}

}  // namespace crew
