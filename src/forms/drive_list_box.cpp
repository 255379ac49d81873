#include "forms/drive_list_box.h"

#include "forms/application.h"
#include "forms/errors.h"
#include "forms/settings.h"

namespace forms {

std::string DriveListBox::drive() const {
    return touch(), std::string("/");
}

void DriveListBox::setDrive(const std::string& v) {
    touch();
    if (!v.starts_with('/')) throw RuntimeError(err::DeviceUnavailable);
}

void DriveListBox::paint(Painter& p, bool focused) {
    const Rect r = screenRect();
    const Color fore = foreColor();
    const Color back = backColor();
    p.fill(r, U' ', fore, back);
    if (r.w <= 0 || r.h <= 0) return;
    const Color fg = focused ? Color(app().setting(setting::SelectionFore)) : fore;
    const Color bg = focused ? Color(app().setting(setting::SelectionBack)) : back;
    const int textWidth = r.w > 1 ? r.w - 1 : r.w;
    p.fill(Rect{r.x, r.y, textWidth, 1}, U' ', fg, bg);
    p.text(r.x, r.y, textWidth, rowText(0), fg, bg);
    if (r.w > 1) p.put(r.right() - 1, r.y, U'\u25BC', fore, back);
    if (focused) p.screen().cursor = Cursor{r.x, r.y, false};
}

}  // namespace forms
