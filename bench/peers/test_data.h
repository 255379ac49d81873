// The directories the figures run in, made once and kept between runs: an empty one to start
// in, a few save-file names for a list to move in, and 100,000 of them for the large directory.
#pragma once

#include <filesystem>
#include <string>

namespace bench {

class TestData {
public:
    static constexpr int kSomeFiles = 40;
    static constexpr int kTenFiles = 10;
    static constexpr int kBigFiles = 100000;

    explicit TestData(std::filesystem::path root) : root_(std::move(root)) {}

    // Creates what is missing; a directory whose file count is off is made again.
    void make() const;

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path home() const { return root_ / "home"; }
    std::filesystem::path empty() const { return root_ / "empty"; }
    std::filesystem::path some() const { return root_ / "some"; }
    std::filesystem::path ten() const { return root_ / "ten"; }
    std::filesystem::path big() const { return root_ / "big"; }

    // Names in the order the lists show them (all upper case, the file dialog's pattern).
    static std::string fileName(int index);  // CREW01.BSG ...
    static std::string bigName(int index);   // F00000.BSG ...

private:
    std::filesystem::path root_;
};

}  // namespace bench
