// The program reads save files and never writes them: a whole session of every command on the
// real program leaves every sample, and the folder that holds them, exactly as it found them.
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <system_error>
#include <utility>

#include "e2e/fixtures.h"
#include "e2e/harness.h"
#include "e2e/main_window.h"
#include "support/private_cupsd.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using testsupport::PrivateCupsd;

// What a write, a replacement, a rename or a change of mode would alter.
struct FileState {
    // Filled for regular files only, so it stays empty for the folder itself and the comparison
    // there rests on the other fields.
    std::string bytes;
    // A save written to a temporary file and renamed over the old one has a new inode even when
    // the bytes are the same.
    ino_t inode = 0;
    mode_t mode = 0;
    timespec modified{};
    // The system sets this time itself on every change of content, mode or name. A rewrite with
    // the same bytes and a restored modification time therefore still shows.
    timespec changed{};

    // Takes the snapshot or throws, so a missing entry can't pass as an empty state that happens
    // to compare equal.
    static FileState of(const fs::path& path) {
        struct stat st {};
        // lstat describes a symbolic link itself, not its target, so a file swapped for a link
        // would be seen.
        if (lstat(path.c_str(), &st) != 0) {
            throw std::system_error(errno, std::generic_category(), "lstat " + path.string());
        }
        FileState state;
        if (S_ISREG(st.st_mode)) state.bytes = readFile(path);
        state.inode = st.st_ino;
        state.mode = st.st_mode;
        state.modified = st.st_mtim;
        state.changed = st.st_ctim;
        return state;
    }

    // The access time is left out, because reading the saves is allowed and may move it.
    friend bool operator==(const FileState& a, const FileState& b) {
        auto same = [](const timespec& x, const timespec& y) {
            return x.tv_sec == y.tv_sec && x.tv_nsec == y.tv_nsec;
        };
        return a.bytes == b.bytes && a.inode == b.inode && a.mode == b.mode &&
               same(a.modified, b.modified) && same(a.changed, b.changed);
    }
    // Lets the test framework print both sides of a failed comparison. Of the contents only the
    // size is shown, and std::dec undoes std::oct, which would otherwise stick to the later
    // numbers.
    friend std::ostream& operator<<(std::ostream& out, const FileState& s) {
        return out << s.bytes.size() << " bytes, inode " << s.inode << ", mode " << std::oct
                   << s.mode << std::dec << ", modified " << s.modified.tv_sec << "."
                   << s.modified.tv_nsec << ", changed " << s.changed.tv_sec << "."
                   << s.changed.tv_nsec;
    }
};

// Every entry of the folder by name, and the folder itself under ".".
std::map<std::string, FileState> folderState(const fs::path& dir) {
    // Creating, removing or renaming an entry changes the folder's own times, so "." betrays even
    // a file that was made and deleted again during the session. The iterator below doesn't yield
    // ".", so the key can't clash.
    std::map<std::string, FileState> state{{".", FileState::of(dir)}};
    for (const auto& entry : fs::directory_iterator(dir))
        state.emplace(entry.path().filename().string(), FileState::of(entry.path()));
    return state;
}

// Paired by index with kBombers: opening kLoadable[i] must show the caption with kBombers[i].
const char* const kLoadable[] = {"PRAIRIE.BSG", "MARMALAD.BSG", "TEASPOON.BSG"};
const char* const kBombers[] = {"Prairie Owl", "Quiet Marmalade!", "Miss Teaspoon"};
const char* const kRefused[] = {"SHORT.BSG", "LONG.BSG", "BADCASE.BSG"};
const char* const kPositions[] = {"Bombadier",   "Navigator",           "Pilot",
                                  "Copilot",     "Engineer/Top Gunner", "Radio Operator",
                                  "Ball Gunner", "Left Waist Gunner",   "Right Waist Gunner",
                                  "Tail Gunner"};
const char* const kCrewStatBottom = "└───────────┘    ╚";

// One program session over a private copy of the samples. start() must come before the other
// helpers, which use s_ unchecked. The helpers use ASSERT macros, which return only from the
// helper itself, so callers wrap them in ASSERT_NO_FATAL_FAILURE to stop too.
class NeverWritten : public testsupport::PrivateCupsdTest {
protected:
    void SetUp() override {
        PrivateCupsdTest::SetUp();
        // A skip inside the base SetUp returns only from that function, so it has to be asked for
        // here.
        if (IsSkipped()) return;
        if (!fs::exists(programPath())) GTEST_SKIP() << "the program is not built";
    }
    // Ends the session while the sample folder still exists; after a skip s_ is null and this does
    // nothing.
    void TearDown() override { s_.reset(); }

    void start() {
        PtyOptions options;
        options.program = programPath();
        // Names typed into the dialogs resolve here, and a stray file written to the working
        // directory would turn up in the final comparison.
        options.workingDirectory = dir_;
        addEnvironment(options, cupsd().environment(PrivateCupsd::captureQueue));
        s_ = std::make_unique<PtySession>(std::move(options));
        ASSERT_TRUE(s_->waitFor([&] { return mainWindowComplete(*s_); }, kDefaultTimeout,
                                "the complete main window"));
    }

    // The main window can be complete while a dialog lies over it, so the texts of the dialogs
    // must also be gone.
    bool nothingOver() const {
        return mainWindowComplete(*s_) && !s_->find("Cancel") && !s_->find(" OK ") &&
               !s_->find("Crew Statistics") && !s_->find("Missions Left:");
    }
    void waitForMainWindow(const std::string& what) {
        ASSERT_TRUE(s_->waitFor([&] { return nothingOver(); }, kDefaultTimeout, what));
    }

    // File, then the item `downs` rows below Open: the file dialog titled `title`.
    void fileDialog(int downs, const std::string& title) {
        s_->press(Key::F10);
        s_->press(Key::Enter);
        // The arrow keys wait until the menu is drawn.
        ASSERT_TRUE(s_->waitForAll({"Open", "Delete", "About", "Exit"}));
        for (int i = 0; i < downs; ++i)
            s_->press(Key::Down);
        s_->press(Key::Enter);
        // The spaces around the title tell the dialog's caption from the menu item of the same
        // name.
        ASSERT_TRUE(s_->waitForAll({std::string(" " + title + " "), "Cancel", "TEASPOON.BSG"}));
    }

    // Returns without waiting for a result, since a good save and a refused one end differently.
    void open(const std::string& name) {
        ASSERT_NO_FATAL_FAILURE(fileDialog(0, "Open"));
        s_->type(name);
        s_->press(Key::Enter);
    }

    void viewMenu(const char* item) {
        ASSERT_TRUE(s_->clickText("View"));
        ASSERT_TRUE(s_->clickText(item));
    }

    void confirmPrint(const char* command, const char* question) {
        // Counted before the command, so the wait below can't be satisfied by an earlier job.
        const std::size_t before = cupsd().captures().size();
        ASSERT_NO_FATAL_FAILURE(viewMenu(command));
        ASSERT_TRUE(s_->waitForText(question));
        s_->press(Key::Enter);
        ASSERT_TRUE(cupsd().waitForCapture(before).has_value()) << command << " reached no queue\n"
                                                                << s_->dump();
        EXPECT_FALSE(s_->find("Printer Error")) << s_->dump();
        ASSERT_NO_FATAL_FAILURE(waitForMainWindow(std::string("the main window after ") + command));
    }

    // Delete, a file chosen in its dialog, and the question answered by `answer` (never OK).
    template <class Answer>
    void deleteDeclined(const char* name, Answer answer) {
        ASSERT_NO_FATAL_FAILURE(fileDialog(1, "Delete"));
        // The name must be one the dialog already shows, as the position is used unchecked.
        const Position at = *s_->find(name);
        s_->doubleClick(at.x + 1, at.y);
        ASSERT_TRUE(
            s_->waitForAll({std::string("Do you want to Delete ") + name + "?", "WARNING!"}));
        answer();
        ASSERT_NO_FATAL_FAILURE(waitForMainWindow("the question answered"));
    }

    // Declared before dir_, which is initialised from it.
    SampleDir samples_{"z38-never-written-", everySample()};
    fs::path dir_ = samples_.path();
    std::unique_ptr<PtySession> s_;
};

TEST_F(NeverWritten, AWholeSessionOfEveryCommandLeavesEverySampleAsItWas) {
    const auto before = folderState(dir_);
    // Six samples and "." make 7; an empty folder would let the comparison succeed without testing
    // anything.
    ASSERT_GE(before.size(), 7u) << "the folder and the six samples";
    const std::size_t capturedBefore = cupsd().captures().size();
    ASSERT_NO_FATAL_FAILURE(start());

    for (const char* name : kRefused) {
        SCOPED_TRACE(name);
        ASSERT_NO_FATAL_FAILURE(open(name));
        ASSERT_TRUE(s_->waitForAll({"Not a Z38 Save File!", "Open Error"}));
        s_->press(Key::Enter);
        ASSERT_NO_FATAL_FAILURE(waitForMainWindow("the refusal answered"));
    }
    // TEASPOON.BSG comes last and stays loaded, so the crew, hospital and print steps below work
    // on that save.
    for (std::size_t i = 0; i < std::size(kLoadable); ++i) {
        SCOPED_TRACE(kLoadable[i]);
        ASSERT_NO_FATAL_FAILURE(open(kLoadable[i]));
        ASSERT_TRUE(s_->waitForText(std::string("BOMBER: ") + kBombers[i]));
        ASSERT_NO_FATAL_FAILURE(waitForMainWindow("the dialog closed"));
    }

    for (const char* position : kPositions) {
        SCOPED_TRACE(position);
        ASSERT_TRUE(s_->clickText("View"));
        ASSERT_TRUE(s_->clickText("Active Crew"));
        ASSERT_TRUE(s_->clickText(position));
        ASSERT_TRUE(s_->waitForAll({"Crew Statistics", kCrewStatBottom}));
        s_->press(Key::Esc);
        ASSERT_NO_FATAL_FAILURE(waitForMainWindow("the crew status window closed"));
    }

    ASSERT_NO_FATAL_FAILURE(viewMenu("Hospital"));
    ASSERT_TRUE(s_->waitForAll({"Missions Left:", "Mort Gallimore"}));
    const Position row = *s_->find("Mort Gallimore");
    s_->doubleClick(row.x, row.y);
    ASSERT_TRUE(s_->waitForAll({"Crew Statistics", "Captain Mort Gallimore", "Wounded"}));
    s_->press(Key::Esc);
    // Both windows have an Exit button: the hospital's is the one once the other is gone.
    ASSERT_TRUE(s_->waitFor([&] { return !s_->find("Crew Statistics"); }, kDefaultTimeout,
                            "back in the hospital window"));
    s_->settle();
    ASSERT_TRUE(s_->waitForAll({"Missions Left:", "│Pilot ", "│ 3  │"}));
    ASSERT_TRUE(s_->clickText("Exit"));
    ASSERT_NO_FATAL_FAILURE(waitForMainWindow("the hospital window closed"));

    ASSERT_NO_FATAL_FAILURE(confirmPrint("Print Active", "Print Active Crew Members?"));
    ASSERT_NO_FATAL_FAILURE(confirmPrint("Print Hospital", "Print Entire Hospital?"));
    ASSERT_NO_FATAL_FAILURE(viewMenu("Page Break"));
    ASSERT_NO_FATAL_FAILURE(waitForMainWindow("the menu closed"));
    ASSERT_NO_FATAL_FAILURE(confirmPrint("Print All", "Print All Crew Members?"));
    ASSERT_NO_FATAL_FAILURE(viewMenu("Page Break"));
    ASSERT_NO_FATAL_FAILURE(waitForMainWindow("the menu closed"));
    // Three print commands make three jobs, and the two Page Break choices add none.
    EXPECT_EQ(cupsd().captures().size(), capturedBefore + 3);

    ASSERT_TRUE(s_->clickText("File"));
    ASSERT_TRUE(s_->clickText("About"));
    ASSERT_TRUE(s_->waitForAll({"ABOUT", "Z38 Print Utility", " OK "}));
    s_->press(Key::Enter);
    ASSERT_NO_FATAL_FAILURE(waitForMainWindow("About closed"));

    // Deletion is declined by the Cancel button, then by Esc, and finally the dialog is left
    // before a file is chosen.
    ASSERT_NO_FATAL_FAILURE(
        deleteDeclined("PRAIRIE.BSG", [&] { ASSERT_TRUE(s_->clickText("Cancel")); }));
    ASSERT_NO_FATAL_FAILURE(deleteDeclined("TEASPOON.BSG", [&] { s_->press(Key::Esc); }));
    ASSERT_NO_FATAL_FAILURE(fileDialog(1, "Delete"));
    s_->press(Key::Esc);
    ASSERT_NO_FATAL_FAILURE(waitForMainWindow("the Delete dialog cancelled"));

    ASSERT_TRUE(s_->clickText("File"));
    ASSERT_TRUE(s_->clickText("Exit"));
    // The process has ended before the second snapshot, so anything written on exit counts too.
    ASSERT_EQ(s_->waitExit(), 0) << s_->dump();

    const auto after = folderState(dir_);
    for (const auto& [name, state] : before) {
        SCOPED_TRACE(name);
        const auto found = after.find(name);
        // Must be fatal, because the next line dereferences found.
        ASSERT_NE(found, after.end()) << "gone";
        EXPECT_EQ(found->second, state);
    }
    // The loop above can't see entries that exist only afterwards.
    for (const auto& [name, state] : after)
        EXPECT_TRUE(before.contains(name)) << name << " was made: " << state;
}

}  // namespace
}  // namespace e2e
