/*
 * Connects the framework to the browser page: calls go out as kivo* script functions, and the
 * user's answers come back through the dialog and box methods. Nothing here waits. A dialog or
 * message box keeps its `done` callback until the page answers, one of each at a time, unless a
 * prepared answer settles it at once. Drawing is split the same way: Refresh marks a paint as due,
 * and Paint later hands the bitmap over. Along the way links_ collects, by window, the calendar
 * second and dialog values that its run used.
 */
#include "backends/web/web_platform.h"

#include <emscripten.h>

#include <charconv>
#include <cstdio>

#include <string>

#include "fw/app.h"
#include "fw/dialog.h"
#include "fw/format.h"

namespace web {

namespace {

// The words ShowDialogForm sends as a control's `kind`. A value outside the enumerators comes out
// as "static".
const char* KindName(fw::ControlKind k) {
    switch (k) {
        case fw::ControlKind::PushButton: return "button";
        case fw::ControlKind::DefPushButton: return "default";
        case fw::ControlKind::RadioButton: return "radio";
        case fw::ControlKind::CheckBox: return "check";
        case fw::ControlKind::Edit: return "edit";
        case fw::ControlKind::Static: return "static";
        case fw::ControlKind::Icon: return "icon";
        case fw::ControlKind::ListBox: return "list";
    }
    return "static";
}

}  // namespace

// Translates the browser's code for a physical key, which does not depend on the keyboard layout.
// Patterns are tried first and the table of names last; a code that fits neither gives Key::None.
fw::Key BrowserKey(std::string_view code, bool typedDigit) {
    using fw::Key;
    auto digitAfter = [&](std::string_view prefix, int* d) {
        // Exactly one character may follow the prefix, so "NumpadAdd" and "NumpadEnter" fail here
        // and reach the table below.
        if (code.size() != prefix.size() + 1 || code.substr(0, prefix.size()) != prefix) return false;
        const char c = code.back();
        *d = c - '0';
        return c >= '0' && c <= '9';
    };
    int d = 0;
    if (digitAfter("Digit", &d)) return fw::KeyAfter(Key::Digit0, d);
    if (digitAfter("Numpad", &d)) {
        if (typedDigit) return fw::KeyAfter(Key::Numpad0, d);
        // Num Lock off: the keypad's navigation keys.
        static constexpr Key kNavigation[10] = {Key::Insert, Key::End,   Key::Down, Key::PageDown, Key::Left,
                                                Key::Clear,  Key::Right, Key::Home, Key::Up,       Key::PageUp};
        // The digit is the index: Numpad7 gives Home and Numpad5 gives Clear.
        return kNavigation[d];
    }
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z') {
        return fw::KeyAfter(Key::A, code[3] - 'A');
    }
    // The number must fill the rest of the code and have no leading zero. "F5" is F1 plus 4, "F13"
    // gives None at once, and a name that merely starts with F goes on to the table.
    if (code.size() >= 2 && code[0] == 'F' && code[1] != '0') {
        int n = 0;
        const char* end = code.data() + code.size();
        const auto [at, ec] = std::from_chars(code.data() + 1, end, n);
        if (ec == std::errc() && at == end) return n >= 1 && n <= 12 ? fw::KeyAfter(Key::F1, n - 1) : Key::None;
    }
    // Left and right modifiers share one key, as do the two Enter keys, so the program cannot tell
    // them apart.
    static constexpr std::pair<std::string_view, Key> kNamed[] = {
        {"Escape", Key::Escape},
        {"Enter", Key::Enter},
        {"NumpadEnter", Key::Enter},
        {"Space", Key::Space},
        {"Tab", Key::Tab},
        {"Backspace", Key::Backspace},
        {"NumLock", Key::NumLock},
        {"ArrowLeft", Key::Left},
        {"ArrowUp", Key::Up},
        {"ArrowRight", Key::Right},
        {"ArrowDown", Key::Down},
        {"Home", Key::Home},
        {"End", Key::End},
        {"PageUp", Key::PageUp},
        {"PageDown", Key::PageDown},
        {"Insert", Key::Insert},
        {"Delete", Key::Delete},
        {"NumpadMultiply", Key::NumpadMultiply},
        {"NumpadAdd", Key::NumpadAdd},
        {"NumpadSubtract", Key::NumpadSubtract},
        {"NumpadDecimal", Key::NumpadDecimal},
        {"NumpadDivide", Key::NumpadDivide},
        {"ShiftLeft", Key::Shift},
        {"ShiftRight", Key::Shift},
        {"ControlLeft", Key::Control},
        {"ControlRight", Key::Control},
    };
    for (const auto& [name, key] : kNamed) {
        if (code == name) return key;
    }
    return Key::None;
}

std::string Quote(const std::string& s) {
    std::string out = "\"";
    for (char ch : s) {
        // With a signed char those high bytes would be negative and be taken for control
        // characters below.
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

WebPlatform::WebPlatform(int64_t calendarSeconds, gfx::Size clientSize)
    : calendar_(calendarSeconds), clientSize_(clientSize), start_(emscripten_get_now()) {}

// Milliseconds since construction, or the virtual clock's own count. The step through int64_t
// makes the count wrap at 2^32, after about 49 days, where a direct conversion from a larger
// double would be undefined.
uint32_t WebPlatform::TickCount() { return virtual_ ? now_ : uint32_t(int64_t(emscripten_get_now() - start_)); }

// Starting at 1000, a tick count of 2500 gives 1002. Reading has a side effect: it stamps the
// active window's link, and the latest reading replaces the one before.
int64_t WebPlatform::CalendarSeconds() {
    const int64_t now = calendar_ + int64_t(TickCount() / 1000);
    // Runs read the calendar to reseed: the window shown is the one whose run does.
    if (const fw::Frame* f = fw::App::Get().ActiveFrame()) links_[f->Id()].second = now;
    return now;
}

// Keeps the values of a dialog closed with OK for the window that was active when it opened, which
// need not be the active one now. A dialog opened with no window has dialogFrame_ 0 and leaves
// nothing.
void WebPlatform::Answered(fw::Dialog& dialog) {
    // Dialogs with no public fields (the New list, About) belong to no run.
    if (dialog.Result() != fw::IDOK || dialogFrame_ == 0) return;
    auto values = dialog.MemberValues();
    if (!values.empty()) links_[dialogFrame_].members = std::move(values);
}

void WebPlatform::Refresh() {
    // The canvas is painted once per frame of the browser's (or when a test reads it): a
    // run's many refreshes between two frames would copy the whole picture each time.
    if (paintPending_) return;
    // Stays set until Paint clears it, so further calls before then cost nothing.
    paintPending_ = true;
    EM_ASM({ kivoPaintSoon(); });
}

// The waiting announcement goes out first, even when no picture is due. With no live window the
// page is told to show nothing, but just once, as shown_ is then 0.
void WebPlatform::Paint() {
    SayPassing();
    if (!paintPending_) return;
    paintPending_ = false;
    fw::App& app = fw::App::Get();
    fw::Frame* frame = app.ActiveFrame();
    if (frame == nullptr || frame->IsClosing()) {
        if (shown_ != 0) {
            shown_ = 0;
            EM_ASM({ kivoShowNothing(); });
        }
        return;
    }
    const gfx::Bitmap& bm = frame->GetView().Bitmap();
    // The pending mark is already cleared here, so an empty bitmap is not tried again until the
    // next Refresh.
    if (bm.Width() <= 0 || bm.Height() <= 0) return;
    // 0x00RRGGBB words; the page turns them into the canvas's RGBA.
    EM_ASM({ kivoShowPicture($0, $1, $2); }, bm.Row(0), bm.Width(), bm.Height());
    const bool running = frame->GetView().RunInProgress();
    EM_ASM({ kivoStatus($0); }, running ? 1 : 0);
}

// Setting shown_ here makes a ShowActive that follows for this window take its short path and
// leave the view without an Invalidate.
void WebPlatform::FrameCreated(fw::Frame& frame) {
    frame.GetView().SetClientSize(clientSize_);
    fw::App::Get().SetActiveFrame(frame.Id());
    // A new window is shown as it draws itself, with no repaint of its own.
    shown_ = frame.Id();
    FrameTitleChanged(frame);
}

// Only a change of window invalidates the view and sends its title. For the window already shown,
// or for none, a Refresh is enough, and Paint then sorts out whether there is a picture.
void WebPlatform::ShowActive() {
    fw::Frame* frame = fw::App::Get().ActiveFrame();
    if (frame == nullptr || frame->IsClosing() || frame->Id() == shown_) {
        Refresh();
        return;
    }
    shown_ = frame->Id();
    // Coming back to a window repaints it, as on the desktop.
    frame->GetView().Invalidate(false);
    EM_ASM({ kivoTitle(UTF8ToString($0)); }, frame->Title().c_str());
    Refresh();
}

void WebPlatform::FrameDestroyed(fw::Frame& frame) {
    links_.erase(frame.Id());
    // The page rebuilds its menu bar and window list once the window has gone.
    EM_ASM({ kivoFramesChanged(); });
}

void WebPlatform::FrameTitleChanged(fw::Frame& frame) {
    EM_ASM({ kivoTitle(UTF8ToString($0)); kivoFramesChanged(); }, frame.Title().c_str());
}

// Shows the dialog's form and returns, or settles it on the spot from the address's values. In the
// second case `done` runs before this call returns and the page never sees a form.
void WebPlatform::OpenDialog(fw::Dialog& dialog, std::function<void(int)> done) {
    // Must come before the address's values are set, or the dialog's initial values could
    // overwrite them.
    dialog.OnInitDialog();
    const fw::Frame* frame = fw::App::Get().ActiveFrame();
    dialogFrame_ = frame != nullptr ? frame->Id() : 0;
    if (answerFirstDialog) {
        // The page's address answers the first dialog, as the render tool's --set does.
        answerFirstDialog = false;
        // A setting that does not fit is refused as the render tool refuses it; the dialog
        // then stays open with what it had, for the user to put right.
        addressProblem.clear();
        // Values are set in order and the first refusal ends the loop; those set before it remain
        // in the form.
        for (const auto& [member, value] : firstDialogMembers) {
            std::string why;
            if (dialog.SetMember(member, value, &why)) continue;
            // A refusal without a reason is reported as an unknown field, with the known ones
            // listed. The name comes from the address, so it is cut at 120 bytes to keep the
            // message short.
            if (why.empty()) {
                std::string known;
                for (const auto& n : dialog.MemberNames()) known += (known.empty() ? "" : ", ") + n;
                const std::string name = member.size() > 120 ? member.substr(0, 120) + "..." : member;
                why = fw::Format("the dialog has no field %s (its fields: %s)", name.c_str(), known.c_str());
            }
            addressProblem = why;
            break;
        }
        if (addressProblem.empty()) {
            // OK can still be refused by the dialog. It then has not ended, and control falls
            // through to showing the form.
            dialog.Click(fw::IDOK);
            if (dialog.IsEnded()) {
                Answered(dialog);
                if (done) done(dialog.Result());
                return;
            }
        }
    }
    // A borrowed pointer, kept until a click ends the dialog or CloseDialog takes it away.
    // ShowDialogForm reads it, so it has to be set first.
    dialog_ = &dialog;
    dialogDone_ = std::move(done);
    ShowDialogForm();
    if (!addressProblem.empty()) EM_ASM({ kivoAddressRefused(UTF8ToString($0)); }, addressProblem.c_str());
}

void WebPlatform::Announce(int, const std::string& text) {
    // Sends any older passing text first, so the page gets the two in the order they were made.
    SayPassing();
    EM_ASM({ kivoAnnounce(UTF8ToString($0), false); }, text.c_str());
}

void WebPlatform::AnnouncePassing(int, const std::string& text) {
    // Thousands a second at full speed: each handed over would be decoded for nothing.
    passing_ = text;
    passingPending_ = true;
    Refresh();
}

void WebPlatform::SayPassing() {
    if (!passingPending_) return;
    passingPending_ = false;
    EM_ASM({ kivoAnnounce(UTF8ToString($0), true); }, passing_.c_str());
}

// Needs an open dialog. The whole form goes out as JSON each time, with its error text and focus,
// so the page can redraw it without tracking what a click changed.
void WebPlatform::ShowDialogForm() {
    const fw::DialogTemplate& t = dialog_->Template();
    std::string j = "{\"caption\":" + Quote(t.caption) + ",\"w\":" + std::to_string(t.w) +
                    ",\"h\":" + std::to_string(t.h) + ",\"error\":" + Quote(dialog_->LastError()) +
                    ",\"focus\":" + std::to_string(dialog_->FocusId()) + ",\"controls\":[";
    bool first = true;
    for (const fw::ControlState& c : dialog_->Controls()) {
        if (!first) j += ',';
        first = false;
        j += "{\"kind\":" + Quote(KindName(c.tmpl.kind)) + ",\"id\":" + std::to_string(c.tmpl.id);
        // These five integers are written alike. Spelling out the first pair fixes the list's
        // element type for the braced ones after it.
        for (auto [key, v] :
             {std::pair{"x", c.tmpl.x}, {"y", c.tmpl.y}, {"w", c.tmpl.w}, {"h", c.tmpl.h}, {"selection", c.selection}})
            j += ",\"" + std::string(key) + "\":" + std::to_string(v);
        j += ",\"text\":" + Quote(c.text) + ",\"checked\":" + (c.checked ? "true" : "false") +
             ",\"enabled\":" + (c.enabled ? "true" : "false") +
             ",\"group\":" + ((c.tmpl.style & fw::kGroup) ? "true" : "false") +
             ",\"multiline\":" + ((c.tmpl.style & fw::kMultiLine) ? "true" : "false") + ",\"items\":[";
        for (size_t i = 0; i < c.items.size(); ++i) j += (i ? "," : "") + Quote(c.items[i]);
        j += "]}";
    }
    j += "]}";
    EM_ASM({ kivoShowDialog(UTF8ToString($0)); }, j.c_str());
}

// Drops the callback uncalled. A dialog that is not the open one is ignored, which includes one
// that ClickDialog has already finished.
void WebPlatform::CloseDialog(fw::Dialog& dialog) {
    if (dialog_ != &dialog) return;
    dialog_ = nullptr;
    dialogDone_ = nullptr;
    EM_ASM({ kivoHideDialog(); });
}

// Input that arrives from the page after the dialog closed is ignored, here and in the methods
// below. The form is not sent back, since the page made the change itself.
void WebPlatform::SetDialogText(int id, const std::string& text) {
    if (dialog_) dialog_->SetDlgItemText(id, text);
}

void WebPlatform::SetDialogChecked(int id, bool checked) {
    if (dialog_) dialog_->CheckDlgButton(id, checked);
}

// With three items, rows -1 to 2 are accepted, -1 meaning none. The size is cast to int because -1
// compared with an unsigned size would count as huge.
void WebPlatform::SelectDialogItem(int id, int row) {
    if (!dialog_) return;
    fw::ControlState* list = dialog_->GetDlgItem(id);
    // As the desktop's list box: only a row it has can be chosen.
    if (list != nullptr && row >= -1 && row < int(list->items.size())) list->selection = row;
}

void WebPlatform::ClickDialog(int id) {
    if (!dialog_) return;
    fw::Dialog* dialog = dialog_;
    if (id == fw::ID_HELP) dialog->Help();
    else dialog->Click(id);
    // The click may have closed this dialog or opened another. Comparing addresses finds that out
    // without touching an object that may be gone.
    if (dialog_ != dialog) return;
    if (dialog->IsEnded()) {
        dialog_ = nullptr;
        EM_ASM({ kivoHideDialog(); });
        // The callback is moved out and the members cleared before it runs, because it may open
        // the next dialog, which fills them again. Answered comes before it so that the values are
        // stored by the time the caller acts on the result.
        auto done = std::move(dialogDone_);
        dialogDone_ = nullptr;
        Answered(*dialog);
        if (done) done(dialog->Result());
        return;
    }
    // A refused entry stays open with the framework's message; a click may change others.
    ShowDialogForm();
}

void WebPlatform::OpenMessageBox(const std::string& text, const std::string& caption, unsigned type,
                                 std::function<void(int)> done) {
    // The low four bits of `type` select the buttons. Prepared answers are used up in order, one
    // for each yes/no box; other boxes go to the page and leave the queue alone.
    if ((type & 0xF) == fw::MB_YESNO && !boxAnswers.empty()) {
        const int answer = boxAnswers.front();
        boxAnswers.pop_front();
        if (done) done(answer);
        return;
    }
    boxDone_ = std::move(done);
    boxOpen_ = true;
    EM_ASM({ kivoShowBox(UTF8ToString($0), UTF8ToString($1), $2); }, text.c_str(), caption.c_str(), type);
}

// A second answer to the same box does nothing. boxOpen_ tells this apart from a box that had no
// callback, and it is reset before the callback runs so that one may open another box.
void WebPlatform::AnswerBox(int result) {
    if (!boxOpen_) return;
    boxOpen_ = false;
    auto done = std::move(boxDone_);
    boxDone_ = nullptr;
    if (done) done(result);
}

void WebPlatform::ShowHelp(const fw::HelpRequest& request) {
    std::string page;
    switch (request.kind) {
        case fw::HelpRequest::Kind::Context: {
            char buf[16];
            // A context is named by its lowercase hex digits without a prefix: 255 asks for page
            // "ff". Eight digits and the terminator fit the buffer.
            std::snprintf(buf, sizeof buf, "%x", request.context);
            page = buf;
            break;
        }
        case fw::HelpRequest::Kind::Index: page = "index"; break;
        case fw::HelpRequest::Kind::UsingHelp: page = "using"; break;
    }
    EM_ASM({ kivoShowHelp(UTF8ToString($0)); }, page.c_str());
}

}  // namespace web
