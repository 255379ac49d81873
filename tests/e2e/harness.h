// A program on a pseudo-terminal, its screen read back through libvterm: the end-to-end tests
// drive the real binary exactly as a user at a terminal would.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace e2e {

// Generous on purpose: this is how long a correctness wait may take on a loaded CI machine
// under the sanitizers, not a speed goal.
inline constexpr std::chrono::milliseconds kDefaultTimeout{10000};

// How long a wait lets the program sit idle before it gives up: every process of its session
// asleep in a wait that only input or a signal ends, everything it wrote read back, everything
// the test sent delivered. Its screen cannot change then until the test sends something, so
// the wait fails at once, at any build's speed, instead of running out its timeout. Not scaled.
inline constexpr std::chrono::milliseconds kIdleLimit{1000};

// How long a program that is not waiting for input (asleep in a timed wait, or blocked writing
// to a printer) must stay silent before the screen it has drawn counts as a whole frame. Scaled.
inline constexpr std::chrono::milliseconds kQuietFrame{150};

// Every wait of a session is multiplied by Z38_TIMEOUT_SCALE (a whole number, 1 when unset), so
// the same tests can run the program under a tool that slows it down many times (memcheck).
int timeoutScale();

// Z38_WRAPPER, when set, is a command line (words split at blanks) that the program named by
// Z38_BINARY is started under, e.g. "valgrind --tool=memcheck --error-exitcode=97". Other
// programs a test starts run as they are.
std::vector<std::string> wrapperCommand();

// The program maps text-mode colour numbers (1 blue, 4 red, ...) to ANSI indices (4 blue,
// 1 red, ...); these let a test name colours the way the program's users and tables do.
int ansiFromTextMode(int textMode);
int textModeFromAnsi(int ansi);

struct Position {
    int x = 0;
    int y = 0;
    friend bool operator==(const Position&, const Position&) = default;
};
std::ostream& operator<<(std::ostream& out, const Position& position);

// One screen cell as the user sees it. Colours are ANSI palette indices (0-15, or 16-255 for
// the extended palette); -1 is the terminal's default colour and -2 a direct RGB colour.
// Reverse video is already applied, because libvterm keeps the colours as set.
struct Cell {
    std::string glyph;  // UTF-8; an empty cell reads as " "
    int fg = -1;
    int bg = -1;
    friend bool operator==(const Cell&, const Cell&) = default;
};
std::ostream& operator<<(std::ostream& out, const Cell& cell);

// What a cell shows besides its glyph and colours. libvterm keeps no dim (faint) attribute.
struct CellStyle {
    bool bold = false;
    bool reverse = false;
    friend bool operator==(const CellStyle&, const CellStyle&) = default;
};

// Builds a cell from text-mode colour numbers, so expectations read like the window tables.
Cell textModeCell(std::string glyph, int fgTextMode, int bgTextMode);

struct TerminalModes {
    bool altScreen = false;
    bool cursorVisible = true;
    // Any of the mouse tracking modes 9, 1000, 1002, 1003. Read from the byte stream, because
    // libvterm applies only the first parameter of "\e[?1006;1000h", the very form ncurses uses.
    bool mouseReporting = false;
    // Bracketed paste (2004) on. Read from the byte stream too.
    bool bracketedPaste = false;
    // Alt's and meta's settings (xterm's 1036 and 1034) are the terminal's own: never set, or
    // put back by a restore of what a save kept, as a terminal that starts with its own keeps
    // them; one save kept for each restore.
    bool ownKeyModes = true;
};

enum class Key {
    Enter,
    Esc,
    Tab,
    ShiftTab,
    Backspace,
    Space,
    Up,
    Down,
    Right,
    Left,
    Home,
    End,
    PageUp,
    PageDown,
    Insert,
    Delete,
    F10,
    CtrlF4,
};

const char* keyName(Key key);
std::ostream& operator<<(std::ostream& out, Key key);

struct PtyOptions {
    std::string program;
    std::vector<std::string> args;
    // Set after TERM and LANG, so a test can override either.
    std::vector<std::pair<std::string, std::string>> env;
    std::filesystem::path workingDirectory;  // empty: the test's own
    int columns = 80;
    int rows = 25;
    std::string term = "xterm-256color";
    // The program reads its input from a second pseudo-terminal of its own (raw, not its
    // controlling terminal) instead of the screen's, so that closeInput() can end its input while
    // its output is still read back.
    bool separateInput = false;
};

class PtySession {
public:
    // Throws std::system_error when no pseudo-terminal can be had. A program that cannot be
    // started exits with status 127 after writing why onto the terminal.
    explicit PtySession(PtyOptions options);
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    // Input. Sending never deadlocks against a program that is busy writing: output is read
    // while the input waits for room.
    void send(std::string_view bytes);
    void type(std::string_view text) { send(text); }
    void press(Key key);
    // Mouse through SGR reports at a 0-based cell: press then release of the left button.
    void click(int x, int y);
    void doubleClick(int x, int y);
    void mousePress(int x, int y);
    void mouseRelease(int x, int y);

    // Gives the terminal a new size; the kernel tells the program by SIGWINCH.
    void resize(int columns, int rows);
    void signal(int signalNumber);
    // End of input: with separateInput, the input terminal's far side closes and every read of
    // the program's stdin fails from then on; the screen is still read back.
    void closeInput();
    // The terminal itself goes away, as when its window is closed: the kernel hangs the program's
    // session up (SIGHUP) and its reads and writes fail. Nothing more can be read back.
    void hangUp();

    // Reading the screen as it stands after the output read so far.
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    Cell cell(int x, int y) const;
    CellStyle style(int x, int y) const;
    // Where the terminal's cursor stands, shown or not.
    Position cursor() const;
    std::string rowText(int y) const;
    std::string screenText() const;  // rows joined by '\n'
    std::optional<Position> find(std::string_view text) const;
    // Numbered rows and the state of the program, for failure messages.
    std::string dump() const;

    TerminalModes modes() const;
    // The line discipline's settings of the program's terminal (ICANON, ECHO, ...), as the
    // kernel holds them now.
    termios lineSettings() const;
    // The path of the program's terminal (/dev/pts/N), for a test that writes on it as another
    // program would.
    std::string terminalPath() const;
    std::size_t bytesWritten() const { return bytesWritten_; }
    // How often the program has rung the terminal's bell so far.
    int bells() const { return bells_; }
    pid_t pid() const { return pid_; }
    std::chrono::steady_clock::time_point startedAt() const { return startedAt_; }
    bool running();

    // Reads output until the predicate holds on a whole frame: once it holds, output is read on
    // until the program has finished drawing (see frameComplete) and the predicate is asked
    // again, so that a screen half repainted (a closing menu's rows still on it, the old list
    // still there under the new one's first row) never passes. On timeout, when the program
    // ends first, or when it sits idle for kIdleLimit, the result fails with `what` and the
    // screen dump.
    testing::AssertionResult waitFor(const std::function<bool()>& predicate,
                                     std::chrono::milliseconds timeout = kDefaultTimeout,
                                     std::string_view what = "the expected screen");
    testing::AssertionResult waitForText(std::string_view text,
                                         std::chrono::milliseconds timeout = kDefaultTimeout);
    // Every text on the screen at once: a window is drawn in more than one write.
    testing::AssertionResult waitForAll(std::initializer_list<std::string_view> texts,
                                        std::chrono::milliseconds timeout = kDefaultTimeout);
    // Waits for the text, then clicks its second cell (the first of a menu title is a blank).
    testing::AssertionResult clickText(std::string_view text,
                                       std::chrono::milliseconds timeout = kDefaultTimeout);
    // Reads output until none has come for `quiet`, or `timeout` has passed.
    void settle(std::chrono::milliseconds quiet = std::chrono::milliseconds(100),
                std::chrono::milliseconds timeout = kDefaultTimeout);
    // Reads all output and waits for the program to end: its exit code, 128 + the signal
    // number when a signal ended it, nothing on timeout or once it sits idle for kIdleLimit.
    std::optional<int> waitExit(std::chrono::milliseconds timeout = kDefaultTimeout);

    // Reads what is available within the timeout; false when nothing came.
    bool pump(std::chrono::milliseconds timeout);
    // Reads output until the frame being drawn is whole, or the deadline passes: everything the
    // test sent delivered, everything written read back, and every process of the program's
    // session either asleep where it cannot draw again until the test acts (drawnOut) or, when
    // it waits for something else, silent and not running for kQuietFrame. True when the frame
    // is whole; an ended program's last frame is whole.
    bool frameComplete(std::chrono::steady_clock::time_point deadline);

private:
    struct VTermDeleter {
        void operator()(VTerm* vt) const;
    };
    struct PrivateModeScanner {
        enum class State { Ground, Escape, Csi };
        State state = State::Ground;
        std::string params;
        std::vector<int> mouseModes;  // currently set tracking modes
        bool bracketedPaste = false;
        // 1034 and 1036, each as the terminal had it (Own) or as set since, with what a save
        // ("ESC [ ? n s") kept for a restore ("ESC [ ? n r").
        enum class Setting { Own, On, Off };
        std::map<int, Setting> keyModes;
        std::map<int, Setting> savedKeyModes;
        void feed(std::string_view bytes);
        void apply(char final);
    };

    friend struct VTermHooks;

    void feedOutput(std::string_view bytes);
    void flushInput(std::chrono::milliseconds timeout);
    int inputFd() const { return inputMaster_ >= 0 ? inputMaster_ : master_; }
    void keyThroughTerminal(int vtermKey);
    bool reap(bool block);
    // The idle state of kIdleLimit, as it stands now.
    bool idle() const;
    // Whether every process of the program's session sleeps where it can write nothing more
    // until the test acts: in a wait for input only, in a read, waiting for a child, or stopped.
    bool drawnOut() const;
    // Whether a process of the program's session is running or waiting for a processor.
    bool busy() const;
    // Tracks how long the program has been idle; true once it has been for kIdleLimit.
    struct IdleWatch {
        bool idle = false;
        std::chrono::steady_clock::time_point since{};
        bool expired(bool idleNow);
    };
    std::string statusText() const;

    int columns_;
    int rows_;
    std::string program_;
    int master_ = -1;
    int inputMaster_ = -1;  // the separate input terminal, or -1: input goes to master_
    pid_t pid_ = -1;
    std::optional<int> exitStatus_;
    bool outputClosed_ = false;
    bool inputClosed_ = false;
    std::size_t bytesWritten_ = 0;
    int bells_ = 0;
    std::chrono::steady_clock::time_point startedAt_;
    std::string pendingInput_;
    std::unique_ptr<VTerm, VTermDeleter> vterm_;
    VTermScreen* screen_ = nullptr;
    TerminalModes modes_;
    PrivateModeScanner scanner_;
};

}  // namespace e2e
