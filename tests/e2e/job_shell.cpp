// A shell with job control, as small as the suspend tests need. Started on a terminal as the
// leader of its session, it runs one program as the foreground job in a process group of its
// own, writing the job's process id to PIDFILE. When the job stops it takes the terminal back,
// writes one line saying what it found there:
//
//     job_shell: stopped by signal 20; icanon 1 echo 1
//
// sets line mode with echo as any shell does, writes "job_shell$ " and reads a line. "fg" gives
// the terminal back to the job and continues it, exactly as a shell's fg, leaving the line
// mode in place; "bg" continues it and keeps the terminal, saying "job_shell: continued", as a
// shell's bg, and a later "fg" then only gives the terminal back, sending no signal to a job
// that runs (as bash does); the end of input ends the job. A job that ends while stopped is noticed
// at the next line read. It exits as the job did (128 + the signal number when a signal ended it).
//
// With --background the job starts as a shell's "PROGRAM &" starts it: in a process group of its
// own that does not have the terminal, which the shell keeps.
//
// Usage: job_shell [--background] PIDFILE PROGRAM [ARGS...]
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int kJobSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU, SIGINT, SIGQUIT};

void say(const std::string& text) {
    if (write(STDOUT_FILENO, text.data(), text.size()) < 0) {
    }
}

void setDisposition(void (*handler)(int)) {
    for (const int sig : kJobSignals) {
        struct sigaction action {};
        action.sa_handler = handler;
        sigemptyset(&action.sa_mask);
        sigaction(sig, &action, nullptr);
    }
}

// What a shell sets for reading a command: canonical input with echo, output processing.
void lineMode() {
    termios t{};
    if (tcgetattr(STDIN_FILENO, &t) != 0) return;
    t.c_lflag |= ICANON | ECHO | ECHOE | ISIG | IEXTEN;
    t.c_iflag |= ICRNL;
    t.c_oflag |= OPOST | ONLCR;
    tcsetattr(STDIN_FILENO, TCSANOW, &t);
}

bool readCommand(std::string& line) {
    line.clear();
    char c = 0;
    for (;;) {
        const ssize_t n = read(STDIN_FILENO, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        if (c == '\n') return true;
        line += c;
    }
}

}  // namespace

int main(int argc, char** argv) {
    const bool background = argc > 1 && std::strcmp(argv[1], "--background") == 0;
    if (background) {
        --argc;
        ++argv;
    }
    if (argc < 3) {
        std::fputs("usage: job_shell [--background] PIDFILE PROGRAM [ARGS...]\n", stderr);
        return 2;
    }
    setDisposition(SIG_IGN);
    const pid_t job = fork();
    if (job < 0) return 126;
    if (job == 0) {
        setpgid(0, 0);
        if (!background) tcsetpgrp(STDIN_FILENO, getpid());
        setDisposition(SIG_DFL);
        execv(argv[2], argv + 2);
        _exit(127);
    }
    setpgid(job, job);
    if (!background) tcsetpgrp(STDIN_FILENO, job);
    {
        const std::string path = argv[1];
        const std::string partial = path + ".partial";
        std::FILE* f = std::fopen(partial.c_str(), "w");
        if (f == nullptr) return 126;
        std::fprintf(f, "%d\n", static_cast<int>(job));
        std::fclose(f);
        std::rename(partial.c_str(), path.c_str());
    }
    for (;;) {
        int status = 0;
        if (waitpid(job, &status, WUNTRACED) < 0) {
            if (errno == EINTR) continue;
            return 126;
        }
        if (WIFEXITED(status)) return WEXITSTATUS(status);
        if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
        if (!WIFSTOPPED(status)) continue;

        tcsetpgrp(STDIN_FILENO, getpgrp());
        termios found{};
        tcgetattr(STDIN_FILENO, &found);
        say("\r\njob_shell: stopped by signal " + std::to_string(WSTOPSIG(status)) + "; icanon " +
            std::to_string((found.c_lflag & ICANON) ? 1 : 0) + " echo " +
            std::to_string((found.c_lflag & ECHO) ? 1 : 0) + "\r\n");
        lineMode();
        std::string command;
        bool running = false;
        for (;;) {
            say("job_shell$ ");
            const bool read = readCommand(command);
            // A job ended from outside while stopped ("kill %1") is reported at the next line.
            if (waitpid(job, &status, WNOHANG) == job) {
                if (WIFEXITED(status)) return WEXITSTATUS(status);
                if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
            }
            if (!read) {
                kill(-job, SIGKILL);
                kill(-job, SIGCONT);
                break;
            }
            if (command == "fg") break;
            if (command == "bg") {
                running = true;
                kill(-job, SIGCONT);
                say("job_shell: continued\r\n");
                continue;
            }
            say("job_shell: fg or bg only\n");
        }
        tcsetpgrp(STDIN_FILENO, job);
        if (!running) kill(-job, SIGCONT);
    }
}
