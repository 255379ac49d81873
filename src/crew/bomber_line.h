// The bomber's line: "BOMBER: " and the bomber's name, as the main window's caption shows it
// after a load and as every report prints it after "ASSIGNED ". The window and the command line
// both make it here, so that the two reports of one save cannot differ by a byte.
#pragma once

#include <string>
#include <string_view>

namespace crew {

inline constexpr std::string_view BomberLabel = "BOMBER: ";

// The main window's caption after a load, in the save file's bytes: the label and the 16 bytes
// of BomberName as they stand, fill bytes included.
std::string bomberCaption(std::string_view bomberName);

// The line a report is ASSIGNED to: a caption up to its first NUL, the whole caption when it
// holds none.
std::string_view bomberLine(std::string_view caption);

// The bomber's name as a report shows it: BomberName up to its first NUL.
std::string_view bomberShownName(std::string_view bomberName);

}  // namespace crew
