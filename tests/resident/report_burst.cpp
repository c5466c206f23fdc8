// Stands in for orvengine.exe in the launcher's tests: reports a project start and its run
// mode (waiting for each), then queues a burst of file reports without waiting, signals the
// named event and, as asked, ends at once or stays until it is ended.
//   orvengine.exe "<window>" "<count>:<exit|stay>:<event name>" ""
#include "report/report_messages.h"

#include <windows.h>

#include <cwchar>
#include <string>

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) return 2;
    HWND window = reinterpret_cast<HWND>(static_cast<uintptr_t>(_wcstoui64(argv[1], nullptr, 10)));
    const std::wstring request = argv[2];
    const size_t a = request.find(L':'), b = request.find(L':', a + 1);
    if (a == std::wstring::npos || b == std::wstring::npos) return 2;
    const int count = _wtoi(request.substr(0, a).c_str());
    const bool exitAfter = request.substr(a + 1, b - a - 1) == L"exit";
    SendMessageW(window, orv::UM_PROJECTSTART, 0, 0);
    SendMessageW(window, orv::UM_RUNMODE, 0, 1);
    for (int i = 1; i <= count; ++i) {
        SendNotifyMessageW(window, orv::UM_FILEBEGIN, static_cast<WPARAM>(i), 0);
        SendNotifyMessageW(window, orv::UM_FILEEND, 0, 0);
    }
    if (HANDLE sent = OpenEventW(EVENT_MODIFY_STATE, FALSE, request.substr(b + 1).c_str())) {
        SetEvent(sent);
        CloseHandle(sent);
    }
    if (exitAfter) return 3;
    Sleep(INFINITE);
    return 0;
}
