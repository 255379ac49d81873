// A directory made for a benchmark in /tmp and removed afterwards: `fileCount` empty files, half
// of whose names match "*.BSG", in mixed case, as a game folder with notes beside it would.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

class BenchTree {
public:
    // The folder is /tmp/<prefix>XXXXXX, so a run killed halfway leaves a tree that says whose.
    BenchTree(const std::string& prefix, int fileCount) {
        std::string pattern = "/tmp/" + prefix + "XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        root_ = pattern;
        for (int i = 0; i < fileCount; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, i % 2 ? "Crew%06d.BSG" : "notes%06d.txt", i);
            int fd = ::open((root_ + "/" + name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
            if (fd < 0) throw std::runtime_error("cannot create bench files");
            ::close(fd);
        }
    }
    ~BenchTree() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    BenchTree(const BenchTree&) = delete;
    BenchTree& operator=(const BenchTree&) = delete;

    const std::string& root() const { return root_; }
    void addFolder(const std::string& name) const { ::mkdir((root_ + "/" + name).c_str(), 0755); }

private:
    std::string root_;
};
