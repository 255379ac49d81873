// The drive list of a file system without drive letters. Its drives are the places a user keeps
// files (the root, the home directory, mounted volumes); closed it shows the one in use on a
// single line with its arrow, and it drops down to choose another. The Drive property is the
// one the file dialog's handlers talk to.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "forms/list_box.h"
#include "system/places.h"

namespace forms {

class DriveListBox : public ListControl {
public:
    using ListControl::ListControl;

    // The directory that setting a directory list's Path to the drive moves it to: the top of
    // the drive the user chose, or the directory last given to setDrive.
    std::string drive() const;
    // Takes a path (a text starting with "/"): the drive stays the one in use while the path
    // lies on it, else it becomes the innermost known drive that holds the path. Any other
    // text (a DOS drive letter, say) raises 68, Device unavailable.
    void setDrive(const std::string& v);
    // Raised when the drive changes, and when the user chooses the drive in use again away from
    // its top, so that the directory list goes there.
    Handler onChange;

    // Where the drives come from when the list drops down; sys::userPlaces unless set.
    void setPlaceSource(std::function<std::vector<sys::Place>()> source) {
        source_ = std::move(source);
    }

protected:
    // The toolkit's hooks (control.h).
    void paint(Painter& p, bool focused) override;
    // F4, Alt+Down and Alt+Up drop the list down; the other keys are a one-row list's.
    bool key(const Event& e) override;
    // A click anywhere on it, its arrow included, drops it down.
    void mouseClick(int, int) override { dropDown(); }
    void mouseDoubleClick(int, int) override { dropDown(); }

    int rowCount() const override { return 1; }
    std::string rowText(int) const override { return place_.label; }
    void resetOwn() override;

private:
    // Reads the drives afresh and lets the user choose one in a list below the control (above
    // it where the screen has no room); Esc or a press outside leaves everything as it was.
    void dropDown();
    void choose(const sys::Place& place);

    std::function<std::vector<sys::Place>()> source_;
    // The drives as last read: only the root until the list first drops down, so that until
    // then nothing is read and the control shows the root as it always has.
    std::vector<sys::Place> places_{{"/", "/"}};
    sys::Place place_{"/", "/"};
    std::string directory_ = "/";
};

}  // namespace forms
