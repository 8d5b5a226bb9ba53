// A lean data-file library for the benchmarks: the exports of
// datafile/vokdll.h over arrays that the benchmark builds once, before any
// timing, so that an open costs next to nothing.
//
// The benchmark owns the published arrays and keeps them alive while they
// are published; the library owns only its state object. VokFileName always
// supplies a name, and an open of segment s only repoints YValues (or Rows)
// and sets the counts and ReadNextFlag.
#ifndef TQ7_BENCH_LEAN_VOKDLL_H
#define TQ7_BENCH_LEAN_VOKDLL_H

#include <cstdint>
#include <vector>

namespace leanvok {

// A series file: X from start and step, one Y array per segment, all of the
// same length.
void publishSeries(std::vector<std::vector<float>>& segments, float start, float step);

// A matrix file of rowCount rows of pointCount values each.
void publishMatrix(float** rows, std::int32_t rowCount, std::int32_t pointCount);

}  // namespace leanvok

#endif
