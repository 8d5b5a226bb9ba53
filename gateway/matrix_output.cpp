// Matrix output: the library's rows become the rows of the sample matrix.
//
// The values are widened straight into the host's array in its storage
// order, the row index running fastest; the gateway keeps nothing of its own.
#include "gateway/gateway.h"

#include "datafile/prn_fields.h"
#include "datafile/vokdll.h"

mxArray* buildMatrixOutput() {
    const PrnType* state = prn;
    const std::int32_t rowCount = prnRowCount(state);
    const std::int32_t pointCount = prnPointCount(state);

    mxArray* matrix = mxCreateDoubleMatrix(toDimension(rowCount), toDimension(pointCount), mxREAL);
    double* data = mxGetPr(matrix);
    const float* const* rows = prnRows(state);
    std::size_t index = 0;
    for (std::int32_t j = 0; j < pointCount; ++j) {
        for (std::int32_t i = 0; i < rowCount; ++i) {
            data[index++] = static_cast<double>(rows[i][j]);
        }
    }
    return matrix;
}
