/*
 * Reads, writes and deletes registry keys and values, converting UTF-8 names and texts to UTF-16
 * on the way. The class methods resolve key paths through Base and keep one open key, on which the
 * value methods work, so OpenKey must succeed before a typed read or write. Existence tests,
 * opening and deleting answer false on failure, while typed reads and writes end in Fail, which
 * throws. The free functions at the end keep no state and report failure by their result.
 */
#include "platform/registry_win.h"

#include "common/win_text_win.h"

#include <vector>

namespace orv::platform {

namespace {

// Strips backslashes at both ends, since the registry calls take subkey paths without a leading
// one: "\Software\App\" becomes "Software\App", and "\" alone becomes empty.
std::wstring Trimmed(const std::string& key) {
    std::wstring w = Wide(key);
    while (!w.empty() && w.front() == L'\\')
        w.erase(w.begin());
    while (!w.empty() && w.back() == L'\\')
        w.pop_back();
    return w;
}

[[noreturn]] void Fail(const std::string& what, const std::string& name, long code) {
    throw RegistryError(what + " '" + name + "'", code);
}

} // namespace

// The leading backslash is looked for in `key`, because Trimmed has already taken it out of
// `rest`. With no key open, a relative path starts at the root too. The handle returned is
// borrowed, so callers must not close it.
HKEY TQRegEx::Base(const std::string& key, std::wstring& rest) const {
    rest = Trimmed(key);
    if (!key.empty() && key[0] == '\\') return root_;
    return key_ ? key_.Get() : root_;
}

bool TQRegEx::KeyExists(const std::string& key) const {
    std::wstring rest;
    HKEY base = Base(key, rest);
    UniqueRegKey h;
    return RegOpenKeyExW(base, rest.c_str(), 0, KEY_READ, h.Put()) == ERROR_SUCCESS;
}

bool TQRegEx::OpenKey(const std::string& key, bool canCreate) {
    std::wstring rest;
    HKEY base = Base(key, rest);
    HKEY h = nullptr;
    LONG r = canCreate ? RegCreateKeyExW(base, rest.c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE,
                                         nullptr, &h, nullptr)
                       : RegOpenKeyExW(base, rest.c_str(), 0, KEY_READ | KEY_WRITE, &h);
    if (r != ERROR_SUCCESS) return false;
    // Replaced only after success: the old key may be the base the path was resolved from, and a
    // failed call leaves it open. Opening "A" and then "B" ends in A\B.
    key_.Reset(h);
    return true;
}

void TQRegEx::CloseKey() {
    key_.Reset();
}

bool TQRegEx::DeleteKey(const std::string& key) {
    std::wstring rest;
    HKEY base = Base(key, rest);
    // An empty path would mean the base key itself, so "" and "\" are refused before a tree is
    // deleted.
    return !rest.empty() && RegDeleteTreeW(base, rest.c_str()) == ERROR_SUCCESS;
}

bool TQRegEx::ValueExists(const std::string& name) const {
    return key_ && RegQueryValueExW(key_.Get(), Wide(name).c_str(), nullptr, nullptr, nullptr,
                                    nullptr) == ERROR_SUCCESS;
}

bool TQRegEx::DeleteValue(const std::string& name) {
    return key_ && RegDeleteValueW(key_.Get(), Wide(name).c_str()) == ERROR_SUCCESS;
}

int32_t TQRegEx::ReadInteger(const std::string& name) const {
    if (!key_) Fail("no key open to read", name, ERROR_INVALID_HANDLE);
    DWORD type = 0, value = 0, size = sizeof value;
    LONG r = RegQueryValueExW(key_.Get(), Wide(name).c_str(), nullptr, &type,
                              reinterpret_cast<BYTE*>(&value), &size);
    // Only four bytes are offered, so a longer value gives ERROR_MORE_DATA, which is reported as a
    // wrong type and not as a failed read. A one-letter text with its terminator also fills four
    // bytes; there the type check rejects it.
    if (r == ERROR_MORE_DATA || (r == ERROR_SUCCESS && (type != REG_DWORD || size != 4)))
        Fail("invalid data type for", name, ERROR_INVALID_DATATYPE);
    if (r != ERROR_SUCCESS) Fail("cannot read", name, r);
    return static_cast<int32_t>(value);
}

bool TQRegEx::ReadBool(const std::string& name) const {
    return ReadInteger(name) != 0;
}

std::string TQRegEx::ReadString(const std::string& name) const {
    if (!key_) Fail("no key open to read", name, ERROR_INVALID_HANDLE);
    const std::wstring w = Wide(name);
    DWORD type = 0, size = 0;
    // The first call passes no buffer and yields only type and size; the second fetches the data.
    // If the value outgrows the buffer in between, the second call fails and this throws.
    LONG r = RegQueryValueExW(key_.Get(), w.c_str(), nullptr, &type, nullptr, &size);
    if (r != ERROR_SUCCESS) Fail("cannot read", name, r);
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        Fail("invalid data type for", name, ERROR_INVALID_DATATYPE);
    // One character more than the size, so an odd byte count still fits: 5 bytes give 2 + 1
    // characters, or 6 bytes.
    std::vector<wchar_t> buf(size / sizeof(wchar_t) + 1, L'\0');
    DWORD bytes = static_cast<DWORD>(buf.size() * sizeof(wchar_t));
    r = RegQueryValueExW(key_.Get(), w.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buf.data()),
                         &bytes);
    if (r != ERROR_SUCCESS) Fail("cannot read", name, r);
    // The stored data need not end in a null character.
    size_t n = bytes / sizeof(wchar_t);
    while (n > 0 && buf[n - 1] == L'\0')
        --n;
    return Narrow(std::wstring_view(buf.data(), n));
}

// The default covers a missing value and also the case of no open key, as ValueExists is false for
// both. A value of another type still throws from ReadBool, with `out` untouched.
bool TQRegEx::ReadBoolDef(const std::string& name, bool& out, bool def) const {
    if (!ValueExists(name)) {
        out = def;
        return false;
    }
    out = ReadBool(name);
    return true;
}

bool TQRegEx::ReadIntegerDef(const std::string& name, int32_t& out, int32_t def) const {
    if (!ValueExists(name)) {
        out = def;
        return false;
    }
    out = ReadInteger(name);
    return true;
}

bool TQRegEx::ReadStringDef(const std::string& name, std::string& out,
                            const std::string& def) const {
    if (!ValueExists(name)) {
        out = def;
        return false;
    }
    out = ReadString(name);
    return true;
}

void TQRegEx::WriteInteger(const std::string& name, int32_t value) {
    if (!key_) Fail("no key open to write", name, ERROR_INVALID_HANDLE);
    DWORD v = static_cast<DWORD>(value);
    LONG r = RegSetValueExW(key_.Get(), Wide(name).c_str(), 0, REG_DWORD,
                            reinterpret_cast<const BYTE*>(&v), sizeof v);
    if (r != ERROR_SUCCESS) Fail("cannot write", name, r);
}

void TQRegEx::WriteBool(const std::string& name, bool value) {
    WriteInteger(name, value ? 1 : 0);
}

void TQRegEx::WriteString(const std::string& name, const std::string& value) {
    if (!key_) Fail("no key open to write", name, ERROR_INVALID_HANDLE);
    std::wstring w = Wide(value);
    // The size in bytes includes the terminating null: "ab" is stored as 3 characters, 6 bytes.
    LONG r = RegSetValueExW(key_.Get(), Wide(name).c_str(), 0, REG_SZ,
                            reinterpret_cast<const BYTE*>(w.c_str()),
                            static_cast<DWORD>((w.size() + 1) * sizeof(wchar_t)));
    if (r != ERROR_SUCCESS) Fail("cannot write", name, r);
}

bool ReadRegistryDword(HKEY root, const std::string& key, const std::string& name, uint32_t& out) {
    UniqueRegKey k;
    if (RegOpenKeyExW(root, Wide(key).c_str(), 0, KEY_READ, k.Put()) != ERROR_SUCCESS) return false;
    DWORD value = 0, size = sizeof value, type = 0;
    // The type is fetched but not compared, so four bytes of REG_BINARY pass. A longer value fails
    // with ERROR_MORE_DATA, a shorter one on the size test.
    if (RegQueryValueExW(k.Get(), Wide(name).c_str(), nullptr, &type,
                         reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
        size != sizeof value)
        return false;
    out = value;
    return true;
}

std::optional<std::string> ReadRegistryString(HKEY root, const std::string& key,
                                              const std::string& name) {
    const std::wstring k = Wide(key), v = Wide(name);
    const wchar_t* value = v.empty() ? nullptr : v.c_str();
    DWORD size = 0;
    if (RegGetValueW(root, k.c_str(), value, RRF_RT_REG_SZ, nullptr, nullptr, &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    std::wstring buf(size / sizeof(wchar_t) + 1, L'\0');
    size = static_cast<DWORD>(buf.size() * sizeof(wchar_t));
    if (RegGetValueW(root, k.c_str(), value, RRF_RT_REG_SZ, nullptr, buf.data(), &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    // The size counts the terminator and the buffer has a spare character, so the text is cut at
    // its first null.
    buf.resize(wcsnlen(buf.c_str(), buf.size()));
    return Narrow(buf);
}

bool DeleteRegistryKeyIfEmpty(HKEY root, const std::string& key) {
    const std::wstring k = Wide(key);
    {
        UniqueRegKey h;
        if (RegOpenKeyExW(root, k.c_str(), 0, KEY_READ, h.Put()) != ERROR_SUCCESS) return false;
        DWORD keys = 0, values = 0;
        const LONG r = RegQueryInfoKeyW(h.Get(), nullptr, nullptr, nullptr, &keys, nullptr, nullptr,
                                        &values, nullptr, nullptr, nullptr, nullptr);
        if (r != ERROR_SUCCESS || keys || values) return false;
    }
    // RegDeleteKeyW refuses a key with sub-keys but not one with values, which is why the values
    // are counted above. The inner scope has ended, so the handle used for counting is gone by
    // now.
    return RegDeleteKeyW(root, k.c_str()) == ERROR_SUCCESS;
}

} // namespace orv::platform
