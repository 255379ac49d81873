// A private directory tree for one test, removed with everything in it when the test ends.
#pragma once

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace systest {

// Owns one directory under /tmp. The helpers take names relative to it, create one entry each and
// return its full path, or throw so that a test never runs on a half-built tree. Parents are not
// created: "sub/x" needs dir("sub") first.
class TempTree {
public:
    TempTree() {
        // mkdtemp replaces the X characters in place, so the string must be writable and is stored
        // only afterwards.
        std::string pattern = "/tmp/z38-fs-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        root_ = pattern;
    }
    ~TempTree() {
        std::error_code ec;
        // Give back every permission a test took away, or the tree could not be removed.
        for (auto it = std::filesystem::recursive_directory_iterator(
                 root_, std::filesystem::directory_options::skip_permission_denied, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            // chmod follows links, so links are skipped to leave targets outside the tree alone.
            // It runs before the increment enters the directory, which makes a locked one readable
            // in time.
            if (it->is_directory(ec) && !it->is_symlink(ec)) ::chmod(it->path().c_str(), 0700);
        }
        ::chmod(root_.c_str(), 0700);
        std::filesystem::remove_all(root_, ec);
    }
    // A copy would remove the same directory a second time, possibly while the other object still
    // uses it.
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    const std::string& root() const { return root_; }
    std::string path(const std::string& rel) const { return root_ + "/" + rel; }

    std::string file(const std::string& rel, const std::string& content = "x") const {
        std::ofstream out(path(rel), std::ios::binary);
        out << content;
        if (!out) throw std::runtime_error("cannot write " + rel);
        return path(rel);
    }
    std::string dir(const std::string& rel) const {
        if (::mkdir(path(rel).c_str(), 0755) != 0) throw std::runtime_error("mkdir " + rel);
        return path(rel);
    }
    // The target is stored as given, without the root in front, so it may dangle; a relative one
    // resolves from the link's own directory.
    std::string link(const std::string& target, const std::string& rel) const {
        if (::symlink(target.c_str(), path(rel).c_str()) != 0)
            throw std::runtime_error("symlink " + rel);
        return path(rel);
    }
    std::string fifo(const std::string& rel) const {
        if (::mkfifo(path(rel).c_str(), 0644) != 0) throw std::runtime_error("mkfifo " + rel);
        return path(rel);
    }
    // A bound Unix socket leaves its entry behind once the descriptor is closed.
    std::string socket(const std::string& rel) const {
        std::string where = path(rel);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        // An equal length is refused too, because the copy below includes the terminating zero.
        if (where.size() >= sizeof addr.sun_path) throw std::runtime_error("socket path long");
        std::memcpy(addr.sun_path, where.c_str(), where.size() + 1);
        int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0) throw std::runtime_error("socket");
        int rc = ::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
        ::close(fd);
        if (rc != 0) throw std::runtime_error("bind " + rel);
        return where;
    }

    bool exists(const std::string& rel) const {
        // lstat looks at the entry itself, so a dangling link still exists.
        struct stat st {};
        return ::lstat(path(rel).c_str(), &st) == 0;
    }

private:
    std::string root_;
};

}  // namespace systest
