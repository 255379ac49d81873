// What the end-to-end tests share around the program they start: where it and the committed
// sample save files are, a scratch folder that holds copies of samples, and the spooler's
// settings handed on to the program.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/scratch_dir.h"
#include "e2e/harness.h"

namespace e2e {

// The source tree: Z38_SOURCE_DIR when set, else the one this test was built from.
std::string sourceDir();
// The program under test: Z38_BINARY when set, else the one built beside this test.
std::string programPath();
// A committed sample save file, by name.
std::filesystem::path samplePath(std::string_view name);
// The name of every committed sample.
std::vector<std::string> everySample();

// The whole file as bytes; empty when it cannot be read.
std::string readFile(const std::filesystem::path& path);

// A scratch folder with copies of the named samples, so nothing a test does (Delete above all)
// reaches the committed ones. It goes, with everything in it, at the end.
class SampleDir {
public:
    // The folder is <temporary directory>/<prefix>XXXXXX.
    explicit SampleDir(std::string_view prefix, const std::vector<std::string>& samples = {});

    const std::filesystem::path& path() const { return path_; }

private:
    apptest::ScratchDir scratch_;
    std::filesystem::path path_;
};

// Every cell of the screen, row by row: equal snapshots are equal screens, colours included.
using ScreenCells = std::vector<Cell>;
ScreenCells snapshot(const PtySession& session);

// The program is gone with status 0, said nothing after it left its full screen, and left the
// terminal as a shell expects it.
void expectEndedCleanly(PtySession& session);

// Starts the program (options.program, else the one under test) in `dir`, with a spooler address
// where no scheduler answers, so no printer of the machine is ever reached, and waits for its
// complete main window. A window that does not come fails the test; the session is returned all
// the same.
std::unique_ptr<PtySession> startIn(const std::filesystem::path& dir, PtyOptions options = {});

// Closes a program the test left running with Ctrl+F4, which must end it with status 0.
void closeIfRunning(PtySession* session);

// Adds "NAME=value" assignments (as a private spooler gives them) to the program's environment.
void addEnvironment(PtyOptions& options, const std::vector<std::string>& assignments);

}  // namespace e2e
