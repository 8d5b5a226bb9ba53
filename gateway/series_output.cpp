// Series output: an X column, then one Y column for every segment of the file.
//
// The library holds one segment's values at a time, so each is copied into a
// column of our own before the next segment is opened. The columns and their
// table are the call's own storage, taken from the host's allocator and owned
// here: they are given back on every way out, and a host that ends the call
// by jumping out of it reclaims them itself. Each column is given back as
// soon as it has been copied into the host's matrix.
#include "gateway/gateway.h"

#include "datafile/prn_fields.h"
#include "datafile/vokdll.h"
#include "host/host_buffer.h"

#include <algorithm>
#include <limits>

namespace {

// `count` values in a block of the host's; no block when count is 0.
struct Column {
    double* values;
    std::int32_t count;
};

// The column table and the columns it holds. Whatever it still holds goes
// back to the host when the table goes.
class ColumnTable {
public:
    ColumnTable() : slots_(kMaxColumns) {}
    ~ColumnTable() {
        for (std::int32_t i = 0; i < size_; ++i) {
            release(i);
        }
    }
    ColumnTable(const ColumnTable&) = delete;
    ColumnTable& operator=(const ColumnTable&) = delete;

    // A further column of `count` values. A count that no block can hold
    // (every negative one) ends the call inside the host's allocator, with
    // the columns made so far still owned here.
    Column& add(std::int32_t count) {
        double* values = HostBuffer<double>(count).release();
        slots_[static_cast<std::size_t>(size_)] = Column{values, count};
        return slots_[static_cast<std::size_t>(size_++)];
    }

    void release(std::int32_t i) {
        Column& column = slots_[static_cast<std::size_t>(i)];
        if (column.values != nullptr) {
            mxFree(column.values);
            column.values = nullptr;
        }
    }

    std::int32_t size() const { return size_; }
    const Column& operator[](std::int32_t i) const { return slots_[static_cast<std::size_t>(i)]; }

private:
    HostBuffer<Column> slots_;
    std::int32_t size_ = 0;
};

// Widens in blocks of eight, a loop that compilers turn into vector
// conversions, then the rest one by one.
void fillFromFloats(const Column& column, const float* values) {
    constexpr std::int32_t kBlock = 8;
    double* out = column.values;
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
void fillRunningSum(const Column& column, float start, float step) {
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
    ColumnTable columns;

    const PrnType* state = prn;
    const std::int32_t pointCount = prnPointCount(state);
    const Column& x = columns.add(pointCount);
    const Column& y = columns.add(pointCount);
    if ((prnFlags(state) & prnfield::kExplicitX) != 0) {
        fillFromFloats(x, prnXValues(state));
    } else {
        fillRunningSum(x, prnXStart(state), prnXStep(state));
    }
    fillFromFloats(y, prnYValues(state));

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
        fillFromFloats(columns.add(prnPointCount(state)), prnYValues(state));
    }

    const std::int32_t rowCount = prnPointCount(prn);
    result.matrix = mxCreateDoubleMatrix(toDimension(rowCount), toDimension(further + 2), mxREAL);
    double* data = mxGetPr(result.matrix);
    const std::int32_t rows = std::max(rowCount, 0);
    std::size_t index = 0;
    for (std::int32_t c = 0; c < columns.size(); ++c) {
        const Column& column = columns[c];
        const std::int32_t kept = std::min(column.count, rows);
        std::copy_n(column.values, kept, data + index);
        std::fill_n(data + index + kept, rows - kept, std::numeric_limits<double>::quiet_NaN());
        index += static_cast<std::size_t>(rows);
        result.shortColumns = result.shortColumns || kept < rows;
        result.longColumns = result.longColumns || column.count > rows;
        columns.release(c);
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
