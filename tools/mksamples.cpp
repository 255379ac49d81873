// Writes the synthetic save files into the directory given (the project's samples/ by the
// update_samples target). Exits non-zero, saying why, when a file cannot be written.
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "tools/samples.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: mksamples DIRECTORY\n";
        return 2;
    }
    const std::string dir = argv[1];
    for (const auto& file : samples::MakeSamples()) {
        const std::string path = dir + "/" + file.name;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(file.bytes.data(), static_cast<std::streamsize>(file.bytes.size()));
        out.close();
        if (!out) {
            std::cerr << "mksamples: cannot write " << path << ": " << std::strerror(errno) << "\n";
            return 1;
        }
    }
    return 0;
}
