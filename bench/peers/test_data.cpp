#include "peers/test_data.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

namespace bench {

namespace {

namespace fs = std::filesystem;

// True when it had to make the files.
bool fill(const fs::path& directory, int count, std::string (*name)(int)) {
    if (fs::is_directory(directory)) {
        auto entries = std::distance(fs::directory_iterator(directory), fs::directory_iterator());
        if (entries == count) return false;
        fs::remove_all(directory);
    }
    fs::create_directories(directory);
    for (int i = 0; i < count; ++i) {
        const std::string path = (directory / name(i)).string();
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) throw std::system_error(errno, std::generic_category(), path);
        ::close(fd);
    }
    return true;
}

}  // namespace

std::string TestData::fileName(int index) {
    char text[32];
    std::snprintf(text, sizeof text, "CREW%02d.BSG", index + 1);
    return text;
}

std::string TestData::bigName(int index) {
    char text[32];
    std::snprintf(text, sizeof text, "F%05d.BSG", index);
    return text;
}

void TestData::make() const {
    fs::create_directories(home());
    bool made = fill(empty(), 0, fileName);
    made |= fill(some(), kSomeFiles, fileName);
    made |= fill(ten(), kTenFiles, fileName);
    made |= fill(big(), kBigFiles, bigName);
    // 100,000 new files leave the disk busy writing them back for seconds; the figures that
    // follow would pay for it.
    if (made) ::sync();
}

}  // namespace bench
