/*
 * Pins down the path helpers as plain text rules: joining, normalizing against a base and
 * splitting are checked with literal strings, and the named files need not exist. The last test
 * alone depends on the process, comparing the helper's answer with getcwd. Only a forward slash
 * separates parts; a backslash stays inside a name.
 */
#include "system/path.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

struct JoinCase {
    std::string dir, name, expected;
};

TEST(JoinPath, OneSlashAtTheSeam) {
    // A leading slash in the name does not make it absolute, and an empty side adds no slash, so
    // "" with "b.bsg" stays relative.
    const std::vector<JoinCase> cases = {
        {"/a", "b.bsg", "/a/b.bsg"},
        {"/a/", "b.bsg", "/a/b.bsg"},
        {"/", "b.bsg", "/b.bsg"},
        {"/a", "/b.bsg", "/a/b.bsg"},
        {"/a/", "/b.bsg", "/a/b.bsg"},
        {"/a", "sub/b.bsg", "/a/sub/b.bsg"},
        {"/a", "b\\c.bsg", "/a/b\\c.bsg"},  // a backslash is part of a Linux name
        {"/a\\", "b", "/a\\/b"},
        {"", "b.bsg", "b.bsg"},
        {"/a", "", "/a"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sys::joinPath(c.dir, c.name), c.expected) << c.dir << " + " << c.name;
    }
}

struct NormalizeCase {
    std::string path, base, expected;
};

TEST(NormalizePath, AbsoluteAndLexical) {
    // Steps above the root are absorbed: "../../../.." from "/home/u" uses up two parts and then
    // stays at "/". An absolute path ignores the base.
    const std::vector<NormalizeCase> cases = {
        {"", "/home/u", "/home/u"},
        {".", "/home/u", "/home/u"},
        {"sub", "/home/u", "/home/u/sub"},
        {"sub/", "/home/u", "/home/u/sub"},
        {"./sub//x/.", "/home/u", "/home/u/sub/x"},
        {"..", "/home/u", "/home"},
        {"../..", "/home/u", "/"},
        {"../../../..", "/home/u", "/"},
        {"/..", "/home/u", "/"},
        {"/", "/home/u", "/"},
        {"//etc///x//", "/home/u", "/etc/x"},
        {"/etc/../var", "/home/u", "/var"},
        {"a/../b", "/", "/b"},
        {"...", "/a", "/a/..."},  // only "." and ".." are special
        {".hidden", "/a", "/a/.hidden"},
        {"x", "/a/b/", "/a/b/x"},
        {"a\\..\\b", "/r", "/r/a\\..\\b"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sys::normalizePath(c.path, c.base), c.expected) << c.path << " in " << c.base;
    }
}

TEST(PathParts, ParentAndLastPart) {
    EXPECT_EQ(sys::parentOf("/a/b"), "/a");
    EXPECT_EQ(sys::parentOf("/a"), "/");
    EXPECT_EQ(sys::parentOf("/"), "/");
    EXPECT_EQ(sys::parentOf("/a/b/"), "/a");
    EXPECT_EQ(sys::lastPart("/a/b.bsg"), "b.bsg");
    EXPECT_EQ(sys::lastPart("b.bsg"), "b.bsg");
    EXPECT_EQ(sys::lastPart("sub/B.BSG"), "B.BSG");
    // The trailing slash counts here, whereas parentOf skips it.
    EXPECT_EQ(sys::lastPart("/a/"), "");
    EXPECT_EQ(sys::lastPart("a\\b"), "a\\b");
}

TEST(CurrentDirectory, IsTheWorkingDirectory) {
    std::string cwd = sys::currentDirectory();
    // Stops the test here, because front() on an empty string is undefined.
    ASSERT_FALSE(cwd.empty());
    EXPECT_EQ(cwd.front(), '/');
    char buffer[4096];
    ASSERT_NE(::getcwd(buffer, sizeof buffer), nullptr);
    EXPECT_EQ(cwd, buffer);
}

}  // namespace
