// vok_read_time(FILE), a MEX of the benchmarks: the stand-in library's own
// read of FILE, inside the host process that times TQ7. It opens segment 0
// (which reads the file) and then every further segment while ReadNextFlag
// is raised, as the gateway does, and copies nothing out. Returns the number
// of segments opened; a segment that does not open is an error.
#include <mex.h>

#include "vokdll.h"

#include <vector>

extern "C" __attribute__((visibility("default"))) void mexFunction(int, mxArray* plhs[], int nrhs,
                                                                const mxArray* prhs[]) {
    if (nrhs != 1 || !mxIsChar(prhs[0])) {
        mexErrMsgIdAndTxt("vok_read_time:usage", "usage: vok_read_time(FILE)");
    }
    std::vector<char> name(mxGetNumberOfElements(prhs[0]) + 1);
    if (mxGetString(prhs[0], name.data(), name.size()) != 0) {
        mexErrMsgIdAndTxt("vok_read_time:name", "the file name could not be copied");
    }
    ReadNextFlag = 0;
    int status = VokOpenFile(name.data(), 0);
    int segments = 1;
    while (status == 0 && ReadNextFlag != 0) {
        ReadNextFlag = 0;
        status = VokOpenFile(name.data(), segments);
        ++segments;
    }
    if (status != 0) {
        mexErrMsgIdAndTxt("vok_read_time:open", "segment %d did not open", segments - 1);
    }
    plhs[0] = mxCreateDoubleScalar(segments);
}
