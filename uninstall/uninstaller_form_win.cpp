/*
 * Runs the uninstaller's window in two stages. The first paint posts a message that leads to
 * FirstPaint, which reads the parameters: a valid second-stage line starts the deletion at once, a
 * malformed one ends the program, and otherwise the window waits for the button. The button copies
 * the program to the temporary folder, starts the copy with the choice code and the original
 * folder, and ends this run. The copy deletes files and registry keys, then arranges its own
 * removal. Every effect on files and registry goes through the functions in s_, which
 * SystemServices fills for real use.
 */
#include "uninstall/uninstaller_form.h"

#include "common/compare.h"
#include "common/file_io.h"
#include "common/paths.h"
#include "common/text.h"
#include "common/win_text.h"
#include "strings/orvane_string.h"
#include "ui/dpi_win.h"
#include "ui/font.h"

#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <system_error>

namespace orv::uninstall {

namespace {

// The ids count up from 101, so the button is 108; OnMessage recognizes its click and names it as
// the default button by that id.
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
// Numbers from WM_APP up are left to the application, so this one cannot clash with a system
// message.
constexpr UINT kMsgFirstPaint = WM_APP + 1;
constexpr int kClientWidth = 306, kClientHeight = 170;
const DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
const DWORD kExStyle = WS_EX_DLGMODALFRAME;
const ui::WindowClass kClass{L"TfrmUninstaller"};

[[noreturn]] void ThrowLastError() {
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category());
}

DWORD Attributes(const std::string& path) {
    return GetFileAttributesW(WinPath(path).c_str());
}

// Only plain files are ever deleted: never a folder, never a file the system marks as its own.
bool IsPlainFileAttr(DWORD a) {
    return a != INVALID_FILE_ATTRIBUTES &&
           !(a & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_SYSTEM));
}

// Deletes depth first, since RegDeleteKeyW refuses a key that still has sub-keys. A key that
// cannot be opened, a missing one included, gives false.
bool DeleteSubTree(HKEY parent, const std::wstring& name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(parent, name.c_str(), 0, KEY_READ | KEY_WRITE, &key) != ERROR_SUCCESS)
        return false;
    // Collect the sub-keys first: deleting while enumerating would skip every other one.
    std::vector<std::wstring> children;
    for (DWORD i = 0;; ++i) {
        wchar_t child[256];
        // Key names have at most 255 characters, so 256 leaves room for the terminator. The length
        // is set anew on each pass because the call overwrites it with the length found.
        DWORD len = 256;
        if (RegEnumKeyExW(key, i, child, &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        children.emplace_back(child, len);
    }
    bool ok = true;
    // The recursive call stands left of && so that it still runs after a sibling has failed.
    for (const std::wstring& c : children)
        ok = DeleteSubTree(key, c) && ok;
    // Closed before the deletion, because a deleted key lingers until its last handle is closed.
    RegCloseKey(key);
    return RegDeleteKeyW(parent, name.c_str()) == ERROR_SUCCESS && ok;
}

} // namespace

bool DeleteKeyTree(bool classesRoot, std::string_view key) {
    return DeleteSubTree(classesRoot ? HKEY_CLASSES_ROOT : HKEY_CURRENT_USER, Wide(key));
}

// The functions capture nothing, so the result can be moved freely; only the prompter is a
// borrowed pointer and has to outlive the form.
UninstallerServices SystemServices(ui::Prompter* prompter) {
    UninstallerServices s;
    s.prompter = prompter;
    // Room for the longest path Windows handles, well beyond MAX_PATH.
    std::vector<wchar_t> buf(32768);
    DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    s.programFile = Narrow(std::wstring(buf.data(), n));
    std::vector<std::string> all = SplitCommandLine(Narrow(GetCommandLineW()));
    // The first entry is the program itself; with nothing after it params stays empty, which means
    // the first stage.
    if (!all.empty()) s.params.assign(all.begin() + 1, all.end());
    s.residentRunning = [] {
        // Any top-level window with this title counts, whatever its class.
        return FindWindowW(nullptr, Wide(str::kApplicationTitle).c_str()) != nullptr;
    };
    s.tempFolder = [] {
        wchar_t temp[MAX_PATH + 1] = {};
        DWORD len = GetTempPathW(MAX_PATH + 1, temp);
        return AdjustTrailingDelimiter(Narrow(std::wstring(temp, len)), true);
    };
    s.copyFile = [](const std::string& from, const std::string& to) {
        // FALSE lets the copy replace one left by an earlier run.
        return CopyFileW(WinPath(from).c_str(), WinPath(to).c_str(), FALSE) != FALSE;
    };
    s.start = [](const std::string& file, const std::string& params, int show) {
        SHELLEXECUTEINFOW sei{sizeof sei};
        // Named variables, because the structure holds bare pointers that must stay valid until
        // ShellExecuteExW returns.
        const std::wstring f = Wide(file), p = Wide(params);
        // A failed start shows no message box of the system and is seen only in the return value.
        sei.fMask = SEE_MASK_FLAG_NO_UI;
        sei.lpVerb = L"open";
        sei.lpFile = f.c_str();
        sei.lpParameters = p.empty() ? nullptr : p.c_str();
        sei.nShow = show;
        return ShellExecuteExW(&sei) != FALSE;
    };
    s.isWin9x = [] {
        OSVERSIONINFOW v{sizeof v};
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        GetVersionExW(&v);
#pragma GCC diagnostic pop
        return v.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
    };
    s.sleep = [](unsigned ms) { Sleep(ms); };
    s.deleteFile = [](const std::string& path) {
        // Looked up right before each deletion, so it also covers paths that were never checked
        // when the list was collected, such as companions.
        if (!IsPlainFileAttr(Attributes(path))) return false;
        return DeleteFileW(WinPath(path).c_str()) != FALSE;
    };
    s.deleteKey = [](bool classesRoot, std::string_view key) { DeleteKeyTree(classesRoot, key); };
    s.deleteAtRestart = [](const std::string& path) {
        // A null target with this flag asks for deletion at the next restart instead of a move.
        return MoveFileExW(Wide(path).c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT) != FALSE;
    };
    s.writeFile = [](const std::string& path, const std::string& bytes) {
        return io::ReplaceFileAtomically(path, bytes) == 0;
    };
    s.files.isPlainFile = [](const std::string& path) { return IsPlainFileAttr(Attributes(path)); };
    s.files.read = [](const std::string& path) -> std::optional<std::string> {
        std::string bytes;
        if (io::ReadWholeFile(path, bytes) != 0) return std::nullopt;
        return bytes;
    };
    return s;
}

TfrmUninstaller::TfrmUninstaller(UninstallerServices services) : s_(std::move(services)) {}

// Destroying the window here, not in the base class, lets its last messages still reach this
// class's OnMessage. The icon goes after the window because the button shows it until then.
TfrmUninstaller::~TfrmUninstaller() {
    Destroy();
    if (glyph_) DestroyIcon(glyph_);
}

// The tool is the control's own window, and TTF_SUBCLASS lets the tool tip watch its mouse
// messages, so the message loop need not relay them. FormCreate adds five hints, within the eight
// it reserves, so the strings never move.
void TfrmUninstaller::AddHint(HWND control, std::string_view text) {
    hintTexts_.push_back(Wide(text));
    TOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = Handle();
    ti.uId = reinterpret_cast<UINT_PTR>(control);
    ti.lpszText = hintTexts_.back().data();
    SendMessageW(tips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
}

// Returns false when the window itself cannot be made and throws when one of its controls cannot.
// The controls are made while the window is hidden, so it appears complete.
bool TfrmUninstaller::FormCreate() {
    INITCOMMONCONTROLSEX icc{sizeof icc,
                             ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&icc);
    hintTexts_.reserve(8); // the tool tips keep pointers into it
    // There is no window to ask yet; the controls further down use the DPI of the finished window.
    const int dpi0 = ui::DpiOf(nullptr);
    RECT r{0, 0, ui::ScaleForDpi(kClientWidth, dpi0), ui::ScaleForDpi(kClientHeight, dpi0)};
    // Grows the wanted client area to the outer size that creating a window takes.
    AdjustWindowRectEx(&r, kStyle, FALSE, kExStyle);
    const int w = r.right - r.left, h = r.bottom - r.top;
    // Centres on the primary screen: a width of 320 on a 1920 pixel screen gives x = 800.
    const int x = (GetSystemMetrics(SM_CXSCREEN) - w) / 2,
              y = (GetSystemMetrics(SM_CYSCREEN) - h) / 2;
    if (!Create(kClass, Wide(str::kUninstallerTitle), kStyle, kExStyle, {x, y, w, h})) return false;
    const int dpi = ui::DpiOf(Handle());
    auto at = [dpi](int l, int t, int wd, int ht) { return ui::ScaleRect({l, t, wd, ht}, dpi); };
    font_ = ui::CreateFormFont(dpi);
    tips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0,
                            0, 0, Handle(), nullptr, Instance(), nullptr);

    bool ok = Label1.Create(Handle(), kIdLabel1, at(8, 8, 290, 16));
    Label1.SetText(std::string(str::kUninstallSelect));
    struct Box {
        CheckBox* box;
        int id;
        std::string_view caption, hint;
    } boxes[] = {
        {&CheckBox1, kIdCheck1, str::kUninstallChoiceProgram, str::kUninstallChoiceProgramHint},
        {&CheckBox2, kIdCheck2, str::kUninstallChoiceSettings, str::kUninstallChoiceSettingsHint},
        {&CheckBox3, kIdCheck3, str::kUninstallChoiceRegistry, str::kUninstallChoiceRegistryHint},
        {&CheckBox4, kIdCheck4, str::kUninstallChoiceProjects, str::kUninstallChoiceProjectsHint},
    };
    int top = 30;
    // The rows start at 30, 54, 78 and 102. Each Create stands left of && so that a failure does
    // not keep the remaining controls from being made.
    for (const Box& b : boxes) {
        ok = b.box->Create(Handle(), b.id, at(20, top, 270, 20), Wide(b.caption)) && ok;
        AddHint(b.box->Handle(), b.hint);
        top += 24;
    }
    // Only the program files are chosen at the start, which is code 1.
    CheckBox1.SetChecked(true);
    ok = Label2.Create(Handle(), kIdLabel2, at(8, 132, 193, 14)) && ok;
    Label2.SetText(std::string(str::kUninstallSearching));
    Label2.Show(false);
    ok = ProgressBar1.Create(Handle(), kIdProgress, at(8, 152, 193, 9)) && ok;
    SendMessageW(ProgressBar1.Handle(), PBM_SETRANGE32, 0, 100);
    ProgressBar1.Show(false);
    ok = btnUninstall.Create(Handle(), kIdUninstall, at(212, 134, 86, 28),
                             Wide(str::kUninstallButton)) &&
         ok;
    // This gives the button its default look; Enter reaches it through the answer to DM_GETDEFID.
    SetWindowLongW(btnUninstall.Handle(), GWL_STYLE,
                   GetWindowLongW(btnUninstall.Handle(), GWL_STYLE) | BS_DEFPUSHBUTTON);
    const int g = ui::ScaleForDpi(16, dpi);
    // LoadIconW returns a shared icon that must not be destroyed; the scaled copy belongs to the
    // form, and the destructor frees it.
    glyph_ = static_cast<HICON>(CopyImage(LoadIconW(nullptr, IDI_WARNING), IMAGE_ICON, g, g, 0));
    if (glyph_)
        SendMessageW(btnUninstall.Handle(), BM_SETIMAGE, IMAGE_ICON,
                     reinterpret_cast<LPARAM>(glyph_));
    AddHint(btnUninstall.Handle(), str::kUninstallButtonHint);
    // WM_SETFONT hands over only the handle, so the font stays in a member for as long as the
    // controls use it.
    for (HWND c : {Label1.Handle(), Label2.Handle(), CheckBox1.Handle(), CheckBox2.Handle(),
                   CheckBox3.Handle(), CheckBox4.Handle(), btnUninstall.Handle()})
        SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), FALSE);
    if (!ok) ThrowLastError();
    ShowWindow(Handle(), SW_SHOWNORMAL);
    // Sends the first WM_PAINT at once; the message it posts is handled when the caller's loop
    // runs.
    UpdateWindow(Handle());
    return true;
}

// Boxes 1 and 3 give 1 | 4 = 5; with no box checked the code is 0, which the second stage accepts
// and which removes nothing chosen.
int TfrmUninstaller::ChoiceCode() const {
    return (CheckBox1.Checked() ? kProgramFiles : 0) | (CheckBox2.Checked() ? kSettingsFiles : 0) |
           (CheckBox3.Checked() ? kRegistry : 0) | (CheckBox4.Checked() ? kProjectFiles : 0);
}

LRESULT TfrmUninstaller::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // The pair marks the window as painted even though nothing is drawn; without it WM_PAINT
        // would keep coming.
        BeginPaint(Handle(), &ps);
        EndPaint(Handle(), &ps);
        // The work starts once the window is on the screen, so that the user sees it.
        if (!once_) {
            once_ = true;
            // Posted, not called, so that painting is over before work that may sleep or open a
            // message box.
            PostMessageW(Handle(), kMsgFirstPaint, 0, 0);
        }
        return 0;
    }
    case kMsgFirstPaint:
        FirstPaint();
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == kIdUninstall && HIWORD(wParam) == BN_CLICKED) {
            btnUninstallClick();
            return 0;
        }
        break;
    case DM_GETDEFID:
        // IsDialogMessageW asks this when Enter is pressed; the window is no real dialog, so it
        // has to name its default button itself.
        return MAKELRESULT(kIdUninstall, DC_HASDEFID);
    // Gives labels and check boxes the window's own background. The brush belongs to the system
    // and is not deleted.
    case WM_CTLCOLORSTATIC:
        SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    case WM_CLOSE:
        // Closing does not destroy the window here; the destructor does that after the loop has
        // ended.
        End();
        return 0;
    }
    return Window::OnMessage(msg, wParam, lParam);
}

// Only marks the end and tells the owner; the caller goes on, so a return has to follow wherever
// nothing more should run.
void TfrmUninstaller::End() {
    finished_ = true;
    if (OnEnd) OnEnd();
}

// Handles what is waiting and returns, so that the window can react in the middle of SecondStage,
// which itself runs inside a message handler.
void TfrmUninstaller::ProcessMessages() {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) {
            // Taking WM_QUIT off the queue would hide it from the program's main loop, so it is
            // posted again.
            PostQuitMessage(static_cast<int>(m.wParam));
            return;
        }
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
}

void TfrmUninstaller::FirstPaint() {
    // Inside the class the bare name SecondStage means the method; struct selects the type.
    if (std::optional<struct SecondStage> stage =
            ParseSecondStage(s_.params, str::kUninstallWord)) {
        SecondStage(*stage);
        return;
    }
    // A malformed second-stage command line is nobody's choice: it removes nothing.
    bool malformed = false;
    // A plain first stage and a malformed second stage both give nullopt; this second call tells
    // them apart.
    ParseSecondStage(s_.params, str::kUninstallWord, &malformed);
    if (malformed) {
        End();
        return;
    }
    // Checked only in the first stage. An empty function skips the check.
    if (s_.residentRunning && s_.residentRunning()) {
        s_.prompter->Message(reinterpret_cast<uintptr_t>(Handle()),
                             std::string(str::kDetectingOrvaneCaption),
                             std::string(str::kDetectingOrvaneText), MB_ICONERROR | MB_OK);
        End();
    }
}

void TfrmUninstaller::btnUninstallClick() {
    // MB_DEFBUTTON2 makes No the default, so a hasty Enter removes nothing.
    if (s_.prompter->Message(reinterpret_cast<uintptr_t>(Handle()),
                             std::string(str::kFinalVerificationCaption),
                             std::string(str::kFinalVerificationText),
                             MB_ICONQUESTION | MB_YESNO | MB_DEFBUTTON2) != IDYES)
        return;
    // The copy keeps the program's file name and only changes folder. A running program cannot
    // delete its own file, so the work is left to the copy.
    const std::string copy = s_.tempFolder() + ExtractFileName(s_.programFile);
    s_.copyFile(s_.programFile, copy);
    const int code = ChoiceCode();
    // The folder to clean is passed along because the copy's own path points to the temporary
    // folder.
    s_.start(copy,
             SecondStageParameters(str::kUninstallWord, code, ExtractFilePath(s_.programFile)),
             SW_SHOWNORMAL);
    End();
}

void TfrmUninstaller::SecondStage(const struct SecondStage& stage) {
    // From here the boxes only display the choice; what is removed follows stage.code.
    for (CheckBox* b : {&CheckBox1, &CheckBox2, &CheckBox3, &CheckBox4})
        EnableWindow(b->Handle(), FALSE);
    EnableWindow(btnUninstall.Handle(), FALSE);
    CheckBox4.SetChecked(stage.code & kProjectFiles);
    CheckBox3.SetChecked(stage.code & kRegistry);
    CheckBox2.SetChecked(stage.code & kSettingsFiles);
    CheckBox1.SetChecked(stage.code & kProgramFiles);
    Label1.SetText(std::string(str::kUninstallInProgress));
    Label2.Show(true);
    ProgressBar1.Show(true);
    UpdateWindow(Handle());
    // Lets waiting messages through before the sleep blocks this thread.
    ProcessMessages();
    // The program files include orvremove.exe, which cannot be deleted while the first stage is
    // still running from it.
    s_.sleep(1500); // the first stage ends meanwhile

    Collected c = CollectDeletions(s_.files, stage.folder, stage.code);
    if (c.listUnreadable) {
        const std::string list = stage.folder + std::string(kProjectListName);
        std::string bytes;
        // FileView's read tells only that it failed, so the list is read again for the error code
        // shown in the message.
        const int err = io::ReadWholeFile(list, bytes);
        s_.prompter->Message(reinterpret_cast<uintptr_t>(Handle()),
                             std::string(str::kUninstallerTitle),
                             str::Format1(str::kUninstallListOpenError, list) +
                                 SystemErrorText(static_cast<unsigned long>(err)),
                             MB_ICONERROR | MB_OK);
        return; // the window stays, disabled, until the user closes it
    }
    Label2.SetText(std::string(str::kUninstallDeleting));
    SendMessageW(ProgressBar1.Handle(), PBM_SETRANGE32, 0, static_cast<LPARAM>(c.paths.size()));
    for (size_t i = 0; i < c.paths.size(); ++i) {
        // Counting from i + 1 makes the bar full at the last file: with 4 paths it goes 1, 2, 3,
        // 4.
        ProgressBar1.SetPosition(static_cast<int>(i + 1));
        UpdateWindow(Handle());
        // The result is not looked at, since a missing companion is an ordinary case; deleted_
        // therefore lists attempts, not successes.
        s_.deleteFile(c.paths[i]);
        deleted_.push_back(c.paths[i]);
    }
    if (stage.code & kRegistry) {
        Label2.SetText(std::string(str::kUninstallDeletingRegistry));
        ProcessMessages();
        for (const RegistryKey& k : kRegistryKeys)
            s_.deleteKey(k.classesRoot, k.path);
    }
    Label2.SetText(std::string(str::kUninstallCompleted));
    // This is the running copy's folder, not stage.folder; the batch is written there and started
    // from there.
    const std::string copyFolder = ExtractFilePath(s_.programFile);
    // The copy cannot delete itself while it runs: the NT family removes it at the next restart,
    // the 9x family through a batch that outlives the program.
    if (!s_.isWin9x()) {
        Label1.SetText(std::string(str::kUninstallDeleteAtRestart));
        UpdateWindow(Handle());
        // Keeps the closing text on the screen for five seconds before the program ends.
        s_.sleep(5000);
        s_.deleteAtRestart(s_.programFile);
    } else {
        Label1.SetText(std::string(str::kUninstallDeleteSoon));
        UpdateWindow(Handle());
        s_.sleep(5000);
        const std::string batch = BatchText(s_.programFile, copyFolder);
        // The command interpreter reads the batch in the system's code page, hence code page 932
        // for Japanese paths; text that cannot be converted is written as UTF-8.
        s_.writeFile(copyFolder + std::string(kBatchName), Utf8ToCp932(batch).value_or(batch));
    }
    // In the NT family there is no batch and the start fails unnoticed.
    s_.start(copyFolder + std::string(kBatchName), "", SW_HIDE);
    End();
}

} // namespace orv::uninstall
