/*
 * Deals one flat list of texts out to the four lookup tables through a single running index. The
 * order of the list and the order and bounds of the loops must therefore change together, or every
 * later table shifts.
 */
#include "crew/tables.h"

#include <cstddef>

namespace crew {

const std::array<std::string_view, 43> FixedTexts = {
    "Bombadier",
    "Navigator",
    "Pilot",
    "Copilot",
    "Engineer/Top Gunner",
    "Radio Operator",
    "Ball Turret Gunner",
    "Left Waist Gunner",
    "Right Waist Gunner",
    "Tail Gunner",
    "Sergeant",
    "Staff Sergeant",
    "Technical Sergeant",
    "Master Sergeant",
    "First Sergeant",
    "Second Lieutenant",
    "Lieutenant",
    "Captain",
    "Major",
    "Lieutenant Colonel",
    "0000",
    "0001",
    "0010",
    "0011",
    "0100",
    "0101",
    "0110",
    "0111",
    "1000",
    "1001",
    "1010",
    "1011",
    "1100",
    "1101",
    "1110",
    "1111",
    "Congressional Medal of Honor",
    "Distinguished Flying Cross",
    "Distinguished Service Cross",
    "Silver Star",
    "Bronze Star",
    "Air Medal",
    "Purple Heart",
};

FixedTables fillTables() {
    FixedTables t;
    std::size_t next = 0;
    for (std::size_t i = 1; i <= 10; ++i)
        t.PositionNames[i] = FixedTexts[next++];
    for (std::size_t i = 0; i <= 9; ++i)
        t.RankNames[i] = FixedTexts[next++];
    // The index stands at 20 here, so NibbleBits[5] takes entry 25, "0101", the binary form of its
    // own subscript.
    for (std::size_t i = 0; i <= 15; ++i)
        t.NibbleBits[i] = FixedTexts[next++];
    // Starting at 1 leaves MedalNames[0] empty and uses up entries 36 to 42, the end of the list.
    for (std::size_t i = 1; i <= 7; ++i)
        t.MedalNames[i] = FixedTexts[next++];
    return t;
}

}  // namespace crew
