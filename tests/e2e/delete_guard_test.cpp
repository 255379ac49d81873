// The Delete question on the real program, whose OK cannot be undone: it is answered only by
// input that comes after it is on the screen. Keys typed ahead of it, in the same burst as the
// keys that brought it up, are dropped.
#include <filesystem>
#include <memory>

#include "e2e/fixtures.h"
#include "e2e/harness.h"
#include "e2e/main_window.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

class DeleteGuard : public testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(programPath())) GTEST_SKIP() << "the program is not built";
        s_ = startIn(samples_.path());
        ASSERT_FALSE(HasFailure());
    }
    void TearDown() override {
        closeIfRunning(s_.get());
        s_.reset();
    }

    SampleDir samples_{"z38-e2e-delete-guard-", {"PRAIRIE.BSG", "TEASPOON.BSG"}};
    std::unique_ptr<PtySession> s_;
};

// File (Alt+F), Delete, the name, Enter, and then Left and Enter for OK, all in one write as a
// fast hand or a script types them: the dialog takes the keys meant for it, the question comes
// up and stays (the bell rung once for the keys dropped), and the file stays. Keys pressed once
// it is there answer it.
TEST_F(DeleteGuard, KeysTypedAheadOfTheQuestionDoNotAnswerIt) {
    const int bells = s_->bells();
    s_->send(
        "\x1b"
        "f\x1b[B\rPRAIRIE.BSG\r\x1b[D\r");
    ASSERT_TRUE(s_->waitForText("Do you want to Delete PRAIRIE.BSG?"));
    s_->settle();
    EXPECT_EQ(s_->bells() - bells, 1) << "the bell says once that keys were dropped";
    EXPECT_TRUE(s_->find(" WARNING! ")) << "the question still up\n" << s_->dump();
    EXPECT_TRUE(fs::exists(samples_.path() / "PRAIRIE.BSG"));
    s_->press(Key::Left);
    s_->press(Key::Enter);
    ASSERT_TRUE(s_->waitFor([&] { return !fs::exists(samples_.path() / "PRAIRIE.BSG"); },
                            kDefaultTimeout, "the file deleted once OK was pressed after"));
    ASSERT_TRUE(s_->waitFor([&] { return !s_->find("WARNING!") && mainWindowComplete(*s_); },
                            kDefaultTimeout, "the main window alone"));
    EXPECT_TRUE(fs::exists(samples_.path() / "TEASPOON.BSG"));
}

}  // namespace
}  // namespace e2e
