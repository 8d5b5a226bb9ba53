// Baseline and limit, kept apart from the gateway's sources so that neither
// shares code or inlining with what it is compared against.
#include "references.h"

#include "prn_fields.h"
#include "vokdll.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr std::size_t kBlock = 8;

// count values of `in`, widened into `out`, eight at a time.
inline void widen(double* out, const float* in, std::size_t count) {
    std::size_t i = 0;
    for (; count - i >= kBlock; i += kBlock) {
        for (std::size_t k = 0; k < kBlock; ++k) {
            out[i + k] = in[i + k];
        }
    }
    for (; i < count; ++i) {
        out[i] = in[i];
    }
}

double* widenedCopy(const float* y, std::int32_t n) {
    double* column = new double[static_cast<std::size_t>(n)];
    widen(column, y, static_cast<std::size_t>(n));
    return column;
}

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
    columns.push_back(widenedCopy(prnYValues(state), n));

    int segment = 0;
    while (ReadNextFlag != 0) {
        ++segment;
        ReadNextFlag = 0;
        VokOpenFile(fileName, segment);
        state = prn;
        columns.push_back(widenedCopy(prnYValues(state), prnPointCount(state)));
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

// Column by column: writes run straight through the host's array, reads take
// one value from every row.
void fillByColumns(double* data, const float* const* rows, std::size_t height, std::size_t width) {
    for (std::size_t j = 0; j < width; ++j) {
        double* column = data + j * height;
        for (std::size_t i = 0; i < height; ++i) {
            column[i] = rows[i][j];
        }
    }
}

// Row by row: reads run straight along each row, writes take one place in
// every column.
void fillByRows(double* data, const float* const* rows, std::size_t height, std::size_t width) {
    for (std::size_t i = 0; i < height; ++i) {
        const float* row = rows[i];
        double* cell = data + i;
        for (std::size_t j = 0; j < width; ++j) {
            cell[j * height] = row[j];
        }
    }
}

mxArray* baselineMatrix(MatrixOrder order) {
    const PrnType* state = prn;
    const auto height = static_cast<std::size_t>(prnRowCount(state));
    const auto width = static_cast<std::size_t>(prnPointCount(state));
    mxArray* matrix = mxCreateDoubleMatrix(height, width, mxREAL);
    if (order == MatrixOrder::ByColumns) {
        fillByColumns(mxGetPr(matrix), prnRows(state), height, width);
    } else {
        fillByRows(mxGetPr(matrix), prnRows(state), height, width);
    }
    return matrix;
}

}  // namespace

void baselineCall(mxArray* plhs[], MatrixOrder order) {
    char fileName[1024] = {};
    VokFileName(fileName, sizeof fileName);
    ReadNextFlag = 0;
    VokOpenFile(fileName, 0);
    char comment[4096];
    prn->CommentBlock(comment, sizeof comment);
    if ((prnFlags(prn) & prnfield::kMatrixData) != 0) {
        plhs[0] = baselineMatrix(order);
    } else {
        plhs[0] = baselineSeries(fileName);
    }
}

mxArray* limitPass(const float* values, std::size_t count) {
    mxArray* array = mxCreateDoubleMatrix(count, 1, mxREAL);
    widen(mxGetPr(array), values, count);
    return array;
}
