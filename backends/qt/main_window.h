#pragma once
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "app/menus.h"
#include "app/shell.h"
#include "backends/qt/lock_keys.h"
#include "fw/app.h"

class QFileDialog;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QToolBar;

class QDialog;

namespace qtui {

class QtPlatform;
class ViewWidget;

// The main window: QMainWindow with the MDI area, menus built from the menu resources,
// the toolbar, the status bar and the demonstration windows.
class MainWindow : public QMainWindow, public app::Shell {
    Q_OBJECT
public:
    // `clientSize`: the client area to open with (below the menu bar), before the screen
    // limits it.
    MainWindow(QtPlatform& platform, gfx::Size clientSize);
    ~MainWindow() override;

    // app::Shell
    void SetDialogColours(gfx::Color background, gfx::Color text) override;
    std::string ProfilePath() override;
    bool CreateMainWindow(const std::string& title) override;
    bool CreateToolBar(int id, const std::vector<app::ToolButton>& buttons) override;
    bool CreateStatusBar(int id, const std::vector<int>& indicators) override;
    int ScreenPixelsPerInchY() override;
    gfx::Size MainClientSize() override;
    void AcceptDroppedFiles() override;
    void ShowMainWindow() override;
    bool IsBarVisible(int id) override;
    void ShowBar(int id, bool show) override;
    void ActivateFrame(fw::WindowId id) override;
    void CascadeFrames() override;
    void TileFrames() override;
    void PlaceSideBySide(fw::WindowId left, fw::WindowId right) override;
    void SetFullScreen(bool on) override;
    bool IsFullScreen() override;
    void EnterContextHelpMode() override;
    bool ArrangesWindows() override { return true; }
    void Exit() override;
    void OpenFileDialog(const std::string& title, const std::vector<app::FileFilter>& filters,
                        FileChosen done) override;
    void CopyToClipboard(const gfx::Bitmap& picture, const std::string& text) override;
    void PrintPicture(const gfx::Bitmap& picture, const std::vector<std::string>& heading, bool preview,
                      PrintToFile toFile) override;
    void SaveFileDialog(const std::string& title, const std::vector<app::FileFilter>& filters,
                        const std::string& proposedName, FileChosen done) override;
    // The file is where the user chose: nothing more to do.
    void FileSaved(const std::string&) override {}

    // From the platform: demonstration windows come and go.
    void AddFrame(fw::Frame& frame);
    void RemoveFrame(fw::Frame& frame);
    void RetitleFrame(fw::Frame& frame);
    // The program quits: open file dialogs close without an answer.
    void DiscardFileDialogs();
    std::vector<ViewWidget*> Views() const;
    ViewWidget* ViewOf(fw::WindowId id) const;
    QMdiSubWindow* SubWindowOf(fw::WindowId id) const;

    // Files dropped on the window, handed to the application.
    std::function<void(const std::vector<std::string>&)> onFilesDropped;

    QMdiArea* MdiArea() const { return mdi_; }
    QToolBar* ToolBar() const { return toolBar_; }
    bool InContextHelpMode() const { return helpMode_; }
    // Brings the toolbar up to date with the commands' states, and the status bar's
    // lock indicators with the keys.
    void UpdateCommandStates();
    void UpdateIndicators();
    // The status bar's pane says which keys the active window understands now.
    void UpdateKeyHint();
    // The toolbar and the key hint, which follow the commands' states and the runs: the
    // platform calls it once the program has handled what woke it, never on a timer.
    void UpdateShellState();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenus(int resourceId);
    // Demo > Class Session... and its window (class_session_window.h).
    void AddClassSessionItem(QMenu* demo);
    void OpenClassSession();
    void FillWindowList(QMenu* menu);
    void UpdateMenuStates(QMenu* menu);
    void Command(int id);
    void SubWindowActivated(QMdiSubWindow* sub);
    void UpdateMenuForActiveFrame();
    void PostMainKey(QKeyEvent* event, bool down);
    void LeaveContextHelpMode();
    bool ContextHelpClick(QObject* watched, QMouseEvent* event);
    QWidget* DialogParent();
    // Shows a file dialog made by the caller and hands on its choice when it closes.
    void ShowFileDialog(QFileDialog* dialog, FileChosen done);
    fw::WindowId ActiveId() const;
    // The windows Tile and Cascade arrange, in creation order, none of them maximized.
    QList<QMdiSubWindow*> ArrangeableFrames();
    // The logical page of the window's view.
    QSize PageOf(QMdiSubWindow* sub) const;

    struct Child {
        QMdiSubWindow* sub = nullptr;
        ViewWidget* view = nullptr;
    };

    QtPlatform& platform_;
    gfx::Size requestedClient_;
    QMdiArea* mdi_ = nullptr;
    // What full screen changed, to put back.
    bool wasMaximized_ = false;
    QPointer<QMdiSubWindow> fullScreenSub_;
    bool subWasMaximized_ = false;
    // What full screen hides for the projector, and shows again as it was.
    bool barsWereShown_[3] = {false, false, false};
    Qt::WindowFlags subFlags_;
    QToolBar* toolBar_ = nullptr;
    QLabel* idle_ = nullptr;
    QLabel* caps_ = nullptr;
    QLabel* num_ = nullptr;
    QLabel* scroll_ = nullptr;
    std::map<fw::WindowId, Child> children_;
    std::vector<QPointer<QFileDialog>> fileDialogs_;  // open now
    std::vector<std::pair<QAction*, int>> toolActions_;
    int menuResource_ = -1;
    fw::WindowId lastActive_ = 0;
    // The folder of the file last chosen in a file dialog, where the next one starts.
    QString lastFolder_;
    bool helpMode_ = false;
    QPointer<QDialog> classSession_;
    bool removing_ = false;
    LockKeys locks_;
    LockKeys::State shownLocks_;
    bool locksShown_ = false;

    friend class QtPlatform;
};

}  // namespace qtui
