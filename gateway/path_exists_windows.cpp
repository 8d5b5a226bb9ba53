// Existence test of the chosen path, and the wide form of a name that it
// works with, for Windows: a directory search.
//
// The narrow name is converted under the process's current locale; a name
// that does not convert leaves the wide path empty, which never matches. The
// search handle is closed at once and its record is not read.
#include "gateway/gateway.h"

#include <windows.h>

#include <cstdlib>

static_assert(sizeof(wchar_t) == sizeof(char16_t), "wide text is UTF-16 on Windows");

int widenName(const char* name, char16_t* wide, int capacity) {
    if (capacity <= 0) {
        return -1;
    }
    auto* out = reinterpret_cast<wchar_t*>(wide);
    std::size_t converted = 0;
    const auto size = static_cast<std::size_t>(capacity);
    if (mbstowcs_s(&converted, out, size, name, size) != 0) {
        out[0] = L'\0';
        return -1;
    }
    return static_cast<int>(converted > 0 ? converted - 1 : 0);
}

bool pathExists(const char* name) {
    char16_t widePath[kFileNameSize];
    widenName(name, widePath, kFileNameSize);
    WIN32_FIND_DATAW record;
    const HANDLE search = FindFirstFileW(reinterpret_cast<const wchar_t*>(widePath), &record);
    if (search == INVALID_HANDLE_VALUE) {
        return false;
    }
    FindClose(search);
    return true;
}
