// A lean host for the benchmarks: the host API of host/mex_decl.h with no
// bookkeeping, so that a timed call costs only what the gateway itself does.
//
// mxCreateDoubleMatrix allocates zeroed storage, as MATLAB and Octave do;
// nothing is recorded. The benchmark, acting as the host's caller, owns every
// array it gets back and hands it to destroy() when done with it.
#ifndef TQ7_BENCH_LEAN_HOST_H
#define TQ7_BENCH_LEAN_HOST_H

#include "mex_decl.h"

namespace leanhost {

// Frees an array made by this host.
void destroy(mxArray* array);

mwSize rows(const mxArray* array);
mwSize columns(const mxArray* array);

}  // namespace leanhost

#endif
