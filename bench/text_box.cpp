// Editing in a text box, without a terminal. "key" types one character and takes it back with
// Backspace, repainting the screen after each, in a box that holds a text of 10 to 40,000
// characters with the caret at its end or its start: the two keys must cost the same at every
// length. "paste" plays a paste of 10,000 or 40,000 characters into the file dialog's File
// Name box, one key event per character as a terminal delivers it, and leaves by Esc; the
// event loop takes the keys as one batch, as it does input that waits, and paints after them.
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "app/program.h"
#include "bench_tree.h"
#include "filedlg/file_open.h"
#include "forms/application.h"
#include "forms/form.h"
#include "forms/headless.h"
#include "forms/internals.h"
#include "forms/text_box.h"
#include "printer/capture_printer.h"

namespace {

class BoxForm : public forms::Form {
public:
    explicit BoxForm(forms::Application& app) : Form(app, "frmBox") {}
    forms::TextBox txtFile{*this, "txtFile"};

protected:
    void design() override {
        move(15, 4, 52, 18);
        txtFile.move(13, 1, 23, 3);  // as the file dialog's
    }
};

void keyInBox(benchmark::State& state, bool atStart) {
    forms::HeadlessBackend backend;
    forms::Application app(backend);
    BoxForm form(app);
    form.txtFile.setText(std::string(static_cast<std::size_t>(state.range(0)), 'a'));
    form.show(forms::ShowMode::Modeless);
    if (atStart) forms::Internals::keyEvent(form, forms::Event::keyPress(forms::Key::Home));
    app.repaint();
    const auto x = forms::Event::character(U'x');
    const auto back = forms::Event::keyPress(forms::Key::Backspace);
    for (auto _ : state) {
        forms::Internals::keyEvent(form, x);
        app.repaint();
        forms::Internals::keyEvent(form, back);
        app.repaint();
    }
    state.SetItemsProcessed(2 * state.iterations());  // keys
}

void pasteIntoFileName(benchmark::State& state, const std::string& dir) {
    const auto n = static_cast<std::size_t>(state.range(0));
    std::size_t kept = 0;
    for (auto _ : state) {
        state.PauseTiming();
        forms::HeadlessBackend backend;
        printer::CapturePrinter printer;
        app::Program program(backend, printer, dir);
        if (!program.LoadDialogs()) throw std::runtime_error("dialogs did not load");
        std::string text;
        for (std::size_t i = 0; i < n; ++i)
            text += static_cast<char>('a' + i % 26);
        backend.type(text).then([&] { kept = program.frmGetFile.txtFile.text().size(); });
        backend.key(forms::Key::Escape);
        filedlg::FileRequest request{
            .filePattern = "*.BSG", .title = "Open", .foreColor = 0, .backColor = 7};
        state.ResumeTiming();
        filedlg::FileOpen(program.frmGetFile, request);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(n) * state.iterations());  // keys
    state.counters["kept_bytes"] = static_cast<double>(kept);
}

}  // namespace

int main(int argc, char** argv) {
    BenchTree dir("z38-text-box-bench-", 10);
    for (const bool atStart : {false, true}) {
        benchmark::RegisterBenchmark(atStart ? "key/caret at start" : "key/caret at end", keyInBox,
                                     atStart)
            ->Arg(10)
            ->Arg(4096)
            ->Arg(40000)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark("paste", pasteIntoFileName, dir.root())
        ->Arg(10000)
        ->Arg(40000)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
