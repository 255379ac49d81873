/*
 * Lays out a fixed information window and lets its OK button hide it. The constructor ties the
 * button's click to cmdOK_Click, while design sets positions, colours, captions and tab order.
 */
#include "windows/about.h"

#include <string>

namespace windows {
namespace {

void place(forms::Control& c, int left, int top, int width, int height, int back, int fore) {
    c.move(left, top, width, height);
    c.setBackColor(back);
    c.setForeColor(fore);
}

}  // namespace

About::About(forms::Application& app) : Form(app, "frmAbout") {
    cmdOK.onClick = [this] { cmdOK_Click(); };
}

void About::design() {
    // No border and so no title bar: the control box, minimise and maximise settings are on
    // but have nowhere to appear.
    setDesign({.caption = "",
               .left = 13,
               .top = 4,
               .width = 52,
               .height = 17,
               .borderStyle = 0,
               .minButton = true,
               .maxButton = true,
               .backColor = 1,
               .foreColor = 1});

    place(Picture1, 3, 3, 17, 10, 1, 15);
    Picture1.setBorder(true);
    Picture1.setTabStop(true);
    Picture1.setTabIndex(5);
    place(Label1, 7, 5, 10, 1, 1, 15);
    Label1.setCaption("Hollowpine");
    Label1.setAutoSize(true);
    Label1.setTabIndex(2);
    place(Label2, 6, 7, 12, 1, 1, 15);
    Label2.setCaption("Productions");
    Label2.setTabIndex(3);
    place(Label3, 9, 9, 6, 1, 1, 15);
    Label3.setCaption("1992");
    Label3.setTabIndex(4);
    place(Label4, 0, 0, 52, 1, 9, 15);
    // Centres the five letters in the 52-cell bar: (52 - 5) / 2 rounds down to 23 leading blanks.
    Label4.setCaption(std::string(23, ' ') + "ABOUT");
    Label4.setTabIndex(0);
    place(Frame1, 23, 5, 23, 4, 1, 0);
    Frame1.setTabIndex(6);
    cmdOK.move(28, 10, 14, 3);
    cmdOK.setBackColor(1);
    cmdOK.setCaption("OK");
    cmdOK.setTabStop(true);
    // Index 1 puts OK before Picture1 at 5, the other control made a tab stop here.
    cmdOK.setTabIndex(1);
    place(Label5, 2, 0, 18, 1, 1, 15);
    Label5.setContainer(&Frame1);
    Label5.setCaption("Z38 Print Utility");
    Label5.setTabIndex(7);
    // Unlike Label5, this label is not put in Frame1; its own coordinates, columns 29 to 40 on row
    // 7, fall inside the frame's area.
    place(Label6, 29, 7, 12, 1, 1, 15);
    Label6.setCaption("Version 1.0");
    Label6.setTabIndex(8);
}

void About::cmdOK_Click() {
    hide();
}

}  // namespace windows
