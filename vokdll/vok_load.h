// File access of the stand-in VokDll's reader, shared by its platform
// loaders (vok_load_posix.cpp, vok_load_windows.cpp): the loader finds the
// file a pattern names and loads a regular file's bytes for the parser,
// refusing anything else before reading from it.
#ifndef TQ7_VOKDLL_VOK_LOAD_H
#define TQ7_VOKDLL_VOK_LOAD_H

#include <string>
#include <string_view>
#include <system_error>

namespace vok {

inline std::string errorText(int error) { return std::generic_category().message(error); }

inline constexpr const char* kNoMatch = "cannot open: no file matches";

template <class Char>
bool isWildcard(Char c) {
    return c == Char('*') || c == Char('?');
}

template <class Char>
bool hasWildcard(std::basic_string_view<Char> text) {
    for (const Char c : text)
        if (isWildcard(c)) return true;
    return false;
}

// `*` matches any run of characters, `?` any one, every other one itself.
// On a mismatch the last `*` takes one character more.
template <class Char>
bool wildcardMatch(std::basic_string_view<Char> pattern, std::basic_string_view<Char> text) {
    std::size_t p = 0, t = 0;
    std::size_t starP = std::basic_string_view<Char>::npos, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == Char('*')) {
            starP = ++p;
            starT = t;
        } else if (p < pattern.size() && (pattern[p] == Char('?') || pattern[p] == text[t])) {
            ++p;
            ++t;
        } else if (starP != std::basic_string_view<Char>::npos) {
            p = starP;
            t = ++starT;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == Char('*')) ++p;
    return p == pattern.size();
}

// Returns a problem text, or "" with the named file's bytes in out (only
// its first bytes when they are not the magic line). One per platform.
std::string loadBytes(const char* name, std::string& out);

}  // namespace vok

#endif
