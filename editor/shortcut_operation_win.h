#pragma once
// TQShortCutOperation: registers the project file type with the shell (so that ".ovp" files
// carry the program's document icon) and creates or deletes a shell link in one of the
// shell's special folders (the Startup folder for the start with the session).
//
// The file type goes to the current user's classes (HKEY_CURRENT_USER\Software\Classes, which
// the shell merges into HKEY_CLASSES_ROOT), so no administrator rights are needed.
#ifndef _WIN32
#error "Win32 only"
#endif

#include <windows.h>

#include <shlobj.h>

#include <string>

namespace orv {

inline constexpr const char* kUserClassesKey = "\\Software\\Classes";

class TQShortCutOperation {
  public:
    // Writes ext -> className, className -> description, className\DefaultIcon ->
    // "programPath,iconIndex" and, when asked, className\shell\open\command ->
    // "\"programPath\" \"%1\"" (each key's default value), then tells the shell that
    // associations changed. Throws platform::RegistryError when a key cannot be written;
    // the shell is then not told.
    void RegisterExtension(const std::string& ext, const std::string& className,
                           const std::string& programPath, const std::string& description,
                           int iconIndex, bool withOpenCommand);

    // Creates the link the fields describe, replacing one of that name; true when it was
    // saved.
    bool CreateShortCut();
    // Deletes the link file when it exists; whether a file was deleted.
    bool DeleteShortCut();
    // The special folder's path followed by LinkName; empty when the shell has no such folder.
    std::string LinkFullName() const;

    std::string Description;
    std::string LinkName; // relative to the special folder, beginning with "\"
    std::string WorkDir;
    std::string TargetPath;
    int FolderID = CSIDL_STARTUP;
    // Where the classes are written (tests name a key of their own).
    std::string ClassesKey = kUserClassesKey;
};

// The calls of the program: the project file type, and the link in the Startup folder.
void RegisterProjectFileType(const std::string& programPath);
bool CreateStartupShortCut(const std::string& programPath);
bool DeleteStartupShortCut();

} // namespace orv
