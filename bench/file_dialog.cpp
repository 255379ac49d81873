// The file dialog's own work, without a terminal: opening it on a directory of 100,000 files
// against one of ten (reading, sorting, filtering and the first screen), and moving the
// highlight in its file list there, which must cost the same in both. Beside the wall clock,
// the CPU time of opening is counted, user and system apart. The trees are made once in /tmp
// before the runs and removed afterwards.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "app/program.h"
#include "bench_tree.h"
#include "filedlg/file_open.h"
#include "forms/headless.h"
#include "forms/internals.h"
#include "printer/capture_printer.h"

namespace {

// The process's own CPU time, user and system apart: the wall clock of a shared machine moves
// with its load, the CPU time the dialog spends much less.
struct CpuTime {
    double userMs = 0;
    double systemMs = 0;
    static CpuTime now() {
        rusage u{};
        ::getrusage(RUSAGE_SELF, &u);
        const auto ms = [](const timeval& t) {
            return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
        };
        return {ms(u.ru_utime), ms(u.ru_stime)};
    }
};

struct Session {
    forms::HeadlessBackend backend;
    printer::CapturePrinter printer;
    app::Program program;
    explicit Session(const std::string& dir) : program(backend, printer, dir) {
        if (!program.LoadDialogs()) throw std::runtime_error("dialogs did not load");
    }
};

// File, Open as the program runs it on a dialog that has not read the directory yet: prepare,
// read and sort, paint the first screen, and leave by Esc.
void openDialog(benchmark::State& state, const std::string& dir) {
    int shown = 0;
    double userMs = 0;
    double systemMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<Session>(dir);
        s->backend.key(forms::Key::Escape);
        filedlg::FileRequest request{
            .filePattern = "*.BSG", .title = "Open", .foreColor = 0, .backColor = 7};
        state.ResumeTiming();
        const CpuTime before = CpuTime::now();
        filedlg::FileOpen(s->program.frmGetFile, request);
        const CpuTime after = CpuTime::now();
        state.PauseTiming();
        userMs += after.userMs - before.userMs;
        systemMs += after.systemMs - before.systemMs;
        shown = s->program.frmGetFile.filList.listCount();
        s.reset();
        state.ResumeTiming();
    }
    state.counters["shown"] = shown;
    state.counters["user_ms"] = benchmark::Counter(userMs, benchmark::Counter::kAvgIterations);
    state.counters["sys_ms"] = benchmark::Counter(systemMs, benchmark::Counter::kAvgIterations);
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
        forms::Internals::keyEvent(dlg, forward ? down : up);
        s.program.app.repaint();
        forward = !forward;
    }
    state.counters["shown"] = dlg.filList.listCount();
}

}  // namespace

int main(int argc, char** argv) {
    BenchTree large("z38-dialog-bench-", 100000);
    BenchTree small("z38-dialog-bench-", 10);
    // Forty files fill the file list and show its scroll bar as 100,000 do, so a step there
    // paints the same cells: what is left between the two is the cost of the list's length.
    BenchTree full("z38-dialog-bench-", 40);
    benchmark::RegisterBenchmark("dialog open/100000", openDialog, large.root())
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("dialog open/10", openDialog, small.root())
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("highlight step/100000", moveHighlight, large.root())
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("highlight step/40", moveHighlight, full.root())
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("highlight step/10", moveHighlight, small.root())
        ->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
