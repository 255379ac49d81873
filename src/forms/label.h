// A one-line caption, left-aligned; long captions follow the long-text rule.
#pragma once

#include "forms/control.h"

namespace forms {

class Label : public Control {
public:
    using Control::Control;
    const std::string& caption() const;
    void setCaption(std::string v);
    bool autoSize() const;
    void setAutoSize(bool v);  // the label takes the width of its caption

protected:
    // The toolkit's hooks (control.h).
    void paint(Painter& p, bool focused) override;

private:
    Property<std::string> caption_{properties(), std::string()};
    Property<bool> autoSize_{properties(), false};
};

// A single-line box; it can hold other controls, measured from inside its border.
class Frame : public Control {
public:
    using Control::Control;
    const std::string& caption() const;
    void setCaption(std::string v);

protected:
    // The toolkit's hooks (control.h).
    Rect innerRect() const override { return screenRect().inset(1); }
    void paint(Painter& p, bool focused) override;

private:
    Property<std::string> caption_{properties(), std::string()};
};

}  // namespace forms
