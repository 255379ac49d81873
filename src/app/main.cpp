// Z38 Print Utility: the entry point. Sets up the terminal and the printer, runs the program and
// restores the terminal on every way out.
#include <clocale>
#include <cstdio>

#include "app/program.h"
#include "forms/errors.h"
#include "system/path.h"
#include "term/terminal.h"
#include "term/terminal_error.h"

int main(int argc, char**) {
    if (argc > 1) {
        std::fputs("z38: takes no arguments\n", stderr);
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
