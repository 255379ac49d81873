// Loading a save file of the bomber game into the crew table. The program only ever reads save
// files; a failed load leaves the table exactly as it was.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "crew/crew_table.h"

namespace crew {

using SaveImage = std::string;  // bytes of the whole file

inline constexpr std::size_t SaveImageSize = 1214;
inline constexpr std::string_view SaveSignature = "Z38CData";
inline constexpr std::size_t BomberNameLength = 16;

inline constexpr const char* NotASaveFileText = "Not a Z38 Save File!";
inline constexpr const char* IsADirectoryText = "is a directory, not a save file";

// The 16 bytes of the bomber's name, fill bytes included; missing bytes read as NUL.
std::string BomberName(const SaveImage& image);

// Slices a save image into a new crew table and replaces `table` with it. Returns false and
// leaves `table` alone when the bytes are not a save image.
bool ReadSaveImage(const SaveImage& image, CrewTable& table);

// What a load did: the bomber's name when the crew table was replaced, otherwise the text the
// user is told while the table stays as it was.
struct LoadResult {
    std::optional<std::string> bomberName;  // BomberName: 16 raw bytes
    std::string failure;

    explicit operator bool() const { return bomberName.has_value(); }
};

// The in-memory half of LoadSaveFile: the bytes already read, checked and sliced.
LoadResult loadFromBytes(const SaveImage& image, CrewTable& table);

// Loads the named file into `table` (replaced whole on success, untouched on failure). The name
// is looked up as the file dialog shows names, so a name typed in another case still finds its
// file.
LoadResult LoadSaveFile(const std::string& directory, const std::string& fileName,
                        CrewTable& table);

// Loads the file named exactly `path` (a command line's FILE, which the shell has matched
// already) into `table`. A regular file is judged as LoadSaveFile judges it; anything else that
// can be read (a pipe, /dev/stdin, a shell's <(...)) is read to its end, never more than one
// byte past a save's size, and judged by the bytes read, with the same texts. A directory is
// IsADirectoryText.
LoadResult loadSaveFileAsNamed(const std::string& path, CrewTable& table);

// loadSaveFileAsNamed for a loop over many files: the bytes are read into `image` and the
// bomber's name assigned to `bomberName`, in the room they kept from the file before. The
// failure's text, or "" when the table was replaced; a failure leaves the table as it was.
std::string loadSaveFileAsNamed(const std::string& path, CrewTable& table, SaveImage& image,
                                std::string& bomberName);

}  // namespace crew
