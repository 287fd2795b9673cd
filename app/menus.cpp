#include "app/menus.h"

#include "app/catalogue.h"
#include "core/demo_flow.h"
#include "fw/app.h"

namespace app {

namespace {

constexpr int kCorrelationMenu = 3;
constexpr int ID_OPTIONS_CIRCLES = 32773, ID_OPTIONS_LETTERS = 32774;

MenuItem Separator() { return MenuItem{}; }

MenuItem Item(const char* text, int command) {
    MenuItem m;
    m.text = text;
    m.command = command;
    return m;
}

MenuItem Popup(const char* text, std::vector<MenuItem> items) {
    MenuItem m;
    m.text = text;
    m.items = std::move(items);
    return m;
}

MenuItem ViewMenu() {
    return Popup("&View", {Item("&Toolbar", fw::ID_VIEW_TOOLBAR), Item("&Status Bar", fw::ID_VIEW_STATUS_BAR)});
}

MenuItem WindowMenu() {
    MenuItem m = Popup("&Window", {Item("&Cascade", fw::ID_WINDOW_CASCADE), Item("&Tile", fw::ID_WINDOW_TILE_HORZ)});
    m.windowList = true;
    return m;
}

MenuItem HelpMenu() {
    return Popup("&Help", {Item("&Index", fw::ID_HELP_INDEX), Item("&Using Help", fw::ID_HELP_USING), Separator(),
                           Item("&About Kivo...", fw::ID_APP_ABOUT)});
}

Menu MainMenu() {
    return {Popup("&Demo", {Item("&New\tCtrl+N", fw::ID_FILE_NEW), Separator(), Item("E&xit", fw::ID_APP_EXIT)}),
            ViewMenu(), HelpMenu()};
}

Menu DemoMenu(bool startDemo) {
    MenuItem demo = Popup("&Demo", {Item("&New\tCtrl+N", fw::ID_FILE_NEW)});
    if (startDemo) demo.items.push_back(Item("&Start Demo", core::ID_START_DEMO));
    demo.items.push_back(Item("&Close", fw::ID_FILE_CLOSE));
    demo.items.push_back(Item("E&xit", fw::ID_APP_EXIT));
    return {demo, ViewMenu(), WindowMenu(), HelpMenu()};
}

}  // namespace

Menu LoadMenu(int resourceId) {
    if (resourceId == kCorrelationMenu) {
        Menu m = DemoMenu(false);
        m.push_back(Popup("Options", {Item("&Circles", ID_OPTIONS_CIRCLES), Item("&Letters", ID_OPTIONS_LETTERS)}));
        return m;
    }
    for (const auto& e : Catalogue()) {
        if (e.resourceId == resourceId) return DemoMenu(e.hasStartDemo);
    }
    return MainMenu();
}

}  // namespace app
