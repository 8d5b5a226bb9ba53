// An in-process host for the unit tests: it implements every host function
// the gateway calls, in the 64-bit-dimension ABI of host/mex_decl.h.
//
// The host owns every array it makes until reset(). Messages are recorded in
// order; an error ends the call by throwing HostError, which call() catches.
// A dimension above the cap (a negative count widened to a huge mwSize among
// them) ends the call the way a real host does.
#ifndef TQ7_TESTING_TEST_HOST_H
#define TQ7_TESTING_TEST_HOST_H

#include "host/mex_decl.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testhost {

inline constexpr mwSize kDimensionCap = mwSize{1} << 26;

struct Message {
    enum class Kind { Error, Warning };
    Kind kind;
    std::string identifier;
    std::string text;
    bool operator==(const Message&) const = default;
};

Message error(std::string identifier, std::string text);
Message warning(std::string text);
Message warning(std::string identifier, std::string text);

// Thrown by the host's error functions to end the call.
struct HostError {
    std::string identifier;
    std::string text;
};

struct CallResult {
    std::optional<HostError> error;   // set when the call ended with an error
    std::vector<mxArray*> outputs;    // max(nlhs, 1) slots, null when unassigned
};

// Drops every array and message; the next call starts afresh.
void reset();

// When set, characters above 0x7F take two bytes in the narrow encoding that
// mxGetString produces (as in UTF-8); otherwise every character is one byte.
void setMultibyteNarrow(bool on);

// Arguments.
mxArray* charRow(const std::string& bytes);
mxArray* charRowUnits(const std::u16string& units);
mxArray* charMatrix(const std::vector<std::string>& rows);
mxArray* emptyChar(mwSize rows, mwSize columns);
mxArray* numeric(mwSize rows, mwSize columns);

// Calls mexFunction. Writing a slot above max(nlhs, 1) fails the test.
CallResult call(int nlhs, const std::vector<const mxArray*>& arguments);

const std::vector<Message>& messages();

// The array made last, or null when none was made since reset().
const mxArray* newestArray();

// Reading results.
bool isDouble(const mxArray* array);
bool isChar(const mxArray* array);
mwSize rows(const mxArray* array);
mwSize columns(const mxArray* array);
const std::vector<double>& data(const mxArray* array);
double at(const mxArray* array, mwSize row, mwSize column);
// The strings a char matrix was made from, exactly as passed.
const std::vector<std::string>& sourceStrings(const mxArray* array);
// The matrix's rows, blank-padded to a common width.
std::vector<std::string> charRows(const mxArray* array);

}  // namespace testhost

#endif
