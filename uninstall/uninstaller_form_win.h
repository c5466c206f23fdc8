#pragma once
// TfrmUninstaller: the one window of orvremove.exe. Started without parameters it asks what
// to remove and hands the work to a copy of itself in the temporary folder (which holds no
// lock on the program folder); started as that copy it removes the chosen files and
// registry keys and arranges for its own removal.
#ifndef _WIN32
#error "Win32 only"
#endif

#include "common/handles_win.h"
#include "ui/button_win.h"
#include "ui/check_box_win.h"
#include "ui/dialog_win.h"
#include "ui/label_win.h"
#include "ui/progress_bar_win.h"
#include "ui/prompter.h"
#include "ui/window_win.h"
#include "uninstall/uninstall_plan.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orv::uninstall {

// The system as the uninstaller uses it; SystemServices() gives the real one, tests replace
// single entries (the prompter always, the starter and the family where they look).
struct UninstallerServices {
    ui::Prompter* prompter = nullptr;
    std::string programFile;         // the running program's full path
    std::vector<std::string> params; // the command line's parameters after the program
    std::function<bool()> residentRunning;
    std::function<std::string()> tempFolder; // with its trailing "\"
    // Both false with the system's error code left in GetLastError.
    std::function<bool(const std::string& from, const std::string& to)> copyFile;
    // ShellExecute "open": `show` is SW_SHOWNORMAL or SW_HIDE.
    std::function<bool(const std::string& file, const std::string& params, int show)> start;
    std::function<bool()> isWin9x;
    std::function<void(unsigned ms)> sleep;
    std::function<bool(const std::string& path)> deleteFile;
    // Below HKEY_CURRENT_USER: a key with all its values and sub-keys; a key only when it holds
    // nothing; a REG_SZ value ("" for the default), nullopt when there is none.
    std::function<bool(std::string_view key)> deleteKey;
    std::function<bool(std::string_view key)> deleteKeyIfEmpty;
    std::function<std::optional<std::string>(std::string_view key, std::string_view value)>
        readValue;
    std::function<void()> associationsChanged;                      // tells the shell
    std::function<std::string(int csidl)> specialFolder;            // empty when the shell has none
    std::function<std::string(const std::string& link)> linkTarget; // empty when unreadable
    std::function<bool(const std::string& path)> exists;            // a file or a folder
    std::function<bool(const std::string& folder)> removeEmptyFolder;
    std::function<bool(const std::string& path)> deleteAtRestart;
    // Writes a new file; false, writing nothing, when the name is taken.
    std::function<bool(const std::string& path, const std::string& bytes)> createNewFile;
    FileView files;
};

UninstallerServices SystemServices(ui::Prompter* prompter);

// Deletes `key` under HKEY_CURRENT_USER with all its sub-keys, the deepest first; false when
// something stayed.
bool DeleteKeyTree(std::string_view key);

// The window is a dialog of the layer (keys, focus, tooltips, centring) shown without a modal
// loop of its own: the program's main loop runs it.
class TfrmUninstaller : public ui::Dialog {
  public:
    explicit TfrmUninstaller(UninstallerServices services);
    ~TfrmUninstaller() override;

    // Creates and shows the window; the work starts at its first paint.
    bool FormCreate();
    // The choice code of the boxes as they stand.
    int ChoiceCode() const;
    // The files the second stage deleted (or tried to), in order.
    const std::vector<std::string>& DeletedFiles() const { return deleted_; }
    bool Finished() const { return finished_; }
    // Called when the program should end (the real program posts WM_QUIT).
    std::function<void()> OnEnd;

    ui::CheckBox CheckBox1, CheckBox2, CheckBox3, CheckBox4;
    ui::Label Label1, Label2;
    ui::ProgressBar ProgressBar1;
    ui::Button btnUninstall;

    void btnUninstallClick();

  private:
    void OnInit() override;
    void OnCancel() override { End(); }
    LRESULT OnDialogMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void FirstPaint();
    void SecondStage(const struct SecondStage& stage);
    void DeleteRegistrySettings();
    void DeleteInstallationTraces(const std::string& folder);
    void DeleteDeadLink(const std::string& link, const std::string& folder);
    void ProcessMessages();
    void End();

    UninstallerServices s_;
    bool once_ = false;
    bool finished_ = false;
    std::vector<std::string> deleted_;
    platform::UniqueIcon glyph_;
};

} // namespace orv::uninstall
