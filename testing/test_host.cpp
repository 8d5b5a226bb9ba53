// The in-process test host's arrays, messages and call harness.
#include "testing/test_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <memory>

struct mxArray_tag {
    enum class Class { Double, Char } type = Class::Double;
    mwSize m = 0;
    mwSize n = 0;
    std::vector<double> real;
    std::vector<char16_t> chars;      // column-major, one unit per character
    std::vector<std::string> source;  // for char matrices made from strings
};

namespace testhost {
namespace {

std::vector<std::unique_ptr<mxArray>> arrays;
std::vector<Message> recorded;
bool multibyteNarrow = false;

mxArray* keep(std::unique_ptr<mxArray> array) {
    arrays.push_back(std::move(array));
    return arrays.back().get();
}

mxArray* makeDouble(mwSize m, mwSize n, double fill) {
    auto array = std::make_unique<mxArray>();
    array->m = m;
    array->n = n;
    array->real.assign(m * n, fill);
    return keep(std::move(array));
}

std::string formatted(const char* format, va_list args) {
    char text[2048];
    std::vsnprintf(text, sizeof text, format, args);
    return text;
}

[[noreturn]] void endCall(std::string identifier, std::string text) {
    recorded.push_back(error(identifier, text));
    throw HostError{std::move(identifier), std::move(text)};
}

void checkDimensions(mwSize m, mwSize n) {
    if (m > kDimensionCap || n > kDimensionCap || (m != 0 && n > kDimensionCap / m)) {
        endCall("TestHost:dimension", "Requested array exceeds the maximum size.");
    }
}

std::string narrow(const mxArray* array) {
    std::string bytes;
    for (const char16_t unit : array->chars) {
        if (unit > 0x7F && multibyteNarrow) {
            bytes += static_cast<char>(0xC0 | ((unit >> 6) & 0x1F));
            bytes += static_cast<char>(0x80 | (unit & 0x3F));
        } else {
            bytes += static_cast<char>(unit & 0xFF);
        }
    }
    return bytes;
}

const mxArray* checked(const mxArray* array) {
    if (array == nullptr) {
        ADD_FAILURE() << "host function called with a null array";
        throw HostError{"TestHost:null", "null array"};
    }
    return array;
}

}  // namespace

Message error(std::string identifier, std::string text) {
    return Message{Message::Kind::Error, std::move(identifier), std::move(text)};
}

Message warning(std::string text) { return warning("", std::move(text)); }

Message warning(std::string identifier, std::string text) {
    return Message{Message::Kind::Warning, std::move(identifier), std::move(text)};
}

void reset() {
    arrays.clear();
    recorded.clear();
    multibyteNarrow = false;
}

void setMultibyteNarrow(bool on) { multibyteNarrow = on; }

mxArray* charRowUnits(const std::u16string& units) {
    auto array = std::make_unique<mxArray>();
    array->type = mxArray::Class::Char;
    array->m = 1;
    array->n = units.size();
    array->chars.assign(units.begin(), units.end());
    return keep(std::move(array));
}

mxArray* charRow(const std::string& bytes) {
    std::u16string units;
    for (const char c : bytes) {
        units += static_cast<char16_t>(static_cast<unsigned char>(c));
    }
    return charRowUnits(units);
}

mxArray* charMatrix(const std::vector<std::string>& rowTexts) {
    auto array = std::make_unique<mxArray>();
    array->type = mxArray::Class::Char;
    array->m = rowTexts.size();
    for (const auto& row : rowTexts) {
        array->n = std::max<mwSize>(array->n, row.size());
    }
    array->chars.assign(array->m * array->n, u' ');
    for (mwSize i = 0; i < array->m; ++i) {
        for (mwSize j = 0; j < rowTexts[i].size(); ++j) {
            array->chars[j * array->m + i] = static_cast<unsigned char>(rowTexts[i][j]);
        }
    }
    array->source = rowTexts;
    return keep(std::move(array));
}

mxArray* emptyChar(mwSize rowCount, mwSize columnCount) {
    auto array = std::make_unique<mxArray>();
    array->type = mxArray::Class::Char;
    array->m = rowCount;
    array->n = columnCount;
    return keep(std::move(array));
}

mxArray* numeric(mwSize rowCount, mwSize columnCount) {
    return makeDouble(rowCount, columnCount, 1.0);
}

CallResult call(int nlhs, const std::vector<const mxArray*>& arguments) {
    // Slots the caller may write, then guard slots that must stay untouched.
    const std::size_t slots = static_cast<std::size_t>(std::max(nlhs, 1));
    constexpr std::size_t kGuards = 4;
    mxArray* const sentinel = reinterpret_cast<mxArray*>(&recorded);
    std::vector<mxArray*> plhs(slots + kGuards, sentinel);
    std::fill(plhs.begin(), plhs.begin() + static_cast<std::ptrdiff_t>(slots), nullptr);
    std::vector<const mxArray*> prhs = arguments;

    CallResult result;
    try {
        mexFunction(nlhs, plhs.data(), static_cast<int>(prhs.size()), prhs.data());
    } catch (const HostError& e) {
        result.error = e;
    }
    for (std::size_t k = slots; k < plhs.size(); ++k) {
        EXPECT_EQ(plhs[k], sentinel) << "output slot " << k + 1 << " does not exist but was written";
    }
    result.outputs.assign(plhs.begin(), plhs.begin() + static_cast<std::ptrdiff_t>(slots));
    return result;
}

const std::vector<Message>& messages() { return recorded; }

const mxArray* newestArray() { return arrays.empty() ? nullptr : arrays.back().get(); }

bool isDouble(const mxArray* array) { return checked(array)->type == mxArray::Class::Double; }
bool isChar(const mxArray* array) { return checked(array)->type == mxArray::Class::Char; }
mwSize rows(const mxArray* array) { return checked(array)->m; }
mwSize columns(const mxArray* array) { return checked(array)->n; }
const std::vector<double>& data(const mxArray* array) { return checked(array)->real; }

double at(const mxArray* array, mwSize row, mwSize column) {
    return checked(array)->real.at(column * array->m + row);
}

const std::vector<std::string>& sourceStrings(const mxArray* array) { return checked(array)->source; }

std::vector<std::string> charRows(const mxArray* array) {
    checked(array);
    std::vector<std::string> result(array->m, std::string(array->n, ' '));
    for (mwSize i = 0; i < array->m; ++i) {
        for (mwSize j = 0; j < array->n; ++j) {
            result[i][j] = static_cast<char>(array->chars[j * array->m + i]);
        }
    }
    return result;
}

}  // namespace testhost

extern "C" {

void mexErrMsgTxt(const char* message) { testhost::endCall("", message); }

void mexErrMsgIdAndTxt(const char* identifier, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = testhost::formatted(format, args);
    va_end(args);
    testhost::endCall(identifier, std::move(text));
}

void mexWarnMsgTxt(const char* message) { testhost::recorded.push_back(testhost::warning(message)); }

void mexWarnMsgIdAndTxt(const char* identifier, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = testhost::formatted(format, args);
    va_end(args);
    testhost::recorded.push_back(testhost::warning(identifier, std::move(text)));
}

bool mxIsChar(const mxArray* array) { return testhost::checked(array)->type == mxArray::Class::Char; }
size_t mxGetM(const mxArray* array) { return testhost::checked(array)->m; }
size_t mxGetN(const mxArray* array) { return testhost::checked(array)->n; }

int mxGetString_730(const mxArray* array, char* buffer, mwSize limit) {
    if (!mxIsChar(array) || limit == 0) {
        return 1;
    }
    const std::string text = testhost::narrow(array);
    const std::size_t kept = std::min<std::size_t>(text.size(), limit - 1);
    std::copy_n(text.data(), kept, buffer);
    buffer[kept] = '\0';
    return kept == text.size() ? 0 : 1;
}

mxArray* mxCreateCharMatrixFromStrings_730(mwSize m, const char** strings) {
    testhost::checkDimensions(m, 1);
    std::vector<std::string> rowTexts;
    for (mwSize i = 0; i < m; ++i) {
        rowTexts.emplace_back(strings[i]);
    }
    return testhost::charMatrix(rowTexts);
}

mxArray* mxCreateDoubleMatrix_730(mwSize m, mwSize n, mxComplexity complexity) {
    EXPECT_EQ(complexity, mxREAL);
    testhost::checkDimensions(m, n);
    return testhost::makeDouble(m, n, 0.0);
}

double* mxGetPr(const mxArray* array) {
    if (testhost::checked(array)->type != mxArray::Class::Double) {
        ADD_FAILURE() << "mxGetPr on a char array";
    }
    return const_cast<double*>(array->real.empty() ? nullptr : array->real.data());
}

}  // extern "C"
