// The drive list of a file system without drive letters: one entry, the root "/". It keeps the
// one-line drop-down look and the Drive property the file dialog's handlers talk to.
#pragma once

#include <string>

#include "forms/list_box.h"

namespace forms {

class DriveListBox : public ListControl {
public:
    using ListControl::ListControl;

    // Always "/".
    std::string drive() const;
    // A text starting with "/" names the one drive there is and changes nothing; any other
    // text (a DOS drive letter, say) raises 68, Device unavailable.
    void setDrive(const std::string& v);
    // Raised when the drive changes, which with one drive never happens; kept so the dialog's
    // handler has its event.
    Handler onChange;

protected:
    // The toolkit's hooks (control.h).
    void paint(Painter& p, bool focused) override;
    void mouseClick(int, int) override {}
    void mouseDoubleClick(int, int) override {}

    int rowCount() const override { return 1; }
    std::string rowText(int) const override { return "/"; }
};

}  // namespace forms
