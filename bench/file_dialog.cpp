// The file dialog's own work, without a terminal: opening it on a directory of 100,000 files
// against one of ten (reading, sorting, filtering and the first screen), and moving the
// highlight in its file list there, which must cost the same in both. The trees are made once
// in /tmp before the runs and removed afterwards.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/program.h"
#include "filedlg/file_open.h"
#include "forms/headless.h"
#include "printer/capture_printer.h"

namespace {

// Half the names match "*.BSG", in mixed case, as a game folder with notes beside it would.
class BenchTree {
public:
    explicit BenchTree(int fileCount) {
        std::string pattern = "/tmp/z38-dialog-bench-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        root_ = pattern;
        for (int i = 0; i < fileCount; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, i % 2 ? "Crew%06d.BSG" : "notes%06d.txt", i);
            int fd = ::open((root_ + "/" + name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
            if (fd < 0) throw std::runtime_error("cannot create bench files");
            ::close(fd);
        }
    }
    ~BenchTree() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    BenchTree(const BenchTree&) = delete;
    BenchTree& operator=(const BenchTree&) = delete;
    const std::string& root() const { return root_; }

private:
    std::string root_;
};

struct Session {
    forms::HeadlessBackend backend;
    sys::CapturePrinter printer;
    app::Program program;
    explicit Session(const std::string& dir) : program(backend, printer, dir) {
        if (!program.LoadDialogs()) throw std::runtime_error("dialogs did not load");
    }
};

// File, Open as the program runs it on a dialog that has not read the directory yet: prepare,
// read and sort, paint the first screen, and leave by Esc.
void openDialog(benchmark::State& state, const std::string& dir) {
    int shown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<Session>(dir);
        s->backend.key(forms::Key::Escape);
        std::string fileName, dirPath;
        bool cancelled = false;
        state.ResumeTiming();
        filedlg::FileOpen(s->program, fileName, dirPath, "*.BSG", "Open", 0, 7, 0, cancelled);
        state.PauseTiming();
        shown = s->program.frmGetFile.filList.listCount();
        s.reset();
        state.ResumeTiming();
    }
    state.counters["shown"] = shown;
}

// One step of the highlight in the open dialog's file list and the screen it leaves, as one key
// press costs: the list's own handling, the Click handler filling the text box, the repaint.
void moveHighlight(benchmark::State& state, const std::string& dir) {
    Session s(dir);
    auto& dlg = s.program.frmGetFile;
    dlg.filList.setPattern("*.BSG");
    dlg.show(forms::ShowMode::Modeless);
    dlg.filList.setFocus();
    s.program.app.repaint();
    const auto down = forms::Event::keyPress(forms::Key::Down);
    const auto up = forms::Event::keyPress(forms::Key::Up);
    bool forward = true;
    for (auto _ : state) {
        // Down then Up keeps the highlight near the top for any number of iterations.
        dlg.keyEvent(forward ? down : up);
        s.program.app.repaint();
        forward = !forward;
    }
    state.counters["shown"] = dlg.filList.listCount();
}

}  // namespace

int main(int argc, char** argv) {
    BenchTree large(100000);
    BenchTree small(10);
    benchmark::RegisterBenchmark("dialog open/100000", openDialog, large.root())
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("dialog open/10", openDialog, small.root())
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("highlight step/100000", moveHighlight, large.root())
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("highlight step/10", moveHighlight, small.root())
        ->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
