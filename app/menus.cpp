/*
 * Builds the menu bars as plain MenuItem trees, afresh on each LoadMenu call. LoadMenu looks the
 * resource number up in the catalogue: a match gets a demonstration window's menu fitted to its
 * entry, and no match gets the main menu. Both bars share the View and Help popups, so a change to
 * either popup shows in both.
 */
#include "app/menus.h"

#include "app/catalogue.h"
#include "fw/app.h"
#include "fw/i18n.h"
#include "resources/ids.h"

namespace app {

namespace {

// Left at its defaults: the empty text is what IsSeparator tests.
MenuItem Separator() { return MenuItem{}; }

MenuItem Item(const char* text, int command) {
    MenuItem m;
    m.text = text;
    m.command = command;
    return m;
}

// The command stays 0. With an empty `items` the result would not count as a popup, since IsPopup
// looks at nothing else.
MenuItem Popup(const char* text, std::vector<MenuItem> items) {
    MenuItem m;
    m.text = text;
    m.items = std::move(items);
    return m;
}

MenuItem ViewMenu() {
    return Popup(_("&View"), {Item(_("&Toolbar"), fw::ID_VIEW_TOOLBAR), Item(_("&Status Bar"), fw::ID_VIEW_STATUS_BAR),
                              Separator(), Item(_("&High Contrast"), resources::ID_VIEW_HIGH_CONTRAST),
                              Item(_("Teaching &Aids"), resources::ID_VIEW_TEACHING_AIDS),
                              Item(_("Fi&xed Scale"), resources::ID_VIEW_FIXED_SCALE),
                              Item(_("&Classic Random Numbers"), resources::ID_VIEW_RANDOM_CLASSIC),
                              Item(_("&Modern Random Numbers"), resources::ID_VIEW_RANDOM_MODERN),
                              Item(_("&Full Screen\tF11"), resources::ID_VIEW_FULL_SCREEN)});
}

MenuItem WindowMenu() {
    MenuItem m = Popup(_("&Window"),
                       {Item(_("&Cascade"), fw::ID_WINDOW_CASCADE), Item(_("&Tile"), fw::ID_WINDOW_TILE_HORZ)});
    // Popup leaves this flag false, so it is set afterwards; no other popup here carries the
    // window list.
    m.windowList = true;
    return m;
}

MenuItem HelpMenu() {
    // The keys of the accelerator table are shown beside their commands.
    return Popup(_("&Help"),
                 {Item(_("&Index"), fw::ID_HELP_INDEX), Item(_("&Using Help"), fw::ID_HELP_USING),
                  Item(_("Help on &This\tF1"), fw::ID_HELP), Item(_("&What's This?\tShift+F1"), fw::ID_CONTEXT_HELP),
                  Separator(), Item(_("&About Kivo..."), fw::ID_APP_ABOUT)});
}

Menu MainMenu() {
    return {Popup(_("&Demo"), {Item(_("&New\tCtrl+N"), fw::ID_FILE_NEW), Item(_("&Open...\tCtrl+O"), fw::ID_FILE_OPEN),
                               Separator(), Item(_("E&xit\tCtrl+Q"), fw::ID_APP_EXIT)}),
            ViewMenu(), HelpMenu()};
}

// Items are appended one by one because Start Demo depends on the entry; the order of the calls is
// the order in the menu.
Menu WindowMenuOf(const CatalogueEntry& entry) {
    using namespace resources;
    MenuItem demo = Popup(_("&Demo"), {Item(_("&New\tCtrl+N"), ID_FILE_NEW), Item(_("&Open...\tCtrl+O"), ID_FILE_OPEN),
                                       Item(_("&Save\tCtrl+S"), ID_FILE_SAVE)});
    // Left out altogether, not greyed, for an entry without one.
    if (entry.HasStartDemo()) demo.items.push_back(Item(_("S&tart Demo"), ID_START_DEMO));
    // Enabled with Teaching Aids on.
    demo.items.push_back(Item(_("Run &Again"), ID_RUN_AGAIN));
    demo.items.push_back(Separator());
    demo.items.push_back(Item(_("&Copy\tCtrl+C"), ID_EDIT_COPY));
    demo.items.push_back(Item(_("Save Pictu&re As..."), ID_SAVE_PICTURE));
    demo.items.push_back(Item(_("&Export Data..."), ID_EXPORT_DATA));
    demo.items.push_back(Item(_("&Print...\tCtrl+P"), ID_FILE_PRINT));
    demo.items.push_back(Item(_("Print Pre&view..."), ID_FILE_PRINT_PREVIEW));
    demo.items.push_back(Separator());
    demo.items.push_back(Item(_("C&lose\tCtrl+W"), ID_FILE_CLOSE));
    demo.items.push_back(Item(_("E&xit\tCtrl+Q"), ID_APP_EXIT));
    Menu m = {demo, ViewMenu(), WindowMenu(), HelpMenu()};
    // Appended last, so Options stands to the right of Help and the other four popups keep their
    // places.
    if (entry.menu == DemoMenu::MarkerOptions) {
        m.push_back(
            Popup(_("&Options"), {Item(_("&Circles"), ID_OPTIONS_CIRCLES), Item(_("&Letters"), ID_OPTIONS_LETTERS)}));
    }
    return m;
}

}  // namespace

Menu LoadMenu(int resourceId) {
    const CatalogueEntry* entry = FindByResource(resourceId);
    // A null entry covers the main frame's number as well as unknown ones.
    return entry ? WindowMenuOf(*entry) : MainMenu();
}

}  // namespace app
