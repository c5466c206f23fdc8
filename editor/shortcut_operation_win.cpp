/*
 * Writes a file type into the registry and makes or removes a shell link file; the free functions
 * at the end fill in the program's own values. Registration writes its keys one after another and
 * notifies the shell last. Creating and deleting a link both take the path from LinkFullName, so a
 * delete finds what a create saved only with the same LinkName and FolderID. A registry key that
 * cannot be opened ends in an exception, a failed link operation in a false result.
 */
#include "editor/shortcut_operation_win.h"

#include "common/win_text_win.h"
#include "platform/registry_win.h"
#include "strings/orvane_string.h"

#include <objbase.h>
#include <shobjidl.h>

#include <vector>

namespace orv {

namespace {

void WriteDefault(platform::TQRegEx& reg, const std::string& key, const std::string& value) {
    if (!reg.OpenKey(key, true))
        throw platform::RegistryError("cannot create " + key, ERROR_ACCESS_DENIED);
    reg.WriteString("", value);
    reg.CloseKey();
}

// COM for the calling thread, for as long as the object lives (it may be on already).
class ComScope {
  public:
    ComScope() : hr_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComScope() {
        // S_FALSE, the answer when COM is already on in this mode, counts as success and needs its
        // own CoUninitialize. A failure such as RPC_E_CHANGED_MODE took no reference, so there is
        // nothing to give back.
        if (SUCCEEDED(hr_)) CoUninitialize();
    }

  private:
    HRESULT hr_;
};

template <class T> class ComPtr {
  public:
    ~ComPtr() {
        if (p_) p_->Release();
    }
    T** put() { return &p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    T* get() const { return p_; }

  private:
    T* p_ = nullptr;
};

std::string FolderOfProgram(const std::string& programPath) {
    // "C:\Orvane\orvane.exe" gives "C:\Orvane\". Without a backslash, npos + 1 wraps to 0 and the
    // result is empty.
    return programPath.substr(0, programPath.find_last_of('\\') + 1);
}

} // namespace

void TQShortCutOperation::RegisterExtension(const std::string& ext, const std::string& className,
                                            const std::string& programPath,
                                            const std::string& description, int iconIndex,
                                            bool withOpenCommand) {
    {
        platform::TQRegEx reg(HKEY_CURRENT_USER);
        const std::string root = ClassesKey + "\\";
        WriteDefault(reg, root + ext, className);
        WriteDefault(reg, root + className, description);
        WriteDefault(reg, root + className + "\\DefaultIcon",
                     programPath + "," + std::to_string(iconIndex));
        if (withOpenCommand)
            WriteDefault(reg, root + className + "\\shell\\open\\command",
                         "\"" + programPath + "\" \"%1\"");
    }
    // Comes after the last key, so that the shell rereads finished entries; SHCNF_FLUSH waits
    // until the notification is delivered.
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_FLUSH, nullptr, nullptr);
}

std::string TQShortCutOperation::LinkFullName() const {
    wchar_t folder[MAX_PATH] = {};
    // The flag has the shell create a folder that does not exist yet, on the delete path as well.
    if (FAILED(SHGetFolderPathW(nullptr, FolderID | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT,
                                folder)))
        return {};
    return Narrow(folder) + LinkName;
}

bool TQShortCutOperation::CreateShortCut() {
    const std::string full = LinkFullName();
    if (full.empty()) return false;
    // Declared before the interface pointers and so destroyed after them: they must be released
    // while COM is still on.
    ComScope com;
    ComPtr<IShellLinkW> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(link.put()))))
        return false;
    link->SetDescription(Wide(Description).c_str());
    link->SetPath(Wide(TargetPath).c_str());
    link->SetWorkingDirectory(Wide(WorkDir).c_str());
    ComPtr<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.put()))))
        return false;
    return SUCCEEDED(file->Save(Wide(full).c_str(), TRUE));
}

bool TQShortCutOperation::DeleteShortCut() {
    const std::string full = LinkFullName();
    if (full.empty()) return false;
    const std::wstring path = WinPath(full);
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return false;
    return DeleteFileW(path.c_str()) != FALSE;
}

void RegisterProjectFileType(const std::string& programPath) {
    TQShortCutOperation op;
    op.RegisterExtension(".ovp", "OrvaneProject", programPath,
                         std::string(str::kProjectFileTypeDescription), 1, false);
}

bool CreateStartupShortCut(const std::string& programPath) {
    TQShortCutOperation op;
    op.LinkName = "\\Orvane.lnk";
    op.FolderID = CSIDL_STARTUP;
    op.TargetPath = programPath;
    op.Description = programPath.substr(programPath.find_last_of('\\') + 1);
    op.WorkDir = FolderOfProgram(programPath);
    return op.CreateShortCut();
}

bool DeleteStartupShortCut() {
    // The target, description and working folder stay unset, since a delete uses only the link's
    // path.
    TQShortCutOperation op;
    op.LinkName = "\\Orvane.lnk";
    op.FolderID = CSIDL_STARTUP;
    return op.DeleteShortCut();
}

} // namespace orv
