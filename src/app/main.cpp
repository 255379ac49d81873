// Z38 Print Utility: the entry point. Answers --help and --version, sets up the terminal and the
// printer, runs the program and restores the terminal on every way out.
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/program.h"
#include "forms/errors.h"
#include "system/path.h"
#include "term/terminal.h"
#include "term/terminal_error.h"

namespace {

constexpr char kUsage[] =
    "Usage: z38 [--help | --version]\n"
    "\n"
    "Z38 Print Utility shows and prints the crews of bomber-game save files. Start it in\n"
    "a terminal in the directory that holds the save files (*.BSG) and open one through\n"
    "File, Open (F10 reaches the menu). It never writes a save file.\n"
    "\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "Keys, printing and exit status: man z38\n";

// Standard output is all the answer: a failed write is a failure.
int answer(const std::string& text) {
    if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "z38: cannot write to standard output: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) {
        const std::string option = argv[1];
        if (argc == 2 && option == "--help") return answer(kUsage);
        if (argc == 2 && option == "--version")
            return answer(std::string("Z38 Print Utility ") + Z38_VERSION + "\n");
        const bool known = option == "--help" || option == "--version";
        const std::string wrong = known ? argv[2] : option;
        std::fprintf(stderr, "z38: %s \"%s\"; try --help\n",
                     wrong.starts_with("-") && !known ? "unknown option" : "unexpected argument",
                     term::printable(wrong).c_str());
        return 2;
    }
    // Only the character set matters: it decides whether the screen is drawn in UTF-8.
    std::setlocale(LC_CTYPE, "");
    sys::ignoreSigpipe();
    try {
        auto printer = sys::makeSystemPrinter();
        term::Terminal terminal;
        app::Program program(terminal, *printer, sys::currentDirectory());
        return program.run();
    } catch (const forms::EndProgram& end) {
        return end.status;
    } catch (const term::TerminalError& e) {
        std::fprintf(stderr, "z38: %s\n", e.what());
        return 1;
    }
}
