// The lean library's state object and exports.
#include "lean_vokdll.h"

#include "prn_layout.h"
#include "vokdll.h"

#include <cstring>

namespace {

PrnLayout g_state;
std::vector<std::vector<float>>* g_segments = nullptr;
float** g_rows = nullptr;
std::int32_t g_rowCount = 0;
std::int32_t g_pointCount = 0;
float g_start = 0.0f;
float g_step = 0.0f;

}  // namespace

namespace leanvok {

void publishSeries(std::vector<std::vector<float>>& segments, float start, float step) {
    g_segments = &segments;
    g_rows = nullptr;
    g_start = start;
    g_step = step;
}

void publishMatrix(float** rows, std::int32_t rowCount, std::int32_t pointCount) {
    g_segments = nullptr;
    g_rows = rows;
    g_rowCount = rowCount;
    g_pointCount = pointCount;
}

}  // namespace leanvok

PrnType* prn = &g_state;
int ReadNextFlag = 0;

void PrnType::CommentBlock(char* const buffer, int size) const {
    if (size > 0) {
        buffer[0] = '\0';
    }
}

int VokFileName(char* buffer, int size) {
    static constexpr char kName[] = "bench.vok";
    if (size < static_cast<int>(sizeof kName)) {
        return 1;
    }
    std::memcpy(buffer, kName, sizeof kName);
    return 0;
}

int VokOpenFile(char*, int segment) {
    if (g_segments != nullptr) {
        const auto index = static_cast<std::size_t>(segment);
        if (segment < 0 || index >= g_segments->size()) {
            return 1;
        }
        std::vector<float>& y = (*g_segments)[index];
        g_state.Flags = 0;
        g_state.XStart = g_start;
        g_state.XStep = g_step;
        g_state.YValues = y.data();
        g_state.PointCount = static_cast<std::int32_t>(y.size());
        if (index + 1 < g_segments->size()) {
            ReadNextFlag = 1;
        }
        return 0;
    }
    if (segment != 0) {
        return 1;
    }
    g_state.Flags = prnfield::kMatrixData;
    g_state.Rows = g_rows;
    g_state.RowCount = g_rowCount;
    g_state.PointCount = g_pointCount;
    return 0;
}
