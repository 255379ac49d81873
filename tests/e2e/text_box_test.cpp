// The file dialog's File Name box on the real program: a paste far longer than a path, a
// bracketed paste that is text and never keys (not after an end mark of its own, not a Ctrl+C,
// not when its end mark never comes), and a long text followed by the pattern at the next
// showing.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "e2e/fixtures.h"
#include "e2e/harness.h"
#include "e2e/main_window.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

// The box's 21 cells of text, on row 7 from column 30.
constexpr int kTextX = 30;
constexpr int kTextY = 7;
constexpr int kCells = 21;

class FileNameBox : public testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(programPath())) GTEST_SKIP() << "the program is not built";
        s_ = startIn(samples_.path());
        ASSERT_FALSE(HasFailure());
    }
    void TearDown() override {
        closeIfRunning(s_.get());
        s_.reset();
    }
    void fileOpen() {
        s_->press(Key::F10);
        s_->press(Key::Enter);
        s_->press(Key::Enter);
        ASSERT_TRUE(s_->waitForAll({" Open ", "PRAIRIE.BSG"}));
    }
    std::string box() const {
        std::string cells;
        for (int x = kTextX; x < kTextX + kCells; ++x)
            cells += s_->cell(x, kTextY).glyph;
        return cells;
    }
    testing::AssertionResult waitForBox(const std::string& cells,
                                        std::chrono::milliseconds timeout = kDefaultTimeout) {
        return s_->waitFor([&] { return box() == cells; }, timeout,
                           "the box showing \"" + cells + "\"");
    }

    SampleDir samples_{"z38-e2e-textbox-", {"PRAIRIE.BSG"}};
    std::unique_ptr<PtySession> s_;
};

TEST_F(FileNameBox, APasteOfFortyThousandCharactersKeepsTheFirst4096AndTheProgramAnswers) {
    fileOpen();
    const std::string kept = "START" + std::string(4090, 'a') + "Z";  // 4096 bytes
    const std::string paste = kept + std::string(40000 - kept.size(), 'Y');
    // Handed over in pieces, each with a wait of its own for the program to read it, and the
    // program given long enough to come to the end: the sanitizer build repaints the screen
    // after each of the 40,000 keys some thirty times slower than the normal build.
    for (std::size_t at = 0; at < paste.size(); at += 2000)
        s_->type(std::string_view(paste).substr(at, 2000));
    // Home answers once the whole paste has been handled; End then shows the last character
    // kept, with the caret after it in the box's last cell.
    s_->press(Key::Home);
    ASSERT_TRUE(waitForBox("START" + std::string(16, 'a'), 6 * kDefaultTimeout));
    s_->press(Key::End);
    ASSERT_TRUE(waitForBox(std::string(kCells - 2, 'a') + "Z "));
    s_->press(Key::Esc);
    ASSERT_TRUE(s_->waitFor([&] { return !s_->find("Cancel"); }, kDefaultTimeout, "no dialog"));
}

// A paste the terminal brackets is typed into the box, its line end and escape sequences left
// out: it presses no button (the dialog stays up) and opens no menu. Outside a text box it
// does nothing at all.
TEST_F(FileNameBox, ABracketedPasteIsTextThatPressesNoButtonAndOpensNoMenu) {
    fileOpen();
    s_->send("\x1b[200~PRAIRIE.BSG\r\x1b[21~\x1b[201~");
    ASSERT_TRUE(waitForBox("PRAIRIE.BSG[21~" + std::string(kCells - 15, ' ')));
    s_->settle();
    EXPECT_TRUE(s_->find("Cancel")) << "the dialog still up\n" << s_->dump();
    EXPECT_FALSE(s_->find("BOMBER: Prairie")) << s_->dump();
    s_->press(Key::Esc);
    ASSERT_TRUE(s_->waitFor([&] { return !s_->find("Cancel"); }, kDefaultTimeout, "no dialog"));
    s_->settle();
    const ScreenCells before = snapshot(*s_);
    s_->send(
        "\x1b[200~\x1b[21~\r\x1b"
        "f\x1b[201~");
    s_->settle(300ms);
    EXPECT_TRUE(snapshot(*s_) == before) << "no menu open\n" << s_->dump();
}

// A pasted text that holds the end mark itself, then the keys of File, Delete, a name and OK,
// all in the one burst of the paste: none of it is keys. No menu opens and nothing is removed;
// once the burst is over the keys work again.
TEST_F(FileNameBox, KeysAfterAnEndMarkInsideAPasteAreTextStill) {
    const ScreenCells before = snapshot(*s_);
    s_->send(
        "\x1b[200~hello\x1b[201~\x1b"
        "f\x1b[B\r\x7f\x7f\x7f\x7f\x7f\x7fPRAIRIE.BSG\r\x1b[D\r\x1b[201~");
    s_->settle(300ms);
    EXPECT_TRUE(snapshot(*s_) == before) << "no menu, no dialog, no question\n" << s_->dump();
    EXPECT_TRUE(std::filesystem::exists(samples_.path() / "PRAIRIE.BSG"));
    fileOpen();
    s_->send("\x1b[200~ab\x1b[201~cd\r\x1b[201~");
    ASSERT_TRUE(waitForBox("abcd" + std::string(kCells - 4, ' ')));
    s_->settle();
    EXPECT_TRUE(s_->find("Cancel")) << "no button pressed\n" << s_->dump();
    s_->press(Key::Esc);
    ASSERT_TRUE(s_->waitFor([&] { return !s_->find("Cancel"); }, kDefaultTimeout, "no dialog"));
}

// The terminal driver makes no signal of a Ctrl+C byte: in a paste it is a control, dropped
// like any other, and the program runs on.
TEST_F(FileNameBox, ACtrlCInAPasteIsDroppedAndTheProgramRunsOn) {
    fileOpen();
    s_->send(
        "\x1b[200~ab\x03\x1c\x1a"
        "cd\x1b[201~");
    ASSERT_TRUE(waitForBox("abcd" + std::string(kCells - 4, ' ')));
    s_->settle();
    EXPECT_TRUE(s_->running()) << s_->dump();
    EXPECT_TRUE(s_->find("Cancel")) << s_->dump();
    s_->press(Key::Esc);
    ASSERT_TRUE(s_->waitFor([&] { return !s_->find("Cancel"); }, kDefaultTimeout, "no dialog"));
}

// A paste whose end mark never comes ends after a short quiet: its text stays typed, and then
// keys and clicks work again instead of being typed in.
TEST_F(FileNameBox, APasteWithoutAnEndMarkEndsAfterAQuiet) {
    fileOpen();
    s_->send("\x1b[200~abc");
    ASSERT_TRUE(waitForBox("abc" + std::string(kCells - 3, ' ')));
    std::this_thread::sleep_for(800ms);  // past the quiet that ends it
    s_->press(Key::Esc);
    ASSERT_TRUE(s_->waitFor([&] { return !s_->find("Cancel"); }, kDefaultTimeout,
                            "the dialog closed by Esc"));
    ASSERT_TRUE(s_->clickText("File"));
    ASSERT_TRUE(s_->waitForAll({"Open", "Delete", "Exit"}));
    ASSERT_TRUE(s_->clickText("Exit"));
    EXPECT_EQ(s_->waitExit(), 0) << s_->dump();
}

// Characters of every length of UTF-8 are typed in as themselves, those whose lead byte is 0xEF
// (U+F000-U+FFFF) too, never as Alt with a letter (0xEF is "o" with the eighth bit); C1 controls
// (U+0080-U+009F), typed or pasted, are controls and never reach the box.
TEST_F(FileNameBox, EveryCharacterIsTypedAsItselfAndNoC1Control) {
    fileOpen();
    s_->type(
        "a\xc3\xa9\xef\xac\x81\xef\xac\x82\xc2\x85\xc2\x9b"
        "b");
    s_->send(
        "\x1b[200~c\xc2\x9b\xc2\x90\xef\xac\x81"
        "d\x1b[201~");
    ASSERT_TRUE(
        waitForBox("a\xc3\xa9\xef\xac\x81\xef\xac\x82"
                   "bc\xef\xac\x81"
                   "d" +
                   std::string(kCells - 8, ' ')));
    s_->settle();
    EXPECT_TRUE(s_->find("Cancel")) << "the dialog still up\n" << s_->dump();
    s_->press(Key::Esc);
    ASSERT_TRUE(s_->waitFor([&] { return !s_->find("Cancel"); }, kDefaultTimeout, "no dialog"));
}

TEST_F(FileNameBox, ThePatternIsShownWholeAtTheNextShowingAfterALongName) {
    fileOpen();
    const std::string typed = "a_name_typed_far_beyond_the_edge_of_the_box";
    s_->type(typed);
    ASSERT_TRUE(waitForBox(typed.substr(typed.size() - (kCells - 1)) + " "));
    s_->press(Key::Esc);
    ASSERT_TRUE(s_->waitFor([&] { return !s_->find("Cancel"); }, kDefaultTimeout, "no dialog"));
    fileOpen();
    ASSERT_TRUE(waitForBox("*.BSG" + std::string(kCells - 5, ' ')));
    s_->press(Key::Esc);
    ASSERT_TRUE(s_->waitFor([&] { return !s_->find("Cancel"); }, kDefaultTimeout, "no dialog"));
}

}  // namespace
}  // namespace e2e
