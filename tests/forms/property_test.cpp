// The rules every property keeps: reading loads the form, setting raises only on a real change,
// and unloading puts each property of the form and its controls back at its design default.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "forms/application.h"
#include "forms/command_button.h"
#include "forms/form.h"
#include "forms/headless.h"
#include "forms/label.h"
#include "forms/menu.h"
#include "forms/picture_box.h"
#include "forms/property.h"
#include "forms/text_box.h"

namespace forms {
namespace {

// A control with one property of its own and a change event, declared as any control would.
class Counter : public Control {
public:
    using Control::Control;
    int value() const { return value_.get(); }
    void setValue(int v) {
        value_.set(v, [this] { ++follows; });
    }
    Handler onChange;
    int follows = 0;
    void paint(Painter&, bool) override {}

private:
    Property<int> value_{properties(), 5, &onChange};
};

class PropsForm : public Form {
public:
    explicit PropsForm(Application& app) : Form(app, "frmProps") {
        counter.onChange = [this] {
            changes.push_back(counter.value());
            followsSeen.push_back(counter.follows);
        };
        txtA.onChange = [this] { caretsSeen.push_back(txtA.selStart()); };
    }
    Label lblA{*this, "lblA"};
    CommandButton cmdA{*this, "cmdA"};
    PictureBox pctA{*this, "pctA"};
    MenuItem mnuA{*this, "mnuA", 0, "&File"};
    Counter counter{*this, "counter"};
    TextBox txtA{*this, "txtA"};
    std::vector<int> changes;
    // What the Change handlers found in place when they ran.
    std::vector<int> followsSeen;
    std::vector<int> caretsSeen;
    int designs = 0;

protected:
    void design() override {
        ++designs;
        setCaption("Design");
        lblA.setCaption("label");
        lblA.move(1, 1, 10, 1);
    }
};

struct Fixture {
    HeadlessBackend backend;
    Application app{backend};
    PropsForm form{app};
};

TEST(Properties, ReadingOrSettingAnyPropertyLoadsTheForm) {
    const std::vector<std::function<void(PropsForm&)>> uses = {
        [](PropsForm& f) { (void)f.caption(); },      [](PropsForm& f) { (void)f.counter.value(); },
        [](PropsForm& f) { f.counter.setValue(9); },  [](PropsForm& f) { (void)f.pctA.border(); },
        [](PropsForm& f) { (void)f.mnuA.checked(); }, [](PropsForm& f) { f.lblA.setTag("x"); },
    };
    for (std::size_t i = 0; i < uses.size(); ++i) {
        Fixture f;
        EXPECT_FALSE(f.form.loaded());
        uses[i](f.form);
        EXPECT_TRUE(f.form.loaded()) << i;
        EXPECT_EQ(f.form.designs, 1) << i;
    }
}

TEST(Properties, TheChangeEventFollowsOnlyARealChangeAfterWhatDependsOnIt) {
    Fixture f;
    f.form.counter.setValue(5);  // the design default: no change
    f.form.counter.setValue(7);
    f.form.counter.setValue(7);
    f.form.counter.setValue(8);
    EXPECT_EQ(f.form.changes, (std::vector<int>{7, 8}));
    EXPECT_EQ(f.form.counter.follows, 2);
    EXPECT_EQ(f.form.followsSeen, (std::vector<int>{1, 2}));
    // A setter that moves other state: the caret is at the end of the new text by then.
    f.form.txtA.setText("abc");
    f.form.txtA.setText("de");
    EXPECT_EQ(f.form.caretsSeen, (std::vector<int>{3, 2}));
}

TEST(Properties, UnloadingPutsEveryPropertyBackAtItsDesignDefault) {
    Fixture f;
    auto& m = f.form;
    m.setTag("H");
    m.setBackColor(1);
    m.setClosePressesCancel(true);
    m.lblA.setCaption("changed");
    m.lblA.setAutoSize(true);
    m.lblA.setVisible(false);
    m.lblA.setContainer(&m.pctA);
    m.cmdA.setCaption("Go");
    m.cmdA.setTabIndex(0);
    m.pctA.setBorder(false);
    m.mnuA.setCaption("&Other");
    m.mnuA.setChecked(true);
    m.counter.setValue(1);
    m.unload();
    EXPECT_EQ(m.tag(), "");
    EXPECT_EQ(m.backColor(), 7);
    EXPECT_EQ(m.caption(), "Design");
    EXPECT_EQ(m.lblA.caption(), "label");
    EXPECT_FALSE(m.lblA.autoSize());
    EXPECT_EQ(m.lblA.width(), 10);
    EXPECT_TRUE(m.lblA.visible());
    EXPECT_EQ(m.lblA.container(), nullptr);
    EXPECT_EQ(m.cmdA.caption(), "");
    EXPECT_EQ(m.cmdA.tabIndex(), 1);  // its place in the design order again
    EXPECT_TRUE(m.pctA.border());
    EXPECT_EQ(m.mnuA.caption(), "&File");  // a menu item's default is its declared caption
    EXPECT_FALSE(m.mnuA.checked());
    EXPECT_EQ(m.counter.value(), 5);
    EXPECT_EQ(m.designs, 2);
    EXPECT_EQ(m.changes, (std::vector<int>{1}));  // restoring raises nothing
}

}  // namespace
}  // namespace forms
