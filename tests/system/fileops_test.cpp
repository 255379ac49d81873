#include "system/fileops.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "support/ordinary_user.h"
#include "system/error.h"
#include "system/temp_tree.h"

namespace {

int deleteError(const std::string& path) {
    try {
        sys::deleteFile(path);
    } catch (const sys::RuntimeError& e) {
        return e.number();
    }
    return 0;
}

TEST(DeleteFile, RemovesExactlyTheNamedFile) {
    systest::TempTree tree;
    tree.file("crew.bsg");
    tree.file("CREW.BSG");
    EXPECT_EQ(deleteError(tree.path("crew.bsg")), 0);
    EXPECT_FALSE(tree.exists("crew.bsg"));
    EXPECT_TRUE(tree.exists("CREW.BSG"));
}

TEST(DeleteFile, RemovesALinkAndKeepsItsTarget) {
    systest::TempTree tree;
    tree.file("target.bsg", "keep me");
    tree.link("target.bsg", "link.bsg");
    tree.link("nowhere.bsg", "dangling.bsg");
    EXPECT_EQ(deleteError(tree.path("link.bsg")), 0);
    EXPECT_EQ(deleteError(tree.path("dangling.bsg")), 0);
    EXPECT_FALSE(tree.exists("link.bsg"));
    EXPECT_FALSE(tree.exists("dangling.bsg"));
    EXPECT_TRUE(tree.exists("target.bsg"));
}

TEST(DeleteFile, RefusesDirectoriesAndLinksThroughThem) {
    systest::TempTree tree;
    tree.dir("sub");
    tree.file("sub/inner.bsg");
    tree.link("sub", "to-sub");
    EXPECT_EQ(deleteError(tree.path("sub")), sys::err::PathFileAccessError);
    EXPECT_NE(deleteError(tree.path("to-sub/")), 0);
    EXPECT_TRUE(tree.exists("sub/inner.bsg"));
    EXPECT_TRUE(tree.exists("to-sub"));
}

TEST(DeleteFile, ReportsWhatIsMissing) {
    systest::TempTree tree;
    tree.file("file.bsg");
    EXPECT_EQ(deleteError(tree.path("vanished.bsg")), sys::err::FileNotFound);
    EXPECT_EQ(deleteError(tree.path("nodir/x.bsg")), sys::err::FileNotFound);
    EXPECT_EQ(deleteError(tree.path("file.bsg/x.bsg")), sys::err::PathNotFound);
    EXPECT_EQ(deleteError(""), sys::err::FileNotFound);
    EXPECT_TRUE(tree.exists("file.bsg"));
}

TEST(DeleteFile, OddNamesAreRemovedAsTheyStand) {
    systest::TempTree tree;
    for (const char* name : {"-rf", "a b.bsg", "new\nline", "bad\xff", "back\\slash"}) {
        tree.file(name);
        EXPECT_EQ(deleteError(tree.path(name)), 0) << name;
        EXPECT_FALSE(tree.exists(name)) << name;
    }
}

TEST(DeleteFile, NoWritePermissionIsPermissionDenied) {
    systest::TempTree tree;
    ::chmod(tree.root().c_str(), 0755);
    std::string locked = tree.dir("locked");
    tree.file("locked/crew.bsg");
    ::chmod(locked.c_str(), 0555);
    EXPECT_TRUE(testsupport::passesAsOrdinaryUser(
        [&] { EXPECT_EQ(deleteError(tree.path("locked/crew.bsg")), sys::err::PermissionDenied); }));
    EXPECT_TRUE(tree.exists("locked/crew.bsg"));
}

}  // namespace
