// A push button. A form has at most one default button (Enter) and one cancel button (Esc);
// one button may be both. Buttons have a background colour only.
#pragma once

#include "forms/control.h"

namespace forms {

class CommandButton : public Control {
public:
    using Control::Control;
    const std::string& caption() const;
    void setCaption(std::string v);
    bool isDefault() const;
    void setDefault(bool v);
    bool isCancel() const;
    void setCancel(bool v);
    void setForeColor(int) override {}  // no foreground setting

    // Presses the button as the user would: raises Click.
    void press();
    Handler onClick;

protected:
    // The toolkit's hooks (control.h).
    bool canFocus() const override { return true; }
    void paint(Painter& p, bool focused) override;
    bool key(const Event& e) override;
    void mouseClick(int x, int y) override;
    void mouseDoubleClick(int x, int y) override { mouseClick(x, y); }

private:
    Property<std::string> caption_{properties(), std::string()};
};

}  // namespace forms
