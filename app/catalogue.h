#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fw/doctemplate.h"
#include "fw/document.h"
#include "fw/view.h"

namespace app {

// One demonstration type as the program registers it.
struct CatalogueEntry {
    int resourceId;
    std::string templateString;   // seven fields separated by newlines
    std::string renderName;       // the render tool's name for it
    bool hasStartDemo;            // its window menu carries "&Start Demo"
    std::function<std::unique_ptr<fw::Document>()> makeDocument;   // empty: not built yet
    std::function<std::unique_ptr<fw::View>()> makeView;
};

// Every demonstration type in catalogue order, Central Spinner last.
const std::vector<CatalogueEntry>& Catalogue();
// The entries that can be opened, in catalogue order.
std::vector<const CatalogueEntry*> AvailableEntries();
const CatalogueEntry* FindByRenderName(const std::string& name);
std::unique_ptr<fw::DocTemplate> MakeTemplate(const CatalogueEntry& entry);

}  // namespace app
