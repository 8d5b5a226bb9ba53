// Series output: an X column, then one Y column for every segment of the file.
//
// The library holds one segment's values at a time, so each is copied into a
// column of our own before the next segment is opened. The X column holds
// doubles (the running sum is one); a Y column holds the segment's values as
// the library gives them, in single precision, and they are widened once, on
// their way into the host's matrix: the same matrix from about half the
// storage and less memory traffic. The columns and their table are the
// call's own storage, taken from the host's allocator and owned here: they
// are given back on every way out, and a host that ends the call by jumping
// out of it reclaims them itself. Each column is given back as soon as it has
// been copied into the host's matrix.
#include "gateway.h"

#include "prn_fields.h"
#include "vokdll.h"
#include "host_buffer.h"

#include <algorithm>
#include <limits>

namespace {

// `count` values in a block of the host's; no block when count is 0.
template <class T>
struct Column {
    T* values = nullptr;
    std::int32_t count = 0;
};

// The X column: doubles, for the running sum.
using XColumn = Column<double>;
// A Y column: the segment's values as the library gave them, in single
// precision; they are widened once, into the host's matrix.
using YColumn = Column<float>;

// `count` values of type T from the host. A count that no block can hold
// (every negative one) ends the call inside the host's allocator.
template <class T>
Column<T> hostColumn(std::int32_t count) {
    return Column<T>{HostBuffer<T>(count).release(), count};
}

template <class T>
void release(Column<T>& column) {
    if (column.values != nullptr) {
        mxFree(column.values);
        column.values = nullptr;
    }
}

// The column table and the columns it holds: the X column, then the Y
// columns in a block of slots from the host. Whatever it still holds goes
// back to the host when the table goes.
class ColumnTable {
public:
    ColumnTable() : ys_(kMaxColumns - 1) {}
    ~ColumnTable() {
        release(x_);
        for (std::int32_t i = 0; i < yCount_; ++i) {
            release(ys_[static_cast<std::size_t>(i)]);
        }
    }
    ColumnTable(const ColumnTable&) = delete;
    ColumnTable& operator=(const ColumnTable&) = delete;

    XColumn& addX(std::int32_t count) {
        x_ = hostColumn<double>(count);
        return x_;
    }

    // A further Y column of `count` values, held here before it is filled.
    YColumn& addY(std::int32_t count) {
        YColumn& slot = ys_[static_cast<std::size_t>(yCount_)];
        slot = hostColumn<float>(count);
        ++yCount_;
        return slot;
    }

    XColumn& x() { return x_; }
    std::int32_t yCount() const { return yCount_; }
    YColumn& y(std::int32_t i) { return ys_[static_cast<std::size_t>(i)]; }

private:
    XColumn x_;
    HostBuffer<YColumn> ys_;
    std::int32_t yCount_ = 0;
};

// Widens in blocks of eight, a loop that compilers turn into vector
// conversions, then the rest one by one.
void widen(double* out, const float* values, std::int32_t count) {
    constexpr std::int32_t kBlock = 8;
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
void fillRunningSum(const XColumn& column, float start, float step) {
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

// Copies the first `kept` values of a column to `out` (doubles as they are,
// floats widened), then NaN for the rows it lacks.
void placeColumn(double* out, const XColumn& column, std::int32_t kept, std::int32_t rows) {
    std::copy_n(column.values, kept, out);
    std::fill_n(out + kept, rows - kept, std::numeric_limits<double>::quiet_NaN());
}
void placeColumn(double* out, const YColumn& column, std::int32_t kept, std::int32_t rows) {
    widen(out, column.values, kept);
    std::fill_n(out + kept, rows - kept, std::numeric_limits<double>::quiet_NaN());
}

// Reads every segment and fills the host's matrix. All of the call's own
// storage lives and dies inside this function.
SeriesMatrix copySeries(char* fileName) {
    SeriesMatrix result;
    ColumnTable columns;

    const PrnType* state = prn;
    const std::int32_t pointCount = prnPointCount(state);
    const XColumn& x = columns.addX(pointCount);
    const YColumn& y = columns.addY(pointCount);
    if ((prnFlags(state) & prnfield::kExplicitX) != 0) {
        widen(x.values, prnXValues(state), x.count);
    } else {
        fillRunningSum(x, prnXStart(state), prnXStep(state));
    }
    std::copy_n(prnYValues(state), y.count, y.values);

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
        const YColumn& next = columns.addY(prnPointCount(state));
        std::copy_n(prnYValues(state), next.count, next.values);
    }

    const std::int32_t rowCount = prnPointCount(prn);
    result.matrix = mxCreateDoubleMatrix(toDimension(rowCount), toDimension(further + 2), mxREAL);
    double* data = mxGetPr(result.matrix);
    const std::int32_t rows = std::max(rowCount, 0);
    const auto place = [&](auto& column, std::size_t index) {
        const std::int32_t kept = std::min(column.count, rows);
        placeColumn(data + index, column, kept, rows);
        result.shortColumns = result.shortColumns || kept < rows;
        result.longColumns = result.longColumns || column.count > rows;
        release(column);
    };
    place(columns.x(), 0);
    for (std::int32_t c = 0; c < columns.yCount(); ++c) {
        place(columns.y(c), static_cast<std::size_t>(c + 1) * static_cast<std::size_t>(rows));
    }
    return result;
}

}  // namespace

mxArray* buildSeriesOutput(char* fileName) {
    const SeriesMatrix series = copySeries(fileName);
    // Given only now, after the columns are gone, so that a host which turns
    // warnings into errors finds nothing of ours left to release.
    if (series.tableFull) {
        // Column 0 holds X: every other column is a segment.
        mexWarnMsgIdAndTxt("TQ7:tooManySegments", "File has more than %d segments; only the first %d are returned.",
                           kMaxColumns - 1, kMaxColumns - 1);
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
