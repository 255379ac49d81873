#include "tools/samples.h"

#include <array>
#include <cstddef>

namespace samples {

namespace {

constexpr std::size_t ImageSize = 1214;
constexpr std::size_t FirstSlotAt = 298;
constexpr std::size_t SlotLength = 46;

// Scores in the order the record stores them: morale, health, medical, gunnery, piloting,
// bombing, navigation.
using Scores = std::array<int, 7>;

struct Member {
    int wounded = 0;
    int missionsLeft = 0;
    Scores scores{};
    std::string name;  // raw bytes, NUL-filled to 22 (longer is cut at 22)
    int medals = 0;
    int rank = 0;
    int missions = 0;
};

using Crew = std::array<Member, 20>;  // 1..10 the positions, 11..20 their replacements

// Bytes that nothing reads still get varied values, so a decoder that strays into them shows.
char filler(std::size_t offset) {
    return static_cast<char>((offset * 131 + 17) & 0xFF);
}

std::string makeImage(const std::string& bomberName, const Crew& crew) {
    std::string image(ImageSize, '\0');
    for (std::size_t i = 0; i < ImageSize; ++i)
        image[i] = filler(i);
    image.replace(0, 8, "Z38CData");
    std::string name = bomberName;
    name.resize(16, '\0');
    image.replace(16, 16, name);
    for (std::size_t k = 0; k < crew.size(); ++k) {
        const Member& m = crew[k];
        std::string record(SlotLength, '\0');
        for (std::size_t i = 0; i < SlotLength; ++i)
            record[i] = filler(1000 + k * SlotLength + i);
        record[0] = static_cast<char>(m.wounded);
        record[1] = static_cast<char>(m.missionsLeft);
        for (std::size_t s = 0; s < m.scores.size(); ++s) {
            record[2 + s] = static_cast<char>(m.scores[s]);
        }
        std::string memberName = m.name.substr(0, 22);
        memberName.resize(22, '\0');
        record.replace(9, 22, memberName);
        record[36] = static_cast<char>(m.medals);
        record[37] = static_cast<char>(m.rank);
        record[38] = static_cast<char>(m.missions);
        const std::size_t at = FirstSlotAt + SlotLength * k;
        // The last slot is cut short by the end of the file.
        image.replace(at, std::min(SlotLength, ImageSize - at), record, 0,
                      std::min(SlotLength, ImageSize - at));
    }
    return image;
}

std::string nul(std::size_t count) {
    return std::string(count, '\0');
}

// Every score on a border of the rating rule (RatingWord in src/crew/record.cpp), piloting and
// bombing either side of the 50 they need to qualify. The samples test derives the borders from
// the rule and fails when this crew or samples/README.md no longer sits on them.
Crew prairieOwl() {
    Crew c;
    c[0] = {0, 0, {0, 20, 21, 40, 41, 50, 55}, "Amos Fennimore", 0, 0, 0};
    c[1] = {0, 0, {56, 75, 76, 99, 49, 49, 100}, "Bert Quill", 1, 1, 1};
    c[2] = {0, 0, {255, 0, 20, 21, 50, 40, 41}, "Cyrus Pemberly", 6, 5, 25};
    c[3] = {0, 0, {55, 56, 75, 76, 49, 50, 99}, "Dewey Marchbank", 10, 4, 24};
    c[4] = {0, 0, {100, 255, 0, 49, 0, 0, 20}, "Eli Tumbleson", 15, 2, 13};
    c[5] = {0, 0, {21, 40, 41, 55, 56, 75, 76}, "Floyd Ashcombe", 64, 3, 9};
    c[6] = {0, 0, {99, 100, 255, 20, 99, 100, 0}, "Gus Hollowell", 127, 6, 7};
    c[7] = {0, 0, {40, 41, 55, 56, 75, 76, 21}, "Hal Brindley", 2, 7, 3};
    c[8] = {0, 0, {75, 76, 99, 100, 255, 255, 56}, "Ike Vantongeren", 4, 8, 2};
    c[9] = {0, 0, {20, 21, 40, 41, 55, 56, 75}, "Jud Oakhurst", 8, 9, 30};
    for (std::size_t k = 10; k < 20; ++k) {
        c[k] = {0, 0, {60, 60, 60, 60, 60, 60, 60}, "Spare Man " + std::to_string(k + 1), 0, 0, 0};
    }
    return c;
}

// A hospital with replacements, and the records that look wounded but are not in hospital.
Crew missTeaspoon() {
    Crew c;
    c[0] = {0, 0, {80, 70, 30, 45, 20, 88, 60}, "Bartholomew Quackenbos", 2, 5, 18};
    c[1] = {0, 0, {65, 90, 25, 35, 30, 40, 95}, "Clem Dobbery", 0, 6, 30};
    c[2] = {1, 3, {50, 12, 40, 44, 92, 30, 70}, "Mort Gallimore", 65, 7, 12};
    c[3] = {0, 0, {72, 81, 33, 52, 77, 10, 44}, "Ned Pettigrew", 6, 5, 11};
    c[4] = {1, 2, {58, 35, 22, 61, 10, 15, 28}, "Oswin Tarbuck", 1, 2, 0};
    c[5] = {0, 200, {66, 77, 88, 55, 0, 0, 33}, "Percy Lumbridge", 0, 3, 100};
    c[6] = {1, 255, {99, 5, 45, 100, 40, 35, 20}, "Quentin Harrowgate", 255, 9, 120};
    c[7] = {0, 0, {47, 52, 36, 71, 0, 0, 19}, nul(1) + "Rufus Ghostley", 0, 1, 4};
    c[8] = {0, 0, {83, 64, 27, 58, 0, 0, 31}, "Silas Wendover", 128, 0, 6};
    c[9] = {3, 1, {61, 8, 50, 79, 0, 0, 24}, "Thad Crumpacker", 129, 4, 255};
    for (std::size_t k = 10; k < 20; ++k) {
        c[k] = {0, 0, {30, 30, 30, 30, 30, 30, 30}, "Unseen Spare " + std::to_string(k + 1), 0,
                0, 1};
    }
    c[12] = {0, 0, {45, 60, 35, 50, 51, 49, 40}, "Ulric Penhallow", 0, 5, 2};
    c[14] = {0, 0, {70, 70, 70, 70, 70, 70, 70}, "Vic Never-Shown", 0, 0, 5};
    c[16] = {0, 0, {35, 90, 50, 65, 0, 0, 25}, "Walt Ferncastle", 1, 1, 1};
    c[19] = {0, 0, {88, 77, 66, 55, 44, 33, 22}, "Xavier Endslot", 32, 8, 101};
    return c;
}

// The whole crew in hospital, ranks beyond the rank table, code page 437 letters in names.
Crew quietMarmalade() {
    Crew c;
    const std::array<std::string, 10> wounded = {"Anselm M\x81hlbauer",
                                                 "Bo Kr\x94ger",
                                                 "Cl\x82ment Duval",
                                                 "Dar\xA4o Pe\xA4"
                                                 "a",
                                                 "Emil H\x84ssel",
                                                 "Fritz \x8E"
                                                 "ckel",
                                                 "Gaston Gar\x87on",
                                                 "Hugo Stra\xE1"
                                                 "er",
                                                 "Ivo \x90tienne",
                                                 "Jens \x8F"
                                                 "sgaard"};
    const std::array<int, 10> woundedFlags = {1, 2, 255, 1, 1, 1, 1, 1, 1, 128};
    const std::array<int, 10> ranks = {10, 9, 200, 255, 3, 4, 5, 6, 7, 8};
    for (std::size_t k = 0; k < 10; ++k) {
        const int n = static_cast<int>(k);
        c[k] = {
            woundedFlags[k], n + 1,      {40 + n, 50 + n, 60 + n, 70 + n, 45 + n, 52 - n, 80 + n},
            wounded[k],      n * 25 + 3, ranks[k],
            100 + n};
        c[k + 10] = {0,
                     0,
                     {20 + n, 30 + n, 41, 56, 50, 49, 76},
                     "Stand-in " + std::to_string(k + 1),
                     0,
                     k == 9 ? 12 : n % 10,
                     0};
    }
    return c;
}

}  // namespace

std::vector<SampleFile> MakeSamples() {
    const std::string prairie = makeImage("Prairie Owl", prairieOwl());
    std::string wrongCase = prairie;
    wrongCase[3] = 'c';  // "Z38cData"
    return {
        {"PRAIRIE.BSG", prairie},
        {"TEASPOON.BSG", makeImage("Miss Teaspoon", missTeaspoon())},
        {"MARMALAD.BSG", makeImage("Quiet Marmalade!", quietMarmalade())},
        {"SHORT.BSG", prairie.substr(0, ImageSize - 1)},
        {"LONG.BSG", prairie + '\0'},
        {"BADCASE.BSG", wrongCase},
    };
}

}  // namespace samples
