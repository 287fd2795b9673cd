#pragma once
#include <functional>
#include <memory>
#include <string>

namespace fw {

class Document;
class View;

// One demonstration type: its resource number, its template string (seven fields
// separated by newlines) and how to make its document and view.
class DocTemplate {
public:
    enum Field { WindowTitle = 0, DocName, FileNewName, FilterName, FilterExt, RegFileTypeId, RegFileTypeName };

    DocTemplate(int resourceId, std::string templateString, std::function<std::unique_ptr<Document>()> makeDocument,
                std::function<std::unique_ptr<View>()> makeView);

    int ResourceId() const { return resourceId_; }
    std::string GetDocString(Field field) const;
    std::unique_ptr<Document> MakeDocument() const { return makeDocument_(); }
    std::unique_ptr<View> MakeView() const { return makeView_(); }
    // Running number for untitled windows: Alpha1, Alpha2, ...
    int NextUntitledNumber() { return ++untitled_; }

private:
    int resourceId_;
    std::string templateString_;
    std::function<std::unique_ptr<Document>()> makeDocument_;
    std::function<std::unique_ptr<View>()> makeView_;
    int untitled_ = 0;
};

}  // namespace fw
