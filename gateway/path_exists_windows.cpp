// Existence test of the chosen path, for Windows: a directory search.
//
// The narrow name is converted under the process's current locale; a name
// that does not convert leaves the wide path empty, which never matches. The
// search handle is closed at once and its record is not read.
#include "gateway/gateway.h"

#include <windows.h>

#include <cstdlib>

bool pathExists(const char* name) {
    wchar_t widePath[kFileNameSize] = {};
    std::size_t converted = 0;
    mbstowcs_s(&converted, widePath, kFileNameSize, name, kFileNameSize);
    WIN32_FIND_DATAW record;
    const HANDLE search = FindFirstFileW(widePath, &record);
    if (search == INVALID_HANDLE_VALUE) {
        return false;
    }
    FindClose(search);
    return true;
}
