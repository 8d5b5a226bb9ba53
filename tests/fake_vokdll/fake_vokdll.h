// A scriptable fake of the data-file library, for the unit tests.
//
// A test scripts what VokFileName returns and writes, each segment's state
// after its open, and the exact bytes CommentBlock leaves in the buffer. The
// fake records every call. Each open makes a fresh state object with arrays
// of exactly the scripted sizes and frees the previous one, so that a stale
// pointer or a read past an array shows up under the sanitizers.
#ifndef TQ7_TESTS_FAKE_VOKDLL_H
#define TQ7_TESTS_FAKE_VOKDLL_H

#include "prn_fields.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fakevok {

struct Segment {
    std::uint8_t flags = 0;
    std::vector<float> x;
    std::vector<float> y;
    std::vector<std::vector<float>> rows;
    float xStep = 0.0f;
    float xStart = 0.0f;
    std::int32_t rowCount = 0;
    std::int32_t pointCount = 0;
    bool raiseReadNext = false;  // the open raises ReadNextFlag

    // A series segment of these Y values, PointCount their number.
    static Segment series(std::vector<float> yValues, bool more = false);
    // A matrix segment of these rows, the counts taken from them.
    static Segment matrix(std::vector<std::vector<float>> rowValues);
};

struct Script {
    int fileNameResult = 1;
    std::string fileNameBytes;          // written from the buffer's start, as given
    std::vector<Segment> segments;      // by segment number; others open as empty
    std::string commentBytes{"\0", 1};  // written from the buffer's start, as given
};

struct Call {
    enum class Kind { FileName, OpenFile, CommentBlock };
    Kind kind;
    std::string name;           // the buffer as passed, up to its NUL
    int argument = 0;           // size, or the segment number
    int readNextFlag = 0;       // ReadNextFlag at the moment of the call
    bool onCurrentState = true; // CommentBlock: called on the object of the last open
};

// Installs a script, clears the record and points prn at a stale object that
// no open made.
void reset(Script script);

const std::vector<Call>& calls();
std::vector<Call> callsOf(Call::Kind kind);

}  // namespace fakevok

#endif
