// Matrix output: the library's rows become the rows of the sample matrix.
//
// The values are widened straight into the host's array; the gateway keeps
// nothing of its own. The matrix is filled in tiles of four rows by eight
// columns, the tiles of a band of eight columns running down the rows: the
// four values a tile puts next to each other in a column are written
// together, and each row is read eight values at a time. Filling in the
// host's storage order would instead take one value from every row before
// moving on, touching a fresh cache line of the library's data for almost
// every value once the rows outgrow the cache. The matrix is the same.
#include "gateway.h"

#include "prn_fields.h"
#include "vokdll.h"

namespace {

constexpr std::int32_t kBandWidth = 8;

}  // namespace

mxArray* buildMatrixOutput() {
    const PrnType* state = prn;
    const std::int32_t rowCount = prnRowCount(state);
    const std::int32_t pointCount = prnPointCount(state);

    mxArray* matrix = mxCreateDoubleMatrix(toDimension(rowCount), toDimension(pointCount), mxREAL);
    double* data = mxGetPr(matrix);
    if (rowCount <= 0 || pointCount <= 0) {
        return matrix;
    }
    const float* const* rows = prnRows(state);
    const auto height = static_cast<std::size_t>(rowCount);

    for (std::int32_t first = 0; first < pointCount;) {
        const std::int32_t end = pointCount - first > kBandWidth ? first + kBandWidth : pointCount;
        std::int32_t i = 0;
        for (; rowCount - i >= 4; i += 4) {
            const float* row0 = rows[i];
            const float* row1 = rows[i + 1];
            const float* row2 = rows[i + 2];
            const float* row3 = rows[i + 3];
            for (std::int32_t j = first; j < end; ++j) {
                double* cell = data + static_cast<std::size_t>(j) * height + static_cast<std::size_t>(i);
                cell[0] = static_cast<double>(row0[j]);
                cell[1] = static_cast<double>(row1[j]);
                cell[2] = static_cast<double>(row2[j]);
                cell[3] = static_cast<double>(row3[j]);
            }
        }
        for (; i < rowCount; ++i) {
            const float* row = rows[i];
            for (std::int32_t j = first; j < end; ++j) {
                data[static_cast<std::size_t>(j) * height + static_cast<std::size_t>(i)] = static_cast<double>(row[j]);
            }
        }
        first = end;
    }
    return matrix;
}
