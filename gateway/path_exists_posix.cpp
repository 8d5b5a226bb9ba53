// Existence test of the chosen path, for POSIX systems.
//
// It gives the results of a Windows directory search: an existing file or
// folder passes, and so does a name whose last component holds `*` or `?`
// when an entry of its folder matches. Only those two are wildcards. Nothing
// opened here outlives the call.
#include "gateway/gateway.h"

#include <dirent.h>
#include <sys/stat.h>

#include <clocale>
#include <cstdlib>
#include <cstring>

namespace {

// Whether the name converts to wide text under the current locale. In the C
// (POSIX) locale every byte is taken as the code point of its value, as the
// Windows C runtime does, so every name converts; glibc's own C locale would
// refuse each byte above 127.
bool convertsToWide(const char* name) {
    const char* ctype = std::setlocale(LC_CTYPE, nullptr);
    if (ctype != nullptr && (std::strcmp(ctype, "C") == 0 || std::strcmp(ctype, "POSIX") == 0)) {
        return true;
    }
    return std::mbstowcs(nullptr, name, 0) != static_cast<std::size_t>(-1);
}

// `*` matches any run of bytes, `?` any one byte; every other byte itself.
bool wildcardMatch(const char* pattern, const char* text) {
    const char* starPattern = nullptr;
    const char* starText = nullptr;
    while (*text != '\0') {
        if (*pattern == '*') {
            starPattern = ++pattern;
            starText = text;
        } else if (*pattern != '\0' && (*pattern == '?' || *pattern == *text)) {
            ++pattern;
            ++text;
        } else if (starPattern != nullptr) {
            pattern = starPattern;
            text = ++starText;
        } else {
            return false;
        }
    }
    while (*pattern == '*') {
        ++pattern;
    }
    return *pattern == '\0';
}

bool hasWildcard(const char* begin, const char* end) {
    for (const char* p = begin; p != end; ++p) {
        if (*p == '*' || *p == '?') {
            return true;
        }
    }
    return false;
}

bool anyEntryMatches(const char* folder, const char* pattern) {
    DIR* dir = opendir(folder);
    if (dir == nullptr) {
        return false;
    }
    bool found = false;
    while (const dirent* entry = readdir(dir)) {
        if (wildcardMatch(pattern, entry->d_name)) {
            found = true;
            break;
        }
    }
    closedir(dir);
    return found;
}

}  // namespace

bool pathExists(const char* name) {
    if (name[0] == '\0' || !convertsToWide(name)) {
        return false;
    }
    const char* slash = std::strrchr(name, '/');
    const char* last = slash != nullptr ? slash + 1 : name;
    if (hasWildcard(name, last)) {
        return false;
    }
    if (!hasWildcard(last, last + std::strlen(last))) {
        struct stat status;
        return stat(name, &status) == 0;
    }

    char folder[kFileNameSize] = ".";
    if (slash == name) {
        folder[1] = '\0';
        folder[0] = '/';
    } else if (slash != nullptr) {
        const std::size_t length = static_cast<std::size_t>(slash - name);
        if (length >= sizeof folder) {
            return false;
        }
        std::memcpy(folder, name, length);
        folder[length] = '\0';
    }
    return anyEntryMatches(folder, last);
}
