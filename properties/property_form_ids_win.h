#pragma once
// What the properties dialog's files share: control ids, page numbers and small helpers.
#ifndef _WIN32
#error "Win32 only"
#endif

#include "properties/property_form_win.h"
#include "ui/layout_win.h"

#include <initializer_list>
#include <string_view>

namespace orv::propwin {

using ui::ControlKind;
using K = ControlKind;
using F = TfrmProperty;
using LRow = ui::LayoutRow<TfrmProperty>;
using Cmd = ui::CommandRow<TfrmProperty>;

inline constexpr UINT_PTR kTimerIdle = 1;

enum Id : int {
    kPgc = 100,
    kBtnOk = IDOK,
    kBtnCancel = IDCANCEL,
    kBitBtn4 = 101,
    kEdtAddress = 110,
    kCmbTiming,
    kCmbDestinationSubFolder,
    kChkCompress,
    kChkSubFolder,
    kChkSynchronize,
    kChkUseTable,
    kEdtFileMask,
    kEdtExcludeMask,
    kEdtProjectName = 130,
    kEdtDestination,
    kEdtHistoryDestination,
    kSpePerfectInterval,
    kSpeMaxHistory,
    kChkCompressProject,
    kChkConfirmFileCheck,
    kChkConfirmMirroring,
    kChkActive,
    kChkExecuteOnStarting,
    kChkInterval,
    kSpeInterval,
    kChkSetTime,
    kLsvTimeSetting,
    kBtnAdd,
    kBtnChange,
    kBtnDelete,
    kChkOnIdle,
    kSpeIdle,
    kChkCheckDestinationSerial,
    kEdtDestinationSerial,
    kEdtHistoryDestinationSerial,
    kSpeErrorRange,
    kMemInfo,
    kChkVerifyCopies,
    kSpeRemovalGuard,
    kChkCatchUp,
    kSpeWarnAfterDays,
    kChkAutomatic = 170,
    kChkNoConfirmSaving,
    kChkProgressVisible,
    kCmbProgressPosition,
    kChkProgressShowInDetail,
    kTrbKernelPriority,
    kChkLogCreation,
    kChkLogAppend,
    kEdtLogPath,
    kBtnRegister,
    kBtnCancelRegister,
    kClbProjectList,
    kBtnUpProject,
    kBtnDownProject,
    kBtnNewProject,
    kBtnAddProject,
    kBtnDeleteProject,
    kBtnAllProjectActive,
    kBtnAllProjectDeActive,
    kRdbOII,
    kTrbAllowableErrorRange,
    kRdbCPU,
    kSpeIdleCPU,
    kSpeDelay,
    kSpeLogSizeLimit,
    kSpeEngineSilence,
};

enum Page : int {
    kPageItem = 0,
    kPageProjectGeneral,
    kPageProjectTrigger,
    kPageProjectHigh,
    kPageGeneral,
    kPageActiveList,
    kPageIdle,
    kPageCount
};

inline const char* C(std::string_view s) {
    return s.data(); // every text of the tables is a literal, so it ends with its zero
}

class WaitCursor {
  public:
    WaitCursor() : previous_(SetCursor(LoadCursorW(nullptr, IDC_WAIT))) {}
    ~WaitCursor() { SetCursor(previous_); }

  private:
    HCURSOR previous_;
};

inline void EnableAll(std::initializer_list<ui::Control*> controls, bool enabled) {
    for (ui::Control* c : controls)
        c->Enable(enabled);
}

inline constexpr int kEllipsis = EllipsisEdit::kButtonIdOffset;

} // namespace orv::propwin
