// The toolkit's semantics that the windows rely on, driven through the headless backend.
#include <gtest/gtest.h>

#include "forms/application.h"
#include "forms/command_button.h"
#include "forms/form.h"
#include "forms/headless.h"
#include "forms/internals.h"
#include "forms/label.h"
#include "forms/list_box.h"
#include "forms/menu.h"
#include "forms/message_box.h"
#include "forms/picture_box.h"
#include "forms/text_box.h"

namespace forms {
namespace {

// Drives a small form through a headless backend and checks focus, button, list, text, picture box
// and message box behaviour, plus wrapping and fitting of long text. A test queues keys, clicks
// and callbacks on the backend first, then makes the modal call, show() or msgBox(), which
// consumes them in order. The script therefore has to end with something that closes the form or
// box, or the call throws once the queue is empty. The form's handlers append to one string, log,
// so comparing it checks both which events fired and in what order.
class TestForm : public Form {
public:
    explicit TestForm(Application& app) : Form(app, "frmTest") {
        cmdOK.onClick = [this] {
            log += "ok;";
            if (hideOnOk) hide();
        };
        cmdCancel.onClick = [this] {
            log += "cancel;";
            hide();
        };
        lstItems.onClick = [this] { log += "click" + std::to_string(lstItems.listIndex()) + ";"; };
        lstItems.onDblClick = [this] { log += "dbl;"; };
        // Selecting the whole text on focus makes the first typed character replace it. As txtName
        // takes the focus when the form is shown, logs of shown forms begin with "focus;".
        txtName.onGotFocus = [this] {
            log += "focus;";
            txtName.setSelStart(0);
            txtName.setSelLength(static_cast<int>(txtName.text().size()));
        };
    }
    // The order of declaration gives the numbers on the right, which control(2) and
    // cmdCancel.number() are tested against; a control inserted ahead of these shifts them.
    Label lblTitle{*this, "lblTitle"};            // 1
    TextBox txtName{*this, "txtName"};            // 2
    CommandButton cmdOK{*this, "cmdOK"};          // 3
    CommandButton cmdCancel{*this, "cmdCancel"};  // 4
    ListBox lstItems{*this, "lstItems"};          // 5
    PictureBox pctBox{*this, "pctBox"};           // 6
    std::string log;
    // Set to false when OK must leave the form up for a further key.
    bool hideOnOk = true;
    // Counts runs of design(). It belongs to the form object, so unloading does not reset it.
    int designs = 0;

protected:
    void design() override {
        ++designs;
        setCaption("Test");
        move(10, 3, 50, 18);
        lblTitle.move(1, 0, 10, 1);
        lblTitle.setCaption("Title");
        txtName.move(1, 1, 20, 3);
        cmdOK.move(30, 1, 10, 3);
        cmdOK.setCaption("OK");
        cmdCancel.move(30, 4, 10, 3);
        cmdCancel.setCaption("Cancel");
        lstItems.move(1, 5, 20, 6);
        pctBox.move(22, 8, 12, 5);
    }
};

struct Fixture {
    // Each member is built from the one before it, so this order matters; destruction runs in
    // reverse, form first.
    HeadlessBackend backend;
    Application app{backend};
    TestForm form{app};
};

TEST(Toolkit, ControlsByNumberAndByNameAreTheSameObject) {
    Fixture f;
    EXPECT_EQ(&f.form.control(2), &f.form.txtName);
    EXPECT_EQ(&f.form.control("TXTNAME"), &f.form.txtName);
    EXPECT_EQ(&f.form.control("txtname"), &f.form.txtName);
    EXPECT_EQ(f.form.cmdCancel.number(), 4);
    EXPECT_THROW(f.form.control(99), RuntimeError);
}

TEST(Toolkit, UsingAnUnloadedFormLoadsItAfreshFromItsDesign) {
    Fixture f;
    f.form.load();
    f.form.setTag("H");
    f.form.lblTitle.setCaption("changed");
    f.form.lstItems.addItem("row");
    f.form.unload();
    f.form.unload();  // a second unload does nothing
    EXPECT_FALSE(f.form.loaded());
    EXPECT_EQ(f.form.lstItems.listCount(), 0);  // this use loads it again
    EXPECT_TRUE(f.form.loaded());
    EXPECT_EQ(f.form.tag(), "");
    EXPECT_EQ(f.form.lblTitle.caption(), "Title");
    // One run for the explicit load() and one for the listCount() call that followed the unload.
    EXPECT_EQ(f.form.designs, 2);
    f.form.cmdOK.press();  // handlers belong to the design and survive
    EXPECT_EQ(f.form.log, "ok;");
}

TEST(Toolkit, ModalShowReturnsOnlyAfterTheHidingHandlerFinished) {
    Fixture f;
    f.form.load();
    // Replaces the handler set in the constructor, so no "ok;" is logged. The entry written after
    // hide() shows that hiding does not cut the handler short.
    f.form.cmdOK.onClick = [&] {
        f.form.hide();
        EXPECT_FALSE(f.form.visible());
        f.form.log += "after-hide;";
    };
    f.backend.key(Key::Tab).key(Key::Enter);  // focus moves txtName -> cmdOK, Enter presses it
    f.form.show();
    EXPECT_EQ(f.form.log, "focus;after-hide;");
    EXPECT_TRUE(f.backend.scriptEmpty());
}

TEST(Toolkit, EnterPressesTheDefaultAndEscTheCancelButton) {
    Fixture f;
    f.form.load();
    f.form.cmdOK.setDefault(true);
    f.form.cmdCancel.setCancel(true);
    // If OK hid the form, show() would return after Enter and Escape would never be consumed.
    f.form.hideOnOk = false;
    f.backend.key(Key::Enter).key(Key::Escape);
    f.form.show();
    EXPECT_EQ(f.form.log, "focus;ok;cancel;");
}

TEST(Toolkit, OneButtonCanBeBothAndSettingAnotherDefaultClearsTheFirst) {
    Fixture f;
    f.form.cmdOK.setDefault(true);
    f.form.cmdCancel.setDefault(true);
    EXPECT_FALSE(f.form.cmdOK.isDefault());
    f.form.cmdCancel.setCancel(true);
    EXPECT_TRUE(f.form.cmdCancel.isDefault() && f.form.cmdCancel.isCancel());
}

TEST(Toolkit, EscWithoutCancelButtonDoesNothing) {
    Fixture f;
    f.form.load();
    f.backend.key(Key::Escape).then([&] { EXPECT_TRUE(f.form.visible()); }).key(Key::F4, mod::Ctrl);
    f.form.show();
    EXPECT_FALSE(f.form.loaded());  // Ctrl+F4 closed it by unloading
}

TEST(Toolkit, CloseCanPressTheCancelButtonInstead) {
    Fixture f;
    f.form.load();
    f.form.setClosePressesCancel(true);
    f.form.cmdCancel.setCancel(true);
    f.backend.key(Key::F4, mod::Ctrl);
    f.form.show();
    // Cancel's handler only hides the form, so it stays loaded, unlike a plain Ctrl+F4.
    EXPECT_TRUE(f.form.loaded());
    EXPECT_EQ(f.form.log, "focus;cancel;");
}

TEST(Toolkit, AFormShownAgainStartsOnItsFirstTabStop) {
    Fixture f;
    f.form.load();
    f.form.cmdOK.setDefault(true);
    // The focused button wins over the default one: Enter logs "cancel;" although cmdOK is the
    // default.
    f.backend.key(Key::Tab).key(Key::Tab).key(Key::Enter);  // Cancel, pressed by Enter
    f.form.show();
    EXPECT_EQ(f.form.focused(), &f.form.cmdCancel);
    f.backend.then([&] { EXPECT_EQ(f.form.focused(), &f.form.txtName); }).key(Key::Enter);
    f.form.show();
    EXPECT_EQ(f.form.log, "focus;cancel;focus;ok;");
    // A first control that cannot take the focus now hands it to the next.
    f.form.txtName.setEnabled(false);
    f.backend.then([&] { EXPECT_EQ(f.form.focused(), &f.form.cmdOK); }).key(Key::Escape);
    f.form.cmdCancel.setCancel(true);
    f.form.show();
}

TEST(Toolkit, ListClickThenDoubleClickAndKeys) {
    Fixture f;
    f.form.load();
    for (const char* s : {"a", "b", "c", "d", "e", "f"})
        f.form.lstItems.addItem(s);
    f.form.cmdCancel.setCancel(true);
    const Rect in = Internals::innerRect(f.form.lstItems);
    // The second inner row is index 1, so the double click logs "click1;dbl;". Down then selects 2
    // and End 5. The list is 6 high with a border, leaving 4 rows, so showing the last of 6 items
    // puts index 2 at the top.
    f.backend.doubleClick(in.x + 1, in.y + 1)
        .key(Key::Down)
        .key(Key::End)
        .key(Key::End)  // already there: no Click
        .then([&] { EXPECT_EQ(f.form.lstItems.topIndex(), 2); })
        .key(Key::Escape);
    f.form.show();
    EXPECT_EQ(f.form.log, "focus;click1;dbl;click2;click5;cancel;");
}

TEST(Toolkit, GainingTheFocusSelectsNoRow) {
    Fixture f;
    f.form.lstItems.addItem("a");
    f.form.lstItems.setFocus();
    EXPECT_EQ(f.form.lstItems.listIndex(), -1);
    f.form.lstItems.setListIndex(0);  // from code: no Click
    EXPECT_EQ(f.form.log, "");
}

TEST(Toolkit, TypingReplacesTheSelection) {
    Fixture f;
    f.form.load();
    f.form.txtName.setText("*.BSG");
    f.form.cmdCancel.setCancel(true);
    // "alpha" replaces the selected "*.BSG"; Left puts the caret before the last "a", and
    // Backspace removes the "h".
    f.backend.type("alpha").key(Key::Left).key(Key::Backspace).key(Key::Escape);
    f.form.show();
    EXPECT_EQ(f.form.txtName.text(), "alpa");
}

TEST(Toolkit, PictureBoxScrollsWhenPrintedPastItsLastRow) {
    Fixture f;
    f.form.pctBox.cls();
    for (int i = 1; i <= 4; ++i)
        f.form.pctBox.printLine("line" + std::to_string(i));
    ASSERT_EQ(f.form.pctBox.lines().size(), 3u);  // 5 rows with a border: 3 inside
    EXPECT_EQ(f.form.pctBox.lines().front(), "line2");
    f.form.pctBox.cls();
    EXPECT_TRUE(f.form.pctBox.lines().empty());
}

TEST(Toolkit, UntrappedErrorIsShownAndTheLoopGoesOn) {
    Fixture f;
    f.form.load();
    f.form.cmdOK.setDefault(true);
    f.form.cmdCancel.setCancel(true);
    f.form.cmdOK.onClick = [] { throw RuntimeError(err::PathNotFound); };
    // The first Enter presses OK, whose error brings up a message box; the second closes that box,
    // and Escape reaches the form again.
    f.backend.key(Key::Enter)
        .then([&] {
            EXPECT_TRUE(findText(f.backend.screen(), "Path not found"));
            EXPECT_TRUE(findText(f.backend.screen(), " Test "));  // the form's caption as title
        })
        .key(Key::Enter)
        .key(Key::Escape);
    f.form.show();
    EXPECT_EQ(f.form.log, "focus;cancel;");
}

TEST(Toolkit, AModalLoopWaitingOnAnEmptyScriptFailsAtOnce) {
    Fixture f;
    // Throwing here keeps a test that forgets to close its form from hanging.
    EXPECT_THROW(f.form.show(), ScriptExhausted);
}

struct MsgCase {
    int style;
    std::vector<Key> keys;
    int answer;
};

// Style 0 answers 1 to both keys. Styles 1 and 257 both give 2 on Escape but differ on Enter: 257
// starts on the button answering 2, and Tab moves to the one answering 1.
TEST(Toolkit, MessageBoxAnswers) {
    const std::vector<MsgCase> cases = {
        {0, {Key::Enter}, 1},
        {0, {Key::Escape}, 1},
        {1, {Key::Enter}, 1},
        {1, {Key::Escape}, 2},
        {257, {Key::Enter}, 2},
        {257, {Key::Escape}, 2},
        {257, {Key::Tab, Key::Enter}, 1},
        {1, {Key::Right, Key::Enter}, 2},
    };
    for (const auto& c : cases) {
        Fixture f;
        for (Key k : c.keys)
            f.backend.key(k);
        EXPECT_EQ(f.app.msgBox("Question?", c.style, "Title"), c.answer) << c.style;
    }
}

TEST(Toolkit, MessageBoxByMouse) {
    Fixture f;
    // The button's place is known only once the box is painted, so the click is queued from inside
    // the running loop.
    f.backend.then([&] {
        auto at = findText(f.backend.screen(), "Cancel");
        ASSERT_TRUE(at);
        f.backend.click(at->first, at->second);
    });
    EXPECT_EQ(f.app.msgBox("Do you want to Delete X?", 257, "WARNING!"), 2);
}

TEST(Toolkit, LongMessagesWrapAtBlanks) {
    // The break falls at the blank before the x's, which is dropped. The 101-character word has no
    // blank and must itself be split to keep within 64.
    const auto lines = wrapText("Do you want to Delete " + std::string(100, 'x') + "?", 64);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Do you want to Delete");
    for (const auto& l : lines)
        EXPECT_LE(l.size(), 64u);
}

TEST(LongText, FitsDropsLeadingBlanksThenClipsWithAMark) {
    // Turns every non-ASCII character into '#', so the clip mark can be compared in a plain
    // string.
    auto s = [](const std::vector<char32_t>& v) {
        std::string out;
        for (char32_t c : v)
            out += c < 128 ? char(c) : '#';
        return out;
    };
    EXPECT_EQ(s(fitText(" 75", 3)), " 75");
    EXPECT_EQ(s(fitText(" 100", 3)), "100");
    EXPECT_EQ(s(fitText(" 255 - Outstanding", 17)), "255 - Outstanding");
    EXPECT_EQ(s(fitText("abcdef", 4)), "abc#");
    // The explicit length 6 keeps the zero bytes in the string. They come out as blanks, and
    // losing two of them calls for no mark.
    EXPECT_EQ(s(fitText(std::string("ab\0\0\0\0", 6), 4)), "ab  ");  // only blanks cut off
}

}  // namespace
}  // namespace forms
