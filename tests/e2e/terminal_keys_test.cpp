// The keys of real terminals, as measured (terminal_keys/*.json, one file per terminal and its
// README): each key's bytes fed to the program on a pseudo-terminal with that terminal's TERM
// and locale, and the key's effect read back from the screen. A key the terminal keeps for
// itself (null in its file) is the terminal's, not a failure; the second menu key (F9) and the
// second keys-box key (Ctrl+G) must work in every file, measured or not. As the program puts
// the keypad in transmit mode, the cursor and editing keys are also fed as the strings of the
// terminal's terminfo entry, which is what a terminal sends in that mode.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/fixtures.h"
#include "e2e/harness.h"
#include "e2e/terminfo_strings.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// --- The measured files ---

struct Terminal {
    std::string name;
    std::string term;
    std::string lang;
    int rows = 25;
    // Key name to bytes; std::nullopt where the terminal sent nothing.
    std::map<std::string, std::optional<std::string>> keys;
    friend void PrintTo(const Terminal& t, std::ostream* out) { *out << t.name; }
};

// Just enough JSON for these files: objects, strings with \-escapes, null, and other scalars
// (which are skipped).
class Json {
public:
    explicit Json(std::string text) : s_(std::move(text)) {}

    // Calls `field` for each member of the object at the cursor, with the cursor on its value.
    void object(const std::function<void(const std::string&)>& field) {
        expect('{');
        if (peek() == '}') {
            ++i_;
            return;
        }
        for (;;) {
            const std::string key = string();
            expect(':');
            field(key);
            const char c = next();
            if (c == '}') return;
            if (c != ',') throw std::runtime_error("JSON: , or } expected");
        }
    }
    std::optional<std::string> stringOrNull() {
        if (peek() == 'n') {
            i_ += 4;
            return std::nullopt;
        }
        return string();
    }
    void skip() {
        const char c = peek();
        if (c == '"') {
            string();
        } else if (c == '{') {
            object([this](const std::string&) { skip(); });
        } else {
            while (i_ < s_.size() && s_[i_] != ',' && s_[i_] != '}')
                ++i_;
        }
    }

private:
    char peek() {
        while (i_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[i_])))
            ++i_;
        return i_ < s_.size() ? s_[i_] : '\0';
    }
    char next() {
        const char c = peek();
        ++i_;
        return c;
    }
    void expect(char c) {
        if (next() != c) throw std::runtime_error(std::string("JSON: expected ") + c);
    }
    std::string string() {
        expect('"');
        std::string out;
        while (i_ < s_.size() && s_[i_] != '"') {
            if (s_[i_] == '\\' && i_ + 1 < s_.size()) ++i_;
            out += s_[i_++];
        }
        ++i_;
        return out;
    }
    std::string s_;
    std::size_t i_ = 0;
};

std::string fromHex(const std::string& hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

Terminal readTerminal(const fs::path& path) {
    Terminal t;
    t.name = path.stem().string();
    Json json(readFile(path));
    json.object([&](const std::string& field) {
        if (field == "TERM") {
            t.term = json.stringOrNull().value_or("");
        } else if (field == "LANG") {
            t.lang = json.stringOrNull().value_or("");
        } else if (field == "size_at_start") {
            // A multiplexer's pane is the one size the program sees there.
            const std::string size = json.stringOrNull().value_or("");
            if (size == "80x23") t.rows = 23;
        } else if (field == "keys") {
            json.object([&](const std::string& key) {
                const auto hex = json.stringOrNull();
                t.keys[key] = hex ? std::optional<std::string>(fromHex(*hex)) : std::nullopt;
            });
        } else {
            json.skip();
        }
    });
    return t;
}

std::vector<Terminal> measuredTerminals() {
    std::vector<fs::path> files;
    for (const auto& entry :
         fs::directory_iterator(fs::path(sourceDir()) / "tests/e2e/terminal_keys"))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<Terminal> terminals;
    for (const fs::path& f : files)
        terminals.push_back(readTerminal(f));
    return terminals;
}

// --- What each key does, and where ---

// Where things are is read from the screen, never assumed: tmux's pane shows the picture a row
// higher, and libvterm's screen can stand a row off in an 8-bit locale (the program's output is
// whole there: tmux shows it so), so a place is only compared with its neighbours.
class KeyCheck {
public:
    explicit KeyCheck(PtySession& s) : s_(s) {}

    bool mainWindowOnly() const {
        return s_.find("BOMBER: Miss Teaspoon") && !s_.find("File Name") && !s_.find(" Keys ") &&
               !s_.find("Exit") && !s_.find("Active Crew");
    }
    bool dialogUp() const { return s_.find("File Name").has_value(); }
    std::string textBox() const {
        const auto label = s_.find("File Name:");
        return label ? s_.rowText(label->y) : std::string();
    }
    // The cursor on the OK button (its row, or the one below where libvterm stands a row off).
    bool onOk() const {
        const auto ok = s_.find(" OK ");
        const Position c = s_.cursor();
        return ok && c.x == ok->x + 1 && (c.y == ok->y || c.y == ok->y + 1);
    }
    bool textBoxHolds(const std::string& text) const {
        return textBox().find("\u2502" + text + " ") != std::string::npos;
    }

    // Back to the main window with nothing open, by Esc as often as it takes: twice at least,
    // for a menu bar still active once its drop-down has closed.
    testing::AssertionResult home() {
        s_.press(Key::Esc);
        s_.press(Key::Esc);
        for (int i = 0; i < 3 && !mainWindowOnly(); ++i) {
            s_.press(Key::Esc);
            s_.settle(50ms);
        }
        // Where libvterm's screen has come apart (see above), the whole screen drawn afresh.
        if (!mainWindowOnly()) s_.send("\x0c");
        return s_.waitFor([&] { return mainWindowOnly(); }, kDefaultTimeout, "the main window");
    }
    testing::AssertionResult dialog() {
        s_.press(Key::F10);
        s_.press(Key::Enter);
        s_.press(Key::Enter);
        return s_.waitForAll({"File Name", "PRAIRIE.BSG", "Cancel"});
    }
    // The dialog's text box holding "ab", the caret at its end.
    testing::AssertionResult typedAb() {
        if (auto up = dialog(); !up) return up;
        s_.type("ab");
        return s_.waitFor([&] { return textBoxHolds("ab"); }, kDefaultTimeout, "ab typed");
    }
    testing::AssertionResult focusOn(int tabs) {
        if (auto up = dialog(); !up) return up;
        for (int i = 0; i < tabs; ++i)
            s_.press(Key::Tab);
        s_.settle(50ms);
        return testing::AssertionSuccess();
    }

    PtySession& s_;
};

struct Effect {
    // Brings the program where the key acts, from the main window.
    std::function<testing::AssertionResult(KeyCheck&)> before;
    // Sent after the key, in the harness's own bytes (empty for none).
    std::function<void(PtySession&)> after;
    std::function<bool(KeyCheck&)> done;
    const char* what;
};

testing::AssertionResult nothing(KeyCheck&) {
    return testing::AssertionSuccess();
}

bool fileMenu(KeyCheck& k) {
    return k.s_.find("Open") && k.s_.find("Delete") && k.s_.find("About") && k.s_.find("Exit");
}

const std::map<std::string, Effect>& effects() {
    static const std::map<std::string, Effect> table = [] {
        std::map<std::string, Effect> m;
        const Effect file{nothing, {}, fileMenu, "the File menu open"};
        const Effect menuKey{nothing, [](PtySession& s) { s.press(Key::Enter); }, fileMenu,
                             "the menu bar open (Enter opens File)"};
        const Effect keysBox{nothing,
                             {},
                             [](KeyCheck& k) { return k.s_.find(" Keys ").has_value(); },
                             "the keys box"};
        const Effect view{
            nothing,
            {},
            [](KeyCheck& k) { return k.s_.find("Active Crew") && k.s_.find("Hospital"); },
            "the View menu open"};
        const Effect unchanged{nothing,
                               {},
                               [](KeyCheck& k) { return k.mainWindowOnly(); },
                               "the main window as it was"};
        const auto edited = [](std::function<void(PtySession&)> before, std::string afterKey,
                               std::string result, const char* what) {
            return Effect{[before](KeyCheck& k) {
                              auto typed = k.typedAb();
                              if (typed && before) before(k.s_);
                              return typed;
                          },
                          [afterKey](PtySession& s) {
                              if (!afterKey.empty()) s.type(afterKey);
                          },
                          [result](KeyCheck& k) { return k.textBoxHolds(result); }, what};
        };
        const auto home = [](PtySession& s) { s.press(Key::Home); };
        const auto dropDown =
            Effect{[](KeyCheck& k) { return k.focusOn(5); },
                   {},
                   [](KeyCheck& k) { return k.dialogUp() && k.s_.find("~").has_value(); },
                   "the drive list dropped down, the dialog still up"};
        const auto listShows = [](int downs, const char* name) {
            return Effect{[downs](KeyCheck& k) {
                              auto on = k.focusOn(3);
                              for (int i = 0; on && i < downs; ++i)
                                  k.s_.press(Key::Down);
                              return on;
                          },
                          {},
                          [name](KeyCheck& k) { return k.textBoxHolds(name); },
                          "the file list's selection in the text box"};
        };
        m.emplace("alt+f", file);
        m.emplace("alt+shift+f", file);
        m.emplace("alt+v", view);
        m.emplace("alt+x", unchanged);
        m.emplace("alt+m", unchanged);
        m.emplace("F1", keysBox);
        m.emplace("ctrl+g", keysBox);
        m.emplace("F9", menuKey);
        m.emplace("F10", menuKey);
        m.emplace("F2", unchanged);
        m.emplace("F12", unchanged);
        m.emplace("F4", dropDown);
        m.emplace("alt+Down", dropDown);
        m.emplace("Down", listShows(0, "PRAIRIE.BSG"));
        m.emplace("Next", listShows(1, "TEASPOON.BSG"));
        m.emplace("Up", listShows(2, "PRAIRIE.BSG"));
        m.emplace("Prior", listShows(2, "PRAIRIE.BSG"));
        m.emplace("Left", edited({}, "X", "aXb", "Left then X in the text box"));
        m.emplace("Right", edited([](PtySession& s) { s.press(Key::Home); }, "X", "aXb",
                                  "Home, Right then X in the text box"));
        m.emplace("Home", edited({}, "X", "Xab", "Home then X in the text box"));
        m.emplace("End", edited(home, "X", "abX", "End then X in the text box"));
        m.emplace("BackSpace", edited({}, "", "a", "a character rubbed out"));
        m.emplace("Delete", edited(home, "", "b", "a character deleted"));
        m.emplace("space", edited({}, "c", "ab c", "a blank typed"));
        m.emplace("Tab", Effect{[](KeyCheck& k) { return k.dialog(); },
                                {},
                                [](KeyCheck& k) { return k.onOk(); },
                                "the focus on OK"});
        m.emplace("shift+Tab", Effect{[](KeyCheck& k) { return k.focusOn(2); },
                                      {},
                                      [](KeyCheck& k) { return k.onOk(); },
                                      "the focus back on OK"});
        m.emplace("Return", Effect{[](KeyCheck& k) {
                                       k.s_.press(Key::F10);
                                       return testing::AssertionSuccess();
                                   },
                                   {},
                                   fileMenu,
                                   "File opened from the bar"});
        m.emplace("Escape", Effect{[](KeyCheck& k) { return k.dialog(); },
                                   {},
                                   [](KeyCheck& k) { return k.mainWindowOnly(); },
                                   "the dialog cancelled"});
        m.emplace("ctrl+F4", Effect{[](KeyCheck& k) { return k.dialog(); },
                                    {},
                                    [](KeyCheck& k) { return k.mainWindowOnly(); },
                                    "the dialog closed"});
        m.emplace("ctrl+l", Effect{[](KeyCheck& k) { return k.typedAb(); },
                                   {},
                                   [](KeyCheck& k) { return k.textBoxHolds("ab"); },
                                   "the dialog as it was"});
        m.emplace("click", unchanged);
        return m;
    }();
    return table;
}

// The effect of a key by its name in the files: "Escape (then Escape)" is what screen sends for
// an Esc once the next key comes, which acts as Esc.
const Effect* effectOf(const std::string& key) {
    const std::string base = key.substr(0, key.find(" (then"));
    if (base != key && base != "Escape") return nullptr;  // the key itself was the terminal's
    const auto it = effects().find(base);
    return it == effects().end() ? nullptr : &it->second;
}

// The keys to feed for one terminal: what it sent as measured, the second menu and keys-box
// keys where they were not measured (Ctrl+G is one byte in every terminal, F9 its entry's
// kf9), and the terminfo strings of the keys the keypad's transmit mode changes.
std::vector<std::pair<std::string, std::string>> keysToFeed(const Terminal& t) {
    std::vector<std::pair<std::string, std::string>> keys;
    for (const auto& [name, bytes] : t.keys)
        if (bytes && effectOf(name)) keys.emplace_back(name, *bytes);
    const auto strings = terminfoKeyStrings(t.term);
    const auto has = [&](const char* name) { return t.keys.contains(name); };
    if (!has("ctrl+g")) keys.emplace_back("ctrl+g", "\x07");
    if (!has("F9") && strings.contains("kf9")) keys.emplace_back("F9", strings.at("kf9"));
    const std::pair<const char*, const char*> transmit[] = {
        {"Up", "kcuu1"},       {"Down", "kcud1"}, {"Left", "kcub1"}, {"Right", "kcuf1"},
        {"Home", "khome"},     {"End", "kend"},   {"Prior", "kpp"},  {"Next", "knp"},
        {"Delete", "kdch1"},   {"F1", "kf1"},     {"F4", "kf4"},     {"F10", "kf10"},
        {"shift+Tab", "kcbt"},
    };
    for (const auto& [key, cap] : transmit) {
        const auto it = t.keys.find(key);
        // Only where the terminal gives the key to programs at all.
        if (it == t.keys.end() || !it->second || !strings.contains(cap)) continue;
        if (strings.at(cap) != *it->second)
            keys.emplace_back(std::string(key) + " as " + cap, strings.at(cap));
    }
    return keys;
}

std::string hex(const std::string& bytes) {
    std::ostringstream out;
    for (const char c : bytes)
        out << std::hex << (static_cast<unsigned char>(c) >> 4) << (c & 15);
    return out.str();
}

class MeasuredKeys : public testing::TestWithParam<Terminal> {
protected:
    void SetUp() override {
        if (!fs::exists(programPath())) GTEST_SKIP() << "the program is not built";
    }
    SampleDir dir_{"z38-keys-", {"TEASPOON.BSG", "PRAIRIE.BSG"}};
};

TEST_P(MeasuredKeys, EveryKeyTheTerminalSendsDoesWhatItSays) {
    const Terminal& t = GetParam();
    PtyOptions options;
    options.program = programPath();
    options.args = {"TEASPOON.BSG"};
    options.workingDirectory = dir_.path();
    options.term = t.term;
    options.env = {{"LANG", t.lang}, {"CUPS_SERVER", (dir_.path() / "no.sock").string()}};
    options.rows = t.rows;
    PtySession s(options);
    KeyCheck k(s);
    ASSERT_TRUE(s.waitFor([&] { return k.mainWindowOnly(); }, kDefaultTimeout, "the main window"));
    const auto keys = keysToFeed(t);
    bool f9 = false;
    bool ctrlG = false;
    for (const auto& [name, bytes] : keys) {
        const std::string base = name.substr(0, name.find(" as "));
        const Effect* effect = effectOf(base);
        ASSERT_NE(effect, nullptr) << name;
        SCOPED_TRACE(t.name + ": " + name + " (" + hex(bytes) + ") should give " + effect->what);
        ASSERT_TRUE(k.home());
        ASSERT_TRUE(effect->before(k));
        s.settle(50ms);
        s.send(bytes);
        if (effect->after) {
            s.settle(50ms);
            effect->after(s);
        }
        s.settle(30ms);  // a key that changes nothing has had its chance to
        EXPECT_TRUE(s.waitFor([&] { return effect->done(k); }, kDefaultTimeout, effect->what))
            << s.dump();
        ASSERT_TRUE(s.running()) << s.dump();
        f9 = f9 || base == "F9";
        ctrlG = ctrlG || base == "ctrl+g";
    }
    EXPECT_TRUE(f9 && ctrlG) << "the second menu and keys-box keys were fed";
    ASSERT_TRUE(k.home());
    s.send("\x03");
    EXPECT_EQ(s.waitExit(), 0) << s.dump();
}

INSTANTIATE_TEST_SUITE_P(Terminals, MeasuredKeys, testing::ValuesIn(measuredTerminals()),
                         [](const testing::TestParamInfo<Terminal>& p) {
                             std::string n;
                             for (const char c : p.param.name)
                                 n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return n;
                         });

}  // namespace
}  // namespace e2e
