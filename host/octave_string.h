// mxGetString with the cut form, for Octave.
//
// Octave's mxGetString, given a text that does not fit, returns 1 and writes
// nothing into the buffer. The gateway relies on the cut form: the first
// limit - 1 bytes, NUL-terminated, and the result 1. Octave's characters are
// bytes (mxChar is char), so the cut is a byte copy of the array's data.
#ifndef TQ7_HOST_OCTAVE_STRING_H
#define TQ7_HOST_OCTAVE_STRING_H

#include <mex.h>

#include <cstring>

static_assert(sizeof(mxChar) == 1, "the cut copies the array's characters as bytes");

inline int tq7CutString(const mxArray* array, char* buffer, mwSize limit) {
    const int result = mxGetString(array, buffer, limit);
    if (result == 0 || limit <= 0 || !mxIsChar(array)) {
        return result;
    }
    const mwSize count = static_cast<mwSize>(mxGetNumberOfElements(array));
    const mwSize kept = count < limit - 1 ? count : limit - 1;
    const mxChar* chars = mxGetChars(array);
    if (kept > 0 && chars != nullptr) {
        std::memcpy(buffer, chars, static_cast<std::size_t>(kept));
    }
    buffer[kept] = '\0';
    return 1;
}

#undef mxGetString
#define mxGetString tq7CutString

#endif
