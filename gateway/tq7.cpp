// The module's entry point: one call of TQ7 from the host, start to end.
//
// It chooses the data file (the argument when it names an existing path,
// otherwise a name the library supplies), has the library open segment 0 and
// hand over the comment block, and hands over to the output builders. All of
// its working storage is the call's own automatic storage; a name that the
// host could not narrow faithfully counts as missing.
#include "gateway/gateway.h"

#include "datafile/prn_fields.h"
#include "datafile/vokdll.h"

#if defined(_WIN32)
#  define TQ7_EXPORT __declspec(dllexport)
#else
#  define TQ7_EXPORT __attribute__((visibility("default")))
#endif

namespace {

// Copies a one-row character argument into the file-name buffer. Returns
// true when the name was cut to fit, after warning the user. Any other
// argument leaves the buffer empty.
bool copyArgument(const mxArray* argument, char* fileName) {
    if (!mxIsChar(argument) || mxGetM(argument) != 1) {
        return false;
    }
    // The limit is the buffer's size, not the character count: a character
    // may take several bytes in the host's narrow encoding.
    if (mxGetString(argument, fileName, kFileNameSize) == 0) {
        return false;
    }
    mexWarnMsgTxt("Not enough space. String is truncated.");
    return true;
}

// A name copied whole whose characters the host's narrowing lost counts as
// missing, and the user is told why.
void dropNameLostInNarrowing(const mxArray* argument, char* fileName) {
    if (fileName[0] != '\0' && !nameSurvivedNarrowing(argument, fileName)) {
        mexWarnMsgIdAndTxt("TQ7:nameNotRepresentable",
                           "File name has characters that cannot be passed to the library; it counts as missing.");
        fileName[0] = '\0';
    }
}

}  // namespace

extern "C" TQ7_EXPORT void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    char fileName[kFileNameSize] = {};
    bool cut = false;
    if (nrhs == 1) {
        if (nlhs > 2) {
            mexErrMsgTxt("Too many output arguments");
            return;
        }
        cut = copyArgument(prhs[0], fileName);
        if (!cut) {
            dropNameLostInNarrowing(prhs[0], fileName);
        }
    }

    // A cut name is never opened: when it exists, there is no file.
    bool chosen = !cut;
    if (!pathExists(fileName)) {
        fileName[0] = '\0';
        chosen = VokFileName(fileName, kFileNameSize) != 1;
    }
    if (!chosen) {
        mexErrMsgIdAndTxt("VokDll:OpenFile", "No file found.");
        return;
    }

    ReadNextFlag = 0;
    VokOpenFile(fileName, 0);

    // One byte beyond what the library may write stays NUL, so the split
    // always finds an end inside our storage.
    char comment[kCommentSize + 1];
    comment[kCommentSize] = '\0';
    prn->CommentBlock(comment, kCommentSize);
    if (nlhs >= 2) {
        plhs[1] = buildCommentLines(comment);
    }

    if ((prnFlags(prn) & prnfield::kMatrixData) != 0) {
        plhs[0] = buildMatrixOutput();
    } else {
        plhs[0] = buildSeriesOutput(fileName);
    }
}
