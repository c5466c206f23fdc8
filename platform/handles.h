#pragma once
// Owners of the Win32 resources the programs hold: each closes, frees or unregisters what it
// owns when it goes, and can be moved but not copied.
#ifndef _WIN32
#error "Win32 only"
#endif

#include <windows.h>

#include <utility>

namespace orv::platform {

template <typename Traits> class Unique {
  public:
    using Type = typename Traits::Type;
    Unique() = default;
    explicit Unique(Type value) : value_(value) {}
    ~Unique() { reset(); }
    Unique(Unique&& other) noexcept : value_(other.release()) {}
    Unique& operator=(Unique&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    Unique(const Unique&) = delete;
    Unique& operator=(const Unique&) = delete;

    Type get() const { return value_; }
    explicit operator bool() const { return Traits::Valid(value_); }
    Type release() { return std::exchange(value_, Traits::Null()); }
    void reset(Type value = Traits::Null()) {
        if (Traits::Valid(value_)) Traits::Free(value_);
        value_ = value;
    }
    // For calls that fill in a handle.
    Type* put() {
        reset();
        return &value_;
    }

  private:
    Type value_ = Traits::Null();
};

// Kernel handles: both null and INVALID_HANDLE_VALUE mean none.
struct KernelHandleTraits {
    using Type = HANDLE;
    static Type Null() { return nullptr; }
    static bool Valid(Type h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
    static void Free(Type h) { CloseHandle(h); }
};
using UniqueHandle = Unique<KernelHandleTraits>;

struct FindHandleTraits {
    using Type = HANDLE;
    static Type Null() { return INVALID_HANDLE_VALUE; }
    static bool Valid(Type h) { return h != INVALID_HANDLE_VALUE && h != nullptr; }
    static void Free(Type h) { FindClose(h); }
};
using UniqueFindHandle = Unique<FindHandleTraits>;

struct RegKeyTraits {
    using Type = HKEY;
    static Type Null() { return nullptr; }
    static bool Valid(Type k) { return k != nullptr; }
    static void Free(Type k) { RegCloseKey(k); }
};
using UniqueRegKey = Unique<RegKeyTraits>;

struct LocalAtomTraits {
    using Type = ATOM;
    static Type Null() { return 0; }
    static bool Valid(Type a) { return a != 0; }
    static void Free(Type a) { DeleteAtom(a); }
};
using UniqueLocalAtom = Unique<LocalAtomTraits>;

struct GlobalAtomTraits {
    using Type = ATOM;
    static Type Null() { return 0; }
    static bool Valid(Type a) { return a != 0; }
    static void Free(Type a) { GlobalDeleteAtom(a); }
};
using UniqueGlobalAtom = Unique<GlobalAtomTraits>;

// A hotkey registered for a window; unregistered when the owner goes.
class HotKeyRegistration {
  public:
    HotKeyRegistration() = default;
    ~HotKeyRegistration() { Unregister(); }
    HotKeyRegistration(const HotKeyRegistration&) = delete;
    HotKeyRegistration& operator=(const HotKeyRegistration&) = delete;

    // 0 or the system's error code (1409 when another registration holds the combination).
    DWORD Register(HWND window, int id, UINT modifiers, UINT virtualKey) {
        Unregister();
        if (!RegisterHotKey(window, id, modifiers, virtualKey)) return GetLastError();
        window_ = window;
        id_ = id;
        registered_ = true;
        return 0;
    }
    void Unregister() {
        if (registered_) UnregisterHotKey(window_, id_);
        registered_ = false;
    }
    bool registered() const { return registered_; }

  private:
    HWND window_ = nullptr;
    int id_ = 0;
    bool registered_ = false;
};

} // namespace orv::platform
