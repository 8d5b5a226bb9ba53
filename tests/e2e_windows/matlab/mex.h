// The header MATLAB's mex puts on the include path, as our own Windows host
// provides it: the 64-bit-dimension API of host/mex_decl.h, which is what
// MATLAB's mex.h gives under mex -R2017b. Used only where the Windows tests
// build the module the way tq7_build asks MATLAB's mex to.
#ifndef TQ7_TESTS_E2E_WINDOWS_MATLAB_MEX_H
#define TQ7_TESTS_E2E_WINDOWS_MATLAB_MEX_H

#include "mex_decl.h"

#endif
