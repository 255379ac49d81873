// The toolkit's own calls, for its tests and benchmarks and for the forms it makes for itself
// (a drop-down list): input handed to a form as the application hands it, and the geometry the
// toolkit reads. Windows never include this: the layer test keeps it out of windows/, filedlg/
// and app/.
#pragma once

#include <vector>

#include "forms/control.h"
#include "forms/event.h"
#include "forms/form.h"
#include "forms/screen.h"

namespace forms {

struct Internals {
    static bool keyEvent(Form& f, const Event& e) { return f.keyEvent(e); }
    static void mouseClick(Form& f, int x, int y) { f.mouseClick(x, y); }
    static std::vector<MenuItem*> menuItems(const Form& f) { return f.menuItems(); }
    static Rect innerRect(const Control& c) { return c.innerRect(); }
    static Rect screenRect(const Form& f) { return f.screenRect(); }
};

}  // namespace forms
