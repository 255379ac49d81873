// A box that is printed on line by line and keeps its text across repaints. Printing past the
// last row scrolls the text up.
#pragma once

#include <vector>

#include "forms/control.h"

namespace forms {

class PictureBox : public Control {
public:
    using Control::Control;
    bool border() const;
    void setBorder(bool v);
    // Clears the box; the print position returns to the top left.
    void cls();
    // Prints one line of text, then moves to the next line (an empty text gives an empty line).
    void printLine(std::string_view line);
    // The lines now on show, top to bottom.
    const std::vector<std::string>& lines() const;

protected:
    // The toolkit's hooks (control.h).
    bool canFocus() const override { return true; }
    Rect innerRect() const override {
        return border_.stored() ? screenRect().inset(1) : screenRect();
    }
    void paint(Painter& p, bool focused) override;

    void resetOwn() override { lines_.clear(); }

private:
    std::vector<std::string> lines_;
    Property<bool> border_{properties(), true};
};

}  // namespace forms
