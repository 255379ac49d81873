// The places a user keeps files, which the file dialog's drive list offers in place of drive
// letters: the root, the home directory and the volumes mounted where desktops and people mount
// them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sys {

struct Place {
    std::string label;  // as the list shows it: "/", "~", or the mount point
    std::string path;   // absolute
    bool operator==(const Place&) const = default;
};

// The root first, then the home directory, then each file system mounted at or below /media,
// /run/media or /mnt, by path; none twice. `mounts` is a mount table as /proc/self/mounts
// words it (blanks in a path written as octal escapes); `home` is left out when it is empty,
// not absolute or the root.
std::vector<Place> placesFrom(std::string_view mounts, const std::string& home);

// The same for this process now: its mount table, and its home directory ($HOME, else the
// password entry's) when that is a directory. A mount table that cannot be read gives no
// volumes.
std::vector<Place> userPlaces();

// A name typed in the file dialog, relative to `dir`, with "~" alone or "~/" before a path read
// as the home directory that the drive list's "~" stands for, unless `dir` holds an entry named
// "~" of its own; any other text as it stands.
std::string expandHome(const std::string& dir, const std::string& typed);

}  // namespace sys
