// File, Open and File, Delete played through the file dialog on the headless backend: the
// program started up, the commands, and the steps a script takes at Delete's question and at
// the message that the file is not found.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/program_fixture.h"
#include "forms/event.h"

namespace windowstest {

constexpr int kFileRowX = 18, kFileRowY = 11;  // the file list's first row

struct FileCommandsFixture : apptest::ProgramFixture {
    FileCommandsFixture() { startUp(); }
    void open() { program.frmMainMenu.mnuOpen.onClick(); }
    void remove() { program.frmMainMenu.mnuDelete.onClick(); }
    bool exists(const std::string& name) const { return std::filesystem::exists(dir.file(name)); }

    // Once the question asks `question`, OK is pressed; `what` names the case.
    void answerOk(const std::string& question, const std::string& what = {}) {
        backend
            .then([this, question, what] {
                EXPECT_TRUE(shows(question)) << what << "\n" << screen().text();
            })
            .key(forms::Key::Left)  // to OK
            .key(forms::Key::Enter);
    }
    // Delete's message that the file is not found, closed by Enter; `what` names the case.
    void closeNotFound(const std::string& what) {
        backend
            .then([this, what] {
                EXPECT_TRUE(shows("File not found")) << what << "\n" << screen().text();
                EXPECT_EQ(program.app.activeForm()->caption(), "Delete Error") << what;
            })
            .key(forms::Key::Enter);
    }
};

}  // namespace windowstest
