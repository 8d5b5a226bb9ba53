// The fake library's globals, functions and state objects.
#include "fake_vokdll/fake_vokdll.h"

#include "prn_layout.h"

#include <algorithm>
#include <cstring>
#include <memory>

// Plays back a scripted library: reset installs a Script, and the exported functions answer from
// it while logging each call together with ReadNextFlag as it stood on entry. Each open builds a
// fresh State and points prn at the layout inside it, so pointers taken from an earlier open are
// dead after the next one. Call reset first, since it supplies the script and gives prn a target.
// ReadNextFlag is raised here but never lowered, which leaves clearing it to the caller.
PrnType* prn = nullptr;
int ReadNextFlag = 0;

namespace fakevok {
namespace {

// One open's state object and the arrays it points to.
struct State {
    PrnLayout layout;
    std::vector<float> x;
    std::vector<float> y;
    std::vector<std::vector<float>> rowValues;
    std::vector<float*> rowPointers;
};

Script current;
std::vector<Call> record;
std::unique_ptr<State> state;

// An empty vector's data() need not be null, so absent arrays are mapped to nullptr explicitly.
float* dataOrNull(std::vector<float>& values) { return values.empty() ? nullptr : values.data(); }

std::unique_ptr<State> makeState(const Segment& segment) {
    auto made = std::make_unique<State>();
    made->x = segment.x;
    made->y = segment.y;
    made->rowValues = segment.rows;
    // Row pointers are taken from the State's own copy, not from the segment, so they stay valid
    // as long as the State does.
    for (auto& row : made->rowValues) {
        made->rowPointers.push_back(dataOrNull(row));
    }
    PrnLayout& layout = made->layout;
    layout.Flags = segment.flags;
    layout.XValues = dataOrNull(made->x);
    layout.YValues = dataOrNull(made->y);
    layout.Rows = made->rowPointers.empty() ? nullptr : made->rowPointers.data();
    layout.XStep = segment.xStep;
    layout.XStart = segment.xStart;
    layout.RowCount = segment.rowCount;
    layout.PointCount = segment.pointCount;
    return made;
}

// The length is bounded by size, so a buffer without a NUL is not read past its end.
std::string upToNul(const char* buffer, std::size_t size) {
    return std::string(buffer, strnlen(buffer, size));
}

}  // namespace

Segment Segment::series(std::vector<float> yValues, bool more) {
    Segment segment;
    segment.pointCount = static_cast<std::int32_t>(yValues.size());
    segment.y = std::move(yValues);
    segment.raiseReadNext = more;
    return segment;
}

Segment Segment::matrix(std::vector<std::vector<float>> rowValues) {
    Segment segment;
    segment.flags = prnfield::kMatrixData;
    segment.rowCount = static_cast<std::int32_t>(rowValues.size());
    // Width comes from the first row alone: {{1,2,3},{4,5,6}} gives rowCount 2 and pointCount 3.
    segment.pointCount = rowValues.empty() ? 0 : static_cast<std::int32_t>(rowValues[0].size());
    segment.rows = std::move(rowValues);
    return segment;
}

void reset(Script script) {
    current = std::move(script);
    record.clear();
    // Until the first open, prn shows a 1x1 matrix holding -1, so data read too early is
    // recognisable.
    Segment stale = Segment::matrix({{-1.0f}});
    stale.raiseReadNext = true;
    state = makeState(stale);
    prn = &state->layout;
}

const std::vector<Call>& calls() { return record; }

std::vector<Call> callsOf(Call::Kind kind) {
    std::vector<Call> result;
    std::copy_if(record.begin(), record.end(), std::back_inserter(result),
                 [kind](const Call& c) { return c.kind == kind; });
    return result;
}

}  // namespace fakevok

int VokFileName(char* buffer, int size) {
    using namespace fakevok;
    // Logged before the copy below overwrites the buffer, so the record keeps what the caller
    // passed in.
    record.push_back({Call::Kind::FileName, upToNul(buffer, static_cast<std::size_t>(size)), size, ReadNextFlag, true});
    // Longer scripts are cut to size, and no terminator is added beyond the scripted bytes.
    const std::size_t n = std::min(current.fileNameBytes.size(), static_cast<std::size_t>(size));
    std::memcpy(buffer, current.fileNameBytes.data(), n);
    return current.fileNameResult;
}

int VokOpenFile(char* name, int segment) {
    using namespace fakevok;
    record.push_back({Call::Kind::OpenFile, upToNul(name, 1024), segment, ReadNextFlag, true});
    // With two segments, 0 and 1 are scripted; 2 or -1 returns 1, yet still moves prn to an empty
    // layout.
    const bool scripted = segment >= 0 && static_cast<std::size_t>(segment) < current.segments.size();
    const Segment opened = scripted ? current.segments[static_cast<std::size_t>(segment)] : Segment{};
    // Frees the previous arrays before the new ones are built.
    state.reset();
    state = makeState(opened);
    prn = &state->layout;
    if (opened.raiseReadNext) {
        ReadNextFlag = 1;
    }
    return scripted ? 0 : 1;
}

void PrnType::CommentBlock(char* const buffer, int size) const {
    using namespace fakevok;
    const bool onCurrent = state != nullptr && this == &state->layout;
    record.push_back({Call::Kind::CommentBlock, "", size, ReadNextFlag, onCurrent});
    // Clamping first keeps a negative size from turning into a huge unsigned count; -1 copies
    // nothing.
    const std::size_t n = std::min(current.commentBytes.size(), static_cast<std::size_t>(std::max(size, 0)));
    std::memcpy(buffer, current.commentBytes.data(), n);
}
