// File, Open and File, Delete on the real program: choosing a sample save file by keys and by
// mouse, the caption and the View menu afterwards, and the Delete question.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "e2e/fixtures.h"
#include "e2e/harness.h"
#include "e2e/main_window.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// What another program on the machine writes while the program runs.
void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    ASSERT_TRUE(out.good()) << path;
}

class FileCommands : public testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(programPath())) GTEST_SKIP() << "the program is not built";
        s_ = startIn(dir_);
        ASSERT_FALSE(HasFailure());
    }
    void TearDown() override {
        closeIfRunning(s_.get());
        s_.reset();
    }

    // File, then the item `downs` rows below Open; waits for the dialog titled `title`.
    void fileCommand(int downs, const std::string& title) {
        s_->press(Key::F10);
        s_->press(Key::Enter);
        for (int i = 0; i < downs; ++i)
            s_->press(Key::Down);
        s_->press(Key::Enter);
        ASSERT_TRUE(s_->waitFor([&] { return s_->find(" " + title + " ") && s_->find("Cancel"); },
                                kDefaultTimeout, "the file dialog"));
        ASSERT_TRUE(s_->waitForText("TEASPOON.BSG"));
    }
    void expectLoaded(const std::string& bomber) {
        ASSERT_TRUE(
            s_->waitFor([&] { return s_->find("BOMBER: " + bomber) && !s_->find("Cancel"); },
                        kDefaultTimeout, "the caption, with the dialog closed"));
        const Position view = *s_->find("View");
        EXPECT_EQ(s_->cell(view.x, view.y), textModeCell("V", 0, 7)) << "View is usable";
        s_->press(Key::F10);
        s_->press(Key::Right);
        s_->press(Key::Enter);
        EXPECT_TRUE(s_->waitForText("Active Crew")) << s_->dump();
        s_->press(Key::Esc);
        s_->press(Key::Esc);
    }
    void clickOn(const std::string& text, bool twice = false) {
        ASSERT_TRUE(s_->waitForText(text));
        auto at = s_->find(text);
        ASSERT_TRUE(at) << text << "\n" << s_->dump();
        if (twice)
            s_->doubleClick(at->x + 1, at->y);
        else
            s_->click(at->x + 1, at->y);
    }

    // Copies, so that Delete never touches the committed samples.
    SampleDir samples_{"z38-e2e-files-", {"PRAIRIE.BSG", "TEASPOON.BSG", "SHORT.BSG"}};
    fs::path dir_ = samples_.path();
    std::unique_ptr<PtySession> s_;
};

TEST_F(FileCommands, OpenByATypedNameInAnotherCase) {
    fileCommand(0, "Open");
    s_->type("prairie.bsg");
    s_->press(Key::Enter);
    expectLoaded("Prairie Owl");
}

TEST_F(FileCommands, OpenByClickThenOkAndByDoubleClick) {
    fileCommand(0, "Open");
    clickOn("PRAIRIE.BSG");
    ASSERT_TRUE(s_->waitFor([&] { return s_->rowText(7).find("PRAIRIE.BSG") != std::string::npos; },
                            kDefaultTimeout, "the name in the text box"));
    clickOn("OK");
    expectLoaded("Prairie Owl");

    fileCommand(0, "Open");
    clickOn("TEASPOON.BSG", true);
    expectLoaded("Miss Teaspoon");
}

TEST_F(FileCommands, CancelAndEscChangeNothing) {
    fileCommand(0, "Open");
    s_->press(Key::Esc);
    ASSERT_TRUE(s_->waitFor([&] { return !s_->find("Cancel"); }, kDefaultTimeout, "no dialog"));
    fileCommand(1, "Delete");
    clickOn("Cancel");
    ASSERT_TRUE(s_->waitFor([&] { return !s_->find("Cancel"); }, kDefaultTimeout, "no dialog"));
    EXPECT_FALSE(s_->find("Prairie Owl") || s_->find("Miss Teaspoon")) << s_->dump();
    const Position view = *s_->find("View");
    EXPECT_EQ(s_->cell(view.x, view.y), textModeCell("V", 8, 7)) << "View stays disabled";
    for (const char* name : {"PRAIRIE.BSG", "TEASPOON.BSG", "SHORT.BSG"})
        EXPECT_TRUE(fs::exists(dir_ / name)) << name;
}

TEST_F(FileCommands, DeleteAsksWithCancelAsTheDefaultAndDeletesOnlyOnOk) {
    fileCommand(1, "Delete");
    clickOn("SHORT.BSG", true);
    ASSERT_TRUE(s_->waitForText("Do you want to Delete SHORT.BSG?"));
    EXPECT_TRUE(s_->find(" WARNING! "));
    s_->press(Key::Enter);
    ASSERT_TRUE(
        s_->waitFor([&] { return !s_->find("WARNING!"); }, kDefaultTimeout, "the question gone"));
    EXPECT_TRUE(fs::exists(dir_ / "SHORT.BSG"));

    fileCommand(1, "Delete");
    clickOn("SHORT.BSG", true);
    ASSERT_TRUE(s_->waitForText("Do you want to Delete SHORT.BSG?"));
    clickOn("OK");
    ASSERT_TRUE(
        s_->waitFor([&] { return !s_->find("WARNING!"); }, kDefaultTimeout, "the question gone"));
    ASSERT_TRUE(s_->waitFor([&] { return !fs::exists(dir_ / "SHORT.BSG"); }, kDefaultTimeout,
                            "the file deleted"));
    EXPECT_TRUE(fs::exists(dir_ / "PRAIRIE.BSG"));

    fileCommand(0, "Open");
    EXPECT_FALSE(s_->find("SHORT.BSG")) << s_->dump();
    s_->press(Key::Esc);
}

// Another program changes the directory while the question is up: OK removes the file asked
// about or nothing, never its namesake in another case.
TEST_F(FileCommands, DeleteRemovesTheFileItAskedAboutOrNothing) {
    const std::string image = readFile(dir_ / "PRAIRIE.BSG");
    for (const char* name : {"alpha.bsg", "ALPHA.BSG"})
        writeFile(dir_ / name, image);
    fileCommand(1, "Delete");
    s_->type("alpha.bsg");
    s_->press(Key::Enter);
    ASSERT_TRUE(s_->waitForText("Do you want to Delete alpha.bsg?"));
    fs::remove(dir_ / "alpha.bsg");
    s_->press(Key::Left);
    s_->press(Key::Enter);
    ASSERT_TRUE(s_->waitForAll({" Delete Error ", "File not found"}));
    s_->press(Key::Enter);
    ASSERT_TRUE(s_->waitFor([&] { return !s_->find("Delete Error"); }, kDefaultTimeout,
                            "the message gone"));
    EXPECT_TRUE(fs::exists(dir_ / "ALPHA.BSG"));

    // Two files answer to the name and neither is spelt so: the question names the one to go.
    writeFile(dir_ / "alpha.bsg", image);
    fileCommand(1, "Delete");
    s_->type("Alpha.bsg");
    s_->press(Key::Enter);
    ASSERT_TRUE(s_->waitForText("Do you want to Delete ALPHA.BSG?"));
    s_->press(Key::Left);
    s_->press(Key::Enter);
    ASSERT_TRUE(s_->waitFor([&] { return !fs::exists(dir_ / "ALPHA.BSG"); }, kDefaultTimeout,
                            "ALPHA.BSG deleted"));
    EXPECT_TRUE(fs::exists(dir_ / "alpha.bsg"));
}

// Alt+F as a terminal sends it opens File; in the dialog, F4 on the drive list drops it down
// and its home directory ("~") moves the lists there.
TEST_F(FileCommands, AltFOpensFileAndTheDriveListTakesTheListsHome) {
    const fs::path home = dir_ / "home";
    fs::create_directory(home);
    writeFile(home / "HOMESAVE.BSG", readFile(dir_ / "PRAIRIE.BSG"));
    closeIfRunning(s_.get());
    PtyOptions options;
    options.env = {{"HOME", home.string()}};
    s_ = startIn(dir_, options);
    s_->send(
        "\x1b"
        "f");
    ASSERT_TRUE(s_->waitForAll({"Open", "Delete", "Exit"}));
    s_->press(Key::Enter);
    ASSERT_TRUE(s_->waitForText("TEASPOON.BSG"));
    for (int i = 0; i < 5; ++i)  // from the text box to the drive list
        s_->press(Key::Tab);
    s_->send("\x1bOS");  // F4
    ASSERT_TRUE(s_->waitForText("~"));
    s_->press(Key::Down);
    s_->press(Key::Enter);
    ASSERT_TRUE(s_->waitForText("HOMESAVE.BSG"));
    EXPECT_FALSE(s_->find("TEASPOON.BSG")) << s_->dump();
    s_->press(Key::Esc);
}

// Another program adds and removes files and directories while the dialog is hidden: each
// showing lists the directory as it is then.
TEST_F(FileCommands, EachShowingOfTheDialogListsTheDirectoryAsItIsNow) {
    fs::create_directory(dir_ / "sub");
    fileCommand(0, "Open");
    s_->press(Key::Esc);
    writeFile(dir_ / "NEWER.BSG", readFile(dir_ / "SHORT.BSG"));
    fs::remove(dir_ / "SHORT.BSG");
    fileCommand(0, "Open");
    ASSERT_TRUE(s_->waitForText("NEWER.BSG"));
    EXPECT_FALSE(s_->find("SHORT.BSG")) << s_->dump();

    const std::string sub = (dir_ / "sub").string();
    s_->type("sub");
    s_->press(Key::Enter);
    ASSERT_TRUE(s_->waitForText(sub));
    s_->press(Key::Esc);
    ASSERT_TRUE(s_->waitFor([&] { return !s_->find("Cancel"); }, kDefaultTimeout, "no dialog"));
    fs::remove(dir_ / "sub");
    fileCommand(0, "Open");  // waits for TEASPOON.BSG: the list is back in the directory above
    EXPECT_TRUE(s_->find(dir_.string())) << s_->dump();
    EXPECT_FALSE(s_->find(sub)) << s_->dump();
    s_->press(Key::Esc);
}

}  // namespace
}  // namespace e2e
