/*
 * Locates the program and its samples, copies samples into scratch folders, and starts, inspects
 * and closes terminal sessions for the tests. startIn returns once the main window is complete or
 * the wait has failed; closeIfRunning and expectEndedCleanly deal with the other end of a session.
 */
#include "e2e/fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <utility>

#include "e2e/main_window.h"

namespace e2e {

namespace fs = std::filesystem;

std::string sourceDir() {
    const char* source = std::getenv("Z38_SOURCE_DIR");
    return source != nullptr ? source : Z38_SOURCE_DIR_DEFAULT;
}

std::string programPath() {
    const char* binary = std::getenv("Z38_BINARY");
    return binary != nullptr ? binary : Z38_BINARY_DEFAULT;
}

fs::path samplePath(std::string_view name) {
    return fs::path(sourceDir()) / "samples" / name;
}

std::vector<std::string> everySample() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::path(sourceDir()) / "samples"))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no specified order; sorting makes the list repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// `scratch_` must stay declared before `path_`, which is initialised from it. copy_file throws if
// a sample is missing or named twice.
SampleDir::SampleDir(std::string_view prefix, const std::vector<std::string>& samples)
    : scratch_(prefix), path_(scratch_.path()) {
    for (const std::string& name : samples)
        fs::copy_file(samplePath(name), path_ / name);
}

// Cell (x, y) lands at index y * columns + x: with 80 columns, (3, 2) is 163.
ScreenCells snapshot(const PtySession& session) {
    ScreenCells cells;
    for (int y = 0; y < session.rows(); ++y)
        for (int x = 0; x < session.columns(); ++x)
            cells.push_back(session.cell(x, y));
    return cells;
}

void expectEndedCleanly(PtySession& session) {
    // Waiting for the exit comes first, so the modes and text checked below are those left after
    // the program ended.
    ASSERT_EQ(session.waitExit(), 0) << session.dump();
    const TerminalModes modes = session.modes();
    EXPECT_FALSE(modes.altScreen) << session.dump();
    EXPECT_TRUE(modes.cursorVisible) << session.dump();
    EXPECT_FALSE(modes.mouseReporting) << session.dump();
    EXPECT_EQ(session.screenText().find_first_not_of(" \n"), std::string::npos)
        << "output beyond the full-screen one:\n"
        << session.dump();
}

void addEnvironment(PtyOptions& options, const std::vector<std::string>& assignments) {
    for (const std::string& assignment : assignments) {
        // Splits at the first '=', so "A=b=c" gives the name A and the value "b=c". Each
        // assignment must contain one.
        const auto equals = assignment.find('=');
        options.env.emplace_back(assignment.substr(0, equals), assignment.substr(equals + 1));
    }
}

std::unique_ptr<PtySession> startIn(const std::filesystem::path& dir, PtyOptions options) {
    if (options.program.empty()) options.program = programPath();
    options.workingDirectory = dir;
    options.env.emplace_back("CUPS_SERVER", (dir / "no-scheduler.sock").string());
    auto s = std::make_unique<PtySession>(std::move(options));
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
    EXPECT_TRUE(s->waitFor([&] { return mainWindowComplete(*s); }, kDefaultTimeout,
                           "the complete main window"));
    return s;
}

void closeIfRunning(PtySession* session) {
    // A null session or an ended program is accepted, so a TearDown can call this after a skipped
    // test too.
    if (session == nullptr || !session->running()) return;
    session->press(Key::CtrlF4);
    EXPECT_EQ(session->waitExit(), 0) << session->dump();
}

}  // namespace e2e
