#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fw/cmd_ui.h"
#include "fw/data_table.h"
#include "fw/message.h"
#include "fw/task.h"
#include "gfx/drawing_log.h"
#include "gfx/bitmap.h"
#include "gfx/surface.h"

namespace fw {

// Draws a paint written as a coroutine that does not wait this time (a finished window's
// redraw): it runs to its end inside the caller.
void DrawNow(Task<> paint);

class Document;
class Frame;
class Run;

// A demonstration window's client area. It owns the device bitmap it draws into; the
// backend only copies that bitmap to the screen.
class View {
public:
    View();
    virtual ~View();

    View(const View&) = delete;
    View& operator=(const View&) = delete;

    Document* GetDocument() const { return document_; }
    Frame* GetFrame() const { return frame_; }
    WindowId Id() const { return id_; }

    // The logical page shown scale-to-fit in the client area.
    void SetScaleToFitSize(gfx::Size page);
    gfx::Size PageSize() const { return page_; }
    // Client area in device pixels (the viewport extent).
    gfx::Size ClientSize() const { return gfx::Size{bitmap_.Width(), bitmap_.Height()}; }
    gfx::Bitmap& Bitmap() { return bitmap_; }
    // A device point of the client area (a mouse position) on the logical page.
    gfx::Point DPtoLP(gfx::Point device) const;
    const gfx::Bitmap& Bitmap() const { return bitmap_; }

    // Asks for a paint; `erase` clears the client area to white before it.
    void Invalidate(bool erase = true);
    bool IsInvalid() const { return invalid_; }
    // Paints now if a paint is pending.
    void UpdateWindow();
    // True while this window is being closed or the program quits.
    bool MustStop() const;

    // --- The window's run ---------------------------------------------------------------
    // Starts `body` as this window's run: at the loop's next turn when called from a paint
    // (no run executes inside a paint), else at once up to its first wait. False when a
    // run is already going: a window runs one at a time.
    bool StartRun(Task<> body);
    // The same for a paint that waits: `paint` is called with the run's fresh surface.
    bool StartRun(const std::function<Task<>(gfx::Surface&)>& paint);
    bool RunInProgress() const;
    // The window's run waits for a key.
    bool RunWaitsForKey() const;
    // The keys this window understands now, for the status bar ("" for none).
    virtual std::string KeyHint() const;
    // The surface the run draws on: made fresh by StartRun, kept across resizes.
    gfx::Surface& RunSurface();
    // Number of paints of this view on the stack.
    int PaintDepth() const { return paintDepth_; }
    // Grows whenever the bitmap may have changed (a paint, a resize), so a backend copies
    // to the screen only what changed. Drawing outside a paint calls MarkChanged().
    uint64_t ChangeCount() const { return changes_; }
    void MarkChanged() { ++changes_; }

    // Handlers.
    virtual void OnInitialUpdate() {}
    virtual void OnDraw(gfx::Surface& dc) = 0;
    // A key went down or up; `mods` holds kModShift, kModControl and kModAlt. A key that
    // ends a wait of this window's run goes to the run instead.
    virtual void OnKeyDown(Key /*key*/, unsigned /*mods*/) {}
    virtual void OnKeyUp(Key /*key*/, unsigned /*mods*/) {}
    virtual void OnLButtonDown(unsigned /*flags*/, gfx::Point /*pt*/) {}
    virtual void OnLButtonUp(unsigned /*flags*/, gfx::Point /*pt*/) {}
    virtual void OnRButtonDown(unsigned /*flags*/, gfx::Point /*pt*/) {}
    virtual void OnRButtonUp(unsigned /*flags*/, gfx::Point /*pt*/) {}
    virtual void OnMouseMove(unsigned /*flags*/, gfx::Point /*pt*/) {}
    virtual void OnTimer(int /*id*/) {}
    virtual bool OnCommand(int /*id*/) { return false; }
    virtual bool OnUpdateCommand(int /*id*/, CmdUI& /*ui*/) { return false; }
    // A help request (F1). Returns true when the view handled it; otherwise the frame
    // opens the demonstration's topic.
    virtual bool OnHelp() { return false; }
    // Clears the client area to white before a paint that asked for erasing. A view whose
    // run draws its screen step by step may keep that screen while the run is in progress.
    virtual void OnEraseBackground();
    // The window's numbers as a table (Copy, Export Data, the render tool's --csv); none
    // before a run has produced them.
    virtual std::optional<DataTable> Data() const { return std::nullopt; }

    // --- What the picture shows, in words (screen readers, kivo-render --describe) ---------
    // A plain description of the picture as it stands now; empty before anything is shown.
    virtual std::string Description() const { return {}; }
    // Something that appeared and matters to the student (a formula line, a spinner's
    // result, a score): the platform passes it on to a screen reader.
    void Announce(const std::string& text) const;
    // A text shown in passing (Platform::AnnouncePassing).
    void AnnouncePassing(const std::string& text) const;
    // The description as a screen reader gets it: English as a whole while its sentences are
    // not translated, rather than English words around translated numbers.
    std::string SpokenDescription() const;
    void AnnounceDescription() const { Announce(SpokenDescription()); }

    // The picture drawn again at `device` pixels (a printer's page, a picture for slides):
    // what has been drawn since the window was last covered whole, played again at that
    // size, lines and text as fine as the size allows. Where the window keeps no such
    // record (the render tool), or the record gave up, its picture stretched.
    gfx::Bitmap PictureAt(gfx::Size device) const;

    // Backend: the client area changed size (device pixels). Keeps what was drawn.
    void SetClientSize(gfx::Size device);
    // Tests and the render tool: record every text drawn by this view.
    void SetTextLog(std::vector<gfx::TextRecord>* log);
    // Dispatch of a paint message: validates, erases if asked, calls OnDraw. While the
    // window's run is going the bitmap already shows what it has drawn, at the present size.
    void DoPaint();
    // The pen and text colour every view's drawing starts with (black unless a palette
    // says otherwise), so that drawing which never picks a colour follows the palette.
    static void SetStartingInk(gfx::Color ink);

private:
    void StartDrawing(gfx::Surface& dc);
    friend class App;
    void Begin();
    gfx::Surface& NewRunSurface();
    bool KeepsDrawingLog() const;
    Document* document_ = nullptr;
    Frame* frame_ = nullptr;
    WindowId id_ = 0;
    gfx::Size page_{100, 100};
    gfx::Bitmap bitmap_;
    bool invalid_ = false;
    bool erase_ = false;
    int paintDepth_ = 0;
    uint64_t changes_ = 0;
    std::vector<gfx::TextRecord>* textLog_ = nullptr;
    gfx::DrawingLog drawing_;
    std::optional<gfx::Surface> runSurface_;
    std::unique_ptr<Run> run_;
};

}  // namespace fw
