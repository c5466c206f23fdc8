// Dies of an access violation, for the check that a crash ends the process instead of
// waiting in a crash dialog.
#include <windows.h>

int main()
{
    SetErrorMode(0);
    volatile int* nowhere = nullptr;
    *nowhere = 1;
    return 0;
}
