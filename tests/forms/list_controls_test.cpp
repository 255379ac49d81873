// The file, directory and drive lists on their own, against small temporary directories.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "forms/application.h"
#include "forms/dir_list_box.h"
#include "forms/drive_list_box.h"
#include "forms/file_list_box.h"
#include "forms/form.h"
#include "forms/headless.h"
#include "forms/internals.h"
#include "support/ordinary_user.h"
#include "system/path.h"
#include "system/temp_tree.h"

namespace forms {
namespace {

using systest::TempTree;

// The handlers write to one log, so a test can check which events came, how often and in what
// order. The lists are not wired to each other: moving one leaves the others where they are.
class ListsForm : public Form {
public:
    ListsForm(Application& app, std::string start)
        : Form(app, "frmLists"), start_(std::move(start)) {
        filList.onPathChange = [this] { log += "path;"; };
        filList.onPatternChange = [this] { log += "pattern;"; };
        filList.onClick = [this] { log += "click;"; };
        // Logs the name as it stands during the event, which shows that the selection is already
        // made when DblClick is raised.
        filList.onDblClick = [this] { log += "dbl:" + filList.fileName() + ";"; };
        dirList.onChange = [this] { log += "change;"; };
        drvList.onChange = [this] { log += "drive;"; };
    }
    FileListBox filList{*this, "filList"};   // 1
    DirListBox dirList{*this, "dirList"};    // 2
    DriveListBox drvList{*this, "drvList"};  // 3
    std::string log;

protected:
    void design() override {
        move(0, 0, 60, 20);
        filList.move(1, 1, 16, 11);
        // Setting the design paths must raise no event: several tests expect an empty log before
        // they have changed anything.
        filList.setDesignPath(start_);
        dirList.move(20, 2, 16, 9);
        dirList.setDesignPath(start_);
        drvList.move(20, 1, 16, 1);
    }

private:
    // Kept for design(), which is virtual and reads it, so design() may run only after this form
    // is fully constructed.
    std::string start_;
};

std::vector<std::string> rows(const FileListBox& l) {
    std::vector<std::string> out;
    for (int i = 0; i < l.listCount(); ++i)
        out.push_back(l.list(i));
    return out;
}

// The order of the members matters: the form needs the tree's root and the application, and the
// application needs the backend. Destruction runs the other way, so the directory outlives the
// lists that show it.
struct Lists {
    TempTree tree;
    HeadlessBackend backend;
    Application app{backend};
    ListsForm form{app, tree.root()};
};

TEST(FileList, ShowsOnlyVisibleRegularFilesMatchingAnyAlternativeInFoldedOrder) {
    Lists f;
    for (const char* name : {"b.bsg", "A.BSG", "c.txt", "a.bsg", "noext", ".hidden.bsg"})
        f.tree.file(name);
    // The fifo, the dangling link and the directory all match by name and are left out for their
    // kind. The link to b.bsg counts as a regular file because its target is one.
    f.tree.fifo("pipe.bsg");
    f.tree.link("nowhere", "dangling.bsg");
    f.tree.link(f.tree.path("b.bsg"), "linked.bsg");
    f.tree.dir("dir.bsg");
    auto& l = f.form.filList;
    // "noext" is listed although the design pattern is "*.*" and the name has no dot. A.BSG and
    // a.bsg are equal when folded, and the capital comes first.
    EXPECT_EQ(rows(l), (std::vector<std::string>{"A.BSG", "a.bsg", "b.bsg", "c.txt", "linked.bsg",
                                                 "noext"}));
    l.setPattern("*.BSG");
    EXPECT_EQ(rows(l), (std::vector<std::string>{"A.BSG", "a.bsg", "b.bsg", "linked.bsg"}));
    // A semicolon separates alternatives, and one match is enough: c.txt comes in by the first,
    // noext by the second.
    l.setPattern("*.txt;no*");
    EXPECT_EQ(rows(l), (std::vector<std::string>{"c.txt", "noext"}));
    // "?" stands for exactly one character, so linked.bsg drops out, and noext has no dot after
    // its first letter.
    l.setPattern("?.*");
    EXPECT_EQ(rows(l), (std::vector<std::string>{"A.BSG", "a.bsg", "b.bsg", "c.txt"}));
}

TEST(FileList, EventsOnlyOnRealChangeAndThePathNormalisedOnce) {
    Lists f;
    f.tree.dir("sub");
    auto& l = f.form.filList;
    l.setPattern("*.*");  // the design pattern already
    // Normalises to the root, where the list already is, so no event follows.
    l.setPath(f.tree.root() + "/sub/../");
    EXPECT_EQ(f.form.log, "");
    l.setPath("sub");  // relative to the list's own directory
    EXPECT_EQ(l.path(), f.tree.path("sub"));
    // "sub//." is "sub" once more, so the log holds one path event for the two calls, and likewise
    // one pattern event for the two equal patterns.
    l.setPath(f.tree.path("sub") + "//.");
    l.setPattern("*.BSG");
    l.setPattern("*.BSG");
    EXPECT_EQ(f.form.log, "path;pattern;");
}

TEST(FileList, PathToMissingOrUnreadableDirectoryRaisesAndChangesNothing) {
    Lists f;
    f.tree.file("plain");
    auto& l = f.form.filList;
    // A name that does not exist and a name that is no directory raise the same error, 76.
    for (const std::string bad : {"nosuch", "plain"}) {
        try {
            l.setPath(bad);
            ADD_FAILURE() << bad;
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number(), 76) << bad;
        }
    }
    ::chmod(f.tree.root().c_str(), 0755);
    ::chmod(f.tree.dir("locked").c_str(), 0);
    // Root may read a directory of mode 0, so the refusal shows only as an ordinary user. The root
    // directory's 0755 lets that user get as far as "locked", where the error is 70 instead of 76.
    EXPECT_TRUE(testsupport::passesAsOrdinaryUser([&] {
        try {
            l.setPath("locked");
            ADD_FAILURE();
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number(), 70);
        }
        EXPECT_EQ(l.path(), f.tree.root());
    }));
    EXPECT_EQ(l.path(), f.tree.root());
    EXPECT_EQ(f.form.log, "");
}

TEST(FileList, ListIsReadOncePerDirectoryAndAgainOnRefresh) {
    Lists f;
    f.tree.file("a.bsg");
    auto& l = f.form.filList;
    // This count also makes sure that the directory has been read before b.bsg appears; without it
    // the later count of 1 would prove nothing.
    EXPECT_EQ(l.listCount(), 1);
    f.tree.file("b.bsg");
    l.setPattern("*.BSG");  // filters what was read; the new file waits for a refresh
    EXPECT_EQ(l.listCount(), 1);
    l.refresh();
    EXPECT_EQ(l.listCount(), 2);
}

TEST(FileList, RefreshOfAVanishedDirectoryGivesAnEmptyList) {
    Lists f;
    const std::string sub = f.tree.dir("sub");
    f.tree.file("sub/a.bsg");
    auto& l = f.form.filList;
    l.setPath(sub);
    // Fills the list while the directory still exists, so the refresh has an old row to drop.
    ASSERT_EQ(l.listCount(), 1);
    std::filesystem::remove_all(sub);
    EXPECT_NO_THROW(l.refresh());
    EXPECT_EQ(l.listCount(), 0);
    EXPECT_EQ(l.fileName(), "");
    // The parent has to be worked out from the text of the path: looking up ".." through the file
    // system would fail, as "sub" is gone.
    l.setPath("..");  // the way out still works
    EXPECT_EQ(l.path(), f.tree.root());
}

TEST(FileList, FileNameIsTheHighlightedNameWithoutDirectory) {
    Lists f;
    f.tree.file("a.bsg");
    f.tree.file("b.bsg");
    auto& l = f.form.filList;
    // With no row highlighted the name is empty, even though the list has files.
    EXPECT_EQ(l.fileName(), "");
    l.setListIndex(1);
    EXPECT_EQ(l.fileName(), "b.bsg");
    EXPECT_EQ(f.form.log, "");  // from code: no Click
}

// The FileName setter, case by case: what a typed name, path or pattern does to the path, the
// pattern, the events and the selection.
TEST(FileList, SettingFileNameMovesSetsThePatternOrPicksAFile) {
    struct Case {
        std::string typed;
        std::string path;  // relative to the tree, "" for the root
        std::string pattern;
        std::string log;
    };
    // A directory part is entered first, then the rest becomes the pattern as typed, and a plain
    // name that matches a listed file is picked. "Sub/Deep.BSG" moves to sub, sets "Deep.BSG" and
    // raises DblClick for deep.bsg, with no Click. A name with wildcards stops at the pattern, and
    // the name of a directory leaves the pattern alone.
    const std::vector<Case> cases = {
        {"sub", "sub", "*.BSG", "path;"},
        {"SUB", "sub", "*.BSG", "path;"},  // a directory part in another case enters "sub"
        {"sub/", "sub", "*.BSG", "path;"},
        {"*.txt", "", "*.txt", "pattern;"},
        {"sub/*.x;*.y", "sub", "*.x;*.y", "path;pattern;"},
        {"alpha.bsg", "", "alpha.bsg", "pattern;dbl:alpha.bsg;"},
        {"ALPHA.BSG", "", "ALPHA.BSG", "pattern;dbl:alpha.bsg;"},
        {"Sub/Deep.BSG", "sub", "Deep.BSG", "path;pattern;dbl:deep.bsg;"},
        {"absent.bsg", "", "absent.bsg", "pattern;"},
        {".secret.bsg", "", ".secret.bsg", "pattern;"},  // hidden files are never picked
        {"pipe.bsg", "", "pipe.bsg", "pattern;"},        // nor system files
        {".dot", ".dot", "*.BSG", "path;"},              // hidden directories can be entered
        {"", "", "*.BSG", ""},
    };
    for (const Case& c : cases) {
        Lists f;
        f.tree.dir("sub");
        f.tree.dir(".dot");
        f.tree.file("alpha.bsg");
        f.tree.file(".secret.bsg");
        f.tree.fifo("pipe.bsg");
        f.tree.file("sub/deep.bsg");
        auto& l = f.form.filList;
        l.setPattern("*.BSG");
        // Changing the design pattern to "*.BSG" has just raised an event that does not belong to
        // the case.
        f.form.log.clear();
        l.setFileName(c.typed);
        EXPECT_EQ(l.path(), c.path.empty() ? f.tree.root() : f.tree.path(c.path)) << c.typed;
        EXPECT_EQ(l.pattern(), c.pattern) << c.typed;
        EXPECT_EQ(f.form.log, c.log) << c.typed;
    }
}

TEST(FileList, SettingFileNamePrefersTheNameSpeltAsTyped) {
    Lists f;
    f.tree.file("ALPHA.BSG");
    f.tree.file("alpha.bsg");
    // Both names match the pattern when case is ignored, and ALPHA.BSG sorts first, so taking the
    // first match would pick the wrong file.
    f.form.filList.setFileName("alpha.bsg");
    EXPECT_EQ(f.form.filList.fileName(), "alpha.bsg");
}

TEST(FileList, SettingFileNameWithAMissingDirectoryRaises76AndChangesNothing) {
    Lists f;
    auto& l = f.form.filList;
    l.setPattern("*.BSG");
    f.form.log.clear();
    // The directory has to be checked before the pattern is touched: "*.bsg" in the second name
    // must not take effect when "/nosuch" fails.
    for (const std::string typed : {"nosuch/a.bsg", "/nosuch/*.bsg"}) {
        try {
            l.setFileName(typed);
            ADD_FAILURE() << typed;
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number(), 76);
        }
    }
    EXPECT_EQ(l.path(), f.tree.root());
    EXPECT_EQ(l.pattern(), "*.BSG");
    EXPECT_EQ(f.form.log, "");
}

TEST(FileList, NamesThatAreNotTextShowAReplacementGlyphAndKeepTheirBytes) {
    Lists f;
    // 0xFF and 0xFE occur nowhere in UTF-8, so each byte is shown as its own U+FFFD: two bad
    // bytes, two glyphs.
    const std::string odd = "bad\xff\xfe.bsg";
    f.tree.file(odd);
    // The three bytes form one valid character, which is replaced by a single one-cell glyph, so a
    // wide character cannot push the rest of the row along.
    f.tree.file("wide\xe6\xbc\xa2.bsg");  // a character two cells wide
    f.form.show(ShowMode::Modeless);
    f.app.repaint();
    EXPECT_TRUE(findText(f.backend.screen(), "bad\uFFFD\uFFFD.bsg")) << f.backend.screen().text();
    EXPECT_TRUE(findText(f.backend.screen(), "wide\uFFFD.bsg")) << f.backend.screen().text();
    // Row 0 is the "bad" name, which sorts before "wide". The name handed back must be the bytes
    // on disk, as the replaced text would open no file.
    f.form.filList.setListIndex(0);
    EXPECT_EQ(f.form.filList.fileName(), odd);
}

TEST(FileList, DoubleClickRaisesClickThenDblClick) {
    Lists f;
    f.tree.file("a.bsg");
    f.tree.file("b.bsg");
    f.form.show(ShowMode::Modeless);
    const Rect in = forms::Internals::innerRect(f.form.filList);
    // The inner rectangle leaves out the border, so its first line is row 0 and y + 1 is b.bsg.
    // The quit step ends runModal() by throwing EndProgram, and the log is read after that.
    f.backend.doubleClick(in.x, in.y + 1).quit();
    EXPECT_THROW(f.app.runModal(f.form), EndProgram);
    EXPECT_EQ(f.form.log, "click;dbl:b.bsg;");
}

TEST(DirList, ShowsAncestorsThenSubdirectoriesWithTheOpenOneHighlighted) {
    Lists f;
    f.tree.dir("b");
    f.tree.dir("A");
    f.tree.dir(".hidden");
    f.tree.file("file");
    auto& d = f.form.dirList;
    // The open directory comes after its ancestors. If the root were /tmp/t, the rows would be /
    // (0), /tmp (1), /tmp/t (2), then A (3) and b (4): openIndex() is 2 and the count is 2 + 3 =
    // 5.
    const int open = d.openIndex();
    EXPECT_EQ(d.list(0), "/");
    EXPECT_EQ(d.list(open), f.tree.root());
    EXPECT_EQ(d.list(d.listIndex()), d.path());
    // Index -1 stands for the open directory, wherever the highlight is.
    EXPECT_EQ(d.list(-1), d.path());
    ASSERT_EQ(d.listCount(), open + 3);
    EXPECT_EQ(d.list(open + 1), f.tree.path("A"));
    EXPECT_EQ(d.list(open + 2), f.tree.path("b"));
    EXPECT_EQ(d.list(open - 1), sys::parentOf(f.tree.root()));
    d.setPath(d.list(d.listIndex()));  // the open directory's own entry changes nothing
    // A hidden directory is not listed but can still be entered by name.
    d.setPath(".hidden");
    EXPECT_EQ(d.path(), f.tree.path(".hidden"));
    EXPECT_EQ(f.form.log, "change;");
}

TEST(DirList, ArrowsMoveOnlyTheHighlightEnterAndDoubleClickOpen) {
    Lists f;
    f.tree.dir("a");
    f.tree.dir("b");
    f.form.show(ShowMode::Modeless);
    auto& d = f.form.dirList;
    d.setFocus();
    const int open = d.openIndex();
    // The highlight starts on the open directory, so two Downs pass "a" and reach "b".
    f.backend.key(Key::Down)
        .key(Key::Down)
        .then([&] {
            EXPECT_EQ(d.path(), f.tree.root());
            EXPECT_EQ(d.list(d.listIndex()), f.tree.path("b"));
            EXPECT_EQ(f.form.log, "");
        })
        .key(Key::Enter)
        .then([&] {
            // Opening "b" makes it the last of the ancestor rows, with the root just above it, so
            // one Up and Enter lead back.
            EXPECT_EQ(d.path(), f.tree.path("b"));
            EXPECT_EQ(d.listIndex(), d.openIndex());
        })
        .key(Key::Up)
        .key(Key::Enter)
        .then([&] {
            EXPECT_EQ(d.path(), f.tree.root());
            const Rect in = forms::Internals::innerRect(d);
            // With the root open again, "a" is the row right below it. The click is queued from
            // inside this step and has to be played before the check that follows.
            f.backend.doubleClick(in.x + 3, in.y + open + 1);  // rows fit: no scrolling
        })
        .then([&] { EXPECT_EQ(d.path(), f.tree.path("a")); })
        .quit();
    EXPECT_THROW(f.app.runModal(f.form), EndProgram);
    // One Change for each opening: "b" by Enter, the root by Enter and "a" by double click. The
    // arrows added none.
    EXPECT_EQ(f.form.log, "change;change;change;");
}

TEST(DirList, MissingDirectoryRaises76AndChangesNothing) {
    Lists f;
    auto& d = f.form.dirList;
    try {
        d.setPath("nosuch");
        ADD_FAILURE();
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), 76);
    }
    EXPECT_EQ(d.path(), f.tree.root());
    EXPECT_EQ(f.form.log, "");
}

TEST(FileAndDirList, ListsSharingAViewShowOneReadingUntilItIsMadeAgainOrTheFormUnloads) {
    // Declared before the form, so the view is destroyed after the lists that share it.
    DirectoryView view;
    Lists f;
    f.form.filList.shareReadingsWith(view);
    f.form.dirList.shareReadingsWith(view);
    auto& d = f.form.dirList;
    f.tree.dir("a");
    f.tree.file("one.bsg");
    // This count reads the root for both lists; "b" and two.bsg are created only afterwards.
    ASSERT_EQ(f.form.filList.listCount(), 1);
    // The rows down to and including the open directory; the subdirectories come on top, so above
    // + 1 means that only "a" is known.
    const int above = d.openIndex() + 1;
    f.tree.dir("b");
    f.tree.file("two.bsg");
    EXPECT_EQ(d.listCount(), above + 1);  // the file list's reading, not a second one
    f.form.filList.refresh();
    EXPECT_EQ(d.listCount(), above + 2);  // the reading made again is the one both show
    EXPECT_EQ(f.form.filList.listCount(), 2);
    d.setPath("a");  // the move reads "a" once, for both
    f.tree.file("a/three.bsg");
    // The file list joins the directory list in "a" and gets the reading made by that move,
    // without looking at the disk again.
    f.form.filList.setPath(d.path());
    EXPECT_EQ(f.form.filList.listCount(), 0);  // three.bsg came after the reading
    f.form.filList.setPath(f.tree.root());
    f.tree.dir("c");
    f.form.unload();  // the reading goes with the form
    // Unloading also puts the directory list back on its design path: it was in "a", and now shows
    // the root with a, b and c from a new reading.
    EXPECT_EQ(d.listCount(), above + 3);
    EXPECT_EQ(d.listIndex(), d.openIndex());
}

// Until the user chooses another drive, every path lies on the root: the drive stays, with no
// Change, and stands for the directory last given.
TEST(DriveList, TheRootHoldsEveryPathAndOnlyPathsStartingWithSlashAreTaken) {
    Lists f;
    auto& v = f.form.drvList;
    EXPECT_EQ(v.drive(), "/");
    // The whole path is kept as the drive and need not exist; no Change is raised, since it lies
    // on the same root.
    v.setDrive("/anything/at/all");
    EXPECT_EQ(v.drive(), "/anything/at/all");
    // None of these starts with a slash, the empty string included, so each raises 68 and leaves
    // the log empty.
    for (const std::string bad : {"C:", "c:\\games", "", "relative/path"}) {
        try {
            v.setDrive(bad);
            ADD_FAILURE() << bad;
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number(), 68) << bad;
        }
    }
    EXPECT_EQ(f.form.log, "");
}

}  // namespace
}  // namespace forms
