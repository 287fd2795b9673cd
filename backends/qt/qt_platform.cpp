#include "backends/qt/qt_platform.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSysInfo>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <ctime>

#include "backends/qt/announcer.h"
#include "backends/qt/dialog_window.h"
#include "backends/qt/help_viewer.h"
#include "backends/qt/main_window.h"
#include "backends/qt/view_widget.h"
#include "fw/app.h"
#include "fw/dialog.h"

namespace qtui {

namespace {
// Runs call Poll between steps: letting Qt look at its events more often than this is
// wasted time.
constexpr uint32_t kPollIntervalMs = 2;
// About 60 pictures a second.
constexpr uint32_t kRefreshIntervalMs = 16;
}  // namespace

QtPlatform::QtPlatform() { clock_.start(); }

QtPlatform::~QtPlatform() {
    std::vector<Open> left = std::move(open_);
    open_.clear();
    for (Open& e : left) Discard(e);
}

void QtPlatform::SetDialogColours(const QPalette& palette) {
    dialogPalette_ = palette;
    dialogColours_ = true;
}

void QtPlatform::ApplyDialogColours(QWidget* widget) const {
    if (!dialogColours_ || widget == nullptr) return;
    widget->setPalette(dialogPalette_);
    widget->setAutoFillBackground(true);
}

uint32_t QtPlatform::TickCount() { return uint32_t(clock_.elapsed()); }

int64_t QtPlatform::CalendarSeconds() { return int64_t(std::time(nullptr)); }

int64_t QtPlatform::CalendarMicroseconds() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

uint64_t QtPlatform::MachineNumber() {
    // The machine's id where the system keeps one, else its name, and the process: two
    // students starting Kivo in the same microsecond on two machines draw different numbers.
    QByteArray id = QSysInfo::machineUniqueId();
    if (id.isEmpty()) id = QSysInfo::machineHostName().toUtf8();
    id += QByteArray::number(QCoreApplication::applicationPid());
    return uint64_t(qHash(id, 0x4B69766F));
}

void QtPlatform::Poll() {
    const uint32_t now = TickCount();
    if (now - lastPoll_ < kPollIntervalMs) return;
    lastPoll_ = now;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    RefreshViews(false);
    // A run is going on, or what the events just taken ask is still to be done.
    shellStale_ = true;
}

void QtPlatform::WaitQt(std::optional<uint32_t> ms) {
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    if (ms) wake.start(int(std::min<uint32_t>(*ms, 0x7FFFFFFF)));
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    // No Qt event loop runs the deferred deletions of Qt's own objects: do them here,
    // where nothing of ours is on the stack.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    lastPoll_ = TickCount();
    shellStale_ = true;
}

void QtPlatform::UpdateShellState() {
    if (!shellStale_ || window_ == nullptr) return;
    shellStale_ = false;
    window_->UpdateShellState();
}

bool QtPlatform::WaitForInput(std::optional<uint32_t> deadline) {
    if (fw::App::Exists() && fw::App::Get().IsQuitting()) return true;
    std::optional<uint32_t> ms;
    if (deadline) {
        const int32_t left = int32_t(*deadline - TickCount());
        if (left <= 0) return true;
        ms = uint32_t(left);
    }
    if (stale_) {
        // A picture the rate limit put off is shown as soon as the limit allows, not only
        // once something wakes the loop: a delay shows the screen as it stands.
        const uint32_t since = TickCount() - lastRefresh_;
        if (since >= kRefreshIntervalMs) RefreshViews(false);
        else ms = std::min(ms.value_or(kRefreshIntervalMs), kRefreshIntervalMs - since);
    }
    // Everything the last wake-up brought has been handled: the states shown follow it
    // before the loop sleeps, so nothing needs to wake it to look again.
    UpdateShellState();
    WaitQt(ms);
    return true;
}

void QtPlatform::RefreshViews(bool force) {
    if (window_ == nullptr) return;
    const uint32_t now = TickCount();
    if (!force && refreshed_ && now - lastRefresh_ < kRefreshIntervalMs) {
        stale_ = true;
        return;
    }
    stale_ = false;
    refreshed_ = true;
    lastRefresh_ = now;
    for (ViewWidget* v : window_->Views()) v->RefreshIfChanged();
    // While a run keeps the loop from waiting, as often as its pictures.
    UpdateShellState();
}

QWidget* QtPlatform::DialogParent() const {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return window_;
}

void QtPlatform::OpenDialog(fw::Dialog& dialog, std::function<void(int)> done) {
    RefreshViews(true);
    auto* window = new DialogWindow(dialog, DialogParent());
    ApplyDialogColours(window);
    window->setWindowModality(Qt::WindowModal);
    dialog.OnInitDialog();
    if (dialog.IsEnded()) {
        // Ended before it was ever shown.
        delete window;
        if (done) done(dialog.Result());
        return;
    }
    window->SyncFromModel();
    window->FitListBoxes();
    window->FocusFirstControl();
    Track(window, &dialog, std::move(done));
    window->open();
}

void QtPlatform::CloseDialog(fw::Dialog& dialog) {
    auto it = std::find_if(open_.begin(), open_.end(), [&](const Open& e) { return e.dialog == &dialog; });
    if (it == open_.end()) return;
    Open entry = std::move(*it);
    open_.erase(it);
    Discard(entry);
}

void QtPlatform::OpenMessageBox(const std::string& text, const std::string& caption, unsigned type,
                                std::function<void(int)> done) {
    RefreshViews(true);
    auto* box = new QMessageBox(DialogParent());
    box->setWindowTitle(QString::fromStdString(caption));
    box->setText(QString::fromStdString(text));
    box->setTextFormat(Qt::PlainText);
    switch (type & 0xF0) {
        case fw::MB_ICONSTOP: box->setIcon(QMessageBox::Critical); break;
        case fw::MB_ICONQUESTION: box->setIcon(QMessageBox::Question); break;
        case fw::MB_ICONEXCLAMATION: box->setIcon(QMessageBox::Warning); break;
        case fw::MB_ICONINFORMATION: box->setIcon(QMessageBox::Information); break;
        default: break;
    }
    switch (type & 0xF) {
        case fw::MB_YESNO:
            box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box->setDefaultButton(QMessageBox::Yes);
            break;
        case fw::MB_OKCANCEL:
            box->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            box->setDefaultButton(QMessageBox::Ok);
            break;
        default: box->setStandardButtons(QMessageBox::Ok); break;
    }
    ApplyDialogColours(box);
    box->setWindowModality(Qt::WindowModal);
    Track(box, nullptr, std::move(done));
    // Closed without a button: what Esc would have chosen.
    open_.back().answer = (type & 0xF) == fw::MB_YESNO ? fw::IDNO : fw::IDCANCEL;
    // The answer is the button clicked, which the box tells before it ends.
    QObject::connect(box, &QMessageBox::buttonClicked, box, [this, box](QAbstractButton* button) {
        Open* e = Find(box);
        if (e == nullptr) return;
        switch (box->standardButton(button)) {
            case QMessageBox::Yes: e->answer = fw::IDYES; break;
            case QMessageBox::No: e->answer = fw::IDNO; break;
            case QMessageBox::Cancel: e->answer = fw::IDCANCEL; break;
            case QMessageBox::Ok: e->answer = fw::IDOK; break;
            default: break;
        }
    });
    box->open();
}

QtPlatform::Open* QtPlatform::Find(const QDialog* window) {
    for (Open& e : open_) {
        if (e.window == window) return &e;
    }
    return nullptr;
}

void QtPlatform::Track(QDialog* window, fw::Dialog* dialog, std::function<void(int)> done) {
    Open entry;
    entry.window = window;
    entry.dialog = dialog;
    entry.done = std::move(done);
    entry.finished = QObject::connect(window, &QDialog::finished, window, [this, window] { Finished(window); });
    // Deleted with a window it belonged to: answered as if cancelled, so nobody waits for good.
    entry.destroyed = QObject::connect(window, &QObject::destroyed, [this, window] {
        Open* e = Find(window);
        if (e == nullptr) return;
        Open gone = std::move(*e);
        std::erase_if(open_, [&](const Open& o) { return o.window == window; });
        if (gone.done) gone.done(gone.dialog == nullptr ? gone.answer : fw::IDCANCEL);
    });
    open_.push_back(std::move(entry));
}

void QtPlatform::Finished(QDialog* window) {
    Open* e = Find(window);
    if (e == nullptr) return;
    Open entry = std::move(*e);
    std::erase_if(open_, [&](const Open& o) { return o.window == window; });
    QObject::disconnect(entry.finished);
    QObject::disconnect(entry.destroyed);
    int result = entry.answer;
    if (entry.dialog != nullptr) {
        result = entry.dialog->IsEnded() ? entry.dialog->Result() : fw::IDCANCEL;
        // The model goes once its run goes on, perhaps before this window is deleted.
        static_cast<DialogWindow*>(window)->Detach();
    }
    window->deleteLater();
    // Last: whoever waits may open the next window at once.
    if (entry.done) entry.done(result);
}

void QtPlatform::Discard(Open& entry) {
    QObject::disconnect(entry.finished);
    QObject::disconnect(entry.destroyed);
    if (entry.dialog != nullptr) static_cast<DialogWindow*>(entry.window)->Detach();
    entry.window->blockSignals(true);
    // Hidden rather than closed: closing a dialog would cancel it in its model.
    entry.window->hide();
    entry.window->deleteLater();
}

void QtPlatform::ShowHelp(const fw::HelpRequest& request) {
    // A window of its own, so it stays usable while a dialog is open.
    if (!help_) help_ = std::make_unique<HelpViewer>();
    // Kept above the main window, by the window manager too: help opened as the program
    // starts would otherwise go under the main window that appears after it.
    if (window_ != nullptr) {
        help_->winId();
        window_->winId();
        if (help_->windowHandle() != nullptr) help_->windowHandle()->setTransientParent(window_->windowHandle());
        // Beside the main window when it first opens, not where the window manager puts a
        // new window (low on the screen, under the main window's middle).
        if (!help_->isVisible()) help_->PlaceBeside(window_->frameGeometry());
    }
    switch (request.kind) {
        case fw::HelpRequest::Kind::Context: help_->ShowContext(request.context); break;
        case fw::HelpRequest::Kind::Index: help_->ShowIndex(); break;
        case fw::HelpRequest::Kind::UsingHelp: help_->ShowUsingHelp(); break;
    }
}

void QtPlatform::FrameCreated(fw::Frame& frame) {
    if (window_ != nullptr) window_->AddFrame(frame);
}

void QtPlatform::FrameDestroyed(fw::Frame& frame) {
    if (window_ != nullptr) window_->RemoveFrame(frame);
}

void QtPlatform::FrameTitleChanged(fw::Frame& frame) {
    if (window_ != nullptr) window_->RetitleFrame(frame);
    if (ViewWidget* v = window_ != nullptr ? window_->ViewOf(frame.Id()) : nullptr) v->AccessibleTitleChanged();
}

Announcer* QtPlatform::Announcements() const { return announcer_.data(); }

void QtPlatform::Announce(int window, const std::string& text) { Say(window, text, false); }

void QtPlatform::AnnouncePassing(int window, const std::string& text) { Say(window, text, true); }

void QtPlatform::Say(int window, const std::string& text, bool passing) {
    ViewWidget* v = window_ != nullptr ? window_->ViewOf(window) : nullptr;
    if (v == nullptr) return;
    // The view's description first: whoever asks for it now hears what was announced.
    v->UpdateAccessibleDescription();
    if (announcer_ == nullptr) announcer_ = new Announcer(window_);
    announcer_->Say(QString::fromStdString(text), passing);
}

void QtPlatform::FrameInitialized(fw::Frame& frame) {
    // The view's size follows the page's shape, known only now.
    if (window_ == nullptr) return;
    if (ViewWidget* v = window_->ViewOf(frame.Id())) v->ApplySize();
}

void QtPlatform::SetCapture(int window) {
    if (window_ == nullptr) return;
    if (ViewWidget* v = window_->ViewOf(window); v != nullptr && v->isVisible()) v->grabMouse();
}

void QtPlatform::ReleaseCapture() {
    if (QWidget* grabber = QWidget::mouseGrabber(); grabber != nullptr && qobject_cast<ViewWidget*>(grabber)) {
        grabber->releaseMouse();
    }
}

void QtPlatform::Quit() {
    // Whoever still waits for an answer is destroyed with the framework's runs.
    std::vector<Open> left = std::move(open_);
    open_.clear();
    for (Open& e : left) Discard(e);
    if (window_ != nullptr) window_->DiscardFileDialogs();
    if (help_) help_->close();
    if (window_ != nullptr) window_->hide();
}

}  // namespace qtui
