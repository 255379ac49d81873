/*
 * Checks deletion by name against real files in a temporary tree, at first through deleteError,
 * which boils the outcome down to a number, then on DeleteTarget directly. Building a target looks
 * the name up; found(), name() and askedName() report what that lookup gave, and remove() acts on
 * it later or throws sys::RuntimeError. Several tests change the tree between those two steps, so
 * the order of construction, change and removal matters. No state is shared, as each test builds
 * its own tree. Tests that rest on mode bits do the deletion inside passesAsOrdinaryUser, because
 * root is not held back by such bits.
 */
#include "system/fileops.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/ordinary_user.h"
#include "system/error.h"
#include "system/temp_tree.h"

namespace {

// Removes `path` as Delete removes a file whose whole path was typed.
int deleteError(const std::string& path) {
    try {
        // The base folder is "/" because callers pass whole paths. Building the target is inside
        // the try as well, so an error from the lookup is reported the same way as one from
        // remove().
        sys::DeleteTarget("/", path).remove();
    } catch (const sys::RuntimeError& e) {
        // Another exception type is not caught here and fails the calling test.
        return e.number();
    }
    return 0;
}

TEST(DeleteFile, RemovesExactlyTheNamedFile) {
    systest::TempTree tree;
    tree.file("crew.bsg");
    // The two names differ only in case, so a lookup that ignored case before trying the exact
    // name could take the wrong file.
    tree.file("CREW.BSG");
    EXPECT_EQ(deleteError(tree.path("crew.bsg")), 0);
    EXPECT_FALSE(tree.exists("crew.bsg"));
    EXPECT_TRUE(tree.exists("CREW.BSG"));
}

TEST(DeleteFile, RemovesALinkAndKeepsItsTarget) {
    systest::TempTree tree;
    tree.file("target.bsg", "keep me");
    tree.link("target.bsg", "link.bsg");
    // The link's target does not exist, so a lookup that followed links would report the entry as
    // missing.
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
    // The trailing slash makes the path mean the directory behind the link rather than the link.
    // Which error comes back is left open; what counts is that the link and the folder's content
    // survive.
    EXPECT_NE(deleteError(tree.path("to-sub/")), 0);
    EXPECT_TRUE(tree.exists("sub/inner.bsg"));
    EXPECT_TRUE(tree.exists("to-sub"));
}

TEST(DeleteFile, ReportsWhatIsMissing) {
    systest::TempTree tree;
    tree.file("file.bsg");
    EXPECT_EQ(deleteError(tree.path("vanished.bsg")), sys::err::FileNotFound);
    EXPECT_EQ(deleteError(tree.path("nodir/x.bsg")), sys::err::FileNotFound);
    // Here a plain file stands where a directory is needed, which is told apart from a missing
    // directory: "nodir/x.bsg" gives FileNotFound, this one PathNotFound.
    EXPECT_EQ(deleteError(tree.path("file.bsg/x.bsg")), sys::err::PathNotFound);
    EXPECT_EQ(deleteError(""), sys::err::FileNotFound);
    EXPECT_TRUE(tree.exists("file.bsg"));
}

TEST(DeleteFile, OddNamesAreRemovedAsTheyStand) {
    systest::TempTree tree;
    // A leading dash, a space, a newline, a byte that is not valid UTF-8 and a backslash must
    // reach the file system unchanged, with no option parsing, trimming or conversion on the way.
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
    // The file has to be made before the folder loses its write bits, or an ordinary user running
    // the tests could not create it.
    tree.file("locked/crew.bsg");
    ::chmod(locked.c_str(), 0555);
    // Removing a file needs write permission on its folder, not on the file, so mode 0555 on
    // "locked" is enough to refuse it.
    EXPECT_TRUE(testsupport::passesAsOrdinaryUser(
        [&] { EXPECT_EQ(deleteError(tree.path("locked/crew.bsg")), sys::err::PermissionDenied); }));
    EXPECT_TRUE(tree.exists("locked/crew.bsg"));
}

// The lookup happens once: name() and askedName() say what the question is about, and remove()
// takes that entry or nothing.
TEST(DeleteTarget, NamesTheFileFoundAndRemovesOnlyThatOne) {
    struct Case {
        std::string given;
        std::string found;
    };
    // An exact name wins over its namesakes. "Crew.bsg" has no exact match and two namesakes, of
    // which CREW.BSG is expected; "solo.BSG" finds SOLO.bsg and not the dotted name; "none.bsg"
    // finds nothing and keeps the name as given.
    for (const Case& c : std::vector<Case>{{"crew.bsg", "crew.bsg"},
                                           {"Crew.bsg", "CREW.BSG"},
                                           {"solo.BSG", "SOLO.bsg"},
                                           {"none.bsg", "none.bsg"}}) {
        systest::TempTree tree;
        for (const char* name : {"crew.bsg", "CREW.BSG", "SOLO.bsg", ".solo.bsg"})
            tree.file(name);
        const sys::DeleteTarget target(tree.root(), c.given);
        EXPECT_EQ(target.name(), c.found) << c.given;
        EXPECT_EQ(target.askedName(), c.found) << c.given;
        EXPECT_EQ(target.found(), c.given != "none.bsg") << c.given;
        int error = 0;
        try {
            target.remove();
        } catch (const sys::RuntimeError& e) {
            error = e.number();
        }
        const bool nothingFound = c.given == "none.bsg";
        EXPECT_EQ(error, nothingFound ? sys::err::FileNotFound : 0) << c.given;
        EXPECT_FALSE(tree.exists(c.found)) << c.given;
        int left = 0;
        for (const char* name : {"crew.bsg", "CREW.BSG", "SOLO.bsg", ".solo.bsg"})
            left += tree.exists(name) ? 1 : 0;
        // Four files are made, so one removal leaves three. The count catches a removal that also
        // took a namesake.
        EXPECT_EQ(left, nothingFound ? 4 : 3) << c.given;
    }
}

// A typed name with directory parts: the question names the file by the path that leads to it
// from the directory shown, and a directory part is never guessed among namesakes.
TEST(DeleteTarget, ATypedPathIsAskedAboutAsTheFileItRemoves) {
    struct Case {
        std::string shown;  // relative to the tree
        std::string typed;
        std::string asked;    // "" when nothing may be asked about; a leading "/" is the tree's
        std::string removed;  // relative to the tree
    };
    // A wrong-case directory is accepted when it has one match: "SUB" leads to sub. "DIRA" fits
    // both Dira and dIRA, so nothing is found. From "sub", "../T.BSG" lies outside the folder
    // shown and is asked about by its full path.
    const std::vector<Case> cases = {
        {"", "sub/ALPHA.BSG", "sub/ALPHA.BSG", "sub/ALPHA.BSG"},
        {"", "SUB/alpha.bsg", "sub/ALPHA.BSG", "sub/ALPHA.BSG"},
        {"", "./sub/../sub/ALPHA.BSG", "sub/ALPHA.BSG", "sub/ALPHA.BSG"},
        {"", "/sub/ALPHA.BSG", "sub/ALPHA.BSG", "sub/ALPHA.BSG"},
        {"", "Dira/x.BSG", "Dira/x.BSG", "Dira/x.BSG"},
        {"", "DIRA/x.BSG", "", ""},
        // ".." is read as the lists read it: the directory holding the link.
        {"", "link/../T.BSG", "T.BSG", "T.BSG"},
        {"sub", "../T.BSG", "/T.BSG", "T.BSG"},
        {"sub", "../real/T.BSG", "/real/T.BSG", "real/T.BSG"},
        {"", "DANGLING.BSG", "DANGLING.BSG", "DANGLING.BSG"},
    };
    const std::vector<std::string> all = {"ALPHA.BSG",   "sub/ALPHA.BSG", "T.BSG",
                                          "real/T.BSG",  "Dira/x.BSG",    "dIRA/x.BSG",
                                          "DANGLING.BSG"};
    for (const Case& c : cases) {
        systest::TempTree tree;
        for (const char* dir : {"sub", "real", "real/inner", "Dira", "dIRA"})
            tree.dir(dir);
        for (const std::string& name : all)
            if (name != "DANGLING.BSG") tree.file(name, name);
        // The link leads to real/inner, so the kernel would take "link/.." to real and reach
        // real/T.BSG. The case expects the T.BSG beside the link, and both files exist so that a
        // mix-up shows.
        tree.link("real/inner", "link");
        tree.link("nowhere.bsg", "DANGLING.BSG");
        const std::string shown = c.shown.empty() ? tree.root() : tree.path(c.shown);
        // The tree's location is known only at run time, so a leading "/" in the table is
        // completed with the root here, and likewise for the asked name below.
        const std::string typed = c.typed.starts_with('/') ? tree.root() + c.typed : c.typed;
        const sys::DeleteTarget target(shown, typed);
        EXPECT_EQ(target.found(), !c.asked.empty()) << c.typed;
        const std::string asked = c.asked.starts_with('/') ? tree.root() + c.asked : c.asked;
        if (target.found()) {
            EXPECT_EQ(target.askedName(), asked) << c.typed;
        }
        int error = 0;
        try {
            target.remove();
        } catch (const sys::RuntimeError& e) {
            error = e.number();
        }
        EXPECT_EQ(error, c.removed.empty() ? sys::err::FileNotFound : 0) << c.typed;
        // is_symlink looks at the link itself, so DANGLING.BSG counts as present although its
        // target is missing. With an empty c.removed, all the names must still be there.
        for (const std::string& name : all)
            EXPECT_EQ(std::filesystem::is_symlink(tree.path(name)) || tree.exists(name),
                      name != c.removed)
                << c.typed << ": " << name;
    }
}

TEST(DeleteTarget, AFileGoneOrReplacedMeanwhileIsNotFoundAndNothingIsRemoved) {
    // Each change runs after the lookup and before remove(). The position in this list matters:
    // the checks below treat index 0 and index 3 specially.
    const std::vector<std::function<void(const systest::TempTree&)>> meanwhile = {
        [](auto& t) { std::filesystem::remove(t.path("crew.bsg")); },
        // Made again at once, where a freed inode number could be handed out again.
        [](auto& t) {
            std::filesystem::remove(t.path("crew.bsg"));
            t.file("crew.bsg", "new");
        },
        [](auto& t) {
            // The new file is made while the old one still exists, so the two cannot share an
            // inode number, and the rename then puts it under the old name.
            t.file("other", "new");
            std::filesystem::rename(t.path("other"), t.path("crew.bsg"));
        },
        [](auto& t) {
            // Here the folder itself is replaced: the path reads the same, but it leads to another
            // directory than the one looked up.
            std::filesystem::remove_all(t.path("dir"));
            t.dir("dir");
            t.file("dir/crew.bsg", "new");
        },
    };
    for (std::size_t i = 0; i < meanwhile.size(); ++i) {
        systest::TempTree tree;
        tree.dir("dir");
        tree.file("crew.bsg");
        tree.file("dir/crew.bsg");
        const bool inDir = i == 3;
        const sys::DeleteTarget target(inDir ? tree.path("dir") : tree.root(), "crew.bsg");
        meanwhile[i](tree);
        int error = 0;
        try {
            target.remove();
        } catch (const sys::RuntimeError& e) {
            error = e.number();
        }
        EXPECT_EQ(error, sys::err::FileNotFound) << i;
        // Only the first change leaves the name empty. In the other three a new file has taken it,
        // and that file must survive.
        EXPECT_EQ(tree.exists(inDir ? "dir/crew.bsg" : "crew.bsg"), i != 0) << i;
    }
}

TEST(DeleteTarget, ADirectoryThatMayNotBeChangedOrSearchedIsPermissionDenied) {
    systest::TempTree tree;
    ::chmod(tree.root().c_str(), 0755);
    // "locked" becomes 0555, which allows listing and searching but no change; "closed" becomes
    // 0600, which withholds search even from its owner. Both are filled first, while that is still
    // possible.
    for (const char* dir : {"locked", "closed"}) {
        tree.dir(dir);
        tree.file(std::string(dir) + "/crew.bsg");
    }
    ::chmod(tree.path("locked").c_str(), 0555);
    ::chmod(tree.path("closed").c_str(), 0600);
    EXPECT_TRUE(testsupport::passesAsOrdinaryUser([&] {
        for (const char* dir : {"locked", "closed"}) {
            // The typed case differs from the file's, so the lookup cannot settle on an exact
            // name, and the refusal must still come out as a permission error rather than a
            // missing file.
            const sys::DeleteTarget target(tree.path(dir), "CREW.BSG");
            int error = 0;
            try {
                target.remove();
            } catch (const sys::RuntimeError& e) {
                error = e.number();
            }
            EXPECT_EQ(error, sys::err::PermissionDenied) << dir;
        }
    }));
    EXPECT_TRUE(tree.exists("locked/crew.bsg"));
    EXPECT_TRUE(tree.exists("closed/crew.bsg"));
}

// A folder that may be listed but not searched: whether the file is there cannot be known, so
// the user is asked about it as named (not told "File not found" at once), and OK then says
// why nothing was removed.
TEST(DeleteTarget, AFolderThatMayBeListedButNotSearchedIsAskedAboutThenRefused) {
    systest::TempTree tree;
    ::chmod(tree.root().c_str(), 0755);
    tree.dir("closed");
    tree.file("closed/crew.bsg");
    ::chmod(tree.path("closed").c_str(), 0644);
    EXPECT_TRUE(testsupport::passesAsOrdinaryUser([&] {
        // Mode 0644 on a folder lets its names be read, but the entries behind them cannot be
        // examined without the search bit.
        const sys::DeleteTarget target(tree.path("closed"), "crew.bsg");
        EXPECT_TRUE(target.found());
        EXPECT_EQ(target.askedName(), "crew.bsg");
        int error = 0;
        try {
            target.remove();
        } catch (const sys::RuntimeError& e) {
            error = e.number();
        }
        EXPECT_EQ(error, sys::err::PermissionDenied);
    }));
    EXPECT_TRUE(tree.exists("closed/crew.bsg"));
}

}  // namespace
