// The two references the gateway is measured against, in the same run.
//
// baselineCall does the gateway's work with the plainest loops, through the
// same lean host and library: series mode widens every segment into a buffer
// of its own and then memcpy's the buffers into the host's matrix; matrix
// mode widens in the same loop order as the gateway. It handles only what
// the benchmark's files hold (segments of one length, no messages).
//
// limitPass is what the machine can do: one sequential pass that widens
// `count` values into a freshly made host array.
#ifndef TQ7_BENCH_REFERENCES_H
#define TQ7_BENCH_REFERENCES_H

#include "mex_decl.h"

#include <cstddef>

void baselineCall(mxArray* plhs[]);

mxArray* limitPass(const float* values, std::size_t count);

#endif
