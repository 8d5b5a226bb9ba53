// libFuzzer target for the comment split (buildCommentLines), through the
// in-process test host, which records the strings of the matrix it makes.
//
// The input fills the kCommentSize bytes that the library may write, repeated
// when shorter, so that short inputs also give buffers without any NUL; the
// byte after them is our own NUL terminator. The buffer is a heap block of
// exactly kCommentSize + 1 bytes, and everything behind the text's first NUL
// is poisoned, so AddressSanitizer reports any read or write outside the text
// and its terminator. The rows joined with LF must give back the text (its
// first 256 lines, with a warning, when it has more), and the split may change
// nothing but the LF bytes that end lines, into NUL.
#include "gateway.h"
#include "test_host/test_host.h"

#include <gtest/gtest.h>
#include <sanitizer/asan_interface.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "comment_lines_fuzz: %s\n", what);
    std::abort();
}

// The lines of a text by their definition: runs ended by LF or by the text's
// end; a final LF opens no further line.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t lf = text.find('\n', start);
        if (lf == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, lf - start));
        start = lf + 1;
    }
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kBytes = kCommentSize + 1;
    const std::unique_ptr<char[]> comment(new char[kBytes]);
    for (std::size_t i = 0; i < kCommentSize; ++i) {
        comment[i] = size == 0 ? '\0' : static_cast<char>(data[i % size]);
    }
    comment[kCommentSize] = '\0';
    const std::string before(comment.get(), kBytes);
    const std::size_t textLength = std::strlen(comment.get());
    const std::string text = before.substr(0, textLength);

    char* const behind = comment.get() + textLength + 1;
    const std::size_t behindSize = kBytes - textLength - 1;
    ASAN_POISON_MEMORY_REGION(behind, behindSize);
    testhost::reset();
    const mxArray* matrix = buildCommentLines(comment.get());
    ASAN_UNPOISON_MEMORY_REGION(behind, behindSize);

    if (::testing::UnitTest::GetInstance()->ad_hoc_test_result().Failed()) {
        fail("the test host reported a failure");
    }
    for (std::size_t i = 0; i < kBytes; ++i) {
        if (comment[i] != before[i] && !(i < textLength && before[i] == '\n' && comment[i] == '\0')) {
            fail("the split changed a byte other than an LF of the text");
        }
    }

    const std::vector<std::string> all = linesOf(text);
    const bool cut = all.size() > static_cast<std::size_t>(kMaxCommentLines);
    const std::vector<std::string>& rows = testhost::sourceStrings(matrix);
    if (testhost::rows(matrix) != rows.size()) {
        fail("the matrix's row count differs from its strings");
    }
    std::string joined;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].find('\n') != std::string::npos) {
            fail("a row holds an LF");
        }
        joined += rows[i];
        if (i + 1 < rows.size() || cut || (!text.empty() && text.back() == '\n')) {
            joined += '\n';
        }
    }
    if (cut ? (rows.size() != static_cast<std::size_t>(kMaxCommentLines) || text.compare(0, joined.size(), joined) != 0)
            : joined != text) {
        fail("the rows joined with LF do not give back the text");
    }

    const std::vector<testhost::Message> expected =
        cut ? std::vector<testhost::Message>{testhost::warning(
                  "TQ7:tooManyCommentLines", "Comment has more than 256 lines; only the first 256 are returned.")}
            : std::vector<testhost::Message>{};
    if (testhost::messages() != expected) {
        fail("unexpected messages");
    }
    testhost::reset();
    return 0;
}
