// The box of keys that F1 or Ctrl+G shows above whatever is up. It is drawn over the screen and
// takes no part in the forms: closing it leaves every window, menu and focus as it was.
#pragma once

#include "forms/screen.h"

namespace forms {

class Application;

// Draws the box in the middle of the screen in the message-box colours, with the active
// window's frame colours, and puts the (hidden) cursor on its first line.
void paintKeysHelp(Screen& screen, const Application& app);

}  // namespace forms
