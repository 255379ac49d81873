// Any byte stream from the terminal, decoded as the real terminal decodes it, drives the whole
// program on the headless backend over the sample save files: no crash, no hang, no error
// escaping the toolkit. Deleting is switched off so the run can never remove a file.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/program.h"
#include "forms/headless.h"
#include "printer/capture_printer.h"
#include "term/input_decoder.h"
#include "tools/samples.h"

namespace {

constexpr std::size_t kMaxEvents = 400;

const std::string& sampleDirectory() {
    static const std::string dir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "z38fuzz.XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        for (const auto& sample : samples::MakeSamples()) {
            std::ofstream out(pattern + "/" + sample.name, std::ios::binary);
            out.write(sample.bytes.data(), static_cast<std::streamsize>(sample.bytes.size()));
        }
        std::filesystem::create_directory(pattern + "/sub");
        return pattern;
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    term::InputDecoder decoder;
    std::vector<forms::Event> events;
    decoder.feed(std::string_view(reinterpret_cast<const char*>(data), size), events);
    decoder.flush(events);
    if (events.size() > kMaxEvents) events.resize(kMaxEvents);

    forms::HeadlessBackend backend;
    for (std::size_t i = 0; i < events.size(); ++i) {
        forms::Event e = events[i];
        e.timeMs = (i % 3 == 2) ? -100 : 0;  // some presses close enough for a double click
        backend.event(e);
    }
    printer::CapturePrinter printer;
    app::Program program(backend, printer, sampleDirectory());
    program.beforeLoad = [&](const forms::Form& form) {
        if (form.name() == "frmAbout") program.frmMainMenu.mnuDelete.setEnabled(false);
    };
    try {
        program.run();
    } catch (const forms::ScriptExhausted&) {
        // the input ended while a window waited for more: the normal end of a run here
    } catch (const forms::EndProgram&) {
    }
    return 0;
}
