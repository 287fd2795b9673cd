#pragma once
#include <optional>
#include <string>
#include <vector>

#include "fw/data_table.h"
#include "gfx/bitmap.h"
#include "gfx/surface.h"
#include "tools/headless_demo.h"

namespace tools {

// The demonstration's window as it stands when nothing more can happen, or just before
// the window goes: its picture, the texts drawn so far and its document's fields as JSON.
// Taken once; while this lives, the platform takes it at those moments by itself.
class Capture {
public:
    explicit Capture(HeadlessDemo& demo);
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    // Takes the snapshot now, unless it has been taken or the window is gone.
    void Take();
    bool Taken() const { return taken_; }

    gfx::Bitmap picture;
    std::vector<gfx::TextRecord> texts;
    std::string stateJson;
    std::optional<fw::DataTable> data;   // none before a run has produced it
    std::string description;   // the view's, in words

private:
    HeadlessDemo& demo_;
    bool taken_ = false;
};

}  // namespace tools
