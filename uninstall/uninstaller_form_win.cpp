/*
 * Runs the uninstaller's window through both of its stages. The first paint posts a message, and
 * FirstPaint then reads the parameters: a usable second-stage command line starts the removal, a
 * plain start waits for the button. The button copies the running program to the temporary folder,
 * starts the copy with the choice code and the program folder, and ends. The copy deletes the
 * files first and then the shortcuts and the installer's entry, because those checks look at which
 * files have gone. Registry settings follow, and the copy's own removal comes last.
 */
#include "uninstall/uninstaller_form_win.h"

#include "common/compare.h"
#include "common/file_io.h"
#include "common/paths.h"
#include "common/text.h"
#include "common/win_text_win.h"
#include "platform/registry_win.h"
#include "strings/orvane_string.h"
#include "ui/dpi_win.h"
#include "ui/font_win.h"
#include "ui/layout_win.h"

#include <array>

#include <windows.h>

#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <system_error>

namespace orv::uninstall {

namespace {

// Consecutive numbers, 101 to 108: kRows gives them to the controls, and kCommands ties 108 to the
// click handler.
enum : int {
    kIdCheck1 = 101,
    kIdCheck2,
    kIdCheck3,
    kIdCheck4,
    kIdLabel1,
    kIdLabel2,
    kIdProgress,
    kIdUninstall,
};
// Posted by the first WM_PAINT, so that FirstPaint runs from the message queue and not inside the
// painting.
constexpr UINT kMsgFirstPaint = WM_APP + 1;
// In the units of kRows: the button ends at 212 + 86 = 298 and 134 + 28 = 162, which leaves a
// margin of 8 on the right and below.
constexpr int kClientWidth = 306, kClientHeight = 170;
const DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
const DWORD kExStyle = WS_EX_DLGMODALFRAME;
const ui::WindowClass kClass{L"TfrmUninstaller"};

} // namespace

TfrmUninstaller::TfrmUninstaller(UninstallerServices services)
    : ui::Dialog({L"TfrmUninstaller", kClientWidth, kClientHeight, 0, kStyle, kExStyle}),
      s_(std::move(services)) {
    SetPrompter(s_.prompter);
}

TfrmUninstaller::~TfrmUninstaller() {
    // The window goes before the icon: the button uses the icon by its handle and does not own it.
    Destroy();
    glyph_.Reset();
}

namespace {

using Row = ui::LayoutRow<TfrmUninstaller>;
using K = ui::ControlKind;
using F = TfrmUninstaller;
// clang-format off
const std::array<Row, 8> kRows{{
    {K::Label, &F::Label1, {8, 8, 290, 16}, "", "", 0, kIdLabel1},
    {K::CheckBox, &F::CheckBox1, {20, 30, 270, 20}, str::kUninstallChoiceProgram.data(),
     str::kUninstallChoiceProgramHint.data(), 0, kIdCheck1},
    {K::CheckBox, &F::CheckBox2, {20, 54, 270, 20}, str::kUninstallChoiceSettings.data(),
     str::kUninstallChoiceSettingsHint.data(), 0, kIdCheck2},
    {K::CheckBox, &F::CheckBox3, {20, 78, 270, 20}, str::kUninstallChoiceRegistry.data(),
     str::kUninstallChoiceRegistryHint.data(), 0, kIdCheck3},
    {K::CheckBox, &F::CheckBox4, {20, 102, 270, 20}, str::kUninstallChoiceProjects.data(),
     str::kUninstallChoiceProjectsHint.data(), 0, kIdCheck4},
    {K::Label, &F::Label2, {8, 132, 193, 14}, "", "", 0, kIdLabel2},
    {K::ProgressBar, &F::ProgressBar1, {8, 152, 193, 9}, "", "", 0, kIdProgress},
    {K::DefaultButton, &F::btnUninstall, {212, 134, 86, 28}, str::kUninstallButton.data(),
     str::kUninstallButtonHint.data(), 0, kIdUninstall},
}};
// clang-format on

const std::array<ui::CommandRow<F>, 1> kCommands{{
    {kIdUninstall, &F::btnUninstallClick},
}};

} // namespace

void TfrmUninstaller::OnInit() {
    SetCaption(std::string(str::kUninstallerTitle));
    // The rows are laid before the lines below, which need the handles of the progress bar and the
    // button.
    Lay<F>(kRows);
    Commands<F>(kCommands);
    Label1.SetText(std::string(str::kUninstallSelect));
    CheckBox1.SetChecked(true);
    Label2.SetText(std::string(str::kUninstallSearching));
    Label2.Show(false);
    // A first range while the bar is hidden; SecondStage replaces the 100 with the number of
    // files.
    SendMessageW(ProgressBar1.Handle(), PBM_SETRANGE32, 0, 100);
    ProgressBar1.Show(false);
    // LoadIconW returns a shared icon that must not be destroyed. The copy belongs to glyph_ and
    // is scaled from 16 pixels, for example to 24 at 144 DPI.
    const int g = ui::ScaleForDpi(16, Dpi());
    glyph_.Reset(
        static_cast<HICON>(CopyImage(LoadIconW(nullptr, IDI_WARNING), IMAGE_ICON, g, g, 0)));
    if (glyph_)
        SendMessageW(btnUninstall.Handle(), BM_SETIMAGE, IMAGE_ICON,
                     reinterpret_cast<LPARAM>(glyph_.Get()));
}

bool TfrmUninstaller::FormCreate() {
    // The program's own window: no modal loop, the main loop runs it.
    if (!OpenModal(nullptr)) return false;
    // Paints at once instead of waiting for the queue; the message that this first paint posts is
    // handled when a message loop takes it.
    UpdateWindow(Handle());
    return true;
}

// Program files and registry ticked give 1 | 4 = 5; no tick gives 0.
int TfrmUninstaller::ChoiceCode() const {
    return (CheckBox1.Checked() ? kProgramFiles : 0) | (CheckBox2.Checked() ? kSettingsFiles : 0) |
           (CheckBox3.Checked() ? kRegistry : 0) | (CheckBox4.Checked() ? kProjectFiles : 0);
}

LRESULT TfrmUninstaller::OnDialogMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_PAINT: {
        // Nothing is drawn here, but the pair marks the window as painted; without it Windows
        // would keep sending WM_PAINT.
        PAINTSTRUCT ps;
        BeginPaint(Handle(), &ps);
        EndPaint(Handle(), &ps);
        // The work starts once the window is on the screen, so that the user sees it.
        if (!once_) {
            // Later repaints find the flag set and do not start the work again.
            once_ = true;
            PostMessageW(Handle(), kMsgFirstPaint, 0, 0);
        }
        return 0;
    }
    case kMsgFirstPaint:
        FirstPaint();
        return 0;
    case WM_CTLCOLORSTATIC:
        // Label text is drawn without a box of its own over the dialog colour. The brush returned
        // belongs to the system and must not be deleted.
        SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    return Default(msg, wParam, lParam);
}

void TfrmUninstaller::End() {
    // Set before the callback, so that a handler asking Finished() gets true.
    finished_ = true;
    if (OnEnd) OnEnd();
}

// Empties the queue without waiting. SecondStage keeps the thread busy from start to end, so this
// is how the window paints and answers meanwhile.
void TfrmUninstaller::ProcessMessages() {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) {
            // The quit message has been taken off the queue here, so it is posted again with its
            // exit code for the main loop. Returning at once keeps this loop from taking it a
            // second time.
            PostQuitMessage(static_cast<int>(m.wParam));
            return;
        }
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
}

void TfrmUninstaller::FirstPaint() {
    // The word struct is needed: inside the class the plain name SecondStage finds the method, not
    // the type.
    if (std::optional<struct SecondStage> stage =
            ParseSecondStage(s_.params, str::kUninstallWord)) {
        SecondStage(*stage);
        return;
    }
    // A malformed second-stage command line is nobody's choice: it removes nothing.
    bool malformed = false;
    // The first call does not tell a plain start from a damaged command line, so this one is made
    // for the flag alone.
    ParseSecondStage(s_.params, str::kUninstallWord, &malformed);
    if (malformed) {
        End();
        return;
    }
    // Checked in the first stage only, before the user can choose anything. An unset service
    // counts as not running.
    if (s_.residentRunning && s_.residentRunning()) {
        s_.prompter->Message(reinterpret_cast<uintptr_t>(Handle()),
                             std::string(str::kDetectingOrvaneCaption),
                             std::string(str::kDetectingOrvaneText), MB_ICONERROR | MB_OK);
        End();
    }
}

void TfrmUninstaller::btnUninstallClick() {
    // No is the default button, so a stray Enter does not start the removal.
    if (s_.prompter->Message(reinterpret_cast<uintptr_t>(Handle()),
                             std::string(str::kFinalVerificationCaption),
                             std::string(str::kFinalVerificationText),
                             MB_ICONQUESTION | MB_YESNO | MB_DEFBUTTON2) != IDYES)
        return;
    const std::string copy = s_.tempFolder() + ExtractFileName(s_.programFile);
    // Only the copy just made is started: when it cannot be made, a file of that name in the
    // temporary folder is someone else's. The user learns it and the window stays.
    auto fail = [&](std::string_view text) {
        // Read before anything else, since building the text or showing the message may change the
        // last error.
        const unsigned long err = GetLastError();
        s_.prompter->Message(reinterpret_cast<uintptr_t>(Handle()),
                             std::string(str::kUninstallerTitle),
                             str::Format1(text, copy) + SystemErrorText(err), MB_ICONERROR | MB_OK);
    };
    if (!s_.copyFile(s_.programFile, copy)) return fail(str::kUninstallCopyError);
    const int code = ChoiceCode();
    if (!s_.start(copy,
                  SecondStageParameters(str::kUninstallWord, code, ExtractFilePath(s_.programFile)),
                  SW_SHOWNORMAL))
        return fail(str::kUninstallStartError);
    // The program file can be deleted only after this process has ended, and the copy waits just
    // 1.5 seconds before it begins.
    End();
}

// Runs in the copy: s_.programFile is the copy's own path here, and the folder to clear is
// stage.folder.
void TfrmUninstaller::SecondStage(const struct SecondStage& stage) {
    for (ui::CheckBox* b : {&CheckBox1, &CheckBox2, &CheckBox3, &CheckBox4})
        EnableWindow(b->Handle(), FALSE);
    EnableWindow(btnUninstall.Handle(), FALSE);
    // The boxes merely show the choice that was handed over; the work below tests stage.code.
    CheckBox4.SetChecked(stage.code & kProjectFiles);
    CheckBox3.SetChecked(stage.code & kRegistry);
    CheckBox2.SetChecked(stage.code & kSettingsFiles);
    CheckBox1.SetChecked(stage.code & kProgramFiles);
    Label1.SetText(std::string(str::kUninstallInProgress));
    Label2.Show(true);
    ProgressBar1.Show(true);
    UpdateWindow(Handle());
    // The controls just changed paint from the queue, so it is emptied before the thread sleeps.
    ProcessMessages();
    s_.sleep(1500); // the first stage ends meanwhile

    // Collected in full before the first deletion: the project list is itself one of the settings
    // files and would be gone when its entries are needed.
    Collected c = CollectDeletions(s_.files, stage.folder, stage.code);
    Label2.SetText(std::string(str::kUninstallDeleting));
    // Three files give the positions 1, 2 and 3; with no files the loop below does nothing.
    SendMessageW(ProgressBar1.Handle(), PBM_SETRANGE32, 0, static_cast<LPARAM>(c.paths.size()));
    for (size_t i = 0; i < c.paths.size(); ++i) {
        ProgressBar1.SetPosition(static_cast<int>(i + 1));
        UpdateWindow(Handle());
        // A failure does not stop the rest, and the path is recorded either way.
        s_.deleteFile(c.paths[i]);
        deleted_.push_back(c.paths[i]);
    }
    // With the program files go the shortcuts and the installed-programs entry that would
    // otherwise point at them.
    if (stage.code & kProgramFiles) DeleteInstallationTraces(stage.folder);
    if (stage.code & kRegistry) {
        Label2.SetText(std::string(str::kUninstallDeletingRegistry));
        ProcessMessages();
        DeleteRegistrySettings();
    }
    Label2.SetText(std::string(str::kUninstallCompleted));
    if (c.listUnreadable) {
        // Everything else is done; the user learns what was not.
        const std::string list = stage.folder + std::string(kProjectListName);
        std::string bytes;
        // The collection reports only that the list was unreadable; this second attempt is made
        // for the error code in the message, and the bytes are not used.
        const int err = io::ReadWholeFile(list, bytes);
        s_.prompter->Message(reinterpret_cast<uintptr_t>(Handle()),
                             std::string(str::kUninstallerTitle),
                             str::Format1(str::kUninstallListOpenError, list) +
                                 SystemErrorText(static_cast<unsigned long>(err)) +
                                 std::string(str::kUninstallProjectsNotDeleted),
                             MB_ICONWARNING | MB_OK);
    }
    if (!s_.isWin9x()) {
        Label1.SetText(std::string(str::kUninstallDeleteAtRestart));
        UpdateWindow(Handle());
        s_.sleep(5000);
        // A running program cannot delete its own file, so Windows is asked to do it at the next
        // start.
        s_.deleteAtRestart(s_.programFile);
    } else {
        Label1.SetText(std::string(str::kUninstallDeleteSoon));
        UpdateWindow(Handle());
        s_.sleep(5000);
        // A batch of a name of its own, made now: a file that was there before, whoever left
        // it, is never run.
        const std::string copyFolder = ExtractFilePath(s_.programFile);
        // Tries orvdel.bat, orvdel1.bat and so on up to orvdel99.bat, and stops at the first one
        // it can create. If none can be created, the copy stays.
        for (int i = 0; i < kBatchNameAttempts; ++i) {
            const std::string batch = copyFolder + BatchName(i);
            // Built anew for each name, because the batch deletes itself by its own path.
            const std::string text = BatchText(s_.programFile, batch);
            // Written in code page 932; text that cannot be converted is written unchanged.
            if (s_.createNewFile(batch, Utf8ToCp932(text).value_or(text))) {
                s_.start(batch, "", SW_HIDE);
                break;
            }
        }
    }
    End();
}

void TfrmUninstaller::DeleteRegistrySettings() {
    for (std::string_view key : kRegistryKeys)
        s_.deleteKey(key);
    // Reads the key's default value. Without one, or with another program's class in it, the key
    // stays.
    const std::optional<std::string> cls = s_.readValue(kExtensionKey, "");
    if (cls && EqualsNoCase(*cls, kProjectClass)) s_.deleteKey(kExtensionKey);
    // The inner key comes first: Software\Tarvix can be empty only after Software\Tarvix\Update
    // has gone.
    for (std::string_view key : kParentKeysIfEmpty)
        s_.deleteKeyIfEmpty(key);
    s_.associationsChanged();
}

void TfrmUninstaller::DeleteDeadLink(const std::string& link, const std::string& folder) {
    if (!s_.exists(link)) return;
    // With the folder C:\Orvane\, a link to C:\Orvane\Orvane.exe goes once that file is gone and
    // stays while it exists, so this must run after the files are deleted.
    if (IsDeadLinkInto(s_.linkTarget(link), folder, s_.exists)) s_.deleteFile(link);
}

void TfrmUninstaller::DeleteInstallationTraces(const std::string& folder) {
    // Handled before the entry is looked at, since the program's own start-up setting can have
    // made this shortcut without the installer.
    const std::string startup = s_.specialFolder(CSIDL_STARTUP);
    if (!startup.empty())
        DeleteDeadLink(AdjustTrailingDelimiter(startup, true) + std::string(kStartupLinkName),
                       folder);
    // The installer's part only when its entry names this program folder: a copy elsewhere
    // leaves another installation alone.
    const std::optional<std::string> location =
        s_.readValue(kInstallerEntryKey, kInstallLocationValue);
    if (!location || !IsEntryOfFolder(*location, folder)) return;
    // Read before the entry that holds it is deleted below. A missing or empty value falls back to
    // the Orvane folder below the user's programs.
    std::string menu = s_.readValue(kInstallerEntryKey, kStartMenuFolderValue).value_or("");
    if (menu.empty()) {
        const std::string programs = s_.specialFolder(CSIDL_PROGRAMS);
        if (!programs.empty())
            menu = AdjustTrailingDelimiter(programs, true) + std::string(kStartMenuFolderName);
    }
    if (!menu.empty()) {
        for (std::string_view name : kStartMenuLinkNames)
            DeleteDeadLink(AdjustTrailingDelimiter(menu, true) + std::string(name), folder);
        s_.removeEmptyFolder(menu); // only when nothing of the user's is left in it
    }
    // The entry's command runs the uninstaller of this folder: it goes once that has gone.
    if (!s_.exists(folder + std::string(kUninstallerName))) {
        s_.deleteKey(kInstallerEntryKey);
        // Files that were not chosen or could not be deleted keep the folder in place.
        s_.removeEmptyFolder(folder);
    }
}

} // namespace orv::uninstall
