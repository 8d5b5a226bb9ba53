// Counts the array allocations of this test binary that are still live, and
// their bytes, so a test can show that a call released every column it made
// and when it released each one.
#ifndef TQ7_TESTS_ARRAY_NEW_COUNTER_H
#define TQ7_TESTS_ARRAY_NEW_COUNTER_H

#include <cstddef>

std::ptrdiff_t liveArrayAllocations();

// Bytes of the live array allocations, and the most they reached since the
// last resetArrayPeak().
std::size_t liveArrayBytes();
std::size_t peakArrayBytes();
void resetArrayPeak();

// Called on every array release with the block's size in bytes, after the
// counts have dropped and before the block is freed. Null: no hook. The hook
// must not allocate arrays itself.
using ArrayReleaseHook = void (*)(std::size_t bytes);
void setArrayReleaseHook(ArrayReleaseHook hook);

#endif
