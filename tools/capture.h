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
    // The same once the loop is over: nothing draws before Finish, which moves the picture.
    void TakeAtEnd() { TakeNow(true); }
    bool Taken() const { return taken_; }
    // Once the run is over: the picture of a snapshot taken when nothing more could happen
    // is the window's own bitmap, moved here rather than copied (a big picture is big).
    void Finish();

    gfx::Bitmap picture;
    std::vector<gfx::TextRecord> texts;
    gfx::Size page;  // the logical page the texts are placed on
    std::string stateJson;
    std::optional<fw::DataTable> data;  // none before a run has produced it
    std::string description;            // the view's, in words

private:
    void TakeNow(bool deferPicture);

    HeadlessDemo& demo_;
    bool taken_ = false;
    bool pictureDeferred_ = false;
    uint64_t changes_ = 0;  // the view's change count when the snapshot was taken
};

}  // namespace tools
