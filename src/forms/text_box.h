// A one-line text box inside a border: typing replaces a selection; the text scrolls sideways
// when it is wider than the box.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "forms/control.h"

namespace forms {

class TextBox : public Control {
public:
    // The most the keyboard may put in a box, in bytes: the longest path the system takes.
    // Characters beyond it are refused with the bell; a text set by code is kept whole.
    static constexpr std::size_t kMaxBytes = 4096;
    // Refusals closer together than this (the rest of a paste, a held key) ring the bell once.
    static constexpr std::int64_t kBellQuietMs = 200;

    using Control::Control;
    const std::string& text() const;
    // Raises Change when the text changes; the caret goes to the end and the view to the start.
    void setText(std::string v);
    // Positions count characters (a stray byte that is not UTF-8 is one character).
    int selStart() const;
    void setSelStart(int v);
    int selLength() const;
    void setSelLength(int v);
    std::string selText() const;
    // The first character in view.
    int firstShown() const { return scroll_; }
    Handler onChange;

protected:
    // The toolkit's hooks (control.h).
    bool canFocus() const override { return true; }
    void paint(Painter& p, bool focused) override;
    bool key(const Event& e) override;
    bool takesText() const override { return true; }
    void mouseClick(int x, int y) override;

    void resetOwn() override;

private:
    // Character boundaries next to a boundary `pos`, found from the bytes nearby alone, so
    // editing costs the same in a text of any length.
    std::size_t nextAt(std::size_t pos) const;
    std::size_t prevAt(std::size_t pos) const;
    // The byte offset of character `index`, counted from the nearest place already known.
    std::size_t byteOf(int index) const;
    void replaceSelection(std::string_view with);
    void setCaret(int index, std::size_t byte);
    void keepCaretInView();
    void refuse(const Event& e);
    Rect textRect() const;

    std::string text_;
    int count_ = 0;  // characters in text_
    int selStart_ = 0;
    int selLength_ = 0;
    std::size_t selFrom_ = 0;  // byte offsets of the selection's ends
    std::size_t selTo_ = 0;
    int scroll_ = 0;  // first character shown
    std::size_t scrollByte_ = 0;
    std::optional<std::int64_t> lastRefusalMs_;
};

}  // namespace forms
