/*
 * Wraps two independent system calls that differ on failure: the salt throws, the serial falls
 * back to 0.
 */
#include "resident/admin/admin_password_win.h"

#include "resident/admin/admin_password.h"

#include <windows.h>

#include <bcrypt.h>

#include <system_error>

namespace orv {

std::string NewPasswordSalt() {
    std::string salt(kPasswordSaltBytes, '\0');
    // The null algorithm handle goes with BCRYPT_USE_SYSTEM_PREFERRED_RNG.
    const NTSTATUS status =
        BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(salt.data()),
                        static_cast<ULONG>(salt.size()), BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    // Failing NTSTATUS values are negative.
    if (status < 0)
        throw std::system_error(static_cast<int>(ERROR_GEN_FAILURE), std::system_category(),
                                "BCryptGenRandom");
    return salt;
}

int32_t CurrentVolumeSerial() {
    DWORD serial = 0;
    // A null root means the current directory's volume, so changing directory can change the
    // result.
    if (!GetVolumeInformationW(nullptr, nullptr, 0, &serial, nullptr, nullptr, nullptr, 0))
        return 0;
    return static_cast<int32_t>(serial);
}

} // namespace orv
