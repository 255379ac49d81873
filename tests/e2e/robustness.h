// What the robustness tests share: the fixture that starts the real program on scratch copies
// of the samples, and the steps and screens more than one of them uses.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "e2e/fixtures.h"
#include "e2e/harness.h"
#include "e2e/main_window.h"

namespace e2e {

// The last row of the crew status window: the bottom of its buttons.
inline constexpr const char* kCrewStatBottom = "└───────────┘    ╚";

inline void openByTypedName(PtySession& s, const std::string& name) {
    s.press(Key::F10);
    s.press(Key::Enter);
    ASSERT_TRUE(s.waitForText("Open"));
    s.press(Key::Enter);
    ASSERT_TRUE(s.waitForAll({"File Name", "TEASPOON.BSG", "Cancel"}));
    s.type(name);
    s.press(Key::Enter);
}

// Nothing but the main window is on the screen.
inline bool mainWindowOnly(const PtySession& s) {
    return mainWindowComplete(s) && !s.find("Cancel") && !s.find("Crew Statistics") &&
           !s.find(" OK ");
}

class Robustness : public testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(programPath())) GTEST_SKIP() << "the program is not built";
    }

    std::unique_ptr<PtySession> start(PtyOptions options = {}) {
        options.program = programPath();
        return startIn(dir_.path(), std::move(options));
    }

    // Copies, so nothing a test does reaches the committed samples.
    SampleDir dir_{"z38-robust-", {"TEASPOON.BSG", "PRAIRIE.BSG", "SHORT.BSG"}};
};

}  // namespace e2e
