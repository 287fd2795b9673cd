#include "app/menus.h"

#include "app/catalogue.h"
#include "fw/app.h"
#include "resources/ids.h"

namespace app {

namespace {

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
    return Popup("&View", {Item("&Toolbar", fw::ID_VIEW_TOOLBAR), Item("&Status Bar", fw::ID_VIEW_STATUS_BAR),
                           Separator(), Item("&High Contrast", resources::ID_VIEW_HIGH_CONTRAST),
                           Item("Teaching &Aids", resources::ID_VIEW_TEACHING_AIDS),
                           Item("Fi&xed Scale", resources::ID_VIEW_FIXED_SCALE),
                           Item("&Full Screen\tF11", resources::ID_VIEW_FULL_SCREEN)});
}

MenuItem WindowMenu() {
    MenuItem m = Popup("&Window", {Item("&Cascade", fw::ID_WINDOW_CASCADE), Item("&Tile", fw::ID_WINDOW_TILE_HORZ)});
    m.windowList = true;
    return m;
}

MenuItem HelpMenu() {
    // The keys of the accelerator table are shown beside their commands.
    return Popup("&Help", {Item("&Index", fw::ID_HELP_INDEX), Item("&Using Help", fw::ID_HELP_USING),
                           Item("Help on &This\tF1", fw::ID_HELP), Item("&What's This?\tShift+F1", fw::ID_CONTEXT_HELP),
                           Separator(), Item("&About Kivo...", fw::ID_APP_ABOUT)});
}

Menu MainMenu() {
    return {Popup("&Demo", {Item("&New\tCtrl+N", fw::ID_FILE_NEW), Item("&Open...\tCtrl+O", fw::ID_FILE_OPEN), Separator(),
                            Item("E&xit", fw::ID_APP_EXIT)}),
            ViewMenu(), HelpMenu()};
}

Menu WindowMenuOf(const CatalogueEntry& entry) {
    using namespace resources;
    MenuItem demo = Popup("&Demo", {Item("&New\tCtrl+N", ID_FILE_NEW), Item("&Open...\tCtrl+O", ID_FILE_OPEN),
                                    Item("&Save\tCtrl+S", ID_FILE_SAVE)});
    if (entry.HasStartDemo()) demo.items.push_back(Item("&Start Demo", ID_START_DEMO));
    // Enabled with Teaching Aids on.
    demo.items.push_back(Item("Run &Again", ID_RUN_AGAIN));
    demo.items.push_back(Separator());
    demo.items.push_back(Item("&Copy\tCtrl+C", ID_EDIT_COPY));
    demo.items.push_back(Item("Save &Picture As...", ID_SAVE_PICTURE));
    demo.items.push_back(Item("&Export Data...", ID_EXPORT_DATA));
    demo.items.push_back(Item("&Print...\tCtrl+P", ID_FILE_PRINT));
    demo.items.push_back(Item("Print Pre&view...", ID_FILE_PRINT_PREVIEW));
    demo.items.push_back(Separator());
    demo.items.push_back(Item("&Close\tCtrl+W", ID_FILE_CLOSE));
    demo.items.push_back(Item("E&xit", ID_APP_EXIT));
    Menu m = {demo, ViewMenu(), WindowMenu(), HelpMenu()};
    if (entry.menu == DemoMenu::MarkerOptions) {
        m.push_back(Popup("&Options", {Item("&Circles", ID_OPTIONS_CIRCLES), Item("&Letters", ID_OPTIONS_LETTERS)}));
    }
    return m;
}

}  // namespace

Menu LoadMenu(int resourceId) {
    const CatalogueEntry* entry = FindByResource(resourceId);
    return entry ? WindowMenuOf(*entry) : MainMenu();
}

}  // namespace app
