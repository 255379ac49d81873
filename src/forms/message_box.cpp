/*
 * Breaks a message into lines, shows them as labels above one or two buttons, and waits for the
 * answer. The constructor wraps the text and creates the controls, as the number of lines and
 * buttons is settled there; design() then gives them places, captions and colours. run() shows the
 * box modally, and the Click handlers leave their result in answer_ for it to return.
 */
#include "forms/message_box.h"

#include <algorithm>

#include "forms/application.h"
#include "forms/settings.h"
#include "text/utf8.h"

namespace forms {
namespace {

constexpr int kMaxTextWidth = 64;
constexpr int kButtonWidth = 10;

int cellsOf(std::string_view s) {
    return static_cast<int>(text::charCount(s));
}

}  // namespace

// Counts in characters, with `offsets` giving the byte where each one starts, so a multi-byte
// character is not split. `width` must be at least 1, or a pass could take nothing and the loop
// would not end.
std::vector<std::string> wrapText(std::string_view s, int width) {
    std::vector<std::string> lines;
    const auto offsets = text::charOffsets(s);
    const int n = static_cast<int>(offsets.size()) - 1;
    auto slice = [&](int a, int b) {
        return std::string(
            s.substr(offsets[static_cast<std::size_t>(a)],
                     offsets[static_cast<std::size_t>(b)] - offsets[static_cast<std::size_t>(a)]));
    };
    auto isBlankAt = [&](int i) { return s[offsets[static_cast<std::size_t>(i)]] == ' '; };
    auto isBreakAt = [&](int i) { return s[offsets[static_cast<std::size_t>(i)]] == '\n'; };
    int start = 0;
    while (start < n) {
        int end = start;
        int lastBlank = -1;
        while (end < n && end - start < width && !isBreakAt(end)) {
            if (isBlankAt(end)) lastBlank = end;
            ++end;
        }
        if (end < n && isBreakAt(end)) {
            lines.push_back(slice(start, end));
            start = end + 1;
            continue;
        }
        // Backs up to the last blank rather than cut a word: "one two three" at width 9 stops at
        // the "h", goes back to index 7 and gives "one two", then "three". Without such a blank
        // the word is cut at the width.
        if (end < n && !isBlankAt(end) && lastBlank > start) end = lastBlank;
        lines.push_back(slice(start, end));
        start = end;
        while (start < n && isBlankAt(start))
            ++start;
    }
    if (lines.empty()) lines.emplace_back();
    return lines;
}

// `style` asks for OK and Cancel when its low three bits equal 1; 256 makes Cancel the default and
// counts only with two buttons.
MessageBoxForm::MessageBoxForm(Application& app, std::string_view text, int style,
                               std::string_view title)
    : Form(app, "MsgBox"),
      title_(title),
      lines_(wrapText(text, kMaxTextWidth)),
      twoButtons_((style & 7) == 1),
      cancelDefault_(twoButtons_ && (style & 256)),
      freshAnswer_((style & msgbox::FreshAnswer) != 0) {
    for (std::size_t i = 0; i < lines_.size(); ++i)
        labels_.push_back(std::make_unique<Label>(*this, "Line" + std::to_string(i + 1)));
    if (twoButtons_) cmdCancel_ = std::make_unique<CommandButton>(*this, "cmdCancel");
    cmdOK_.onClick = [this] {
        answer_ = msgbox::Ok;
        hide();
    };
    if (cmdCancel_)
        cmdCancel_->onClick = [this] {
            answer_ = msgbox::Cancel;
            hide();
        };
}

void MessageBoxForm::design() {
    int textWidth = 0;
    for (const auto& l : lines_)
        textWidth = std::max(textWidth, cellsOf(l));
    const int buttons = twoButtons_ ? 2 * kButtonWidth + 2 : kButtonWidth;
    // With 30 cells of text, a short title and two buttons, inner is 30 and w 34; the buttons take
    // 22, so x0 is 5 and Cancel starts at 17.
    const int inner = std::max({textWidth, buttons, std::min(cellsOf(title_) + 4, 70), 20});
    const int w = inner + 4;
    const int h = static_cast<int>(lines_.size()) + 5;
    const int back = app().setting(setting::MessageBack);
    const int fore = app().setting(setting::MessageFore);
    move((kScreenWidth - w) / 2, std::max(0, (kScreenHeight - 1 - h) / 2), w, h);
    setCaption(title_);
    setBorderStyle(1);
    setControlBox(false);
    setBackColor(back);
    setForeColor(fore);
    for (std::size_t i = 0; i < labels_.size(); ++i) {
        Label& l = *labels_[i];
        l.move(1, 1 + static_cast<int>(i), inner, 1);
        l.setCaption(lines_[i]);
        l.setBackColor(back);
        l.setForeColor(fore);
        l.setTabStop(false);
    }
    const int row = static_cast<int>(lines_.size()) + 2;
    const int x0 = 1 + (inner - buttons) / 2;
    cmdOK_.move(x0, row, kButtonWidth, 1);
    cmdOK_.setCaption("OK");
    cmdOK_.setBackColor(back);
    if (cmdCancel_) {
        cmdCancel_->move(x0 + kButtonWidth + 2, row, kButtonWidth, 1);
        cmdCancel_->setCaption("Cancel");
        cmdCancel_->setBackColor(back);
        cmdCancel_->setCancel(true);
        (cancelDefault_ ? *cmdCancel_ : cmdOK_).setDefault(true);
        if (cancelDefault_) {
            // Enter presses a focused button before the default one, so Cancel also goes ahead of
            // OK in the tab order.
            cmdCancel_->setTabIndex(0);
            cmdOK_.setTabIndex(1);
        }
    } else {
        cmdOK_.setDefault(true);
        // Lets Esc answer a box that has only OK.
        cmdOK_.setCancel(true);
    }
}

// With two buttons, Left and Right both simply switch to the other one.
bool MessageBoxForm::previewKey(const Event& e) {
    if (!cmdCancel_ || (e.key != Key::Left && e.key != Key::Right)) return false;
    (focused() == &cmdOK_ ? static_cast<Control&>(*cmdCancel_) : cmdOK_).setFocus();
    return true;
}

int MessageBoxForm::run() {
    if (freshAnswer_) {
        // On the screen first; then whatever came before it is no answer to it.
        show(ShowMode::Modeless);
        app().repaint();
        if (app().backend().dropWaitingInput()) app().backend().bell();
    }
    // An answer_ still 0 after this means neither button's handler ran.
    show(ShowMode::Modal);
    // Closed any other way (the program ending) counts as the safe answer.
    if (answer_ == 0) answer_ = twoButtons_ ? msgbox::Cancel : msgbox::Ok;
    return answer_;
}

}  // namespace forms
