#pragma once
#include <functional>
#include <string>
#include <utility>

#include "fw/cmd_ui.h"
#include "fw/field_writer.h"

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

    // What the window last took from its settings dialog, as a step that gives a document
    // of the same kind the same settings; empty until a dialog is answered with OK.
    using Settings = std::function<void(Document&)>;
    void KeepSettings(Settings settings) { kept_ = std::move(settings); }
    const Settings& KeptSettings() const { return kept_; }
    // A new window's settings given in place of its dialog (Run Again), taken once.
    void GiveSettings(Settings settings) { given_ = std::move(settings); }
    Settings TakeGivenSettings() { return std::exchange(given_, Settings{}); }

private:
    friend class App;
    std::string title_, path_;
    DocTemplate* template_ = nullptr;
    Settings kept_, given_;
};

}  // namespace fw
