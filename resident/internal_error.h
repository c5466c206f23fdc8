#pragma once
// The text of the internal-error box that every handler of the resident program shows with its
// fixed code and the system's text for the last error at the catch.

#include <string>

namespace orv {

std::string InternalErrorText(int code, const std::string& message);

// The handlers' codes.
enum InternalErrorCode : int {
    kErrLogLockTake = 187,
    kErrLogLockRelease = 218,
    kErrFormCreate = 286,
    kErrListMissing = 486,
    kErrStartMirroring = 802,
    kErrEndMirroring = 850,
    kErrProgressUpdate = 952,
    kErrEndFileOperation = 1018,
    kErrEndProject = 1073,
    kErrEnqueue = 3157,
    kErrCancel = 3207,
    kErrKernelCreate = 3227,
    kErrKernelDestroy = 3253,
    kErrStartNext = 3340,
    kErrReportWindow = 3467,
    kErrProgressEvent = 3504,
};

} // namespace orv
