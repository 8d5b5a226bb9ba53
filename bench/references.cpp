// Baseline and limit, kept apart from the gateway's sources so that neither
// shares code or inlining with what it is compared against.
#include "references.h"

#include "prn_fields.h"
#include "vokdll.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

mxArray* baselineSeries(char* fileName) {
    std::vector<double*> columns;
    columns.reserve(1000);
    const PrnType* state = prn;
    std::int32_t n = prnPointCount(state);
    double* x = new double[static_cast<std::size_t>(n)];
    double value = prnXStart(state);
    const double step = prnXStep(state);
    for (std::int32_t i = 0; i < n; ++i) {
        x[i] = value;
        value += step;
    }
    columns.push_back(x);
    const float* y = prnYValues(state);
    double* first = new double[static_cast<std::size_t>(n)];
    for (std::int32_t i = 0; i < n; ++i) {
        first[i] = y[i];
    }
    columns.push_back(first);

    int segment = 0;
    while (ReadNextFlag != 0) {
        ++segment;
        ReadNextFlag = 0;
        VokOpenFile(fileName, segment);
        state = prn;
        n = prnPointCount(state);
        y = prnYValues(state);
        double* column = new double[static_cast<std::size_t>(n)];
        for (std::int32_t i = 0; i < n; ++i) {
            column[i] = y[i];
        }
        columns.push_back(column);
    }

    const std::int32_t rows = prnPointCount(prn);
    mxArray* matrix = mxCreateDoubleMatrix(static_cast<mwSize>(rows), columns.size(), mxREAL);
    double* data = mxGetPr(matrix);
    for (std::size_t l = 0; l < columns.size(); ++l) {
        std::memcpy(data + l * static_cast<std::size_t>(rows), columns[l],
                    static_cast<std::size_t>(rows) * sizeof(double));
        delete[] columns[l];
    }
    return matrix;
}

mxArray* baselineMatrix() {
    const PrnType* state = prn;
    const std::int32_t rowCount = prnRowCount(state);
    const std::int32_t pointCount = prnPointCount(state);
    const float* const* rows = prnRows(state);
    mxArray* matrix = mxCreateDoubleMatrix(static_cast<mwSize>(rowCount), static_cast<mwSize>(pointCount), mxREAL);
    double* data = mxGetPr(matrix);
    for (std::int32_t j = 0; j < pointCount; ++j) {
        for (std::int32_t i = 0; i < rowCount; ++i) {
            data[static_cast<std::size_t>(j) * static_cast<std::size_t>(rowCount) + static_cast<std::size_t>(i)] =
                rows[i][j];
        }
    }
    return matrix;
}

}  // namespace

void baselineCall(mxArray* plhs[]) {
    char fileName[1024] = {};
    VokFileName(fileName, sizeof fileName);
    ReadNextFlag = 0;
    VokOpenFile(fileName, 0);
    char comment[4096];
    prn->CommentBlock(comment, sizeof comment);
    if ((prnFlags(prn) & prnfield::kMatrixData) != 0) {
        plhs[0] = baselineMatrix();
    } else {
        plhs[0] = baselineSeries(fileName);
    }
}

mxArray* limitPass(const float* values, std::size_t count) {
    mxArray* array = mxCreateDoubleMatrix(count, 1, mxREAL);
    double* data = mxGetPr(array);
    // Blocks of eight, which the compiler turns into vector conversions: a
    // one-by-one loop is held up by its own instructions, not by the memory.
    std::size_t i = 0;
    for (; count - i >= 8; i += 8) {
        for (std::size_t k = 0; k < 8; ++k) {
            data[i + k] = values[i + k];
        }
    }
    for (; i < count; ++i) {
        data[i] = values[i];
    }
    return array;
}
