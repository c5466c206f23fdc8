// orvchild <exit code> [wait ms]: prints nothing, waits, exits with the code.
#include <windows.h>

#include <cwchar>

int wmain(int argc, wchar_t** argv) {
    int code = argc > 1 ? static_cast<int>(std::wcstol(argv[1], nullptr, 10)) : 0;
    DWORD wait = argc > 2 ? static_cast<DWORD>(std::wcstoul(argv[2], nullptr, 10)) : 0;
    if (wait) Sleep(wait);
    return code;
}
