#pragma once
// What the password's hash needs of the system: random salt and, for values of earlier
// versions, the serial number of the current directory's volume.
#ifndef _WIN32
#error "Win32 only"
#endif

#include <cstdint>
#include <string>

namespace orv {

// kPasswordSaltBytes bytes from the system's random generator; throws std::system_error
// when it fails (a salt is never made up).
std::string NewPasswordSalt();
// The serial number of the volume that holds the current directory, as a signed value
// (0 when it cannot be read).
int32_t CurrentVolumeSerial();

} // namespace orv
