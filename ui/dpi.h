#pragma once
// Layouts are written in 96-DPI pixels and scaled for the monitor's DPI. Portable: the
// scaling is plain arithmetic, tested natively.

namespace orv::ui {

struct Rect96 {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const Rect96&) const = default;
};

inline constexpr int kBaseDpi = 96;

// value × dpi / 96, rounded half away from zero as MulDiv does, so that positions and sizes
// land on the pixels the system's own scaling would give. A DPI of 0 or less counts as 96.
constexpr int ScaleForDpi(int value, int dpi) {
    if (dpi <= 0) dpi = kBaseDpi;
    long long p = static_cast<long long>(value) * dpi;
    long long q = p >= 0 ? (p + kBaseDpi / 2) / kBaseDpi : -((-p + kBaseDpi / 2) / kBaseDpi);
    return static_cast<int>(q);
}

// The 96-DPI value of `value` pixels at `dpi` (rounded as ScaleForDpi rounds), for sizes the
// user chose that are stored: stored so, they read the same at any DPI. For a DPI of 96 or
// more, UnscaleForDpi(ScaleForDpi(v, dpi), dpi) == v.
constexpr int UnscaleForDpi(int value, int dpi) {
    if (dpi <= 0) dpi = kBaseDpi;
    long long p = static_cast<long long>(value) * kBaseDpi;
    long long q = p >= 0 ? (p + dpi / 2) / dpi : -((-p + dpi / 2) / dpi);
    return static_cast<int>(q);
}

// Each of left, top, width and height is scaled on its own, as the form library did.
constexpr Rect96 ScaleRect(const Rect96& r, int dpi) {
    return {ScaleForDpi(r.left, dpi), ScaleForDpi(r.top, dpi), ScaleForDpi(r.width, dpi),
            ScaleForDpi(r.height, dpi)};
}

} // namespace orv::ui
