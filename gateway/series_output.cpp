// Series output: an X column, then one Y column for every segment of the file.
//
// The library holds one segment's values at a time, so each is copied into a
// column of our own before the next segment is opened. The columns and their
// table are owned here, by RAII, and are released on every way out; each
// column is released as soon as it has been copied into the host's matrix.
#include "gateway/gateway.h"

#include "datafile/prn_fields.h"
#include "datafile/vokdll.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <new>
#include <vector>

namespace {

struct Column {
    std::unique_ptr<double[]> values;
    std::int32_t count = 0;
};

// A column of `count` doubles. A size in bytes that does not fit (every
// negative count) cannot be allocated: the array-length variant of the
// allocation-failure exception leaves the call.
Column makeColumn(std::int32_t count) {
    const std::int64_t elements = count;
    if (elements < 0 || static_cast<std::uint64_t>(elements) >
                            std::numeric_limits<std::size_t>::max() / sizeof(double)) {
        throw std::bad_array_new_length();
    }
    return Column{std::unique_ptr<double[]>(new double[static_cast<std::size_t>(elements)]), count};
}

// Widens in blocks of eight, a loop that compilers turn into vector
// conversions, then the rest one by one.
void fillFromFloats(Column& column, const float* values) {
    constexpr std::int32_t kBlock = 8;
    double* out = column.values.get();
    const std::int32_t count = column.count;
    std::int32_t i = 0;
    for (; count - i >= kBlock; i += kBlock) {
        for (std::int32_t k = 0; k < kBlock; ++k) {
            out[i + k] = static_cast<double>(values[i + k]);
        }
    }
    for (; i < count; ++i) {
        out[i] = static_cast<double>(values[i]);
    }
}

// X values as a running double-precision sum of the step onto the start.
void fillRunningSum(Column& column, float start, float step) {
    double x = static_cast<double>(start);
    const double increment = static_cast<double>(step);
    for (std::int32_t i = 0; i < column.count; ++i) {
        column.values[i] = x;
        x += increment;
    }
}

struct SeriesMatrix {
    mxArray* matrix = nullptr;
    bool shortColumns = false;  // a column had fewer values than the matrix has rows
    bool longColumns = false;   // a column had more, and lost the rest
    bool tableFull = false;
};

// Reads every segment and fills the host's matrix. All of the call's own
// storage lives and dies inside this function.
SeriesMatrix copySeries(char* fileName) {
    SeriesMatrix result;
    std::vector<Column> columns;
    columns.reserve(kMaxColumns);

    const PrnType* state = prn;
    const std::int32_t pointCount = prnPointCount(state);
    columns.push_back(makeColumn(pointCount));
    columns.push_back(makeColumn(pointCount));
    if ((prnFlags(state) & prnfield::kExplicitX) != 0) {
        fillFromFloats(columns[0], prnXValues(state));
    } else {
        fillRunningSum(columns[0], prnXStart(state), prnXStep(state));
    }
    fillFromFloats(columns[1], prnYValues(state));

    std::int32_t further = 0;
    while (ReadNextFlag != 0) {
        if (further == kMaxColumns - 2) {
            result.tableFull = true;
            break;
        }
        ++further;
        ReadNextFlag = 0;
        VokOpenFile(fileName, further);
        state = prn;
        columns.push_back(makeColumn(prnPointCount(state)));
        fillFromFloats(columns.back(), prnYValues(state));
    }

    const std::int32_t rowCount = prnPointCount(prn);
    result.matrix = mxCreateDoubleMatrix(toDimension(rowCount), toDimension(further + 2), mxREAL);
    double* data = mxGetPr(result.matrix);
    const std::int32_t rows = std::max(rowCount, 0);
    std::size_t index = 0;
    for (Column& column : columns) {
        const std::int32_t kept = std::min(column.count, rows);
        std::copy_n(column.values.get(), kept, data + index);
        std::fill_n(data + index + kept, rows - kept, std::numeric_limits<double>::quiet_NaN());
        index += static_cast<std::size_t>(rows);
        result.shortColumns = result.shortColumns || kept < rows;
        result.longColumns = result.longColumns || column.count > rows;
        column.values.reset();
    }
    return result;
}

}  // namespace

mxArray* buildSeriesOutput(char* fileName) {
    const SeriesMatrix series = copySeries(fileName);
    // Given only now, after the columns are gone, so that a host which turns
    // warnings into errors finds nothing of ours left to release.
    if (series.tableFull) {
        mexWarnMsgIdAndTxt("TQ7:tooManySegments",
                           "File has more than 999 segments; only the first 999 are returned.");
    }
    if (series.shortColumns) {
        mexWarnMsgIdAndTxt("TQ7:missingValues", "Segments differ in length; missing values are NaN.");
    }
    if (series.longColumns) {
        mexWarnMsgIdAndTxt("TQ7:droppedValues",
                           "Segments differ in length; values beyond the last segment's length are dropped.");
    }
    return series.matrix;
}
