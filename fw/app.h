#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fw/cmd_ui.h"
#include "fw/commands.h"
#include "fw/doc_template.h"
#include "fw/document.h"
#include "fw/message.h"
#include "fw/platform.h"
#include "fw/run.h"
#include "fw/view.h"

namespace fw {

// A demonstration window: its document and view, owned together.
class Frame {
public:
    WindowId Id() const { return id_; }
    Document& GetDocument() const { return *document_; }
    View& GetView() const { return *view_; }
    DocTemplate& GetTemplate() const { return *template_; }
    const std::string& Title() const { return document_->GetTitle(); }
    bool IsClosing() const { return closing_; }

private:
    friend class App;
    WindowId id_ = 0;
    DocTemplate* template_ = nullptr;
    std::unique_ptr<Document> document_;
    std::unique_ptr<View> view_;
    bool closing_ = false;
};

// Handles what no window handles: the application's and main frame's commands.
class CommandTarget {
public:
    virtual ~CommandTarget() = default;
    virtual bool OnCommand(int id) = 0;
    virtual bool OnUpdateCommand(int id, CmdUI& ui) = 0;
};

struct Accelerator {
    Key key;
    unsigned modifiers;  // kModShift | kModControl | kModAlt
    int command;
};

// The application: message queue, timers, clocks, windows and command routing.
// One exists at a time; App::Get() reaches it.
class App {
public:
    explicit App(Platform& platform);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    static App& Get();
    static bool Exists();
    Platform& GetPlatform() { return platform_; }

    // --- Messages -------------------------------------------------------------
    void Post(const Msg& msg);
    void PostCommand(int id, WindowId target = kMainWindow);
    // Takes the next message: posted input first, then paints, then due timers. Input for
    // a window whose run is in a delay stays queued.
    bool PeekMessage(Msg& msg, bool remove = true);
    // Blocks until a message is available, a run is ready to go on, the program quits or
    // (when given) the clock reaches `until`; shows what has been drawn before each wait.
    void WaitMessage(std::optional<uint32_t> until = std::nullopt);
    // Turns accelerator keys into commands; returns true when the key became a command.
    bool TranslateMessage(const Msg& msg);
    void DispatchMessage(const Msg& msg);
    // One turn of the loop, without waiting: resumes the runs that are ready, then
    // dispatches one message. Busy when there is more to do at once; Idle when nothing is
    // until input arrives or NextTimerDue(), where the caller shows what has been drawn and
    // waits (WaitMessage); Quit once the program has quit. Every loop is built on it: Run,
    // PumpPending, a browser's host and the tests' pumps.
    enum class TurnResult { Busy, Idle, Quit };
    TurnResult Turn();
    // Turns and waits until the program quits.
    int Run();
    // Turns until idle or quitting, without waiting.
    void PumpPending();
    void PostQuitMessage(int code = 0);
    bool IsQuitting() const { return quitting_; }

    // --- Time -----------------------------------------------------------------
    uint32_t GetTickCount() { return platform_.TickCount(); }
    int64_t CalendarTime() { return platform_.CalendarSeconds(); }
    int64_t CalendarMicroseconds() { return platform_.CalendarMicroseconds(); }
    uint64_t MachineNumber() { return platform_.MachineNumber(); }
    bool SetTimer(WindowId window, int id, uint32_t elapseMs);
    void KillTimer(WindowId window, int id);
    std::optional<uint32_t> NextTimerDue() const;

    // --- Windows --------------------------------------------------------------
    // A new window; with `pathName`, a window opened from that file: titled with the
    // file's name, in the state of a new document (nothing is read).
    Frame* OpenNew(DocTemplate& tmpl, const std::string& pathName = {});
    // Closes a window; one whose paint is on the stack goes when that paint returns.
    void CloseFrame(WindowId id);
    void CloseAllFrames();
    Frame* FindFrame(WindowId id) const;
    View* FindView(WindowId id) const;
    const std::vector<std::unique_ptr<Frame>>& Frames() const { return frames_; }
    Frame* ActiveFrame() const { return FindFrame(active_); }
    void SetActiveFrame(WindowId id) { active_ = id; }
    void SetCapture(WindowId id);
    void ReleaseCapture();
    WindowId GetCapture() const { return capture_; }
    // `id` lets the mouse go; the window that held it before it gets it back.
    void ReleaseCaptureOf(WindowId id);

    // --- Commands ---------------------------------------------------------------
    void SetMainTarget(CommandTarget* target) { mainTarget_ = target; }
    void SetAccelerators(std::vector<Accelerator> table) { accelerators_ = std::move(table); }
    // Routes a command: the target window's view, its document, its frame, then the
    // main target. Returns whether someone handled it.
    bool RouteCommand(int id, WindowId target);
    // Carries out a command now: help requests go to RequestHelp, the rest are routed.
    void ExecuteCommand(int id, WindowId target);
    CmdUI UpdateCommand(int id, WindowId target);
    // A help request (F1): the view, then the frame's topic, then the main window's.
    void RequestHelp(WindowId target);

    // --- Runs -------------------------------------------------------------------
    // Starts one of the program's own waits (the "New" list, a question): it runs at once up
    // to its first wait.
    void Start(Task<> body);
    fw::Run* CurrentRun() const { return current_; }
    // The program's own waits end where they are: their owner is going away.
    void EndProgramRuns();
    // Some run has not finished: it waits for a timer, input, a dialog or its turn.
    bool HasRuns() const { return !runs_.empty(); }
    // A run goes on at the loop's next turn.
    void MakeReady(fw::Run& run);
    bool TimeToYield();

    // --- Dialogs, message boxes, help ------------------------------------------
    void SetTitle(std::string title) { title_ = std::move(title); }
    const std::string& Title() const { return title_; }
    // Opens a modal dialog; `done` gets its end result when it closes.
    void OpenDialog(Dialog& dialog, std::function<void(int)> done);
    // The dialog's owner went away while it was open: it closes without an answer.
    void CloseDialog(Dialog& dialog);
    // Shows a message box; `done`, when given, gets the button chosen.
    void OpenMessageBox(const std::string& text, unsigned type = MB_OK, std::function<void(int)> done = {});
    void WinHelp(unsigned context);
    // The main window's topic: where a help request goes when nothing nearer has one.
    void SetMainHelpTopic(unsigned context) { mainHelpTopic_ = context; }
    unsigned MainHelpTopic() const { return mainHelpTopic_; }
    void HelpIndex();
    void HelpUsing();
    // Open modal dialogs, innermost last.
    std::vector<Dialog*>& DialogStack() { return dialogs_; }

private:
    struct Timer {
        WindowId window;
        int id;
        uint32_t period;
        uint32_t due;
    };
    friend class Run;
    bool NextPaint(Msg& msg) const;
    bool Held(const Msg& msg) const;
    void ResumeReadyRuns();
    // The loop has looked at a message (or found none): the runs that yielded go on.
    void EndYields();
    void ResumeRun(fw::Run& run);
    // After a dispatch: the runs waiting for this message go on.
    void NotifyRuns(const Msg& msg);
    // A key that ends the wait of its window's run: the run's alone, not the view's.
    bool RunTakesKey(const Msg& msg) const;
    void Unregister(fw::Run& run);
    bool NextTimer(Msg& msg, bool remove);
    void DestroyFrame(WindowId id);
    friend class View;
    void PaintFinished(View& view);

    Platform& platform_;
    std::deque<Msg> queue_;
    std::vector<Timer> timers_;
    std::vector<std::unique_ptr<Frame>> frames_;
    std::vector<Accelerator> accelerators_;
    std::vector<Dialog*> dialogs_;
    std::vector<fw::Run*> runs_;
    std::deque<fw::Run*> ready_;
    std::vector<std::unique_ptr<fw::Run>> appRuns_;
    fw::Run* current_ = nullptr;
    uint32_t lastYield_ = 0;
    int nextRunSerial_ = 1;
    CommandTarget* mainTarget_ = nullptr;
    std::string title_ = "Kivo";
    unsigned mainHelpTopic_ = 0;
    WindowId nextId_ = 1;
    WindowId active_ = 0;
    WindowId capture_ = 0;
    std::vector<WindowId> captures_;  // the windows holding the mouse, the latest last
    bool quitting_ = false;
    int exitCode_ = 0;
};

}  // namespace fw
