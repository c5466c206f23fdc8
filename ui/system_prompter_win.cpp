#include "ui/system_prompter_win.h"

#include "common/win_text_win.h"
#include "strings/orvane_string.h"

#include <windows.h>

#include <commdlg.h>
#include <shlobj.h>

#include <cstdint>
#include <vector>

namespace orv::ui {

namespace {

HWND Owner(unsigned long owner) {
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(owner));
}

// "a|b|c|d" -> "a\0b\0c\0d\0\0", as the file dialogs want it.
std::wstring DialogFilter(const std::string& filter) {
    std::wstring w = Wide(filter);
    for (auto& c : w)
        if (c == L'|') c = L'\0';
    w.push_back(L'\0');
    w.push_back(L'\0');
    return w;
}

PromptAnswer FileDialog(const PromptRequest& r, bool save) {
    std::vector<wchar_t> buffer(32768, L'\0');
    std::wstring initial = Wide(r.initial);
    if (initial.size() < buffer.size()) initial.copy(buffer.data(), initial.size());
    std::wstring filter = DialogFilter(r.filter);
    std::wstring title = Wide(r.caption);

    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = Owner(r.owner);
    ofn.lpstrFilter = r.filter.empty() ? nullptr : filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = static_cast<DWORD>(buffer.size());
    ofn.lpstrTitle = title.empty() ? nullptr : title.c_str();
    ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | r.flags;
    ofn.Flags |= save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST;
    BOOL ok = save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
    if (!ok) return {IDCANCEL, {}};
    if (!(ofn.Flags & OFN_ALLOWMULTISELECT)) return {IDOK, Narrow(buffer.data())};
    // Several files come as the folder, then each name, NUL-separated; they are handed on as
    // full paths, one per line.
    std::vector<std::wstring> parts;
    for (const wchar_t* p = buffer.data(); *p; p += parts.back().size() + 1)
        parts.emplace_back(p);
    std::string lines;
    if (parts.size() == 1) lines = Narrow(parts[0]);
    for (size_t i = 1; i < parts.size(); ++i) {
        std::wstring folder = parts[0];
        if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
        lines += Narrow(folder + parts[i]) + (i + 1 < parts.size() ? "\r\n" : "");
    }
    return {IDOK, lines};
}

int CALLBACK BrowseCallback(HWND hwnd, UINT msg, LPARAM, LPARAM data) {
    if (msg == BFFM_INITIALIZED && data) SendMessageW(hwnd, BFFM_SETSELECTIONW, TRUE, data);
    return 0;
}

PromptAnswer FolderDialog(const PromptRequest& r) {
    HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    std::wstring instruction = Wide(r.text);
    std::wstring initial = Wide(r.initial);
    BROWSEINFOW bi{};
    bi.hwndOwner = Owner(r.owner);
    bi.lpszTitle = instruction.c_str();
    bi.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    bi.lpfn = &BrowseCallback;
    bi.lParam = initial.empty() ? 0 : reinterpret_cast<LPARAM>(initial.c_str());
    PromptAnswer answer{IDCANCEL, {}};
    if (PIDLIST_ABSOLUTE pidl = SHBrowseForFolderW(&bi)) {
        std::vector<wchar_t> path(32768, L'\0');
        if (SHGetPathFromIDListEx(pidl, path.data(), static_cast<DWORD>(path.size()), 0) ||
            SHGetPathFromIDListW(pidl, path.data()))
            answer = {IDOK, Narrow(path.data())};
        CoTaskMemFree(pidl);
    }
    if (SUCCEEDED(com)) CoUninitialize();
    return answer;
}

// The input box is a dialog built in memory: prompt, edit box, OK and cancel.
enum : WORD { kIdPrompt = 100, kIdEdit = 101 };

struct InputState {
    std::wstring caption, prompt, value;
};

class TemplateWriter {
  public:
    void Word(WORD w) { data_.push_back(w); }
    void Dword(DWORD d) {
        Word(LOWORD(d));
        Word(HIWORD(d));
    }
    void Text(const std::wstring& s) {
        data_.insert(data_.end(), s.begin(), s.end());
        Word(0);
    }
    void Align() {
        if (data_.size() % 2) Word(0); // DWORD alignment in WORD units
    }
    void Item(DWORD style, short x, short y, short cx, short cy, WORD id, WORD cls,
              const std::wstring& text) {
        Align();
        Dword(style | WS_CHILD | WS_VISIBLE);
        Dword(0);
        Word(x);
        Word(y);
        Word(cx);
        Word(cy);
        Word(id);
        Word(0xFFFF);
        Word(cls);
        Text(text);
        Word(0);
    }
    const WORD* Data() const { return data_.data(); }

  private:
    std::vector<WORD> data_;
};

INT_PTR CALLBACK InputProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* st = reinterpret_cast<InputState*>(GetWindowLongPtrW(dlg, DWLP_USER));
    switch (msg) {
    case WM_INITDIALOG:
        SetWindowLongPtrW(dlg, DWLP_USER, lParam);
        st = reinterpret_cast<InputState*>(lParam);
        SetWindowTextW(dlg, st->caption.c_str());
        SetDlgItemTextW(dlg, kIdPrompt, st->prompt.c_str());
        SetDlgItemTextW(dlg, kIdEdit, st->value.c_str());
        SendDlgItemMessageW(dlg, kIdEdit, EM_SETSEL, 0, -1);
        SetForegroundWindow(dlg);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            HWND edit = GetDlgItem(dlg, kIdEdit);
            std::wstring v(static_cast<size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
            v.resize(
                static_cast<size_t>(GetWindowTextW(edit, v.data(), static_cast<int>(v.size()))));
            st->value = v;
            EndDialog(dlg, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dlg, IDCANCEL);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

} // namespace

PromptAnswer ShowInputBox(unsigned long owner, const std::string& caption,
                          const std::string& prompt, const std::string& initial) {
    InputState st{Wide(caption), Wide(prompt), Wide(initial)};
    TemplateWriter t;
    t.Dword(DS_SETFONT | DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU);
    t.Dword(0);
    t.Word(4); // items
    t.Word(0);
    t.Word(0);
    t.Word(220);
    t.Word(74);
    t.Word(0); // no menu
    t.Word(0); // the dialog class
    t.Text(L"");
    t.Word(9);
    t.Text(Wide(str::kFontFace));
    t.Item(SS_LEFT, 7, 7, 206, 18, kIdPrompt, 0x0082, L"");
    t.Item(ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 7, 28, 206, 13, kIdEdit, 0x0081, L"");
    t.Item(BS_DEFPUSHBUTTON | WS_TABSTOP, 109, 50, 50, 15, IDOK, 0x0080, L"OK");
    t.Item(BS_PUSHBUTTON | WS_TABSTOP, 163, 50, 50, 15, IDCANCEL, 0x0080, L"キャンセル");
    INT_PTR r = DialogBoxIndirectParamW(GetModuleHandleW(nullptr),
                                        reinterpret_cast<LPCDLGTEMPLATEW>(t.Data()), Owner(owner),
                                        &InputProc, reinterpret_cast<LPARAM>(&st));
    if (r != IDOK) return {IDCANCEL, {}};
    return {IDOK, Narrow(st.value)};
}

PromptAnswer SystemPrompter::Ask(const PromptRequest& r) {
    switch (r.kind) {
    case PromptKind::Message: {
        int b = MessageBoxW(Owner(r.owner), Wide(r.text).c_str(), Wide(r.caption).c_str(),
                            r.flags | MB_SETFOREGROUND);
        return {b, {}};
    }
    case PromptKind::Input:
        return ShowInputBox(r.owner, r.caption, r.text, r.initial);
    case PromptKind::OpenFile:
        return FileDialog(r, false);
    case PromptKind::SaveFile:
        return FileDialog(r, true);
    case PromptKind::Folder:
        return FolderDialog(r);
    }
    return {IDCANCEL, {}};
}

} // namespace orv::ui
