#pragma once
// TQRegEx: the registry accessor of the resident program, on one root key (HKEY_CURRENT_USER
// unless told otherwise) and one open key at a time. A key path that begins with "\" is taken
// from the root, any other from the open key. The ordinary reads throw RegistryError when the
// value is missing or of another type; the *Def reads give the default for a missing value and
// return whether it existed. Names and texts are UTF-8.
#ifndef _WIN32
#error "Win32 only"
#endif

#include "common/handles_win.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace orv::platform {

class RegistryError : public std::runtime_error {
  public:
    RegistryError(const std::string& what, long code) : std::runtime_error(what), code_(code) {}
    long code() const { return code_; }

  private:
    long code_;
};

class TQRegEx {
  public:
    explicit TQRegEx(HKEY root = HKEY_CURRENT_USER) : root_(root) {}

    bool KeyExists(const std::string& key) const;
    // False when the key does not exist (and `canCreate` is off) or cannot be opened.
    bool OpenKey(const std::string& key, bool canCreate);
    void CloseKey();
    bool DeleteKey(const std::string& key); // with its subkeys
    bool ValueExists(const std::string& name) const;
    bool DeleteValue(const std::string& name);

    bool ReadBool(const std::string& name) const;          // REG_DWORD, true when nonzero
    int32_t ReadInteger(const std::string& name) const;    // REG_DWORD
    std::string ReadString(const std::string& name) const; // REG_SZ or REG_EXPAND_SZ

    bool ReadBoolDef(const std::string& name, bool& out, bool def) const;
    bool ReadIntegerDef(const std::string& name, int32_t& out, int32_t def) const;
    bool ReadStringDef(const std::string& name, std::string& out, const std::string& def) const;

    void WriteBool(const std::string& name, bool value);                 // REG_DWORD 0 or 1
    void WriteInteger(const std::string& name, int32_t value);           // REG_DWORD
    void WriteString(const std::string& name, const std::string& value); // REG_SZ

  private:
    HKEY Base(const std::string& key, std::wstring& rest) const;
    HKEY root_;
    UniqueRegKey key_;
};

// Reads a 4-byte value of `key` under `root` (opened for reading only: some roots, such as
// HKEY_DYN_DATA, refuse to be written) into `out`, whatever type it was stored as. False, and
// `out` as it was, when the key or the value is missing or is of another size.
bool ReadRegistryDword(HKEY root, const std::string& key, const std::string& name, uint32_t& out);
// A REG_SZ value of `key` under `root` (an empty name: the key's default value); nothing when
// the key or the value is missing or of another type.
std::optional<std::string> ReadRegistryString(HKEY root, const std::string& key,
                                              const std::string& name);
// Deletes `key` under `root` when it holds neither sub-keys nor values; true when it did.
bool DeleteRegistryKeyIfEmpty(HKEY root, const std::string& key);

} // namespace orv::platform
