#include "term/terminal.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "forms/screen.h"
#include "term/input_decoder.h"
#include "term/signals.h"

namespace {

using namespace std::chrono_literals;
using forms::Event;

// A pseudo-terminal whose master side is read continuously, so the terminal never blocks on
// a full buffer while the test looks at what it wrote.
class Pty {
public:
    Pty(int cols, int rows) {
        winsize ws{};
        ws.ws_col = static_cast<unsigned short>(cols);
        ws.ws_row = static_cast<unsigned short>(rows);
        if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) std::abort();
        reader_ = std::thread([this] { readLoop(); });
    }
    ~Pty() {
        closeMaster();
        close(slave_);
    }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    int slave() const { return slave_; }

    std::string output() {
        std::lock_guard lock(mutex_);
        return output_;
    }
    bool waitFor(std::string_view needle, std::chrono::milliseconds limit = 3s) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (output().find(needle) != std::string::npos) return true;
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }
    // Waits until the terminal has written nothing for a while.
    void waitQuiet() {
        std::size_t size = output().size();
        for (int i = 0; i < 200; ++i) {
            std::this_thread::sleep_for(20ms);
            const std::size_t now = output().size();
            if (now == size && i > 2) return;
            size = now;
        }
    }
    void send(std::string_view bytes) {
        if (write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
            std::abort();
    }
    void resize(int cols, int rows) {
        winsize ws{};
        ws.ws_col = static_cast<unsigned short>(cols);
        ws.ws_row = static_cast<unsigned short>(rows);
        ioctl(master_, TIOCSWINSZ, &ws);
    }
    void closeMaster() {
        if (master_ < 0) return;
        stop_ = true;
        reader_.join();
        close(master_);
        master_ = -1;
    }

private:
    void readLoop() {
        char buf[4096];
        while (!stop_) {
            pollfd p{master_, POLLIN, 0};
            if (poll(&p, 1, 10) <= 0) continue;
            const ssize_t n = read(master_, buf, sizeof buf);
            if (n <= 0) {
                if (n < 0 && errno == EINTR) continue;
                std::this_thread::sleep_for(5ms);
                continue;
            }
            std::lock_guard lock(mutex_);
            output_.append(buf, static_cast<std::size_t>(n));
        }
    }

    int master_ = -1;
    int slave_ = -1;
    std::atomic<bool> stop_ = false;
    std::mutex mutex_;
    std::string output_;
    std::thread reader_;
};

// What a terminal emulator makes of the bytes.
class Emulator {
public:
    Emulator(int cols, int rows) : vt_(vterm_new(rows, cols)) {
        vterm_set_utf8(vt_, 1);
        screen_ = vterm_obtain_screen(vt_);
        vterm_screen_reset(screen_, 1);
    }
    ~Emulator() { vterm_free(vt_); }
    Emulator(const Emulator&) = delete;
    Emulator& operator=(const Emulator&) = delete;

    void feed(std::string_view bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }
    void resize(int cols, int rows) { vterm_set_size(vt_, rows, cols); }

    struct Cell {
        char32_t ch;
        int fg;  // palette index, -1 for the default colour
        int bg;
    };
    Cell cell(int x, int y) const {
        VTermScreenCell c{};
        vterm_screen_get_cell(screen_, VTermPos{y, x}, &c);
        const auto index = [](const VTermColor& col, bool isDefault) {
            return isDefault || !VTERM_COLOR_IS_INDEXED(&col) ? -1 : col.indexed.idx;
        };
        return {c.chars[0] == 0 ? U' ' : static_cast<char32_t>(c.chars[0]),
                index(c.fg, VTERM_COLOR_IS_DEFAULT_FG(&c.fg)),
                index(c.bg, VTERM_COLOR_IS_DEFAULT_BG(&c.bg))};
    }
    std::string row(int y, int width) const {
        std::string s;
        for (int x = 0; x < width; ++x) {
            const char32_t ch = cell(x, y).ch;
            s += ch < 0x80 ? static_cast<char>(ch) : '#';
        }
        return s;
    }
    bool bold(int x, int y) const {
        VTermScreenCell c{};
        vterm_screen_get_cell(screen_, VTermPos{y, x}, &c);
        return c.attrs.bold != 0;
    }
    bool reverse(int x, int y) const {
        VTermScreenCell c{};
        vterm_screen_get_cell(screen_, VTermPos{y, x}, &c);
        return c.attrs.reverse != 0;
    }
    VTermPos cursor() const {
        VTermPos p{};
        vterm_state_get_cursorpos(vterm_obtain_state(vt_), &p);
        return p;
    }

private:
    VTerm* vt_;
    VTermScreen* screen_;
};

class TerminalTest : public testing::Test {
protected:
    void SetUp() override {
        setenv("TERM", "xterm-256color", 1);
        std::setlocale(LC_ALL, "C.UTF-8");
    }
    void TearDown() override { std::setlocale(LC_ALL, "C"); }

    static forms::Screen sampleScreen() {
        forms::Screen s;
        s.fill(forms::Cell{U'X', 7, 1});
        s.put(0, 0, U'A', 15, 1);
        s.put(1, 0, U'\u2500', 14, 4);
        s.put(2, 0, U'\x1b', 7, 0);  // must never reach the terminal as it stands
        s.put(3, 0, U'\u009b', 7, 0);
        s.put(4, 0, U'\u2591', 7, 3);
        return s;
    }
};

TEST_F(TerminalTest, TurnsMouseReportingOnAsTwoSequencesAndOffAgain) {
    Pty pty(80, 25);
    {
        term::Terminal t(pty.slave(), pty.slave());
        ASSERT_TRUE(pty.waitFor("\x1b[?1006h"));
        const std::string out = pty.output();
        EXPECT_NE(out.find("\x1b[?1000h"), std::string::npos);
        EXPECT_EQ(out.find("1000;1006"), std::string::npos);
    }
    ASSERT_TRUE(pty.waitFor("\x1b[?1000l"));
    EXPECT_NE(pty.output().find("\x1b[?1006l"), std::string::npos);
}

TEST_F(TerminalTest, PaintsCellsInTextModeColoursAndNeverSendsControls) {
    // 100 x 30: the screen stands 10 columns in, and 2 rows down above the row of key hints.
    constexpr int kLeft = 10;
    constexpr int kTop = 2;
    Pty pty(100, 30);
    Emulator vt(100, 30);
    term::Terminal t(pty.slave(), pty.slave());
    forms::Screen s = sampleScreen();
    s.cursor = {5, 3, true};
    t.present(s);
    pty.waitQuiet();
    const std::string out = pty.output();
    vt.feed(out);

    // Text-mode blue (1) is curses blue (4); bright white stays 15; text-mode red (4) is 1.
    const auto at = [&](int x, int y) { return vt.cell(kLeft + x, kTop + y); };
    EXPECT_EQ(at(0, 0).ch, U'A');
    EXPECT_EQ(at(0, 0).fg, 15);
    EXPECT_EQ(at(0, 0).bg, 4);
    EXPECT_EQ(at(1, 0).ch, U'\u2500');
    EXPECT_EQ(at(1, 0).fg, 11);  // yellow
    EXPECT_EQ(at(1, 0).bg, 1);
    EXPECT_EQ(at(2, 0).ch, U'?');
    EXPECT_EQ(at(3, 0).ch, U'?');
    EXPECT_EQ(at(4, 0).ch, U'\u2591');
    EXPECT_EQ(at(4, 0).bg, 6);  // cyan
    EXPECT_EQ(at(79, 24).ch, U'X');
    EXPECT_EQ(out.find("\x1b\x1b"), std::string::npos);
    EXPECT_EQ(out.find("\xc2\x9b"), std::string::npos);

    // Around the 80 x 25 screen the terminal stays blank and black, but for the key hints.
    const std::string hints = "Ctrl+G/F1 keys  F9/F10 menu  Ctrl+C quit";
    EXPECT_EQ(vt.row(kTop + 25, 100).substr(kLeft + 2, hints.size()), hints);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 100; ++x) {
            const bool screen = x >= kLeft && x < kLeft + 80 && y >= kTop && y < kTop + 25;
            if (screen || y == kTop + 25) continue;
            ASSERT_EQ(vt.cell(x, y).ch, U' ') << x << "," << y;
            ASSERT_TRUE(vt.cell(x, y).bg == 0 || vt.cell(x, y).bg == -1) << x << "," << y;
        }
    }
    EXPECT_EQ(vt.cursor().col, kLeft + 5);
    EXPECT_EQ(vt.cursor().row, kTop + 3);

    // A second present of the same screen sends next to nothing.
    const std::size_t before = out.size();
    t.present(s);
    pty.waitQuiet();
    EXPECT_LT(pty.output().size() - before, 16u);
}

// The cursor follows the focused control even while hidden: screen readers go by its place.
TEST_F(TerminalTest, HiddenCursorStillStandsWhereTheScreenPutsIt) {
    Pty pty(80, 25);
    Emulator vt(80, 25);
    term::Terminal t(pty.slave(), pty.slave());
    forms::Screen s = sampleScreen();
    for (const forms::Cursor c : {forms::Cursor{7, 9, false}, forms::Cursor{70, 20, false}}) {
        s.cursor = c;
        s.put(c.x + 1, c.y, U'Y', 0, 7);  // a change elsewhere, so the cursor must come back
        t.present(s);
        pty.waitQuiet();
        vt.feed(pty.output());
        EXPECT_EQ(vt.cursor().col, c.x);
        EXPECT_EQ(vt.cursor().row, c.y);
    }
}

TEST_F(TerminalTest, WithoutUtf8DrawsLinesAndShadesFromTheAlternateSet) {
    std::setlocale(LC_ALL, "C");
    // Larger than the screen: libvterm scrolls when curses fills its bottom-right cell. The
    // screen stands 5 columns in and 2 rows down.
    Pty pty(90, 30);
    Emulator vt(90, 30);
    term::Terminal t(pty.slave(), pty.slave());
    forms::Screen s = sampleScreen();
    s.put(5, 0, U'\u00e9', 7, 0);
    s.put(6, 0, U'\u263a', 7, 0);
    // The default button's double line and the message box's « », beside their plain forms.
    s.put(7, 0, U'\u2550', 0, 7);
    s.put(8, 0, U'\u2554', 0, 7);
    s.put(9, 0, U'\u00ab', 0, 7);
    s.put(10, 0, U'<', 0, 7);
    t.present(s);
    pty.waitQuiet();
    const std::string out = pty.output();
    vt.feed(out);
    EXPECT_EQ(vt.cell(5 + 1, 2).ch, U'\u2500');  // the emulator's rendering of the line character
    EXPECT_EQ(vt.cell(5 + 5, 2).ch, U'e');
    EXPECT_EQ(vt.cell(5 + 6, 2).ch, U'?');
    EXPECT_EQ(out.find("\xe2"), std::string::npos) << "no UTF-8 sent";

    // Double lines fall back to single ones, and « to <: drawn bold, so the default button
    // still stands out from the others.
    EXPECT_EQ(vt.cell(5 + 7, 2).ch, U'\u2500');
    EXPECT_EQ(vt.cell(5 + 8, 2).ch, U'\u250c');
    EXPECT_EQ(vt.cell(5 + 9, 2).ch, U'<');
    for (int x : {7, 8, 9})
        EXPECT_TRUE(vt.bold(5 + x, 2)) << x;
    for (int x : {1, 10})
        EXPECT_FALSE(vt.bold(5 + x, 2)) << x;
}

// NO_COLOR set and not empty: the monochrome palette, in the terminal's own colours, with the
// dark grey of disabled items dim rather than bold.
TEST_F(TerminalTest, NoColorDrawsWithoutColourAndDisabledTextDim) {
    for (const char* value : {"1", ""}) {
        SCOPED_TRACE(std::string("NO_COLOR=\"") + value + "\"");
        setenv("NO_COLOR", value, 1);
        const bool mono = *value != '\0';
        Pty pty(81, 26);  // libvterm scrolls when curses fills its bottom-right cell
        Emulator vt(81, 26);
        {
            term::Terminal t(pty.slave(), pty.slave());
            forms::Screen s;
            s.fill(forms::Cell{U' ', 0, 7});
            s.put(0, 0, U'F', 0, 7);   // an enabled menu item
            s.put(1, 0, U'V', 8, 7);   // a disabled one
            s.put(2, 0, U'H', 15, 0);  // the highlighted one
            s.put(3, 0, U'd', 7, 1);   // the desktop
            t.present(s);
            pty.waitQuiet();
        }
        unsetenv("NO_COLOR");
        const std::string out = pty.output();
        vt.feed(out);
        if (!mono) {
            EXPECT_EQ(vt.cell(0, 0).bg, 7);
            EXPECT_EQ(vt.cell(3, 0).bg, 4);
            continue;
        }
        for (int x = 0; x < 80; ++x) {
            ASSERT_EQ(vt.cell(x, 0).fg, -1) << x;
            ASSERT_EQ(vt.cell(x, 0).bg, -1) << x;
        }
        EXPECT_TRUE(vt.reverse(0, 0));
        EXPECT_TRUE(vt.reverse(1, 0));
        EXPECT_FALSE(vt.bold(1, 0)) << "a disabled item is never stronger than an enabled one";
        EXPECT_FALSE(vt.bold(0, 0));
        EXPECT_TRUE(vt.bold(2, 0));
        EXPECT_FALSE(vt.reverse(3, 0));
        // libvterm keeps no dim attribute: the V goes out after a dim, reversed rendition.
        const std::size_t v = out.find('V');
        ASSERT_NE(v, std::string::npos);
        const std::size_t sgr = out.rfind("\x1b[", v);
        ASSERT_NE(sgr, std::string::npos);
        EXPECT_NE(out.substr(sgr, v - sgr).find(";2;7m"), std::string::npos)
            << out.substr(sgr, v - sgr);
        EXPECT_EQ(out.find("38;5;"), std::string::npos) << "no colour sent";
    }
}

TEST_F(TerminalTest, SmallTerminalShowsANoticeUntilResized) {
    Pty pty(80, 11);
    Emulator vt(80, 11);
    term::Terminal t(pty.slave(), pty.slave());
    t.present(sampleScreen());
    ASSERT_TRUE(pty.waitFor("Z38 needs an 80 x 24 terminal; this one is 80 x 11"));

    // The toolkit waits in nextEvent while the user resizes: the repaint happens there, and
    // input meant for a screen nobody could see is not acted on.
    auto next = std::async(std::launch::async, [&t] { return t.nextEvent(); });
    pty.send("\x1b[<0;3;4Mz");
    std::this_thread::sleep_for(100ms);
    pty.resize(81, 24);
    std::raise(SIGWINCH);  // the pty is not our controlling terminal, so the kernel sends none
    ASSERT_TRUE(pty.waitFor("X\x1b"));
    pty.send("k");
    EXPECT_EQ(forms::describe(next.get()), "Key Char 'k'");
    pty.waitQuiet();
    vt.resize(81, 24);
    vt.feed(pty.output());
    EXPECT_EQ(vt.row(0, 5), "A#??#");
    EXPECT_EQ(vt.cell(79, 23).ch, U'X');

    // Ctrl+C is the way out even while the notice is up.
    pty.resize(40, 10);
    std::raise(SIGWINCH);
    pty.send("z\x03");
    EXPECT_EQ(forms::describe(t.nextEvent()), "Quit Interrupt");
}

TEST_F(TerminalTest, CtrlLPaintsEverythingAndCtrlCQuits) {
    Pty pty(80, 25);
    Emulator vt(80, 25);
    term::Terminal t(pty.slave(), pty.slave());
    t.present(sampleScreen());
    pty.waitQuiet();
    vt.feed(pty.output());
    const std::size_t painted = pty.output().size();
    vt.feed("\x1b[3;3Hstray\x1b[1;1H");  // another program writes on the terminal

    pty.send("\x0ck");
    EXPECT_EQ(forms::describe(t.nextEvent()), "Key Char 'k'") << "Ctrl+L is no event";
    t.present(sampleScreen());  // the loop's paint after the input it took
    pty.waitQuiet();
    vt.feed(pty.output().substr(painted));
    EXPECT_EQ(vt.row(2, 8), "XXXXXXXX");
    EXPECT_EQ(vt.row(0, 5), "A#??#");
    EXPECT_EQ(vt.cell(79, 24).ch, U'X');

    pty.send("\x03");
    EXPECT_EQ(forms::describe(t.nextEvent()), "Quit Interrupt");
}

// However many keys of a batch ask for the bell, it rings once, after the batch; the paints
// that follow later input ring no more.
TEST_F(TerminalTest, RingsTheBellOnceForTheInputThatAskedForIt) {
    Pty pty(80, 25);
    term::Terminal t(pty.slave(), pty.slave());
    t.present(sampleScreen());
    pty.waitQuiet();
    const auto bells = [&pty] {
        const std::string out = pty.output();
        return std::count(out.begin(), out.end(), '\a');
    };
    ASSERT_EQ(bells(), 0);
    t.bell();
    t.bell();
    t.present(sampleScreen());
    pty.waitQuiet();
    EXPECT_EQ(bells(), 1);

    forms::Screen changed = sampleScreen();
    changed.put(10, 10, U'Y', 7, 1);
    pty.send("k");
    EXPECT_EQ(forms::describe(t.nextEvent()), "Key Char 'k'");
    t.present(changed);
    t.present(sampleScreen());
    pty.waitQuiet();
    EXPECT_EQ(bells(), 1) << "later paints ring no more";
}

// A group whose members all have their parents outside the session (a session leader started
// on a terminal) is orphaned; one started by a process of the same session in another group, as
// a shell starts a job, is not.
TEST(JobControl, TellsAnOrphanedProcessGroupFromAJob) {
    const std::pair<const char*, int (*)()> cases[] = {
        {"a new session", [] { return setsid() < 0 ? 2 : 0; }},
        {"a new group in this session", [] { return setpgid(0, 0) != 0 ? 2 : 1; }},
    };
    for (const auto& [name, enter] : cases) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            const int expected = enter();
            if (expected == 2) _exit(2);
            _exit(term::processGroupCanBeResumed() == (expected == 1) ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << name;
    }
}

TEST_F(TerminalTest, DecodesKeysAndMouseInsideTheScreenOnly) {
    Pty pty(100, 30);
    term::Terminal t(pty.slave(), pty.slave());
    // The screen stands in the middle, from column 10 and row 2: reports beside it, on the
    // row of key hints and beyond are dropped, the others come in screen cells.
    pty.send(
        "\x1b[<0;95;4M\x1b[<0;3;6M\x1b[<0;13;28M\x1b[<0;13;6M\x1b[<0;13;6m\x1b[<0;90;27M"
        "\x1b[21;5~");
    EXPECT_EQ(forms::describe(t.nextEvent()), "Mouse Press 2,3 button 0");
    EXPECT_EQ(forms::describe(t.nextEvent()), "Mouse Release 2,3 button 0");
    EXPECT_EQ(forms::describe(t.nextEvent()), "Mouse Press 79,24 button 0");
    const Event ctrlF10 = t.nextEvent();
    EXPECT_EQ(forms::describe(ctrlF10), "Key Ctrl+F10");
    EXPECT_GT(ctrlF10.timeMs, 0);

    // A lone Esc is told from a sequence by the pause after it.
    pty.send("\x1b");
    const Event esc = t.nextEvent();
    EXPECT_EQ(forms::describe(esc), "Key Escape");
    EXPECT_GE(esc.timeMs - ctrlF10.timeMs, term::InputDecoder::kEscapeTimeoutMs);
}

TEST_F(TerminalTest, QuitSignalsBecomeQuitEvents) {
    const std::pair<int, const char*> cases[] = {
        {SIGTERM, "Quit Terminate"}, {SIGHUP, "Quit Hangup"}, {SIGINT, "Quit Interrupt"}};
    for (const auto& [sig, expected] : cases) {
        Pty pty(80, 25);
        term::Terminal t(pty.slave(), pty.slave());
        std::raise(sig);
        EXPECT_EQ(forms::describe(t.nextEvent()), expected);
    }
}

TEST_F(TerminalTest, EndOfInputWhenTheOtherSideGoes) {
    Pty pty(80, 25);
    term::Terminal t(pty.slave(), pty.slave());
    pty.closeMaster();
    EXPECT_EQ(forms::describe(t.nextEvent()), "Quit EndOfInput");
    EXPECT_EQ(forms::describe(t.nextEvent()), "Quit EndOfInput");
}

TEST_F(TerminalTest, DestructionWritesOnlyTheResetAndRestoresTheModes) {
    Pty pty(80, 25);
    termios before{};
    tcgetattr(pty.slave(), &before);
    std::size_t painted = 0;
    {
        term::Terminal t(pty.slave(), pty.slave());
        t.present(sampleScreen());
        pty.waitQuiet();
        painted = pty.output().size();
        termios raw{};
        tcgetattr(pty.slave(), &raw);
        EXPECT_FALSE(raw.c_lflag & (ICANON | ECHO));
    }
    pty.waitQuiet();
    const std::string tail = pty.output().substr(painted);
    EXPECT_NE(tail.find("\x1b[?1000l"), std::string::npos);
    EXPECT_NE(tail.find("\x1b[?1006l"), std::string::npos);
    EXPECT_NE(tail.find("\x1b[?1049l"), std::string::npos);  // back to the main screen
    EXPECT_NE(tail.find("\x1b[?25h"), std::string::npos);    // cursor shown
    EXPECT_EQ(tail.find('X'), std::string::npos) << "no screen content after the end";
    termios after{};
    tcgetattr(pty.slave(), &after);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
}

// Past curses' own modes the terminal gets the keypad's transmit mode, Alt as an ESC prefix
// (its setting and meta mode's saved first) and bracketed paste; the way out puts each back,
// after curses has left, whether the program ends or crashes.
TEST_F(TerminalTest, GivesTheTerminalItsModesAndPutsEachBack) {
    const std::string given[] = {"\x1b[?1034s", "\x1b[?1036s",   "\x1b[?1036h",
                                 "\x1b[?2004h", "\x1b[?1h\x1b=", "\x1b[?1034h"};
    const std::string back = "\x1b[?1l\x1b>\x1b[?2004l\x1b[?1036r\x1b[?1034r";
    Pty pty(80, 25);
    std::size_t painted = 0;
    {
        term::Terminal t(pty.slave(), pty.slave());
        t.present(sampleScreen());
        pty.waitQuiet();
        const std::string out = pty.output();
        painted = out.size();
        for (const std::string& mode : given)
            EXPECT_NE(out.find(mode), std::string::npos) << testing::PrintToString(mode);
        EXPECT_LT(out.find("\x1b[?1034s"), out.find("\x1b[?1034h")) << "saved before it is set";
        EXPECT_EQ(out.find(back), std::string::npos);
    }
    pty.waitQuiet();
    const std::string tail = pty.output().substr(painted);
    EXPECT_NE(tail.find(back), std::string::npos) << testing::PrintToString(tail);
    EXPECT_GT(tail.find(back), tail.find("\x1b[?1049l")) << "after curses has left";

    int master = -1;
    int slave = -1;
    winsize ws{};
    ws.ws_col = 80;
    ws.ws_row = 25;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &ws), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(master);
        term::Terminal t(slave, slave);
        std::raise(SIGSEGV);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    std::string out;
    char buf[4096];
    for (;;) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) break;
        const ssize_t n = read(master, buf, sizeof buf);
        if (n <= 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    EXPECT_NE(out.find(back + term::SignalHandlers::crashReset()), std::string::npos)
        << testing::PrintToString(out);
    close(master);
    close(slave);
}

TEST_F(TerminalTest, OpeningFailsWithAOneLineMessage) {
    Pty pty(80, 25);
    setenv("TERM", "no-such-terminal-z38", 1);
    try {
        term::Terminal t(pty.slave(), pty.slave());
        ADD_FAILURE() << "opened an unknown terminal";
    } catch (const term::TerminalError& e) {
        EXPECT_NE(std::string(e.what()).find("no-such-terminal-z38"), std::string::npos);
        EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos);
    }
    // The name is shown with its control bytes escaped; a name no terminfo file can have is
    // called unusable, not a missing database.
    setenv("TERM", "xterm\x1b[31m\x07", 1);
    try {
        term::Terminal t(pty.slave(), pty.slave());
        ADD_FAILURE() << "opened an unknown terminal";
    } catch (const term::TerminalError& e) {
        EXPECT_NE(std::string(e.what()).find("\"xterm\\x1b[31m\\x07\""), std::string::npos)
            << e.what();
    }
    setenv("TERM", std::string(5000, 'x').c_str(), 1);
    try {
        term::Terminal t(pty.slave(), pty.slave());
        ADD_FAILURE() << "opened an unknown terminal";
    } catch (const term::TerminalError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("not a usable terminal name (5000 characters"), std::string::npos)
            << what;
        EXPECT_LT(what.size(), 120u);
    }
    setenv("TERM", "dumb", 1);  // known, but it cannot place the cursor
    EXPECT_THROW(term::Terminal(pty.slave(), pty.slave()), term::TerminalError);
    setenv("TERM", "xterm-256color", 1);

    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    EXPECT_THROW(term::Terminal(fds[0], fds[1]), term::TerminalError);
    close(fds[0]);
    close(fds[1]);

    term::Terminal first(pty.slave(), pty.slave());
    EXPECT_THROW(term::Terminal(pty.slave(), pty.slave()), term::TerminalError);
}

TEST_F(TerminalTest, CrashSignalResetsTheTerminalAndStillKillsTheProcess) {
    int master = -1;
    int slave = -1;
    winsize ws{};
    ws.ws_col = 80;
    ws.ws_row = 25;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &ws), 0);
    termios before{};
    tcgetattr(slave, &before);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(master);
        term::Terminal t(slave, slave);
        std::raise(SIGSEGV);
        _exit(0);  // not reached: the default action ends the process
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status));
    if (WIFSIGNALED(status)) {
        EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    }
    std::string out;
    char buf[4096];
    for (;;) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) break;
        const ssize_t n = read(master, buf, sizeof buf);
        if (n <= 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    EXPECT_NE(out.find(term::SignalHandlers::crashReset()), std::string::npos);
    termios after{};
    tcgetattr(slave, &after);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    close(master);
    close(slave);
}

}  // namespace
