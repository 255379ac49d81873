// The text box as its user sees it: which part of a long text is in view, editing next to bytes
// that are not UTF-8, and the limit on what the keyboard may put in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "forms/application.h"
#include "forms/command_button.h"
#include "forms/form.h"
#include "forms/headless.h"
#include "forms/internals.h"
#include "forms/text_box.h"
#include "text/utf8.h"

namespace forms {
namespace {

// The text row of the box: ten cells from column 3 of row 3.
constexpr int kTextX = 3;
constexpr int kTextY = 3;
constexpr int kCells = 10;

class BoxForm : public Form {
public:
    explicit BoxForm(Application& app) : Form(app, "frmBox") {}
    TextBox txtName{*this, "txtName"};
    CommandButton cmdOK{*this, "cmdOK"};

protected:
    void design() override {
        move(0, 0, 40, 10);
        txtName.move(1, 1, kCells + 2, 3);
        cmdOK.move(20, 1, 10, 3);
        cmdOK.setCaption("OK");
    }
};

// The form shown without a modal loop: each step is handed to it and the screen painted.
struct Box {
    HeadlessBackend backend;
    Application app{backend};
    BoxForm form{app};
    TextBox& txt = form.txtName;

    Box() {
        form.show(ShowMode::Modeless);
        app.repaint();
    }
    void key(Key k) { send(Event::keyPress(k)); }
    void type(std::u32string_view chars) {
        for (char32_t ch : chars)
            send(Event::character(ch));
    }
    void send(Event e) {
        Internals::keyEvent(form, e);
        app.repaint();
    }
    void click(int column) {
        Internals::mouseClick(form, kTextX + column, kTextY);
        app.repaint();
    }
    void set(std::string text) {
        txt.setText(std::move(text));
        app.repaint();
    }
    // The ten cells as text, and the column of the terminal cursor in them (-1: none there).
    std::string shown() const {
        std::string row;
        for (int x = kTextX; x < kTextX + kCells; ++x)
            text::appendUtf8(row, backend.screen().at(x, kTextY).ch);
        return row;
    }
    int cursorColumn() const {
        const Cursor& c = backend.screen().cursor;
        if (!c.visible || c.y != kTextY || c.x < kTextX || c.x >= kTextX + kCells) return -1;
        return c.x - kTextX;
    }
    bool selected(int column) const {
        return backend.screen().at(kTextX + column, kTextY).bg ==
               app.setting(setting::SelectionBack);
    }
};

TEST(TextBox, TypingKeepsTheCaretInViewAndNoCellBlankWhileTextIsHidden) {
    Box b;
    b.type(U"abcdefghijklmnopqrstuvwxyz0123");
    EXPECT_EQ(b.shown(), "vwxyz0123 ");
    EXPECT_EQ(b.cursorColumn(), 9);
    b.key(Key::Home);
    EXPECT_EQ(b.shown(), "abcdefghij");
    EXPECT_EQ(b.cursorColumn(), 0);
    b.click(4);
    EXPECT_EQ(b.txt.selStart(), 4);
    EXPECT_EQ(b.cursorColumn(), 4);
    b.key(Key::End);
    EXPECT_EQ(b.shown(), "vwxyz0123 ");
    // Taking characters off the end brings hidden ones back in from the left.
    for (int i = 0; i < 25; ++i)
        b.key(Key::Backspace);
    EXPECT_EQ(b.txt.text(), "abcde");
    EXPECT_EQ(b.shown(), "abcde     ");
    EXPECT_EQ(b.cursorColumn(), 5);
}

TEST(TextBox, ATextSetFromOutsideIsShownFromItsStart) {
    const std::string longName = "a_rather_long_save_file_name.BSG";
    struct Case {
        const char* what;
        std::function<void(Box&)> before;  // leaves the view well to the right
    };
    const std::vector<Case> cases = {
        {"typed", [](Box& b) { b.type(U"typed_far_beyond_the_edge_of_the_box"); }},
        {"set", [&](Box& b) { b.set(longName); }},
        {"set, End",
         [&](Box& b) {
             b.set(longName);
             b.key(Key::End);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Box b;
        c.before(b);
        // As the file dialog does at its next showing: the pattern, then all of it selected.
        b.set("*.BSG");
        b.txt.setSelStart(0);
        b.txt.setSelLength(5);
        b.app.repaint();
        EXPECT_EQ(b.shown(), "*.BSG     ");
        EXPECT_TRUE(b.selected(0) && b.selected(4) && !b.selected(5));
        // A long text set now shows its beginning; typing then brings the caret into view.
        b.set(longName);
        EXPECT_EQ(b.shown(), "a_rather_l");
        EXPECT_EQ(b.txt.selStart(), static_cast<int>(longName.size()));  // the caret at its end
        EXPECT_EQ(b.cursorColumn(), -1);
        b.type(U"!");
        EXPECT_EQ(b.shown(), "name.BSG! ");
        EXPECT_EQ(b.cursorColumn(), 9);
    }
}

// Characters of the alphabet the random texts are made of: valid sequences, and stray bytes
// that join into one character when an edit brings them together.
const std::vector<std::string> kPieces = {
    "a",    "b",    "\xC3\xA9",         "\xC3", "\xA9", "\xE2\x82\xAC", "\xE2", "\x82",
    "\xAC", "\xF0", "\xF0\x9F\x98\x80", "\x9F", "\x80"};
const std::u32string kTyped = U"x\u00E9\u20AC\U0001F600";

// Where the character holding byte `pos` begins, as a count of characters.
int indexAt(const std::string& s, std::size_t pos) {
    const auto off = text::charOffsets(s);
    int i = 0;
    while (i + 1 < static_cast<int>(off.size()) && off[static_cast<std::size_t>(i + 1)] <= pos)
        ++i;
    return i;
}

TEST(TextBox, EditsAgreeWithTheTextCountedAfresh) {
    Box b;
    std::mt19937 rng(38);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    // The same edits on plain bytes: the selection as byte offsets, recounted every time.
    std::string model;
    std::size_t from = 0, to = 0;
    auto offsets = [&] { return text::charOffsets(model); };
    auto snap = [&](std::size_t pos) {
        return offsets()[static_cast<std::size_t>(indexAt(model, pos))];
    };
    for (int step = 0; step < 20000; ++step) {
        SCOPED_TRACE(step);
        const auto off = offsets();
        const int count = static_cast<int>(off.size()) - 1;
        const int caret = indexAt(model, to);
        bool keyEdit = true;
        switch (pick(11)) {
            case 0: {
                std::string s;
                for (int n = pick(24); n > 0; --n)
                    s += kPieces[static_cast<std::size_t>(pick(static_cast<int>(kPieces.size())))];
                b.set(s);
                if (s != model) model = s, from = to = model.size();
                keyEdit = false;
                break;
            }
            case 1: {
                const int start = std::min(pick(count + 2), count);
                const int length = std::min(pick(count + 2), count - start);
                b.txt.setSelStart(start);
                b.txt.setSelLength(length);
                b.app.repaint();
                from = off[static_cast<std::size_t>(start)];
                to = off[static_cast<std::size_t>(start + length)];
                keyEdit = false;
                break;
            }
            case 2:
            case 3: {
                const char32_t ch = kTyped[static_cast<std::size_t>(pick(4))];
                b.type(std::u32string(1, ch));
                model.replace(from, to - from, text::toUtf8(ch));
                from = to = snap(from + text::toUtf8(ch).size());
                break;
            }
            case 4:
                b.key(Key::Backspace);
                if (from == to && from > 0) from = off[static_cast<std::size_t>(caret - 1)];
                model.erase(from, to - from);
                from = to = snap(from);
                break;
            case 5:
                b.key(Key::Delete);
                if (from == to && caret < count) to = off[static_cast<std::size_t>(caret + 1)];
                model.erase(from, to - from);
                from = to = snap(from);
                break;
            case 6:
                b.key(Key::Left);
                to = from =
                    from != to ? from : off[static_cast<std::size_t>(std::max(caret - 1, 0))];
                break;
            case 7:
                b.key(Key::Right);
                from = to =
                    from != to ? to : off[static_cast<std::size_t>(std::min(caret + 1, count))];
                break;
            case 8:
                if (pick(2)) {
                    b.key(Key::Home);
                    from = to = 0;
                } else {
                    b.key(Key::End);
                    from = to = model.size();
                }
                break;
            default: {
                const int column = pick(kCells);
                const int first = b.txt.firstShown();
                b.click(column);
                from = to = off[static_cast<std::size_t>(first + std::min(column, count - first))];
                break;
            }
        }
        ASSERT_EQ(b.txt.text(), model);
        ASSERT_EQ(b.txt.selStart(), indexAt(model, from));
        ASSERT_EQ(b.txt.selLength(), indexAt(model, to) - indexAt(model, from));
        ASSERT_EQ(b.txt.selText(), model.substr(from, to - from));
        const auto cells = text::displayCells(model);
        const int first = b.txt.firstShown();
        ASSERT_LE(first, std::max(0, static_cast<int>(cells.size()) + 1 - kCells));
        std::string expected;
        for (int i = 0; i < kCells; ++i) {
            const auto k = static_cast<std::size_t>(first + i);
            text::appendUtf8(expected, k < cells.size() ? cells[k] : U' ');
        }
        ASSERT_EQ(b.shown(), expected);
        if (keyEdit) {
            ASSERT_EQ(b.cursorColumn(), indexAt(model, to) - first);
        }
    }
}

TEST(TextBox, TheKeyboardStopsAtThePathLimitWithOneBellPerBurst) {
    Box b;
    auto at = [](char32_t ch, std::int64_t ms) {
        Event e = Event::character(ch);
        e.timeMs = ms;
        return e;
    };
    for (std::size_t i = 0; i < TextBox::kMaxBytes; ++i)
        b.send(at(U'a', 1000));
    EXPECT_EQ(b.txt.text().size(), TextBox::kMaxBytes);
    EXPECT_EQ(b.backend.bells(), 0);
    for (int ms = 2000; ms < 2150; ms += 10)  // the rest of a paste
        b.send(at(U'b', ms));
    EXPECT_EQ(b.backend.bells(), 1);
    b.send(at(U'b', 3000));  // a key pressed again later
    EXPECT_EQ(b.backend.bells(), 2);
    EXPECT_EQ(b.txt.text(), std::string(TextBox::kMaxBytes, 'a'));
    // A character that fits only in part is refused whole; one that fits is taken.
    b.key(Key::Backspace);
    b.send(at(U'\u00E9', 4000));
    EXPECT_EQ(b.backend.bells(), 3);
    b.send(at(U'c', 5000));
    EXPECT_EQ(b.txt.text(), std::string(TextBox::kMaxBytes - 1, 'a') + "c");
    // Typing over a selection needs room only for what it leaves.
    b.txt.setSelStart(0);
    b.txt.setSelLength(b.txt.selStart() + 2);
    b.send(at(U'\u00E9', 6000));
    EXPECT_EQ(b.txt.text().size(), TextBox::kMaxBytes);
    EXPECT_EQ(b.backend.bells(), 3);
    // A longer text set by code is kept whole; keys may shorten it but not lengthen it.
    b.set(std::string(5000, 'q'));
    b.send(at(U'q', 7000));
    b.key(Key::Backspace);
    EXPECT_EQ(b.txt.text(), std::string(4999, 'q'));
    EXPECT_EQ(b.backend.bells(), 4);
}

}  // namespace
}  // namespace forms
