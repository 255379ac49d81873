/*
 * Builds the list of places and turns a typed "~" into a home path. userPlaces collects the mount
 * table and the home directory and hands them to placesFrom, which works on text alone. expandHome
 * puts the home directory to the same tests, so the two agree on what "~" means.
 */
#include "system/places.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>

#include "system/file_text.h"
#include "system/path.h"

namespace sys {
namespace {

constexpr std::array<std::string_view, 3> kVolumeRoots = {"/media", "/run/media", "/mnt"};

// The mount table writes a blank, a tab, a line end and a backslash in a path as \040, \011,
// \012 and \134.
std::string unescapeMountPath(std::string_view s) {
    auto octal = [](char c, char highest) { return c >= '0' && c <= highest; };
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Three characters must follow the backslash, and a first digit of at most 3 keeps the
        // value within a byte (\377 is 255). For \040 the sum is 0 * 64 + 4 * 8 + 0 = 32, a blank.
        // A backslash without such digits is kept as it is.
        if (s[i] == '\\' && s.size() - i > 3 && octal(s[i + 1], '3') && octal(s[i + 2], '7') &&
            octal(s[i + 3], '7')) {
            out +=
                static_cast<char>((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0'));
            i += 3;
        } else {
            out += s[i];
        }
    }
    return out;
}

// The second field of each line.
std::vector<std::string> mountPoints(std::string_view table) {
    std::vector<std::string> points;
    while (!table.empty()) {
        // Without a line end find gives npos, which min turns into the size, so an unfinished last
        // line is read too.
        const std::size_t end = std::min(table.find('\n'), table.size());
        std::string_view line = table.substr(0, end);
        table.remove_prefix(std::min(end + 1, table.size()));
        const std::size_t a = line.find(' ');
        if (a == std::string_view::npos) continue;
        line.remove_prefix(a + 1);
        // The field is cut out before it is unescaped: a blank written as \040 must not end it.
        points.push_back(unescapeMountPath(line.substr(0, line.find(' '))));
    }
    return points;
}

bool isDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string homeDirectory() {
    if (const char* h = std::getenv("HOME"); h && *h) return h;
    std::array<char, 4096> buffer{};
    struct passwd entry {};
    struct passwd* found = nullptr;
    // A user without a password entry gives 0 and a null result, so both are tested. The entry's
    // strings lie in the local buffer; the return copies the path out.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir)
        return found->pw_dir;
    return {};
}

}  // namespace

std::vector<Place> placesFrom(std::string_view mounts, const std::string& home) {
    std::vector<Place> places{{"/", "/"}};
    // The test is on the normalised path, so "//" or "/home/.." also counts as the root.
    if (home.starts_with('/') && normalizePath(home, "/") != "/")
        places.push_back({"~", normalizePath(home, "/")});
    std::vector<std::string> volumes;
    for (std::string& p : mountPoints(mounts)) {
        if (!p.starts_with('/')) continue;
        p = normalizePath(p, "/");
        const bool wanted = std::any_of(kVolumeRoots.begin(), kVolumeRoots.end(),
                                        [&](std::string_view r) { return isAtOrBelow(p, r); });
        if (wanted) volumes.push_back(std::move(p));
    }
    // unique drops only neighbours, so the sort must come first; one mount point can stand in the
    // table several times.
    std::sort(volumes.begin(), volumes.end());
    volumes.erase(std::unique(volumes.begin(), volumes.end()), volumes.end());
    for (std::string& v : volumes) {
        // The home directory, when listed, is at index 1, so a volume mounted there is not shown
        // again. Without one, index 1 is the first volume, which no later one equals.
        if (places.size() > 1 && places[1].path == v) continue;
        places.push_back({v, v});
    }
    return places;
}

std::vector<Place> userPlaces() {
    const std::string table = readFileText("/proc/self/mounts").value_or(std::string());
    std::string home = homeDirectory();
    if (!home.empty() && !isDirectory(home)) home.clear();
    return placesFrom(table, home);
}

std::string expandHome(const std::string& dir, const std::string& typed) {
    if (typed != "~" && !typed.starts_with("~/")) return typed;
    struct stat own {};
    // lstat does not follow links, so even a dangling link named "~" counts as the directory's own
    // entry.
    if (::lstat(joinPath(dir, "~").c_str(), &own) == 0) return typed;
    // The same home as the drive list's: a directory, and not the root.
    const std::string home = homeDirectory();
    if (!home.starts_with('/') || !isDirectory(home)) return typed;
    const std::string place = normalizePath(home, "/");
    if (place == "/") return typed;
    return place + typed.substr(1);
}

}  // namespace sys
