// The fixed text tables that turn record bytes into words: position titles, rank names, the
// four-digit bit patterns and the medal names. Filled once at start-up and only read afterwards.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace crew {

struct FixedTables {
    std::array<std::string, 11> PositionNames;  // 1..10; 0 unused
    std::array<std::string, 10> RankNames;      // 0..9
    std::array<std::string, 16> NibbleBits;     // 0..15
    std::array<std::string, 8> MedalNames;      // 0..7; 0 stays empty (the top medal bit)
};

// The constant list the tables are filled from, in its order: ten positions, ten ranks, sixteen
// bit patterns, seven medals.
extern const std::array<std::string_view, 43> FixedTexts;

FixedTables fillTables();

}  // namespace crew
