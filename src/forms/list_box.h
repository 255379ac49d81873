// Lists of rows with one selected row: the plain list box, and the base of the file, directory
// and drive lists. The user picks a row with the mouse or the arrow keys, which raises Click; a
// double click raises Click, then DblClick. Setting ListIndex from code raises nothing.
#pragma once

#include <string>
#include <vector>

#include "forms/control.h"

namespace forms {

class ListControl : public Control {
public:
    using Control::Control;
    int listIndex() const;  // 0-based, -1 for none
    virtual void setListIndex(int v);
    int topIndex() const;
    Handler onClick;
    Handler onDblClick;

protected:
    // The toolkit's hooks (control.h).
    bool canFocus() const override { return true; }
    Rect innerRect() const override { return screenRect().inset(1); }
    void paint(Painter& p, bool focused) override;
    bool key(const Event& e) override;
    void mouseClick(int x, int y) override;
    void mouseDoubleClick(int x, int y) override;
    void mouseWheel(int delta) override;

    virtual int rowCount() const = 0;
    virtual std::string rowText(int row) const = 0;
    // The user picked a row: select it and raise Click.
    virtual void userSelect(int row);
    // The user double-clicked the selected row.
    virtual void userActivate() { raise(onDblClick); }
    // Selects without raising anything and keeps the row on show.
    void selectRow(int row);
    // The same for a row the caller knows to exist, without counting the rows: a list that
    // reads its rows from disk reads nothing.
    void showRow(int row);
    int visibleRows() const;
    void scrollTo(int top);
    void resetOwn() override { resetSelection(); }
    // Only the selection and the scroll, not what a derived list keeps of its rows.
    void resetSelection() { index_ = -1, top_ = 0; }
    int rowAt(int y) const;  // the row under screen row y, or -1

private:
    int index_ = -1;
    int top_ = 0;
};

class ListBox : public ListControl {
public:
    using ListControl::ListControl;
    void addItem(std::string item);  // appended as the last row
    void removeItem(int index);
    void clear();
    const std::string& list(int index) const;
    int listCount() const;

protected:
    int rowCount() const override { return static_cast<int>(items_.size()); }
    std::string rowText(int row) const override { return items_[static_cast<std::size_t>(row)]; }
    void resetOwn() override {
        ListControl::resetOwn();
        items_.clear();
    }

private:
    std::vector<std::string> items_;
};

}  // namespace forms
