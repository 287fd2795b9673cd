#pragma once
#include <string>
#include <vector>

namespace app {

// One menu item: a command, a separator (empty text) or a popup (items not empty).
struct MenuItem {
    std::string text;
    int command = 0;
    std::vector<MenuItem> items;
    // The framework lists the open demonstration windows at the end of this popup.
    bool windowList = false;

    bool IsSeparator() const { return text.empty(); }
    bool IsPopup() const { return !items.empty(); }
};

// A menu bar: its popups from left to right.
using Menu = std::vector<MenuItem>;

// The menu of a resource number: IDR_MAINFRAME is the main menu, shown while no demonstration window
// is open; a catalogue entry's number gives its window menu. Unknown numbers give the
// main menu.
Menu LoadMenu(int resourceId);

}  // namespace app
