// The table of eighteen screen-wide settings: colours and the desktop's fill character.
#pragma once

#include <array>
#include <cstdint>

namespace forms {

namespace setting {
inline constexpr int MenuBack = 0;  // menu bar and drop-downs
inline constexpr int MenuFore = 1;
inline constexpr int MenuHighlightBack = 2;  // the highlighted menu item
inline constexpr int MenuHighlightFore = 3;
inline constexpr int MenuDisabledFore = 4;
inline constexpr int DesktopBack = 5;
inline constexpr int DesktopFore = 6;
inline constexpr int DesktopFill = 7;    // a code page 437 byte
inline constexpr int SelectionBack = 8;  // the selected row of a list, selected text
inline constexpr int SelectionFore = 9;
inline constexpr int FocusBack = 10;  // the caption of the focused button
inline constexpr int FocusFore = 11;
inline constexpr int ScrollBarFore = 12;
inline constexpr int MessageBack = 13;  // message boxes
inline constexpr int MessageFore = 14;
inline constexpr int DisabledFore = 15;     // disabled controls
inline constexpr int ActiveTitleBack = 16;  // the active window's title bar and frame line
inline constexpr int ActiveTitleFore = 17;
inline constexpr int Count = 18;
}  // namespace setting

struct ScreenSettings {
    std::array<int, setting::Count> values = {
        7,    // menu bar back: white
        0,    // menu bar fore: black
        0,    // highlighted item back: black
        15,   // highlighted item fore: bright white
        8,    // disabled item fore: dark grey
        0,    // desktop back: black
        7,    // desktop fore: grey
        176,  // desktop fill: light shade
        1,    // selection back: blue
        15,   // selection fore: bright white
        0,    // focused button back: black
        15,   // focused button fore: bright white
        8,    // scroll bar: dark grey
        7,    // message box back: white
        0,    // message box fore: black
        8,    // disabled control fore: dark grey
        0,    // active title back: black
        15,   // active title fore: bright white
    };
};

}  // namespace forms
