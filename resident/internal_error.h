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
    kErrApplicationIdle = 527,
    kErrIdleBefore = 639,
    kErrIdleCount = 640,
    kErrIdleSample = 641,
    kErrIdleAfterSample = 642,
    kErrIdleCpu = 643,
    kErrTrayRefresh = 714,
    kErrModeTest = 715,
    kErrDueCheck = 716,
    kErrLogLockTick = 717,
    kErrLogSaveTick = 718,
    kErrAfterLogSave = 719,
    kErrBackupAgeCheck = 760, // the tick's check of the projects' last good runs
    kErrStartMirroring = 802,
    kErrLogStart = 803, // the log of a batch could not start (its file held open)
    kErrEndMirroring = 850,
    kErrListLoaded = 899,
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
