// Benchmarks of the two sample-matrix builders: each case times one whole
// mexFunction call against the baseline and the limit of references.h, all
// through the lean host and library, in the same run.
//
// Every case's arrays are built once, before any timing. Repetitions of all
// benchmarks are interleaved; the program ends with one line per case giving
// the ratios of the median times.
#include "lean_host.h"
#include "lean_vokdll.h"
#include "references.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

enum class Variant { Gateway, Baseline, Limit };
constexpr const char* kVariantNames[] = {"gateway", "baseline", "limit"};

// Pseudo-random values between -128 and 128, the same on every run.
std::vector<float> someValues(std::size_t count, std::uint32_t seed) {
    std::vector<float> values(count);
    std::uint32_t state = seed;
    for (float& value : values) {
        state = state * 1664525u + 1013904223u;
        value = static_cast<float>(state >> 8) / 65536.0f - 128.0f + 0.5f;
    }
    return values;
}

struct Case {
    std::string label;
    bool matrix = false;
    std::int32_t first = 0;   // segments, or rows
    std::int32_t second = 0;  // points per segment, or values per row
    std::vector<std::vector<float>> segments;
    std::vector<float> cells;  // a matrix's rows, one after the other, as the stand-in keeps them
    std::vector<float*> rows;
    std::vector<float> limitValues;  // as many values as the sample matrix holds

    void build() {
        if (matrix) {
            cells = someValues(static_cast<std::size_t>(first) * static_cast<std::size_t>(second), 7);
            for (std::int32_t i = 0; i < first; ++i) {
                rows.push_back(cells.data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(second));
            }
            limitValues = someValues(cells.size(), 11);
        } else {
            for (std::int32_t s = 0; s < first; ++s) {
                segments.push_back(someValues(static_cast<std::size_t>(second), 100u + static_cast<std::uint32_t>(s)));
            }
            limitValues = someValues(static_cast<std::size_t>(second) * static_cast<std::size_t>(first + 1), 11);
        }
    }

    void publish() {
        if (matrix) {
            leanvok::publishMatrix(rows.data(), first, second);
        } else {
            leanvok::publishSeries(segments, 0.5f, 0.25f);
        }
    }
};

std::vector<std::unique_ptr<Case>> makeCases() {
    std::vector<std::unique_ptr<Case>> cases;
    const auto add = [&cases](bool matrix, std::int32_t first, std::int32_t second) {
        auto c = std::make_unique<Case>();
        c->label = std::string(matrix ? "matrix " : "series ") + std::to_string(first) + "x" + std::to_string(second);
        c->matrix = matrix;
        c->first = first;
        c->second = second;
        c->build();
        cases.push_back(std::move(c));
    };
    add(false, 1, 1000000);
    add(false, 100, 10000);
    add(false, 999, 1000);
    add(true, 1000, 1000);
    add(true, 100000, 16);
    add(true, 16, 100000);
    return cases;
}

mxArray* callOnce(Case& c, Variant variant) {
    mxArray* plhs[1] = {nullptr};
    switch (variant) {
    case Variant::Gateway:
        mexFunction(1, plhs, 0, nullptr);
        break;
    case Variant::Baseline:
        baselineCall(plhs);
        break;
    case Variant::Limit:
        plhs[0] = limitPass(c.limitValues.data(), c.limitValues.size());
        break;
    }
    return plhs[0];
}

// The gateway's matrix must equal the baseline's bit for bit, or its time
// means nothing.
bool sameResult(Case& c) {
    c.publish();
    mxArray* gateway = callOnce(c, Variant::Gateway);
    mxArray* baseline = callOnce(c, Variant::Baseline);
    const bool same = leanhost::rows(gateway) == leanhost::rows(baseline) &&
                      leanhost::columns(gateway) == leanhost::columns(baseline) &&
                      std::memcmp(mxGetPr(gateway), mxGetPr(baseline),
                                  leanhost::rows(gateway) * leanhost::columns(gateway) * sizeof(double)) == 0;
    leanhost::destroy(gateway);
    leanhost::destroy(baseline);
    return same;
}

void timeCalls(benchmark::State& state, Case* c, Variant variant) {
    c->publish();
    for (auto _ : state) {
        mxArray* result = callOnce(*c, variant);
        benchmark::ClobberMemory();
        leanhost::destroy(result);
    }
}

std::string benchmarkName(const Case& c, Variant variant) {
    std::string name = c.label;
    name[6] = '_';
    return name + "/" + kVariantNames[static_cast<int>(variant)];
}

// Keeps the median of each benchmark; at the end, prints them as a table and
// then the ratios of each case, one line per case. The context (machine,
// caches, load) is the console reporter's own.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(const std::vector<std::unique_ptr<Case>>& cases)
        : ConsoleReporter(OO_None), cases_(cases) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                medians_[run.run_name.function_name] = run.GetAdjustedRealTime();
                repetitions_ = run.repetitions;
            }
        }
    }

    void Finalize() override {
        std::printf("%-26s %10s %10s %10s\n", ("ms, median of " + std::to_string(repetitions_) + " runs").c_str(),
                    "gateway", "baseline", "limit");
        std::vector<const Case*> measured;
        for (const auto& c : cases_) {
            if (median(*c, Variant::Gateway) > 0 && median(*c, Variant::Baseline) > 0 &&
                median(*c, Variant::Limit) > 0) {
                measured.push_back(c.get());
            }
        }
        for (const Case* c : measured) {
            std::printf("%-26s %10.3f %10.3f %10.3f\n", c->label.c_str(), median(*c, Variant::Gateway),
                        median(*c, Variant::Baseline), median(*c, Variant::Limit));
        }
        for (const Case* c : measured) {
            const double gateway = median(*c, Variant::Gateway);
            std::printf("%s  gateway/baseline=%.2f  gateway/limit=%.2f\n", c->label.c_str(),
                        gateway / median(*c, Variant::Baseline), gateway / median(*c, Variant::Limit));
        }
        std::fflush(stdout);
    }

private:
    double median(const Case& c, Variant variant) {
        const auto found = medians_.find(benchmarkName(c, variant));
        return found == medians_.end() ? 0.0 : found->second;
    }

    const std::vector<std::unique_ptr<Case>>& cases_;
    std::map<std::string, double> medians_;
    std::int64_t repetitions_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    // A fixed allocator policy: every block comes from the heap and freed
    // memory stays with the process. Left to glibc's dynamic thresholds, a
    // call whose blocks add up to about the trim threshold hands its memory
    // back to the system on every release and faults it in again on the next
    // call, a cost of this process's allocator state that would hide the
    // copying being measured.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);

    // Defaults that the command line may override.
    std::vector<char*> args{argv[0]};
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    char repetitions[] = "--benchmark_repetitions=15";
    char minTime[] = "--benchmark_min_time=0.1";
    char aggregates[] = "--benchmark_report_aggregates_only=true";
    args.insert(args.end(), {interleave, repetitions, minTime, aggregates});
    args.insert(args.end(), argv + 1, argv + argc);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) {
        return 2;
    }

    auto cases = makeCases();
    for (auto& c : cases) {
        if (!sameResult(*c)) {
            std::fprintf(stderr, "%s: the gateway's matrix differs from the baseline's\n", c->label.c_str());
            return 1;
        }
        for (Variant variant : {Variant::Gateway, Variant::Baseline, Variant::Limit}) {
            benchmark::RegisterBenchmark(benchmarkName(*c, variant).c_str(), timeCalls, c.get(), variant)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }

    RatioReporter reporter(cases);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
