#include "backends/qt/qt_platform.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <ctime>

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

QtPlatform::~QtPlatform() = default;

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

void QtPlatform::Poll() {
    const uint32_t now = TickCount();
    if (now - lastPoll_ < kPollIntervalMs) return;
    lastPoll_ = now;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    RefreshViews(false);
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
}

bool QtPlatform::WaitForInput(std::optional<uint32_t> deadline) {
    if (fw::App::Exists() && fw::App::Get().IsQuitting()) return true;
    std::optional<uint32_t> ms;
    if (deadline) {
        const int32_t left = int32_t(*deadline - TickCount());
        if (left <= 0) return true;
        ms = uint32_t(left);
    }
    WaitQt(ms);
    return true;
}

void QtPlatform::Delay(uint32_t ms) {
    RefreshViews(true);
    const uint32_t end = TickCount() + ms;
    for (;;) {
        if (fw::App::Exists() && fw::App::Get().IsQuitting()) return;
        const int32_t left = int32_t(end - TickCount());
        if (left <= 0) break;
        // Input that arrives meanwhile is queued for the framework, not dispatched.
        WaitQt(uint32_t(left));
        RefreshViews(false);
    }
    RefreshViews(true);
}

void QtPlatform::RefreshViews(bool force) {
    if (window_ == nullptr) return;
    const uint32_t now = TickCount();
    if (!force && refreshed_ && now - lastRefresh_ < kRefreshIntervalMs) return;
    refreshed_ = true;
    lastRefresh_ = now;
    for (ViewWidget* v : window_->Views()) v->RefreshIfChanged();
}

QWidget* QtPlatform::DialogParent() const {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return window_;
}

int QtPlatform::RunDialog(fw::Dialog& dialog) {
    RefreshViews(true);
    DialogWindow window(dialog, DialogParent());
    ApplyDialogColours(&window);
    window.setWindowModality(Qt::WindowModal);
    dialog.OnInitDialog();
    if (dialog.IsEnded()) return dialog.Result();
    window.SyncFromModel();
    // The first control that takes the keyboard gets it, an entry all selected.
    for (const auto& c : dialog.Controls()) {
        if (!(c.tmpl.style & fw::kTabStop) || !c.enabled) continue;
        if (QWidget* w = window.ControlWidget(c.tmpl.id)) {
            w->setFocus(Qt::TabFocusReason);
            if (auto* e = qobject_cast<QLineEdit*>(w)) e->selectAll();
            break;
        }
    }
    window.exec();
    return dialog.IsEnded() ? dialog.Result() : fw::IDCANCEL;
}

int QtPlatform::MessageBox(const std::string& text, const std::string& caption, unsigned type) {
    RefreshViews(true);
    QMessageBox box(DialogParent());
    box.setWindowTitle(QString::fromStdString(caption));
    box.setText(QString::fromStdString(text));
    box.setTextFormat(Qt::PlainText);
    switch (type & 0xF0) {
        case fw::MB_ICONSTOP: box.setIcon(QMessageBox::Critical); break;
        case fw::MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
        case fw::MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
        case fw::MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
        default: break;
    }
    switch (type & 0xF) {
        case fw::MB_YESNO:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(QMessageBox::Yes);
            break;
        case fw::MB_OKCANCEL:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            box.setDefaultButton(QMessageBox::Ok);
            break;
        default: box.setStandardButtons(QMessageBox::Ok); break;
    }
    ApplyDialogColours(&box);
    box.setWindowModality(Qt::WindowModal);
    box.exec();
    switch (box.standardButton(box.clickedButton())) {
        case QMessageBox::Yes: return fw::IDYES;
        case QMessageBox::No: return fw::IDNO;
        case QMessageBox::Cancel: return fw::IDCANCEL;
        case QMessageBox::Ok: return fw::IDOK;
        default: return (type & 0xF) == fw::MB_YESNO ? fw::IDNO : fw::IDCANCEL;
    }
}

void QtPlatform::ShowHelp(const fw::HelpRequest& request) {
    // A window of its own, so it stays usable while a dialog is open.
    if (!help_) help_ = std::make_unique<HelpViewer>();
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
    if (help_) help_->close();
    if (window_ != nullptr) window_->hide();
}

}  // namespace qtui
