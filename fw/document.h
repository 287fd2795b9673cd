#pragma once
#include <string>

#include "fw/cmdui.h"
#include "fw/state.h"

namespace fw {

class DocTemplate;

class Document {
public:
    virtual ~Document() = default;

    // Called once for a new window, and for a window opened from a file, before the view
    // exists. Returning false abandons the window.
    virtual bool OnNewDocument() { return true; }
    virtual bool OnCommand(int /*id*/) { return false; }
    virtual bool OnUpdateCommand(int /*id*/, CmdUI& /*ui*/) { return false; }
    // The document's fields under their member names.
    virtual void DescribeState(FieldWriter&) const {}

    const std::string& GetTitle() const { return title_; }
    void SetTitle(std::string title) { title_ = std::move(title); }
    const std::string& GetPathName() const { return path_; }
    void SetPathName(std::string path) { path_ = std::move(path); }
    DocTemplate* GetDocTemplate() const { return template_; }

private:
    friend class App;
    std::string title_, path_;
    DocTemplate* template_ = nullptr;
};

}  // namespace fw
