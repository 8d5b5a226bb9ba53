// Comment lines: the comment block becomes the comment matrix, one line a row.
//
// The split runs once over the text in the caller's comment buffer, ending
// each line in place by overwriting its LF with NUL; the line table points
// into that buffer. Only the host copies the text, into the matrix it makes.
#include "gateway.h"

mxArray* buildCommentLines(char* comment) {
    const char* lines[kMaxCommentLines];
    std::int32_t lineCount = 0;
    bool tooManyLines = false;

    char* position = comment;
    while (*position != '\0') {
        if (lineCount == kMaxCommentLines) {
            tooManyLines = true;
            break;
        }
        lines[lineCount++] = position;
        // The byte after the library's kCommentSize bytes is NUL, so the scan
        // stops inside the buffer even when the library wrote no NUL.
        char* end = position;
        while (*end != '\n' && *end != '\0') {
            ++end;
        }
        if (*end == '\0') {
            break;
        }
        *end = '\0';
        position = end + 1;
    }

    mxArray* matrix = mxCreateCharMatrixFromStrings(toDimension(lineCount), lines);
    if (tooManyLines) {
        mexWarnMsgIdAndTxt("TQ7:tooManyCommentLines", "Comment has more than %d lines; only the first %d are returned.",
                           kMaxCommentLines, kMaxCommentLines);
    }
    return matrix;
}
