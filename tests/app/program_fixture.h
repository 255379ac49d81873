// A whole program on the headless backend, with a capturing printer and a private temporary
// directory as the directory it was started in. One fresh fixture per test case.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/program.h"
#include "app/scratch_dir.h"
#include "crew/save_file.h"
#include "forms/headless.h"
#include "printer/capture_printer.h"
#include "text/cp437.h"

namespace apptest {

struct ProgramFixture {
    forms::HeadlessBackend backend;
    printer::CapturePrinter printer;
    ScratchDir dir;
    app::Program program{backend, printer, dir.path()};

    // What start-up does before it shows the main window, without showing it.
    void startUp() {
        ASSERT_TRUE(program.LoadDialogs());
        program.setScreenSettings();
    }

    // Puts a crew in place as a successful Open does.
    void useCrew(const crew::CrewTable& table, const std::string& bomberName) {
        program.crewTable = table;
        program.frmMainMenu.setCaption("BOMBER: " + text::fromCp437(bomberName));
        program.frmMainMenu.mnuView.setEnabled(true);
    }

    // Puts the crew of a whole save image in place, as a successful Open of that file does.
    void useSaveImage(const std::string& image) {
        crew::CrewTable table;
        const crew::LoadResult loaded = crew::loadFromBytes(image, table);
        if (!loaded) ADD_FAILURE() << "the save image does not load: " << loaded.failure;
        useCrew(table, loaded.bomberName.value_or(""));
    }

    const forms::Screen& screen() const { return backend.screen(); }
    bool shows(std::string_view text) const { return forms::findText(screen(), text).has_value(); }
    std::pair<int, int> where(std::string_view text) const {
        auto at = forms::findText(screen(), text);
        if (!at) ADD_FAILURE() << "not on screen: " << text << "\n" << screen().text();
        return at.value_or(std::make_pair(0, 0));
    }
    void clickOn(std::string_view text) {
        auto [x, y] = where(text);
        backend.click(x, y);
    }
};

}  // namespace apptest
