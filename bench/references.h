// The references the gateway is measured against, in the same run.
//
// baselineCall does the gateway's work with the plainest loops, through the
// same lean host and library: series mode widens every segment into a buffer
// of its own and then memcpy's the buffers into the host's matrix; matrix
// mode widens in one of the two plain loop orders, column by column (the
// host's storage order) or row by row (the library's). It handles only what
// the benchmark's files hold (segments of one length, no messages).
//
// limitPass is what the machine can do: one sequential pass that widens
// `count` values into a freshly made host array.
//
// Every loop that widens a run of consecutive values does so in blocks of
// eight, as the gateway does, so that at the same flags the compiler turns
// the references into the same vector conversions as the gateway. The matrix
// orders stay plain loops: each reads or writes across rows, which gives no
// run of consecutive values on both sides.
#ifndef TQ7_BENCH_REFERENCES_H
#define TQ7_BENCH_REFERENCES_H

#include "mex_decl.h"

#include <cstddef>

enum class MatrixOrder { ByColumns, ByRows };

void baselineCall(mxArray* plhs[], MatrixOrder order);

mxArray* limitPass(const float* values, std::size_t count);

#endif
