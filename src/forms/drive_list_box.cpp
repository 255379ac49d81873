/*
 * Keeps one place and one directory in use, paints the place on a single row and lets the user
 * pick another from a modal list. A drop-down reads the places afresh, marks the row in use, fits
 * a box to the screen and runs a short-lived form there, which gives back an index into places_.
 * That choice and setDrive() both store place_ and directory_ before raising onChange, so a
 * handler sees the new state.
 */
#include "forms/drive_list_box.h"

#include <algorithm>
#include <optional>

#include "forms/application.h"
#include "forms/errors.h"
#include "forms/form.h"
#include "forms/internals.h"
#include "forms/settings.h"
#include "system/path.h"
#include "text/utf8.h"

namespace forms {
namespace {

// The innermost of `places` that holds `path`; the root holds every path.
int innermostHolding(const std::vector<sys::Place>& places, const std::string& path) {
    // Places that hold the same path lie inside one another, so the longest is the innermost: for
    // /home/me/docs, "/" gives way to /home/me. On equal lengths the earlier one stays; -1 means
    // that none holds the path.
    int best = -1;
    for (std::size_t i = 0; i < places.size(); ++i) {
        if (!sys::isAtOrBelow(path, places[i].path)) continue;
        if (best < 0 || places[i].path.size() > places[static_cast<std::size_t>(best)].path.size())
            best = static_cast<int>(i);
    }
    return best;
}

// The open list: its rows are the drives; a click on a row chooses it.
class DropDownRows : public ListBox {
public:
    using ListBox::ListBox;
    Handler onPick;
    void mouseClick(int x, int y) override {
        // The row test comes before the base class acts on the click and the raise after it, so
        // pick() reads the selection that click left.
        const bool onRow = innerRect().contains(x, y) && rowAt(y) >= 0;
        ListBox::mouseClick(x, y);
        if (onRow) raise(onPick);
    }
    void mouseDoubleClick(int x, int y) override { mouseClick(x, y); }
};

// The drop-down, a borderless modal form of its own over the window: Up, Down, Home, End and
// the page keys move; Enter, F4, Alt+Up, Alt+Down or a click on a row choose; Esc, Tab or a
// press outside close it without a choice.
class DropDownForm : public Form {
public:
    DropDownForm(Application& app, Rect box, Color fore, Color back)
        : Form(app, "drvListDropDown"), box_(box), fore_(fore), back_(back) {
        rows.onPick = [this] { pick(); };
    }

    std::optional<int> run(const std::vector<sys::Place>& places, int current) {
        // load() resets the controls, so rows are added only after it; show() then finds the form
        // loaded and resets nothing. chosen_ is read once the modal show has returned.
        load();
        for (const sys::Place& p : places)
            rows.addItem(p.label);
        if (current >= 0) rows.setListIndex(current);
        show();
        return chosen_;
    }

    DropDownRows rows{*this, "rows"};

protected:
    void design() override {
        setDesign({.caption = "",
                   .left = box_.x,
                   .top = box_.y,
                   .width = box_.w,
                   .height = box_.h,
                   .borderStyle = 0,
                   .controlBox = false,
                   .backColor = back_,
                   .foreColor = fore_});
        rows.move(0, 0, box_.w, box_.h);
        rows.setBackColor(back_);
        rows.setForeColor(fore_);
    }

    bool previewKey(const Event& e) override {
        const bool alt = e.mods == mod::Alt;
        if ((e.key == Key::Enter && e.mods == 0) || (e.key == Key::F4 && e.mods == 0) ||
            (alt && (e.key == Key::Up || e.key == Key::Down))) {
            pick();
            return true;
        }
        if ((e.mods == 0 && e.key == Key::Escape) || e.key == Key::Tab || e.key == Key::BackTab) {
            hide();
            return true;
        }
        return false;
    }

    bool previewPress(int x, int y) override {
        if (Internals::screenRect(*this).contains(x, y)) return false;
        hide();
        return true;
    }

private:
    void pick() {
        if (rows.listIndex() >= 0) chosen_ = rows.listIndex();
        hide();
    }

    Rect box_;
    Color fore_;
    Color back_;
    std::optional<int> chosen_;
};

}  // namespace

std::string DriveListBox::drive() const {
    return touch(), directory_;
}

void DriveListBox::setDrive(const std::string& v) {
    touch();
    if (!v.starts_with('/')) throw RuntimeError(err::DeviceUnavailable);
    directory_ = v;
    // directory_ follows every accepted path, the event only a change of drive: with /home/me in
    // use, /home/me/docs returns here, while /media/disk goes on to the search.
    if (sys::isAtOrBelow(v, place_.path)) return;
    const int next = innermostHolding(places_, v);
    place_ = next >= 0 ? places_[static_cast<std::size_t>(next)] : sys::Place{"/", "/"};
    raise(onChange);
}

void DriveListBox::choose(const sys::Place& place) {
    // Choosing the place in use still counts as a move when directory_ lies below its top:
    // /home/me chosen while directory_ is /home/me/docs raises onChange, choosing it once more
    // does not.
    const bool moves = place.path != place_.path || directory_ != place.path;
    place_ = place;
    directory_ = place.path;
    if (moves) raise(onChange);
}

void DriveListBox::resetOwn() {
    ListControl::resetOwn();
    places_ = {{"/", "/"}};
    place_ = {"/", "/"};
    directory_ = "/";
}

bool DriveListBox::key(const Event& e) {
    if ((e.key == Key::F4 && e.mods == 0) ||
        (e.mods == mod::Alt && (e.key == Key::Down || e.key == Key::Up))) {
        dropDown();
        return true;
    }
    return ListControl::key(e);
}

void DriveListBox::dropDown() {
    places_ = source_ ? source_() : sys::userPlaces();
    if (places_.empty()) places_ = {{"/", "/"}};
    int current = -1;
    for (std::size_t i = 0; i < places_.size() && current < 0; ++i)
        if (places_[i].path == place_.path) current = static_cast<int>(i);
    // The place in use may be gone from the fresh list; the row marked is then the innermost one
    // that still holds directory_.
    if (current < 0) current = innermostHolding(places_, directory_);

    // As wide as the control, or as the longest label and the frame, on the screen; below the
    // control, or above it when it does not fit below.
    const Rect r = screenRect();
    int widest = 0;
    for (const sys::Place& p : places_)
        widest = std::max(widest, static_cast<int>(text::charCount(p.label)));
    const int w = std::min(kScreenWidth, std::max(r.w, widest + 2));
    const int rows = static_cast<int>(places_.size()) + 2;
    const int bottom = kScreenHeight - 1;  // the last row is left to the key hints
    int y = r.bottom();
    int h = std::min(rows, bottom - y);
    // On a screen of 25 rows bottom is 24. Eight places need 10 rows; below a control on row 19
    // only 4 are left, so the box goes to row 9 at full height. Without room above it stays below,
    // shortened, unless fewer than 3 rows remain, too few for the frame and one place; then it is
    // set against the bottom.
    if (h < rows && r.y - rows >= 0) {
        h = rows;
        y = r.y - rows;
    } else if (h < 3) {
        h = std::min(rows, bottom);
        y = bottom - h;
    }
    // w is at most kScreenWidth, so the upper bound cannot fall below 0, as std::clamp requires.
    const int x = std::clamp(r.x, 0, kScreenWidth - w);
    DropDownForm dropped(app(), Rect{x, y, w, h}, foreColor(), backColor());
    const std::optional<int> chosen = dropped.run(places_, current);
    if (chosen) choose(places_[static_cast<std::size_t>(*chosen)]);
}

void DriveListBox::paint(Painter& p, bool focused) {
    const Rect r = screenRect();
    const Color fore = foreColor();
    const Color back = backColor();
    p.fill(r, U' ', fore, back);
    if (r.w <= 0 || r.h <= 0) return;
    const Color fg = focused ? Color(app().setting(setting::SelectionFore)) : fore;
    const Color bg = focused ? Color(app().setting(setting::SelectionBack)) : back;
    // The last column is kept for the arrow; a control one column wide shows text only.
    const int textWidth = r.w > 1 ? r.w - 1 : r.w;
    p.fill(Rect{r.x, r.y, textWidth, 1}, U' ', fg, bg);
    p.text(r.x, r.y, textWidth, rowText(0), fg, bg);
    if (r.w > 1) p.put(r.right() - 1, r.y, U'\u25BC', fore, back);
    if (focused) p.screen().cursor = Cursor{r.x, r.y, false};
}

}  // namespace forms
