#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fw/dialog.h"
#include "fw/doc_template.h"
#include "fw/document.h"
#include "fw/view.h"

namespace app {

// What a demonstration's window menu carries besides New, Close and Exit.
enum class DemoMenu {
    StartDemo,      // "S&tart Demo" on the Demo menu
    Plain,          // nothing more: the run starts by itself
    MarkerOptions,  // no "Start Demo"; an "Options" menu of circles or letters
};

// One demonstration: everything the program, the render tool and the desktop files know
// of it comes from here.
struct CatalogueEntry {
    int resourceId;            // its window, menu and document type
    std::string docName;       // "Central Limit": the window's title
    std::string newName;       // "Central Limit Demonstration": its line in the New list
    std::string fileTypeStem;  // "Cent": "Cent Files (*.cnt)", "Cent.Document"
    std::string extension;     // "cnt", without the dot
    std::string renderName;    // the render tool's name for it
    DemoMenu menu;
    unsigned helpContext;  // the help topic of its window
    std::function<std::unique_ptr<fw::Document>()> makeDocument;
    std::function<std::unique_ptr<fw::View>()> makeView;
    // Its settings dialog, as its window shows it; empty when it asks for no settings.
    std::function<std::unique_ptr<fw::Dialog>()> makeDialog;

    bool HasStartDemo() const { return menu == DemoMenu::StartDemo; }
    std::string FileTypeName() const { return fileTypeStem + " Document"; }
    // "Sample Variance": its name where people read it, the New list without "Demonstration".
    std::string Title() const;
};

// Every demonstration in the order of the New list: the later additions, Central Spinner,
// Confidence Intervals, Bootstrap and Randomization Test, last.
const std::vector<CatalogueEntry>& Catalogue();
const CatalogueEntry* FindByRenderName(const std::string& name);
const CatalogueEntry* FindByResource(int resourceId);
std::unique_ptr<fw::DocTemplate> MakeTemplate(const CatalogueEntry& entry);

}  // namespace app
