// Counts the array allocations of this test binary that are still live, so a
// test can show that a call released every column it made.
#ifndef TQ7_TESTS_ARRAY_NEW_COUNTER_H
#define TQ7_TESTS_ARRAY_NEW_COUNTER_H

#include <cstddef>

std::ptrdiff_t liveArrayAllocations();

#endif
