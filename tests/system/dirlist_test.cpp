/*
 * Checks directory listing and case-blind name lookup against real files, links, pipes and sockets
 * made in a temporary tree. The first tests turn a listing into plain lists of names and compare
 * kinds, order and pattern matches. The Resolver tests pass a directory and a typed name to the
 * lookup functions, whose choice among names that differ only in case follows the same list order,
 * so a change to that order affects both groups.
 */
#include "system/dirlist.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "support/ordinary_user.h"
#include "system/error.h"
#include "system/path.h"
#include "system/pattern.h"
#include "system/temp_tree.h"

namespace {

using Names = std::vector<std::string>;

// The listing's names as whole strings, in list order.
Names fileNames(const sys::DirListing& listing, std::string_view patterns = "*") {
    // Copies each name into a string of its own, since some tests pass a temporary listing that is
    // gone by the time they use the result.
    Names names;
    for (sys::DirListing::Index i : listing.filesMatching(sys::Pattern(patterns)))
        names.emplace_back(listing.file(i));
    return names;
}
Names subdirNames(const sys::DirListing& listing) {
    Names names;
    for (std::size_t i = 0; i < listing.subdirCount(); ++i)
        names.emplace_back(listing.subdir(i));
    return names;
}

// Gives the error number that listing `path` throws, or 0 when it succeeds. An exception of
// another type is not caught, so it fails the test instead of passing for a number.
int errorOf(const std::string& path) {
    try {
        sys::listDirectory(path);
    } catch (const sys::RuntimeError& e) {
        return e.number();
    }
    return 0;
}

// One directory with an entry of every kind the dialog meets.
class MixedDirectory : public ::testing::Test {
protected:
    void SetUp() override {
        tree.file("alpha.bsg");
        tree.file("Beta.BSG");
        tree.file(".hidden.bsg");
        tree.dir("sub");
        tree.dir("Other");
        tree.dir(".git");
        tree.fifo("pipe.bsg");
        tree.socket("sock.bsg");
        tree.link("alpha.bsg", "to-file.bsg");
        tree.link("sub", "to-dir");
        tree.link("missing.bsg", "dangling.bsg");
        tree.link("loop-a", "loop-b");
        tree.link("loop-b", "loop-a");
        tree.link(".hidden.bsg", "to-hidden.bsg");  // the link itself is visible
        tree.link("/dev/null", "device.bsg");
    }
    systest::TempTree tree;
};

// What a link leads to decides where it is listed: to-file.bsg goes with the files, to-dir with
// the directories, and links to nothing, to a loop or to a device are left out. Hiding goes by the
// entry's own name.
TEST_F(MixedDirectory, ListsRegularFilesAndDirectoriesOnly) {
    sys::DirListing listing = sys::listDirectory(tree.root());
    EXPECT_EQ(fileNames(listing), (Names{"alpha.bsg", "Beta.BSG", "to-file.bsg", "to-hidden.bsg"}));
    EXPECT_EQ(subdirNames(listing), (Names{"Other", "sub", "to-dir"}));
}

// That a path cannot be followed is not enough to make it a link to nothing: the loop and the
// absent name cannot be followed either, and both give false.
TEST_F(MixedDirectory, KindsFollowLinks) {
    EXPECT_FALSE(sys::isLinkToNothing(tree.path("to-file.bsg")));
    EXPECT_TRUE(sys::isDirectory(tree.path("to-dir")));
    EXPECT_TRUE(sys::isLinkToNothing(tree.path("dangling.bsg")));
    EXPECT_FALSE(sys::isDirectory(tree.path("dangling.bsg")));
    EXPECT_FALSE(sys::isLinkToNothing(tree.path("pipe.bsg")));
    EXPECT_FALSE(sys::isLinkToNothing(tree.path("loop-a")));       // it leads somewhere: round
    EXPECT_FALSE(sys::isLinkToNothing(tree.path("missing.bsg")));  // no entry at all
    EXPECT_FALSE(sys::isDirectory(tree.path("alpha.bsg")));
    EXPECT_TRUE(sys::isDirectory(tree.root()));
}

TEST(ListDirectory, SortsByFoldedNameThenRawBytes) {
    systest::TempTree tree;
    const Names names = {"b",           "B",           "a",         "_x",          "A",
                         "ab",          "Z",           "Ab",        "aB",          "crew-long-b",
                         "CREW-LONG-A", "Crew-Long-a", "crew-long", "CREW-LONGER", "crew-lonG"};
    for (const auto& name : names)
        tree.file(name);
    // "_" (0x5F) sits between the upper and lower case letters and sorts after "Z". Beyond the
    // first eight bytes the same rule holds, shorter names first.
    const Names listed = fileNames(sys::listDirectory(tree.root()));
    // Ab, aB and ab all fold to AB, so raw bytes settle them: A (0x41) comes before a (0x61), then
    // B (0x42) before b (0x62). crew-long-b precedes CREW-LONGER because the hyphen (0x2D) is
    // below E (0x45).
    EXPECT_EQ(listed,
              (Names{"A", "a", "Ab", "aB", "ab", "B", "b", "crew-lonG", "crew-long", "CREW-LONG-A",
                     "Crew-Long-a", "crew-long-b", "CREW-LONGER", "Z", "_x"}));
    EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end(), [](const auto& a, const auto& b) {
        return sys::listOrderLess(a, b);
    }));
}

// Many names that share long heads in every case, with the bytes at the edges of the ASCII
// letters and non-ASCII bytes whose low seven bits look like letters: the list order must hold
// however far into the names the decision lies and however many names tie on their heads.
TEST(ListDirectory, LargeListsKeepTheOrderDeepIntoLongNames) {
    systest::TempTree tree;
    // The bytes 0x40 and 0x5B enclose the capitals, 0x60 and 0x7B the small letters. 0xC1 and 0xE1
    // are A and a with the high bit set, so folding that ignores that bit would misplace them.
    const std::string alphabet = "aAbBzZ_@[`{0~\xc1\xe1\xfa";
    const std::vector<std::string> heads = {"", "crew", "CREW0000", "Crew0000Long-Name", "x"};
    // The standard fixes the sequence of mt19937, so seed 38 with plain remainders gives the same
    // names on each run and with each library.
    std::mt19937 random(38);
    std::set<std::string> made;
    for (int i = 0; i < 1500; ++i) {
        std::string name = heads[random() % heads.size()];
        for (std::size_t n = 1 + random() % 30; n > 0; --n)
            name.push_back(alphabet[random() % alphabet.size()]);
        // The insert comes last so that `made` holds just the names that are created; the count
        // below relies on it.
        if (name.size() > 255 || name.front() == '.' || !made.insert(name).second) continue;
        if (i % 5 == 0)
            tree.dir(name);
        else
            tree.file(name);
    }
    const sys::DirListing listing = sys::listDirectory(tree.root());
    Names all = fileNames(listing);
    const Names subdirs = subdirNames(listing);
    EXPECT_EQ(all.size() + subdirs.size(), made.size());
    const auto less = [](const auto& a, const auto& b) { return sys::listOrderLess(a, b); };
    Names expected = all;
    std::sort(expected.begin(), expected.end(), less);
    EXPECT_EQ(all, expected);
    EXPECT_TRUE(std::is_sorted(subdirs.begin(), subdirs.end(), less));
    // A pattern picks a subset that keeps the same order.
    const Names picked = fileNames(listing, "CREW*");
    Names expectedPicked;
    std::copy_if(expected.begin(), expected.end(), std::back_inserter(expectedPicked),
                 [](const std::string& n) { return sys::matchesPattern("CREW*", n); });
    EXPECT_EQ(picked, expectedPicked);
    // Keeps the comparison from passing on two nearly empty lists. Three of the five heads match
    // the pattern, so several hundred of the at most 1200 files should be picked.
    EXPECT_GT(picked.size(), 100u);
}

TEST_F(MixedDirectory, PatternFiltersFilesButNeverDirectories) {
    sys::DirListing listing = sys::listDirectory(tree.root());
    EXPECT_EQ(fileNames(listing, "A*;*.TXT"), (Names{"alpha.bsg"}));
    EXPECT_EQ(subdirNames(listing), (Names{"Other", "sub", "to-dir"}));
    EXPECT_EQ(fileNames(listing, "*.BSG"),
              (Names{"alpha.bsg", "Beta.BSG", "to-file.bsg", "to-hidden.bsg"}));
}

TEST(ListDirectory, OddNamesAreOrdinaryNames) {
    systest::TempTree tree;
    const Names names = {"my crew.bsg",     "-rf.bsg",   "line\nbreak.bsg", "bad\xff\xfe.bsg",
                         "back\\slash.bsg", " lead.bsg", "trail.bsg "};
    for (const auto& name : names)
        tree.file(name);
    Names expected = names;
    std::sort(expected.begin(), expected.end(),
              [](const auto& a, const auto& b) { return sys::listOrderLess(a, b); });
    EXPECT_EQ(fileNames(sys::listDirectory(tree.root())), expected);
    EXPECT_EQ(sys::resolveName(tree.root(), "BAD\xff\xfe.BSG"), tree.path("bad\xff\xfe.bsg"));
}

TEST(ListDirectory, EmptyDirectoryAndRoot) {
    systest::TempTree tree;
    sys::DirListing listing = sys::listDirectory(tree.root());
    EXPECT_EQ(listing.fileCount(), 0u);
    EXPECT_EQ(listing.subdirCount(), 0u);
    EXPECT_NO_THROW(sys::listDirectory("/"));
}

// A missing part, a file in place of a directory and a loop of links are different failures to the
// system, but a caller of listDirectory gets one number for all of them.
TEST(ListDirectory, MissingOrNotADirectoryIsPathNotFound) {
    systest::TempTree tree;
    tree.file("file.bsg");
    tree.link("nowhere", "dangling");
    tree.link("file.bsg", "to-file");
    EXPECT_EQ(errorOf(tree.path("absent")), sys::err::PathNotFound);
    EXPECT_EQ(errorOf(tree.path("absent/deeper")), sys::err::PathNotFound);
    EXPECT_EQ(errorOf(tree.path("file.bsg")), sys::err::PathNotFound);
    EXPECT_EQ(errorOf(tree.path("file.bsg/x")), sys::err::PathNotFound);
    EXPECT_EQ(errorOf(tree.path("dangling")), sys::err::PathNotFound);
    EXPECT_EQ(errorOf(tree.path("to-file")), sys::err::PathNotFound);
    tree.link("loop2", "loop1");
    tree.link("loop1", "loop2");
    EXPECT_EQ(errorOf(tree.path("loop1")), sys::err::PathNotFound);
}

// The root is opened to others so that the refusal comes from the locked directory, not from the
// way to it. Mode 0 does not stop root, hence the check as an ordinary user.
TEST(ListDirectory, UnreadableDirectoryIsPermissionDenied) {
    systest::TempTree tree;
    ::chmod(tree.root().c_str(), 0755);
    std::string locked = tree.dir("locked");
    ::chmod(locked.c_str(), 0);
    EXPECT_TRUE(testsupport::passesAsOrdinaryUser(
        [&] { EXPECT_EQ(errorOf(locked), sys::err::PermissionDenied); }));
}

class Resolver : public ::testing::Test {
protected:
    systest::TempTree tree;
};

// In list order the three are CREW.BSG, Crew.bsg, crew.bsg, as R (0x52) is below r (0x72). Asking
// for crew.bsg therefore shows that an exact name wins over the first in order.
TEST_F(Resolver, ExactEntryBeatsCaseFolding) {
    tree.file("Crew.bsg");
    tree.file("crew.bsg");
    tree.file("CREW.BSG");
    EXPECT_EQ(sys::resolveName(tree.root(), "crew.bsg"), tree.path("crew.bsg"));
    EXPECT_EQ(sys::resolveName(tree.root(), "CREW.BSG"), tree.path("CREW.BSG"));
    // No exact entry: the first of the three in list order.
    EXPECT_EQ(sys::resolveName(tree.root(), "cREW.bsg"), tree.path("CREW.BSG"));
}

TEST_F(Resolver, OnlyWhatTheFileListShowsIsChosen) {
    tree.dir("crew.bsg");  // a directory that folds to the name comes first in list order
    tree.fifo("CREW.bsg");
    tree.file(".crew.bsg");
    tree.link("nowhere", "Crew.bsg");  // dangling
    tree.file("cREW.BSG");
    // The pipe CREW.bsg and the dangling Crew.bsg both sort before cREW.BSG, so a lookup that
    // ignored kinds would stop at the pipe.
    EXPECT_EQ(sys::resolveName(tree.root(), "CREW.BSG"), tree.path("cREW.BSG"));
    EXPECT_EQ(sys::resolveName(tree.root(), ".CREW.BSG"), tree.path(".CREW.BSG"));
}

TEST_F(Resolver, ExactEntryIsTakenWhateverItIs) {
    // The caller opens or removes exactly what the user named and reports what it finds.
    tree.fifo("pipe.bsg");
    tree.file("PIPE.BSG");
    tree.file(".hidden.bsg");
    EXPECT_EQ(sys::resolveName(tree.root(), "pipe.bsg"), tree.path("pipe.bsg"));
    EXPECT_EQ(sys::resolveName(tree.root(), ".hidden.bsg"), tree.path(".hidden.bsg"));
}

TEST_F(Resolver, NothingMatchingGivesTheJoinUnchanged) {
    tree.file("alpha.bsg");
    EXPECT_EQ(sys::resolveName(tree.root(), "beta.bsg"), tree.path("beta.bsg"));
    EXPECT_EQ(sys::resolveName(tree.root() + "/", "beta.bsg"), tree.path("beta.bsg"));
    EXPECT_EQ(sys::resolveName(tree.path("gone"), "ALPHA.BSG"), tree.path("gone/ALPHA.BSG"));
    EXPECT_EQ(sys::resolveName(tree.root(), "ALPHA.BSG "), tree.path("ALPHA.BSG "));
}

TEST_F(Resolver, LinkToAFileIsChosenAsTheLinkItself) {
    tree.file("target.dat");
    tree.link("target.dat", "ship.bsg");
    EXPECT_EQ(sys::resolveName(tree.root(), "SHIP.BSG"), tree.path("ship.bsg"));
}

TEST_F(Resolver, DirectoryPartsOfATypedName) {
    tree.dir("Sub");
    tree.file("Sub/Crew.bsg");
    EXPECT_EQ(sys::resolveName(tree.root(), "sub/CREW.BSG"), tree.path("Sub/Crew.bsg"));
    // The directory part is corrected even when the last name matches nothing, so a new file would
    // land in the existing Sub.
    EXPECT_EQ(sys::resolveName(tree.root(), "sub/none.bsg"), tree.path("Sub/none.bsg"));
}

TEST_F(Resolver, DirectoryPartsFoldToListedDirectories) {
    tree.dir("Alpha");
    tree.dir("alpha");
    tree.dir("Alpha/Deep");
    tree.dir("BETA");
    tree.dir(".Hidden");
    tree.file("gamma");  // a file never stands for a directory part
    tree.dir("GAMMA2");
    tree.link("BETA", "to-beta");
    const std::string& r = tree.root();
    EXPECT_EQ(sys::resolveDirectory(r, "alpha"), tree.path("alpha"));            // exact
    // Without an exact ALPHA, Alpha wins over alpha by list order, and the search for deep goes on
    // inside it.
    EXPECT_EQ(sys::resolveDirectory(r, "ALPHA/deep"), tree.path("Alpha/Deep"));  // first in order
    // Read from left to right: beta gives BETA, the single dot stays there, the double dot returns
    // to the root, and Beta gives BETA again; the final slash is dropped.
    EXPECT_EQ(sys::resolveDirectory(r, "beta/./../Beta/"), tree.path("BETA"));
    EXPECT_EQ(sys::resolveDirectory(r, "TO-BETA"), tree.path("to-beta"));
    EXPECT_EQ(sys::resolveDirectory(r, ".hidden"), tree.path(".hidden"));  // kept as typed
    EXPECT_EQ(sys::resolveDirectory(r, ".Hidden"), tree.path(".Hidden"));
    EXPECT_EQ(sys::resolveDirectory(r, "nowhere/alpha"), tree.path("nowhere/alpha"));
    EXPECT_EQ(sys::resolveDirectory(r, ""), r);
    EXPECT_EQ(sys::resolveDirectory(r, ".."), sys::parentOf(r));
    EXPECT_EQ(sys::resolveDirectory("/somewhere/else", r + "/BETA"), tree.path("BETA"));
    EXPECT_EQ(sys::resolveDirectory(r, "/"), "/");
}

}  // namespace
