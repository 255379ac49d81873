/*
 * Path arithmetic done on text alone: apart from currentDirectory, which asks the kernel, nothing
 * here touches the disk, so a result need not name anything that exists. normalizePath brings a
 * path to the plain absolute form that isAtOrBelow compares byte by byte.
 */
#include "system/path.h"

#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace sys {

std::string joinPath(std::string_view dir, std::string_view name) {
    if (dir.empty()) return std::string(name);
    if (name.empty()) return std::string(dir);
    std::string out(dir);
    while (!name.empty() && name.front() == '/')
        name.remove_prefix(1);
    // A `dir` of "/" already ends in the separator, so "/" and "b" give "/b", not "//b".
    if (out.back() != '/') out += '/';
    out += name;
    return out;
}

std::string normalizePath(std::string_view path, std::string_view base) {
    std::vector<std::string_view> parts;
    auto take = [&parts](std::string_view text) {
        std::size_t pos = 0;
        while (pos <= text.size()) {
            std::size_t end = text.find('/', pos);
            if (end == std::string_view::npos) end = text.size();
            std::string_view part = text.substr(pos, end - pos);
            // Base "/a/b" with path "../c" stacks a and b, drops b, then adds c: "/a/c". With the
            // stack empty, ".." does nothing, so a path cannot climb above the root.
            if (part == "..") {
                if (!parts.empty()) parts.pop_back();
            } else if (!part.empty() && part != ".") {
                parts.push_back(part);
            }
            pos = end + 1;
        }
    };
    if (path.empty() || path.front() != '/') take(base);
    take(path);
    if (parts.empty()) return "/";
    std::string out;
    for (std::string_view part : parts) {
        out += '/';
        out += part;
    }
    return out;
}

std::string currentDirectory() {
    std::string buffer(256, '\0');
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size()) != nullptr) {
            buffer.resize(buffer.find('\0'));
            // Linux marks an unreachable working directory with a leading "(unreachable)".
            if (!buffer.empty() && buffer.front() == '/') return buffer;
            return "/";
        }
        // ERANGE says only that the buffer is too small, so it doubles (256, 512, ...) and the
        // call is repeated.
        if (errno != ERANGE) return "/";
        buffer.assign(buffer.size() * 2, '\0');
    }
}

std::string parentOf(std::string_view absPath) {
    while (absPath.size() > 1 && absPath.back() == '/')
        absPath.remove_suffix(1);
    std::size_t slash = absPath.rfind('/');
    if (slash == std::string_view::npos) return "/";
    if (slash == 0) return "/";
    return std::string(absPath.substr(0, slash));
}

std::string lastPart(std::string_view path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return std::string(path);
    return std::string(path.substr(slash + 1));
}

bool isAtOrBelow(std::string_view path, std::string_view dir) {
    // The separator test keeps "/ab" from counting as below "/a".
    return dir == "/" || path == dir ||
           (path.size() > dir.size() && path.starts_with(dir) && path[dir.size()] == '/');
}

bool nameTooLong(std::string_view absPath) {
    // PATH_MAX counts the terminating null and NAME_MAX does not, hence ">=" here and ">" for each
    // part.
    if (absPath.size() >= PATH_MAX) return true;
    while (!absPath.empty()) {
        const std::size_t slash = absPath.find('/');
        if (std::min(slash, absPath.size()) > NAME_MAX) return true;
        if (slash == std::string_view::npos) break;
        absPath.remove_prefix(slash + 1);
    }
    return false;
}

}  // namespace sys
