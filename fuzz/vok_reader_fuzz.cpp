// libFuzzer target for the stand-in VokDll, on arbitrary file bytes.
//
// The bytes are parsed by the reader: they must be read or refused with a
// problem, with no memory error and with the reader's peak heap use bounded
// by the input's size. They are then opened as a file through the library's
// exports (from an in-memory file) and every segment is taken in turn: what
// the library reports must be what the reader read, and every value it
// points to is read once, so a short array shows up under AddressSanitizer.
// Hangs are libFuzzer's -timeout.
#include "prn_fields.h"
#include "vokdll.h"
#include "vok_reader.h"

#include <sanitizer/allocator_interface.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

namespace {

// Peak heap use of the parse: at most this many bytes per input byte, plus a
// fixed allowance for the first allocations of each container.
constexpr std::size_t kBytesPerInputByte = 16;
constexpr std::size_t kFixedAllowance = 64 * 1024;

FILE* g_report = nullptr;  // the original standard error
int g_file = -1;           // the in-memory file the library opens
std::string g_fileName;

[[noreturn]] void fail(const char* what) {
    std::fprintf(g_report != nullptr ? g_report : stderr, "vok_reader_fuzz: %s\n", what);
    std::fflush(g_report);
    std::abort();
}

// Heap accounting while `measuring`: live bytes and their peak.
bool measuring = false;
long long liveBytes = 0;
long long peakBytes = 0;

void onMalloc(const volatile void*, std::size_t size) {
    if (measuring) {
        liveBytes += static_cast<long long>(size);
        if (liveBytes > peakBytes) peakBytes = liveBytes;
    }
}

void onFree(const volatile void* pointer) {
    if (measuring && pointer != nullptr) {
        liveBytes -= static_cast<long long>(__sanitizer_get_allocated_size(const_cast<const void*>(pointer)));
    }
}

vok::ReadResult measuredParse(std::string_view bytes) {
    liveBytes = 0;
    peakBytes = 0;
    measuring = true;
    vok::ReadResult result = vok::parse(bytes);
    measuring = false;
    const auto limit = static_cast<long long>(kBytesPerInputByte * bytes.size() + kFixedAllowance);
    if (peakBytes > limit) {
        std::fprintf(g_report, "vok_reader_fuzz: peak heap %lld bytes for %zu input bytes\n", peakBytes, bytes.size());
        fail("the reader's memory is out of proportion to its input");
    }
    return result;
}

double sum = 0.0;  // keeps the reads of the library's values

void readAll(const float* values, std::int32_t count) {
    if (count > 0 && values == nullptr) fail("a positive count with a null array");
    for (std::int32_t i = 0; i < count; ++i) sum += static_cast<double>(values[i]);
}

bool sameFloats(const float* values, std::span<const float> expected) {
    return expected.empty() || std::memcmp(values, expected.data(), expected.size_bytes()) == 0;
}

std::string commentBlock(int size) {
    std::string buffer(static_cast<std::size_t>(size) + 1, '\x7f');
    prn->CommentBlock(buffer.data(), size);
    if (buffer.back() != '\x7f') fail("CommentBlock wrote past its size");
    const std::size_t length = strnlen(buffer.data(), static_cast<std::size_t>(size));
    if (length == static_cast<std::size_t>(size)) fail("CommentBlock left no NUL within its size");
    return buffer.substr(0, length);
}

// Opens the bytes through the library and compares with what the reader read.
void openThroughLibrary(const std::uint8_t* data, std::size_t size, const vok::ReadResult& read) {
    if (ftruncate(g_file, 0) != 0 ||
        (size > 0 && pwrite(g_file, data, size, 0) != static_cast<ssize_t>(size))) {
        fail("cannot write the in-memory file");
    }
    ReadNextFlag = 0;
    const int result = VokOpenFile(g_fileName.data(), 0);
    const PrnType* state = prn;
    const std::string comment = commentBlock(4096);
    if (commentBlock(1) != "") fail("CommentBlock of size 1 is not empty");

    if (!read.file) {
        if (result == 0) fail("the library opened what the reader refused");
        if (prnFlags(state) != 0 || prnRowCount(state) != 0 || prnPointCount(state) != 0 ||
            prnXValues(state) != nullptr || prnYValues(state) != nullptr || prnRows(state) != nullptr) {
            fail("a refused open left a state that is not empty");
        }
        if (comment.rfind("VokDll: " + g_fileName + ": ", 0) != 0 || comment.back() != '\n' ||
            comment.find('\n') != comment.size() - 1) {
            fail("a refused open's comment block is not one line naming the file");
        }
        if (ReadNextFlag != 0) fail("a refused open raised ReadNextFlag");
        return;
    }

    const vok::VokFile& file = *read.file;
    if (result != 0) fail("the library refused what the reader read");
    const std::string stored = file.comment.substr(0, 4095);
    if (comment != stored.substr(0, stored.find('\0'))) fail("the comment block differs from the file's");
    const std::size_t segments = file.dataLineCount();
    if (file.matrix) {
        if (prnFlags(state) != prnfield::kMatrixData) fail("matrix file: wrong flags");
        const std::int32_t rowCount = prnRowCount(state);
        const std::int32_t pointCount = prnPointCount(state);
        if (static_cast<std::size_t>(rowCount) != segments) fail("matrix file: wrong row count");
        const float* const* rows = prnRows(state);
        if (rowCount > 0 && rows == nullptr) fail("matrix file: rows missing");
        for (std::int32_t i = 0; i < rowCount; ++i) {
            const auto row = file.dataLine(static_cast<std::size_t>(i));
            if (static_cast<std::size_t>(pointCount) != row.size()) fail("matrix file: wrong point count");
            readAll(rows[i], pointCount);
            if (!sameFloats(rows[i], row)) fail("matrix file: values differ");
        }
        if (ReadNextFlag != 0) fail("matrix file: ReadNextFlag raised");
        return;
    }

    const std::uint8_t flags = file.explicitX ? prnfield::kExplicitX : 0;
    for (std::size_t s = 0;; ++s) {
        state = prn;
        const auto y = file.dataLine(s);
        if (prnFlags(state) != flags) fail("series file: wrong flags");
        if (static_cast<std::size_t>(prnPointCount(state)) != y.size()) fail("series file: wrong point count");
        readAll(prnYValues(state), prnPointCount(state));
        if (!sameFloats(prnYValues(state), y)) fail("series file: Y values differ");
        if (file.explicitX) {
            readAll(prnXValues(state), static_cast<std::int32_t>(file.x.size()));
            if (!sameFloats(prnXValues(state), file.x)) fail("series file: X values differ");
        }
        const float start = prnXStart(state);
        const float step = prnXStep(state);
        if (std::memcmp(&start, &file.start, sizeof start) != 0 || std::memcmp(&step, &file.step, sizeof step) != 0) {
            fail("series file: start or step differs");
        }
        const bool more = ReadNextFlag != 0;
        if (more != (s + 1 < segments)) fail("series file: ReadNextFlag does not match the segments left");
        if (!more) break;
        ReadNextFlag = 0;
        if (VokOpenFile(g_fileName.data(), static_cast<int>(s + 1)) != 0) fail("series file: a segment refused");
    }
    ReadNextFlag = 0;
    if (VokOpenFile(g_fileName.data(), static_cast<int>(segments)) == 0) fail("series file: a segment too many");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // libFuzzer may close standard error (-close_fd_mask) after this.
    g_report = fdopen(dup(2), "w");
    g_file = memfd_create("vok_reader_fuzz", MFD_CLOEXEC);
    if (g_report == nullptr || g_file < 0) {
        std::perror("vok_reader_fuzz");
        std::abort();
    }
    g_fileName = "/proc/self/fd/" + std::to_string(g_file);
    __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const vok::ReadResult read = measuredParse(bytes);
    if (!read.file && read.problem.text.empty()) fail("refused without a problem");
    if (read.file && read.file->offsets.back() != read.file->values.size()) fail("data lines and values disagree");
    openThroughLibrary(data, size, read);
    return 0;
}
