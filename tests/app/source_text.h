// The texts of the source tree that the tests hold to the program (the README, the manual, the
// completions), and the words a pattern finds in them.
#pragma once

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace apptest {

// The source tree this build was made from.
inline std::filesystem::path sourceDir() {
    return Z38_SOURCE_DIR_DEFAULT;
}

// A file's whole text, as its bytes stand; empty when it cannot be read.
inline std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The first group of each match of `pattern` in `text`, in the order they stand.
inline std::vector<std::string> matches(const std::string& text, const std::string& pattern) {
    std::vector<std::string> found;
    const std::regex re(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator();
         ++it)
        found.push_back((*it)[1].str());
    return found;
}

}  // namespace apptest
