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

    void paint(Painter& p, bool focused) override;

protected:
    void resetOwn() override {
        caption_.clear();
        autoSize_ = false;
    }

private:
    std::string caption_;
    bool autoSize_ = false;
};

// A single-line box; it can hold other controls, measured from inside its border.
class Frame : public Control {
public:
    using Control::Control;
    const std::string& caption() const;
    void setCaption(std::string v);
    Rect innerRect() const override { return screenRect().inset(1); }
    void paint(Painter& p, bool focused) override;

protected:
    void resetOwn() override { caption_.clear(); }

private:
    std::string caption_;
};

}  // namespace forms
