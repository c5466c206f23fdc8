#pragma once
// The restore catalogue's storage on the real file system and our own LHA reader.
#ifndef _WIN32
#error "Win32 only"
#endif

#include "restore/restore_catalog.h"

#include <windows.h>

namespace orv {

class FileSystemRestoreStorage : public RestoreStorage {
  public:
    bool FolderExists(const std::string& folder) override;
    std::vector<StoredFile> ListTree(const std::string& folder) override;
    std::optional<StoredFile> Stat(const std::string& path) override;
    std::vector<StoredFile> ListArchive(const std::string& archive) override;
};


} // namespace orv
