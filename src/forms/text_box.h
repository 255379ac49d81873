// A one-line text box inside a border: typing replaces a selection; the text scrolls sideways
// when it is wider than the box.
#pragma once

#include "forms/control.h"

namespace forms {

class TextBox : public Control {
public:
    using Control::Control;
    const std::string& text() const;
    void setText(std::string v);  // raises Change when the text changes
    // Positions count characters (a stray byte that is not UTF-8 is one character).
    int selStart() const;
    void setSelStart(int v);
    int selLength() const;
    void setSelLength(int v);
    std::string selText() const;
    Handler onChange;

    bool canFocus() const override { return true; }
    void paint(Painter& p, bool focused) override;
    bool key(const Event& e) override;
    void mouseClick(int x, int y) override;

protected:
    void resetOwn() override {
        text_.clear();
        selStart_ = selLength_ = scroll_ = 0;
    }

private:
    int length() const;
    void replaceSelection(std::string_view with);
    void setCaret(int pos);
    Rect textRect() const;

    std::string text_;
    int selStart_ = 0;
    int selLength_ = 0;
    int scroll_ = 0;  // first character shown
};

}  // namespace forms
