// The file dialog and FileOpen inside the whole program on the headless backend: picking by
// click, double click and typed name, patterns, directories, the error messages, and what
// FileOpen hands back.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "app/program_fixture.h"
#include "filedlg/file_open.h"
#include "forms/errors.h"
#include "forms/headless.h"
#include "printer/capture_printer.h"
#include "support/ordinary_user.h"
#include "system/path.h"
#include "system/places.h"
#include "text/utf8.h"

namespace {

using forms::Key;

// Where the dialog's parts stand on the screen (its table's geometry inside the border).
constexpr int kFileRowX = 18, kFileRowY = 11;  // the file list's first row
constexpr int kDirRowX = 37, kDirRowY = 13;    // the directory list's first row
constexpr int kOkX = 55, kOkY = 7;
constexpr int kCancelX = 55, kCancelY = 10;
constexpr int kControlBoxX = 16, kControlBoxY = 4;
constexpr int kTextX = 30, kTextY = 7;  // the File Name box's first cell of text

struct Dialog : apptest::ProgramFixture {
    Dialog() {
        startUp();
        dir.write("alpha.bsg", "a");
        dir.write("beta.BSG", "b");
        dir.write("notes.txt", "n");
        std::filesystem::create_directory(dir.file("sub"));
        dir.write("sub/deep.bsg", "d");
    }
    filedlg::GetFile& dlg() { return program.frmGetFile; }
    forms::Form* active() { return program.app.activeForm(); }
    // The message box on top: its title and whether it says `text`.
    void expectBox(const std::string& text, const std::string& title) {
        EXPECT_TRUE(shows(text)) << screen().text();
        ASSERT_NE(active(), nullptr);
        EXPECT_EQ(active()->caption(), title);
    }
    void expectTextSelected(const std::string& text) {
        EXPECT_EQ(dlg().txtFile.text(), text);
        EXPECT_EQ(dlg().focused(), &dlg().txtFile);
        EXPECT_EQ(dlg().txtFile.selStart(), 0);
        EXPECT_EQ(dlg().txtFile.selLength(), static_cast<int>(text.size()));
    }
    void open(const std::string& pattern = "*.BSG", const std::string& title = "Open") {
        open(pattern, title, 0, 7, 0);
    }
    // FileOpen on the program's dialog with these fields as its request, and its answer in them.
    void open(const std::string& pattern, const std::string& title, int foreColor, int backColor,
              int reserved) {
        filedlg::FileRequest request{.fileName = fileName,
                                     .dirPath = dirPath,
                                     .filePattern = pattern,
                                     .title = title,
                                     .foreColor = foreColor,
                                     .backColor = backColor,
                                     .reserved = reserved};
        filedlg::FileOpen(program.frmGetFile, request);
        fileName = request.fileName;
        dirPath = request.dirPath;
        cancelled = request.cancelled;
    }
    std::string fileName;
    std::string dirPath;
    bool cancelled = false;
};

TEST(GetFile, OpensOnTheStartDirectoryWithThePatternSelected) {
    Dialog f;
    f.backend.then([&] {
        EXPECT_TRUE(f.shows(" Open ")) << f.screen().text();
        EXPECT_TRUE(f.shows("File Name:"));
        EXPECT_EQ(f.where("alpha.bsg"), std::make_pair(kFileRowX, kFileRowY));
        EXPECT_EQ(f.where("beta.BSG"), std::make_pair(kFileRowX, kFileRowY + 1));
        EXPECT_FALSE(f.shows("notes.txt"));
        EXPECT_EQ(f.dlg().lblPath.caption(), f.dir.path());
        EXPECT_TRUE(f.dlg().cmdOK.isDefault() && f.dlg().cmdCancel.isCancel());
        f.expectTextSelected("*.BSG");
    });
    f.backend.key(Key::Escape);
    f.open();
    EXPECT_TRUE(f.cancelled);
}

TEST(GetFile, ClickThenOkAndDoubleClickAcceptAFile) {
    Dialog f;
    f.backend.click(kFileRowX, kFileRowY + 1)
        .then([&] { EXPECT_EQ(f.dlg().txtFile.text(), "beta.BSG"); })
        .key(Key::Enter);
    f.open();
    EXPECT_FALSE(f.cancelled);
    EXPECT_EQ(f.fileName, "beta.BSG");
    EXPECT_EQ(f.dirPath, f.dir.path());
    EXPECT_EQ(f.dlg().cmdCancel.tag(), "");
    EXPECT_TRUE(f.dlg().loaded());
    EXPECT_FALSE(f.dlg().visible());

    f.fileName.clear();
    f.backend.doubleClick(kFileRowX, kFileRowY);
    f.open();
    EXPECT_FALSE(f.cancelled);
    EXPECT_EQ(f.fileName, "alpha.bsg");

    // The accepted mark was emptied: leaving the next time counts as cancelled.
    f.backend.click(kCancelX, kCancelY);
    f.open();
    EXPECT_TRUE(f.cancelled);
}

TEST(GetFile, OkOnThePatternOnlyMovesTheFocus) {
    Dialog f;
    f.backend.key(Key::Enter).then([&] {
        EXPECT_TRUE(f.dlg().visible());
        f.expectTextSelected("*.BSG");
        EXPECT_EQ(f.dlg().filList.pattern(), "*.BSG");
    });
    f.backend.key(Key::Escape);
    f.open();
    EXPECT_TRUE(f.cancelled);
    EXPECT_EQ(f.fileName, "");
}

TEST(GetFile, TypedNameInAnotherCaseIsAcceptedAndReturnedAsTyped) {
    Dialog f;
    f.backend.type("ALPHA.bsg").key(Key::Enter);
    f.open();
    EXPECT_FALSE(f.cancelled);
    EXPECT_EQ(f.fileName, "ALPHA.bsg");
    EXPECT_EQ(f.dirPath, f.dir.path());
}

TEST(GetFile, UnknownNameSaysFileNotFoundAndRestoresThePattern) {
    Dialog f;
    f.backend.type("nosuch.bsg").key(Key::Enter).then([&] {
        f.expectBox("File not found.", "Open");
    });
    f.backend.key(Key::Enter).then([&] {
        EXPECT_TRUE(f.dlg().visible());
        EXPECT_EQ(f.dlg().filList.pattern(), "*.BSG");
        EXPECT_EQ(f.dlg().filList.listCount(), 2);
        f.expectTextSelected("nosuch.bsg");
    });
    f.backend.key(Key::Escape);
    f.open();
    EXPECT_TRUE(f.cancelled);
}

TEST(GetFile, SaveModeAcceptsANameNoFileHas) {
    Dialog f;
    f.dlg().setTag("HSAVE");
    f.backend.type("new.bsg").key(Key::Enter);
    f.open();
    EXPECT_FALSE(f.cancelled);
    EXPECT_EQ(f.fileName, "new.bsg");
}

TEST(GetFile, TypedPatternBecomesUpperCaseAndStaysSelected) {
    struct Case {
        const char* typed;
        const char* pattern;
        const char* listed;
    };
    const Case cases[] = {{"*.txt", "*.TXT", "notes.txt"}, {"D?MO.BSG", "D?MO.BSG", "demo.bsg"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Dialog f;
        f.dir.write("demo.bsg", "d");
        f.backend.type(c.typed).key(Key::Enter).then([&] {
            EXPECT_EQ(f.active(), &f.dlg()) << "no message: a pattern, not a name";
            EXPECT_EQ(f.dlg().filList.pattern(), c.pattern);
            EXPECT_TRUE(f.shows(c.listed));
            EXPECT_FALSE(f.shows("alpha.bsg"));
            f.expectTextSelected(c.pattern);
        });
        f.backend.key(Key::Escape);
        f.open();
    }
}

TEST(GetFile, TypedDirectoryMovesAllThreeListsAndKeepsThePattern) {
    Dialog f;
    const std::string sub = f.dir.file("sub");
    f.backend.type("SUB").key(Key::Enter).then([&] {
        EXPECT_EQ(f.dlg().filList.path(), sub);
        EXPECT_EQ(f.dlg().dirList.path(), sub);
        EXPECT_EQ(f.dlg().lblPath.caption(), sub);
        EXPECT_EQ(f.dlg().filList.pattern(), "*.BSG");
        EXPECT_TRUE(f.shows("deep.bsg"));
        f.expectTextSelected("*.BSG");
    });
    f.backend.key(Key::Escape);
    f.open();
    // Leaving keeps the directory for the next use.
    f.backend.then([&] { EXPECT_EQ(f.dlg().lblPath.caption(), sub); }).key(Key::Escape);
    f.open("*.BSG", "Delete");
    EXPECT_TRUE(f.cancelled);
}

TEST(GetFile, TypedMissingDirectorySaysPathNotFoundAndLeavesTheLists) {
    Dialog f;
    f.backend.type("nosuch/x.bsg").key(Key::Enter).then([&] {
        f.expectBox("Path not found", "Open");
    });
    f.backend.key(Key::Enter).then([&] {
        EXPECT_EQ(f.dlg().filList.path(), f.dir.path());
        EXPECT_EQ(f.dlg().dirList.path(), f.dir.path());
        EXPECT_EQ(f.dlg().filList.pattern(), "*.BSG");
        EXPECT_EQ(f.dlg().focused(), &f.dlg().txtFile);
    });
    f.backend.key(Key::Escape);
    f.open();
}

TEST(GetFile, HighlightedDirectoryOpensOnOkBeforeTheTextIsRead) {
    Dialog f;
    const std::string sub = f.dir.file("sub");
    f.backend.key(Key::Tab).key(Key::Tab).key(Key::Tab).key(Key::Tab).then(
        [&] { ASSERT_EQ(f.dlg().focused(), &f.dlg().dirList); });
    f.backend.key(Key::Down).then([&] {
        EXPECT_EQ(f.dlg().filList.path(), f.dir.path());  // only highlighted so far
    });
    f.backend.click(kOkX, kOkY).then([&] {
        EXPECT_TRUE(f.dlg().visible());
        EXPECT_EQ(f.dlg().filList.path(), sub);
        f.expectTextSelected("*.BSG");
    });
    f.backend.key(Key::Escape);
    f.open();
}

TEST(GetFile, DoubleClickOnADirectoryMovesTheFileList) {
    Dialog f;
    const int openRow = f.dlg().dirList.openIndex();
    f.backend.doubleClick(kDirRowX + 2, kDirRowY + openRow + 1).then([&] {
        EXPECT_EQ(f.dlg().filList.path(), f.dir.file("sub"));
        EXPECT_TRUE(f.shows("deep.bsg")) << f.screen().text();
    });
    f.backend.doubleClick(kFileRowX, kFileRowY);
    f.open();
    EXPECT_EQ(f.fileName, "deep.bsg");
    EXPECT_EQ(f.dirPath, f.dir.file("sub"));
}

TEST(GetFile, CancelEscAndTheControlBoxLeaveWithoutAChoice) {
    for (int way = 0; way < 3; ++way) {
        Dialog f;
        f.fileName = "kept";
        f.dirPath = "";
        f.backend.click(kFileRowX, kFileRowY);
        if (way == 0) f.backend.click(kCancelX, kCancelY);
        if (way == 1) f.backend.key(Key::Escape);
        if (way == 2) f.backend.click(kControlBoxX, kControlBoxY);
        f.open();
        EXPECT_TRUE(f.cancelled) << way;
        EXPECT_EQ(f.fileName, "kept") << way;
        EXPECT_EQ(f.dirPath, "") << way;
        EXPECT_TRUE(f.dlg().loaded()) << way;
        EXPECT_TRUE(f.backend.scriptEmpty()) << way;
    }
}

// The drive list and its arrow; its drop-down's frame starts on the row below it.
constexpr int kDriveX = 36, kDriveY = 11;
constexpr int kDriveArrowX = 51;

// A dialog whose drive list offers the root, a home directory and a mounted volume, each with a
// save file of its own.
struct Places : Dialog {
    Places() {
        for (const char* d : {"home", "vol"})
            std::filesystem::create_directory(dir.file(d));
        dir.write("home/h.bsg", "h");
        dir.write("vol/v.bsg", "v");
        dlg().drvList.setPlaceSource([this] { return places; });
    }
    std::vector<sys::Place> places = {
        {"/", "/"}, {"~", dir.file("home")}, {"/mnt/vol", dir.file("vol")}};
    // Tab from the text box to the drive list.
    void focusDrives() {
        for (int i = 0; i < 5; ++i)
            backend.key(Key::Tab);
        backend.then([this] { ASSERT_EQ(dlg().focused(), &dlg().drvList); });
    }
    void expectAt(const std::string& path) {
        EXPECT_EQ(dlg().dirList.path(), path);
        EXPECT_EQ(dlg().filList.path(), path);
        EXPECT_EQ(dlg().lblPath.caption(), path);
        EXPECT_EQ(dlg().txtFile.text(), "*.BSG");
    }
    // The closed drive list's text, up to its arrow.
    std::string driveShown() const {
        std::string shown;
        for (int x = kDriveX; x < kDriveArrowX; ++x)
            shown += static_cast<char>(screen().at(x, kDriveY).ch);
        return shown;
    }
};

// F4, Alt+Down or a click on the arrow drops the places down under the drive list; Esc and a
// press outside close them without a change and give back every cell; Enter or a click on a
// row moves the directory list there, and the other lists follow.
TEST(GetFile, TheDriveListDropsDownAndMovesTheListsToThePlaceChosen) {
    Places f;
    forms::Screen closed;
    f.focusDrives();
    f.backend.then([&] { closed = f.screen(); })
        .key(Key::F4)
        .then([&] {
            EXPECT_EQ(f.where("~"), std::make_pair(kDriveX + 1, kDriveY + 3)) << f.screen().text();
            EXPECT_EQ(f.where("/mnt/vol"), std::make_pair(kDriveX + 1, kDriveY + 4));
        })
        .key(Key::Down)
        .key(Key::Escape)
        .then([&] {
            EXPECT_EQ(f.screen(), closed) << f.screen().text();
            f.expectAt(f.dir.path());
        })
        .key(Key::Down, forms::mod::Alt)
        .then([&] { EXPECT_TRUE(f.shows("/mnt/vol")); })
        .click(70, 20)  // outside
        .then([&] { EXPECT_EQ(f.screen(), closed) << f.screen().text(); })
        .key(Key::F4)
        .key(Key::Down)
        .key(Key::Enter)
        .then([&] {
            f.expectAt(f.dir.file("home"));
            EXPECT_TRUE(f.shows("h.bsg"));
            EXPECT_EQ(f.driveShown(), "~              ");
        })
        .click(kDriveArrowX, kDriveY)
        .then([&] { EXPECT_TRUE(f.shows("/mnt/vol")); })
        .click(kDriveX + 2, kDriveY + 4)
        .then([&] {
            f.expectAt(f.dir.file("vol"));
            EXPECT_TRUE(f.shows("v.bsg"));
            EXPECT_EQ(f.driveShown(), "/mnt/vol       ");
        })
        // A typed directory off the drive in use moves the lists there, and the drive with them.
        .then([&] { f.dlg().txtFile.setFocus(); })
        .type(f.dir.file("sub"))
        .key(Key::Enter)
        .then([&] {
            f.expectAt(f.dir.file("sub"));
            EXPECT_EQ(f.driveShown(), "/              ");
        })
        .key(Key::Escape);
    f.open();
    EXPECT_TRUE(f.backend.scriptEmpty());
}

// A typed directory off the drive in use takes the drive list to the innermost place that holds
// it: a volume or the home directory rather than the root that holds them all.
TEST(GetFile, ATypedDirectoryTakesTheDriveListToTheInnermostPlaceHoldingIt) {
    Places f;
    std::filesystem::create_directory(f.dir.file("home/deeper"));
    const std::vector<std::pair<std::string, std::string>> cases = {
        {f.dir.file("vol"), "/mnt/vol       "},
        {f.dir.file("home/deeper"), "~              "},
        {f.dir.file("sub"), "/              "},  // and the root holds every path from then on
    };
    f.focusDrives();
    f.backend.key(Key::F4).key(Key::Down).key(Key::Enter).then([&] {
        EXPECT_EQ(f.driveShown(), "~              ");
    });
    for (const auto& [path, drive] : cases) {
        f.backend.then([&f] { f.dlg().txtFile.setFocus(); })
            .type(path)
            .key(Key::Enter)
            .then([&f, &path = path, &drive = drive] {
                f.expectAt(path);
                EXPECT_EQ(f.driveShown(), drive) << path;
            });
    }
    f.backend.key(Key::Escape);
    f.open();
    EXPECT_TRUE(f.backend.scriptEmpty());
}

// A place that is gone when it is chosen says so and leaves the lists, and the drive list, on
// the directory in use; with nothing but the root the drop-down lists the root.
TEST(GetFile, APlaceThatIsGoneIsReportedAndOnlyTheRootIsListedWhenThereIsNoOther) {
    Places f;
    f.places = {{"/", "/"}, {"/media/gone", f.dir.file("gone")}};
    f.focusDrives();
    f.backend.key(Key::F4)
        .key(Key::End)
        .key(Key::Enter)
        .then([&] { f.expectBox("Path not found", "Open"); })
        .key(Key::Enter)
        .then([&] {
            EXPECT_EQ(f.dlg().dirList.path(), f.dir.path());
            EXPECT_EQ(f.dlg().filList.path(), f.dir.path());
            EXPECT_EQ(f.driveShown(), "/              ");
            f.places = {{"/", "/"}};
        })
        .key(Key::F4)
        .then([&] {
            // One row, "/", in a frame.
            EXPECT_EQ(f.screen().at(kDriveX + 1, kDriveY + 2).ch, U'/') << f.screen().text();
            EXPECT_EQ(f.screen().at(kDriveX + 1, kDriveY + 3).ch, U'\u2500');
        })
        .key(Key::Enter)
        .then([&] { f.expectAt("/"); })
        .key(Key::Escape);
    f.open();
    EXPECT_TRUE(f.backend.scriptEmpty());
}

TEST(GetFile, TheFileNameBoxShowsEachNewTextFromItsStart) {
    const std::string longName = "a_rather_long_save_file_name.bsg";
    struct Case {
        const char* what;
        std::function<void(Dialog&)> widen;  // leaves the box scrolled far to the right
    };
    const std::vector<Case> cases = {
        {"typed", [](Dialog& f) { f.backend.type("typed_far_beyond_the_edge_of_the_box"); }},
        {"clicked", [](Dialog& f) { f.backend.then([&f] { f.clickOn("a_rather"); }); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Dialog f;
        f.dir.write(longName, "l");
        // The box's 21 cells on the screen.
        auto box = [&f] {
            std::string cells;
            for (int x = kTextX; x < kTextX + 21; ++x)
                text::appendUtf8(cells, f.screen().at(x, kTextY).ch);
            return cells;
        };
        c.widen(f);
        f.backend.then([&] { f.clickOn("beta.BSG"); }).then([&] {
            EXPECT_EQ(box(), "beta.BSG             ");
        });
        c.widen(f);
        f.backend.key(Key::Escape);
        f.open();
        // Shown again, with the pattern that FileOpen puts there.
        f.backend.then([&] {
            f.expectTextSelected("*.BSG");
            EXPECT_EQ(box(), "*.BSG                ");
        });
        f.backend.key(Key::Escape);
        f.open();
        EXPECT_TRUE(f.backend.scriptEmpty());
    }
}

// A name with a directory part must come back as the name alone, or the caller joins the
// directory twice.
TEST(FileOpen, ReturnsOnlyTheNameAfterTheLastSlash) {
    struct Case {
        std::string typed;
        std::string name;
        std::string dir;  // "" for the start directory
    };
    const std::vector<Case> cases = {
        {"sub/deep.bsg", "deep.bsg", "sub"},
        {"/ABSOLUTE", "alpha.bsg", ""},  // replaced by the absolute start directory below
        {"./Alpha.BSG", "Alpha.BSG", ""},
    };
    for (Case c : cases) {
        Dialog f;
        if (c.typed == "/ABSOLUTE") c.typed = f.dir.file("alpha.bsg");
        f.backend.type(c.typed).key(Key::Enter);
        f.open();
        EXPECT_FALSE(f.cancelled) << c.typed;
        EXPECT_EQ(f.fileName, c.name) << c.typed;
        EXPECT_EQ(f.dirPath, c.dir.empty() ? f.dir.path() : f.dir.file(c.dir)) << c.typed;
    }
}

// HOME set for one test, as it was afterwards.
class HomeIs {
public:
    explicit HomeIs(const std::string& home) {
        if (const char* was = std::getenv("HOME")) was_ = was;
        ::setenv("HOME", home.c_str(), 1);
    }
    ~HomeIs() {
        if (was_.empty()) {
            ::unsetenv("HOME");
        } else {
            ::setenv("HOME", was_.c_str(), 1);
        }
    }
    HomeIs(const HomeIs&) = delete;
    HomeIs& operator=(const HomeIs&) = delete;

private:
    std::string was_;
};

// "~" alone or before a path is the home directory, the drive list's "~"; a "~" that the
// directory shown holds itself is that one.
TEST(FileOpen, TildeInTheFileNameIsTheHomeDirectory) {
    struct Case {
        std::string typed;
        std::string name;  // "" when the lists only move there, to `dir`
        std::string dir;   // below the scratch folder
        bool ownTilde = false;
    };
    const std::vector<Case> cases = {
        {"~/h.bsg", "h.bsg", "home"},
        {"~/saves/s.bsg", "s.bsg", "home/saves"},
        {"~", "", "home"},
        {"~/saves", "", "home/saves"},
        {"~/", "", "home"},
        {"~/h.bsg", "h.bsg", "~", true},
        {"~", "", "~", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed + (c.ownTilde ? " beside a folder named ~" : ""));
        Dialog f;
        std::filesystem::create_directories(f.dir.file("home/saves"));
        f.dir.write("home/h.bsg", "h");
        f.dir.write("home/saves/s.bsg", "s");
        if (c.ownTilde) {
            std::filesystem::create_directory(f.dir.file("~"));
            f.dir.write("~/h.bsg", "t");
        }
        const HomeIs home(f.dir.file("home"));
        f.backend.type(c.typed).key(Key::Enter);
        if (c.name.empty()) {
            f.backend
                .then([&] {
                    EXPECT_EQ(f.dlg().filList.path(), f.dir.file(c.dir));
                    EXPECT_EQ(f.dlg().dirList.path(), f.dir.file(c.dir));
                    f.expectTextSelected("*.BSG");
                })
                .key(Key::Escape);
        }
        f.open();
        EXPECT_TRUE(f.backend.scriptEmpty());
        EXPECT_EQ(f.cancelled, c.name.empty());
        if (!c.name.empty()) {
            EXPECT_EQ(f.fileName, c.name);
            EXPECT_EQ(f.dirPath, f.dir.file(c.dir));
        }
    }
}

TEST(FileOpen, ArgumentsShapeTheDialog) {
    Dialog f;
    f.backend.then([&] {
        EXPECT_EQ(f.dlg().caption(), "");  // no title at the first call: no caption
        EXPECT_EQ(f.dlg().filList.pattern(), "*.*");
        f.expectTextSelected("*.*");
        EXPECT_TRUE(f.shows("notes.txt"));
    });
    f.backend.key(Key::Escape);
    f.open("", "");

    f.fileName = "alpha";
    f.dirPath = "sub";
    f.backend.then([&] {
        EXPECT_EQ(f.dlg().caption(), "Delete");
        EXPECT_EQ(f.dlg().filList.path(), f.dir.file("sub"));
        EXPECT_EQ(f.dlg().lblPath.caption(), f.dir.file("sub"));
        f.expectTextSelected("ALPHA");
        EXPECT_EQ(f.dlg().filList.backColor(), 1);
        EXPECT_EQ(f.dlg().filList.foreColor(), 15);
        EXPECT_EQ(f.dlg().cmdOK.backColor(), 1);
    });
    f.backend.key(Key::Escape);
    f.open("*.BSG", "Delete", 15, 1, 12345);
    EXPECT_EQ(f.fileName, "alpha");
    EXPECT_EQ(f.dirPath, "sub");

    f.fileName.clear();
    f.dirPath.clear();
    f.backend.then([&] { EXPECT_EQ(f.dlg().caption(), "Delete"); }).key(Key::Escape);
    f.open("*.BSG", "");
}

TEST(FileOpen, WithoutTheKeepTagTheDialogIsUnloadedAndStartsAfresh) {
    Dialog f;
    f.dlg().setTag("");
    f.backend.type("sub").key(Key::Enter).key(Key::Escape);
    f.open();
    EXPECT_FALSE(f.dlg().loaded());
    f.backend.then([&] {
        EXPECT_EQ(f.dlg().filList.path(), f.dir.path());
        EXPECT_EQ(f.dlg().tag(), "");
    });
    f.backend.doubleClick(kFileRowX, kFileRowY);
    f.open();
    EXPECT_EQ(f.fileName, "alpha.bsg");
    EXPECT_FALSE(f.dlg().loaded());
}

// The two lists share a reading only within one move: a dialog loaded afresh shows what the
// directory holds now, not what it held when the dialog was last open.
TEST(FileOpen, ADialogLoadedAfreshReadsTheDirectoryAgain) {
    Dialog f;
    f.dlg().setTag("");
    f.backend.key(Key::Escape);
    f.open();
    EXPECT_FALSE(f.dlg().loaded());
    f.dir.write("gamma.bsg", "g");
    std::filesystem::create_directory(f.dir.file("later"));
    f.backend.then([&] {
        EXPECT_EQ(f.dlg().filList.listCount(), 3);
        EXPECT_EQ(f.dlg().filList.list(2), "gamma.bsg");
        EXPECT_TRUE(f.shows("later")) << f.screen().text();
    });
    f.backend.key(Key::Escape);
    f.open();
}

// The dialog stays loaded while hidden, but each showing lists what the directory holds then.
TEST(FileOpen, EachShowingListsTheDirectoryAsItIsNow) {
    Dialog f;
    f.backend.key(Key::Escape);
    f.open();
    f.dir.write("gamma.bsg", "g");
    std::filesystem::remove(f.dir.file("beta.BSG"));
    std::filesystem::remove_all(f.dir.file("sub"));
    std::filesystem::create_directory(f.dir.file("later"));
    f.backend.then([&] {
        EXPECT_EQ(f.active(), &f.dlg());
        auto& files = f.dlg().filList;
        ASSERT_EQ(files.listCount(), 2);
        EXPECT_EQ(files.list(0), "alpha.bsg");
        EXPECT_EQ(files.list(1), "gamma.bsg");
        EXPECT_TRUE(f.shows("gamma.bsg")) << f.screen().text();
        auto& dirs = f.dlg().dirList;
        ASSERT_EQ(dirs.listCount(), dirs.openIndex() + 2);
        EXPECT_EQ(dirs.list(dirs.openIndex() + 1), f.dir.file("later"));
    });
    f.backend.key(Key::Escape);
    f.open();
}

TEST(FileOpen, ADirectoryThatVanishedIsLeftForTheNearestAncestorThatExists) {
    for (const bool replacedByAFile : {false, true}) {
        Dialog f;
        std::filesystem::create_directories(f.dir.file("sub/inner"));
        f.backend.type("sub/inner").key(Key::Enter).key(Key::Escape);
        f.open();
        ASSERT_EQ(f.dlg().filList.path(), f.dir.file("sub/inner"));
        std::filesystem::remove_all(f.dir.file("sub"));
        if (replacedByAFile) f.dir.write("sub", "now a file");
        f.backend.then([&] {
            EXPECT_EQ(f.active(), &f.dlg()) << "no message";
            EXPECT_EQ(f.dlg().filList.path(), f.dir.path());
            EXPECT_EQ(f.dlg().dirList.path(), f.dir.path());
            EXPECT_EQ(f.dlg().lblPath.caption(), f.dir.path());
            EXPECT_EQ(f.dlg().filList.listCount(), 2);
            EXPECT_TRUE(f.shows("alpha.bsg")) << f.screen().text();
            f.expectTextSelected("*.BSG");
        });
        f.backend.doubleClick(kFileRowX, kFileRowY);
        f.open();
        EXPECT_EQ(f.fileName, "alpha.bsg") << replacedByAFile;
        EXPECT_EQ(f.dirPath, f.dir.path()) << replacedByAFile;
    }
}

// A chain of directories whose path is longer than the system takes in one call. It is made and
// removed a step at a time, relative to the directory above, as no whole path reaches it.
class DeepDirectory {
public:
    explicit DeepDirectory(const std::string& under) : top_(under + "/" + kPart) {
        int at = ::open(under.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        path_ = under;
        while (at >= 0 && path_.size() <= PATH_MAX + 256) {
            ::mkdirat(at, kPart.c_str(), 0755);
            const int next = ::openat(at, kPart.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            ::close(at);
            at = next;
            path_ += "/" + kPart;
        }
        if (at < 0) ADD_FAILURE() << "cannot make the deep directory";
        if (at >= 0) ::close(at);
    }
    ~DeepDirectory() {
        const int parent = ::open(sys::parentOf(top_).c_str(), O_RDONLY | O_DIRECTORY);
        removeChain(parent);
        ::close(parent);
    }
    DeepDirectory(const DeepDirectory&) = delete;
    DeepDirectory& operator=(const DeepDirectory&) = delete;
    const std::string& path() const { return path_; }

private:
    static void removeChain(int parent) {
        const int self = ::openat(parent, kPart.c_str(), O_RDONLY | O_DIRECTORY);
        if (self < 0) return;
        removeChain(self);
        ::close(self);
        ::unlinkat(parent, kPart.c_str(), AT_REMOVEDIR);
    }
    inline static const std::string kPart = std::string(200, 'd');
    std::string top_;
    std::string path_;
};

// A whole program started in `start`, which the lists cannot read: each showing of the dialog
// says `message` over the window, whose directory list still leads out.
void showingsOfAnUnreadableDirectory(const std::string& start, const std::string& message,
                                     const std::string& wayOut) {
    forms::HeadlessBackend backend;
    printer::CapturePrinter printer;
    app::Program program(backend, printer, start);
    ASSERT_TRUE(program.LoadDialogs());
    auto& dlg = program.frmGetFile;
    std::string fileName, dirPath;
    bool cancelled = false;
    const auto open = [&] {
        filedlg::FileRequest request{.fileName = fileName,
                                     .dirPath = dirPath,
                                     .filePattern = "*.BSG",
                                     .title = "Open",
                                     .foreColor = 0,
                                     .backColor = 7};
        filedlg::FileOpen(program.frmGetFile, request);
        fileName = request.fileName;
        dirPath = request.dirPath;
        cancelled = request.cancelled;
    };
    for (int showing = 0; showing < 2; ++showing) {
        backend
            .then([&] {
                EXPECT_TRUE(forms::findText(backend.screen(), message)) << backend.screen().text();
                EXPECT_EQ(program.app.activeForm()->caption(), "Open");
                EXPECT_TRUE(dlg.visible()) << "said over the window";
            })
            .key(Key::Enter)
            .then([&] {
                EXPECT_EQ(program.app.activeForm(), &dlg);
                EXPECT_EQ(dlg.filList.listCount(), 0);
                EXPECT_EQ(dlg.dirList.listCount(), dlg.dirList.openIndex() + 1);
            })
            .key(Key::Escape);
        open();
        EXPECT_TRUE(cancelled);
    }
    backend.key(Key::Enter).type(wayOut).key(Key::Enter).key(Key::Escape);
    open();
    EXPECT_EQ(dlg.filList.path(), wayOut);
    EXPECT_TRUE(backend.scriptEmpty());
}

TEST(FileOpen, ADirectoryTheListsCannotReadSaysWhyAtEachShowing) {
    {
        apptest::ScratchDir scratch;
        const DeepDirectory deep(scratch.path());
        showingsOfAnUnreadableDirectory(deep.path(), "Bad file name", scratch.path());
    }
    apptest::ScratchDir scratch;
    ::chmod(scratch.path().c_str(), 0755);
    const std::string locked = scratch.file("locked");
    std::filesystem::create_directory(locked);
    ::chmod(locked.c_str(), 0);
    EXPECT_TRUE(testsupport::passesAsOrdinaryUser(
        [&] { showingsOfAnUnreadableDirectory(locked, "Permission denied", scratch.path()); }));
}

TEST(FileOpen, OutOfMemoryIsReportedHereAndCountsAsCancelled) {
    Dialog f;
    f.dlg().filList.onPatternChange = [] { throw std::bad_alloc(); };
    f.fileName = "given";
    f.backend.then([&] { f.expectBox("Out of memory.  Cannot load dialog.", "FileOpen"); })
        .key(Key::Enter);
    f.open();
    EXPECT_TRUE(f.cancelled);
    EXPECT_EQ(f.fileName, "given");
}

TEST(FileOpen, OtherErrorsReachTheCallerUnchanged) {
    Dialog f;
    f.dlg().filList.onPatternChange = [] { throw forms::RuntimeError(57); };
    try {
        f.open();
        ADD_FAILURE();
    } catch (const forms::RuntimeError& e) {
        EXPECT_EQ(e.number(), 57);
    }
}

// "~" before anything but "/" is a name's first character, not the home directory: "~h.bsg" is
// the file of that name in the directory shown, never the home's "h.bsg".
TEST(FileOpen, TildeBeforeANameIsPartOfTheName) {
    Dialog f;
    std::filesystem::create_directory(f.dir.file("home"));
    f.dir.write("home/h.bsg", "h");
    f.dir.write("~h.bsg", "t");
    const HomeIs home(f.dir.file("home"));
    f.backend.type("~h.bsg").key(Key::Enter);
    f.open();
    EXPECT_TRUE(f.backend.scriptEmpty());
    EXPECT_FALSE(f.cancelled);
    EXPECT_EQ(f.fileName, "~h.bsg");
    EXPECT_EQ(f.dirPath, f.dir.path());
}

// A name longer than any file's may be is said as the command line says it, "Bad file name",
// under the dialog's caption; the name stays selected for retyping, the pattern as it was.
TEST(GetFile, ANameTooLongIsABadFileName) {
    for (const std::string& typed :
         {std::string(300, 'a') + ".bsg", "sub/" + std::string(256, 'b')}) {
        Dialog f;
        f.backend.type(typed)
            .key(Key::Enter)
            .then([&] { f.expectBox("Bad file name", "Open"); })
            .key(Key::Enter)
            .then([&] {
                EXPECT_EQ(f.dlg().filList.pattern(), "*.BSG");
                f.expectTextSelected(sys::lastPart(typed));  // the lists went into sub/
            })
            .key(Key::Escape);
        f.open();
        EXPECT_TRUE(f.backend.scriptEmpty());
        EXPECT_TRUE(f.cancelled);
    }
}

}  // namespace
