// Reader of VOK text data files, owned by the stand-in VokDll: turns a file's
// bytes into a parsed file or a problem with its line. Holds no global state;
// the exported library (vokdll.cpp) owns what callers see.
#ifndef TQ7_VOKDLL_VOK_READER_H
#define TQ7_VOKDLL_VOK_READER_H

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vok {

// A parsed file. The data lines (`y` lines of a series file, `row` lines of a
// matrix file) share one array of values; data line i is
// values[offsets[i], offsets[i + 1]).
struct VokFile {
    bool matrix = false;
    std::string comment;
    bool explicitX = false;
    std::vector<float> x;
    float start = 0.0f;
    float step = 1.0f;
    std::vector<float> values;
    std::vector<std::size_t> offsets{0};

    std::size_t dataLineCount() const { return offsets.size() - 1; }
    std::span<float> dataLine(std::size_t i) {
        return {values.data() + offsets[i], offsets[i + 1] - offsets[i]};
    }
    std::span<const float> dataLine(std::size_t i) const {
        return {values.data() + offsets[i], offsets[i + 1] - offsets[i]};
    }
};

// Why a file was refused; line is 0 when the problem is not tied to a line.
struct Problem {
    std::string text;
    std::size_t line = 0;
};

struct ReadResult {
    std::optional<VokFile> file;  // set when the file was read
    Problem problem;              // set otherwise
};

// Parses the bytes of a whole file.
ReadResult parse(std::string_view bytes);

// Loads and parses the named file. Anything but a regular file is refused
// without reading from it, so pipes and devices never block.
ReadResult readFile(const char* name);

// The one line reported for a refused file:
// "VokDll: NAME: line N: TEXT\n", without "line N: " when problem.line is 0.
std::string describe(std::string_view name, const Problem& problem);

}  // namespace vok

#endif
