// Declarations of the host gateway API that the gateway uses.
//
// Built for a real host, they come from that host's own header: Octave's or
// MATLAB's mex.h (TQ7_HOST_OCTAVE, TQ7_HOST_MATLAB). Otherwise they are our
// own declarations of MATLAB's 64-bit-dimension ABI (mex_decl.h), which the
// in-process test host implements. Arrays made here belong to the host.
#ifndef TQ7_HOST_MEX_API_H
#define TQ7_HOST_MEX_API_H

#if defined(TQ7_HOST_OCTAVE)
#  include <mex.h>
#  include "octave_string.h"
#elif defined(TQ7_HOST_MATLAB)
#  include <mex.h>
#else
#  include "mex_decl.h"
#endif

#endif
