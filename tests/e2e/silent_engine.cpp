// Stands in for orvengine.exe as an engine that lives but never reports (hung on a network
// share, in a loop): the launcher must end it after the set silence and go on.
#include <windows.h>

int wmain() {
    Sleep(INFINITE);
    return 0;
}
