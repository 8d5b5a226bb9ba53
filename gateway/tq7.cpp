// The module's entry point: one call of TQ7 from the host, start to end.
//
// It chooses the data file (the argument when it names an existing path,
// otherwise a name the library supplies), has the library open segment 0 and
// hand over the comment block, and hands over to the output builders. All of
// its working storage is the call's own automatic storage.
#include "gateway/gateway.h"

#include "datafile/prn_fields.h"
#include "datafile/vokdll.h"

#if defined(_WIN32)
#  define TQ7_EXPORT __declspec(dllexport)
#else
#  define TQ7_EXPORT __attribute__((visibility("default")))
#endif

namespace {

// Copies a one-row character argument into the file-name buffer. Returns 1
// when the name was cut to fit, after warning the user; 0 otherwise. Any
// other argument leaves the buffer empty.
int copyArgument(const mxArray* argument, char* fileName) {
    if (!mxIsChar(argument) || mxGetM(argument) != 1) {
        return 0;
    }
    // The limit is the buffer's size, not the character count: a character
    // may take several bytes in the host's narrow encoding.
    if (mxGetString(argument, fileName, kFileNameSize) == 0) {
        return 0;
    }
    mexWarnMsgTxt("Not enough space. String is truncated.");
    return 1;
}

}  // namespace

extern "C" TQ7_EXPORT void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    char fileName[kFileNameSize] = {};
    int status = 0;
    if (nrhs == 1) {
        if (nlhs > 2) {
            mexErrMsgTxt("Too many output arguments");
            return;
        }
        status = copyArgument(prhs[0], fileName);
    }

    if (!pathExists(fileName)) {
        fileName[0] = '\0';
        status = VokFileName(fileName, kFileNameSize);
    }
    if (status == 1) {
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
