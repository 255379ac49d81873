// The box of keys that F1 or Ctrl+G shows above whatever is up. It is drawn over the screen and
// takes no part in the forms: closing it leaves every window, menu and focus as it was.
#pragma once

#include <vector>

#include "forms/screen.h"

namespace forms {

class Application;
class MenuItem;

// Draws the box in the middle of the screen in the message-box colours, with the active
// window's frame colours, and puts the (hidden) cursor on its first line. Its lines are the
// program's table of keys (shortcuts.h), then one for each menu shortcut of the active window.
void paintKeysHelp(Screen& screen, const Application& app, const std::vector<MenuItem*>& shortcuts);

}  // namespace forms
