// The synthetic save files shipped in samples/: invented bombers and crews that show every rule
// of the crew windows and reports, and files that must be refused. Nothing here comes from the
// game; the bytes are made from the descriptions in samples.cpp.
#pragma once

#include <string>
#include <vector>

namespace samples {

struct SampleFile {
    std::string name;   // file name inside samples/
    std::string bytes;  // whole contents
};

std::vector<SampleFile> MakeSamples();

}  // namespace samples
