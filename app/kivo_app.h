#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/file_names.h"
#include "app/main_frame.h"
#include "app/profile.h"
#include "app/shell.h"
#include "fw/app.h"
#include "fw/task.h"
#include "resources/ids.h"

namespace app {

// What the command line may say: --page WxH, which fixes the reference size, or a request
// for the usage text or the version, which the program answers without starting.
struct StartOptions {
    std::optional<gfx::Size> page;
    bool help = false;               // --help or -h
    bool version = false;            // --version
    bool showSettings = false;       // --show-settings
    std::string language;            // --lang: "en", "de" or "es"; empty to follow the environment
    std::vector<std::string> files;  // documents to open, as absolute paths
};
// Reads the command line (program name excluded). --help and --version win over anything
// else. Qt's own options (-platform, -display ...) are left to Qt; any other word starting
// with '-' is refused, so that a mistyped option is never taken for a file; the rest (and
// everything after "--") are documents to open. False with a message for a bad option.
bool ParseCommandLine(const std::vector<std::string>& args, StartOptions* out, std::string* error);
// The usage text that --help prints.
std::string CommandLineUsage();

// The application: start-up, the registered demonstration types, the application's
// commands (About, New, Open, Save, Exit) and the file handling. No document ever reads
// or writes content: opening a file only creates a window, saving writes zero bytes.
class CKivoApp : public fw::CommandTarget {
public:
    CKivoApp(fw::App& app, Shell& shell);
    ~CKivoApp() override;

    // Start-up; false when the main window cannot be created. The introduction question
    // and what follows it go on in the framework's loop: the main window is shown once
    // they are answered.
    bool InitInstance(const StartOptions& options = {});
    // What any shell needs before the first window: the settings kept, a type for each
    // demonstration, the title, the commands with their keys and help. InitInstance
    // begins with it; a shell without a main window of its own calls it alone.
    void InitCommands();
    // Exit: closes the windows, writes nothing back, returns 0.
    int ExitInstance();

    bool OnCommand(int id) override;
    bool OnUpdateCommand(int id, fw::CmdUI& ui) override;

    // Each opens its dialog and returns; the rest happens when it is answered.
    void OnFileNew();
    void OnFileOpen();
    void OnFileSave();
    void OnAppAbout();
    // The active demonstration's picture and data: on the clipboard, or into files once
    // their dialogs are answered. Nothing before a run has made the data.
    void OnEditCopy();
    void OnSavePicture();
    void OnExportData();
    // The print dialog or the print preview of the active demonstration's picture.
    void OnFilePrint(bool preview);
    void OnHighContrast();
    // View > Classic / Modern Random Numbers: "classic" or "modern".
    void OnRandomNumbers(const char* which);
    void OnTeachingAids();
    void OnFixedScale();
    void OnRunAgain();
    void KeepSettingsAndRedraw(const SettingsLayer& change);

    // Opens `path` as the type its extension names (any other: the first type of the
    // "New" list). A file already open only activates its window. Nothing is read; a file
    // that cannot be opened gives the framework's message and no window.
    fw::Frame* OpenDocumentFile(const std::string& path);
    // The message a refused lesson gives, for tests: empty when the last open refused none.
    const std::string& LastRefusal() const { return lastRefusal_; }
    // Files dropped on the main window, opened in order when ID_OPEN_DROPPED arrives.
    void DropFiles(const std::vector<std::string>& paths);
    // Writes the window's document: zero bytes, to its file, or to one asked for once the
    // file dialog is answered.
    void SaveDocument(fw::Frame& frame);

    const std::vector<std::unique_ptr<fw::DocTemplate>>& Templates() const { return templates_; }
    fw::DocTemplate* TemplateForPath(const std::string& path) const;
    std::vector<FileFilter> OpenFilters() const;
    const Profile& GetProfile() const { return profile_; }
    // The most-recently-used list, newest first (kept in memory only).
    const std::vector<std::string>& RecentFiles() const { return recent_; }
    CMainFrame& MainFrame() { return mainFrame_; }

private:
    // The program's own waits, run by the framework's loop. Windows are named by id: one
    // may close while a dialog is open.
    fw::Task<> StartUp();
    fw::Task<> ChooseNewType();
    fw::Task<> ShowAbout();
    fw::Task<> ChooseFileToOpen();
    fw::Task<> SaveAs(fw::WindowId window);
    // Asks for a file named `proposed` of `filter`, then has `write` write the window to
    // it, if the window is still there.
    fw::Task<> ExportTo(fw::WindowId window, FileFilter filter, std::string proposed,
                        std::function<bool(fw::Frame&, const std::string&)> write);
    bool WriteContent(const std::string& path, const std::string& content);
    // False, with a message, when a print to `path` could not be put there.
    bool CheckPrintTarget(const std::string& path);
    // The framework's message for a file that could not be written (errno `error`).
    void ReportWriteError(const std::string& path, int error);
    bool WriteEmptyFile(const std::string& path, bool truncate);
    void AddToRecentFiles(const std::string& path);

    fw::App& app_;
    Shell& shell_;
    CMainFrame mainFrame_;
    Profile profile_;
    Settings settings_;
    bool toldSettingsNotKept_ = false;  // the window has said once that they cannot be saved
    std::vector<std::string> recent_;
    // Windows opened from a file that held something other than a lesson: saving a lesson
    // over it would lose what it held, so Save asks for a name.
    std::vector<fw::WindowId> foreign_;
    std::string lastRefusal_;
    // The lesson a window keeps, as its file's text; empty when it keeps none.
    std::string LessonContent(const fw::Frame& frame) const;
    std::vector<std::unique_ptr<fw::DocTemplate>> templates_;
    std::deque<std::string> dropped_;
    std::vector<std::string> startFiles_;  // the command line's documents, opened once the window shows
};

}  // namespace app
