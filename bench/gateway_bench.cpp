// Benchmarks of the two sample-matrix builders: each case times one whole
// mexFunction call against the baselines and the limit of references.h, all
// through the lean host and library, in the same run.
//
// Every case's arrays are built once, before any timing. Repetitions of all
// benchmarks are interleaved. The program ends with one line per case: the
// median of each ratio over the repetitions (repetition k of the gateway over
// repetition k of the reference), its spread, and the minor page faults of
// the gateway's calls.
//
// The allocator is left at glibc's defaults, as a user's host process has
// it. --allocator=fixed first sets a fixed policy (blocks from the heap,
// freed memory kept) and labels every line of the run so.
#include "lean_host.h"
#include "lean_vokdll.h"
#include "references.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

enum class Variant { Gateway, Baseline, ByRows, Limit };
constexpr const char* kVariantNames[] = {"gateway", "baseline", "by_rows", "limit"};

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

struct Faults {
    long median = 0;
    long max = 0;
};

struct Case {
    std::string label;
    bool matrix = false;
    std::int32_t first = 0;   // segments, or rows
    std::int32_t second = 0;  // points per segment, or values per row
    std::vector<std::vector<float>> segments;
    std::vector<float> cells;  // a matrix's rows, one after the other, as the stand-in keeps them
    std::vector<float*> rows;
    std::vector<float> limitValues;  // as many values as the sample matrix holds
    Faults faults;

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

    std::vector<Variant> variants() const {
        if (matrix) return {Variant::Gateway, Variant::Baseline, Variant::ByRows, Variant::Limit};
        return {Variant::Gateway, Variant::Baseline, Variant::Limit};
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
        baselineCall(plhs, MatrixOrder::ByColumns);
        break;
    case Variant::ByRows:
        baselineCall(plhs, MatrixOrder::ByRows);
        break;
    case Variant::Limit:
        plhs[0] = limitPass(c.limitValues.data(), c.limitValues.size());
        break;
    }
    return plhs[0];
}

// The gateway's matrix must equal each baseline's bit for bit, or its time
// means nothing.
bool sameResult(Case& c) {
    c.publish();
    mxArray* gateway = callOnce(c, Variant::Gateway);
    bool same = true;
    for (Variant variant : c.variants()) {
        if (variant == Variant::Gateway || variant == Variant::Limit) continue;
        mxArray* baseline = callOnce(c, variant);
        same = same && leanhost::rows(gateway) == leanhost::rows(baseline) &&
               leanhost::columns(gateway) == leanhost::columns(baseline) &&
               std::memcmp(mxGetPr(gateway), mxGetPr(baseline),
                           leanhost::rows(gateway) * leanhost::columns(gateway) * sizeof(double)) == 0;
        leanhost::destroy(baseline);
    }
    leanhost::destroy(gateway);
    return same;
}

long minorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Minor page faults of 20 consecutive gateway calls, each with the host's
// release of its matrix: the median and the largest.
Faults faultsPerCall(Case& c) {
    constexpr int kCalls = 20;
    c.publish();
    std::vector<long> counts;
    for (int k = 0; k < kCalls; ++k) {
        const long before = minorFaults();
        leanhost::destroy(callOnce(c, Variant::Gateway));
        counts.push_back(minorFaults() - before);
    }
    std::sort(counts.begin(), counts.end());
    return {counts[counts.size() / 2], counts.back()};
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

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Keeps the time of every repetition of each benchmark; at the end, prints
// the median times as a table and then the ratios of each case, one line per
// case. The context (machine, caches, load) is the console reporter's own.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter(const std::vector<std::unique_ptr<Case>>& cases, std::string label)
        : ConsoleReporter(OO_None), cases_(cases), label_(std::move(label)) {}

    // The context once, in the run with glibc's defaults.
    bool ReportContext(const Context& context) override {
        return !label_.empty() || ConsoleReporter::ReportContext(context);
    }

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.repetition_index < 0) continue;
            std::vector<double>& times = times_[run.run_name.function_name];
            const auto index = static_cast<std::size_t>(run.repetition_index);
            if (times.size() <= index) times.resize(index + 1, 0.0);
            times[index] = run.GetAdjustedRealTime();
        }
    }

    void Finalize() override {
        std::size_t repetitions = 0;
        std::vector<const Case*> measured;
        for (const auto& c : cases_) {
            bool complete = true;
            for (Variant variant : c->variants()) {
                const std::vector<double>* times = timesOf(*c, variant);
                complete = complete && times != nullptr && !times->empty() &&
                           std::count(times->begin(), times->end(), 0.0) == 0;
                if (times != nullptr) repetitions = std::max(repetitions, times->size());
            }
            if (complete) measured.push_back(c.get());
        }
        std::printf("%s%-26s %10s %10s %10s %10s\n", label_.c_str(),
                    ("ms, median of " + std::to_string(repetitions) + " runs").c_str(), "gateway", "baseline",
                    "by rows", "limit");
        for (const Case* c : measured) {
            std::printf("%s%-26s %10.3f %10.3f ", label_.c_str(), c->label.c_str(),
                        median(*timesOf(*c, Variant::Gateway)), median(*timesOf(*c, Variant::Baseline)));
            if (c->matrix) {
                std::printf("%10.3f ", median(*timesOf(*c, Variant::ByRows)));
            } else {
                std::printf("%10s ", "-");
            }
            std::printf("%10.3f\n", median(*timesOf(*c, Variant::Limit)));
        }
        for (const Case* c : measured) {
            std::printf("%s%s  ", label_.c_str(), c->label.c_str());
            printRatio(*c, Variant::Baseline, "baseline");
            if (c->matrix) printRatio(*c, Variant::ByRows, "by_rows");
            printRatio(*c, Variant::Limit, "limit");
            std::printf("faults/call=%ld (max %ld)\n", c->faults.median, c->faults.max);
        }
        std::fflush(stdout);
    }

private:
    const std::vector<double>* timesOf(const Case& c, Variant variant) const {
        const auto found = times_.find(benchmarkName(c, variant));
        return found == times_.end() ? nullptr : &found->second;
    }

    // gateway/REFERENCE=MEDIAN (MIN-MAX) over the repetitions.
    void printRatio(const Case& c, Variant reference, const char* name) const {
        const std::vector<double>& gateway = *timesOf(c, Variant::Gateway);
        const std::vector<double>& other = *timesOf(c, reference);
        std::vector<double> ratios;
        for (std::size_t k = 0; k < gateway.size() && k < other.size(); ++k) {
            ratios.push_back(gateway[k] / other[k]);
        }
        const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
        std::printf("gateway/%s=%.2f (%.2f-%.2f)  ", name, median(ratios), *low, *high);
    }

    const std::vector<std::unique_ptr<Case>>& cases_;
    std::string label_;
    std::map<std::string, std::vector<double>> times_;
};

}  // namespace

int main(int argc, char** argv) {
    // Our own option, taken out before Google Benchmark sees the rest.
    std::string label;
    std::vector<char*> args{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--allocator=fixed") == 0) {
            // Every block from the heap, and freed memory kept by the process.
            mallopt(M_MMAP_THRESHOLD, 32 << 20);
            mallopt(M_TRIM_THRESHOLD, 1 << 30);
            label = "fixed allocator policy: ";
        } else if (std::strcmp(argv[i], "--allocator=default") != 0) {
            args.push_back(argv[i]);
        }
    }

    // Defaults that the command line may override.
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    char repetitions[] = "--benchmark_repetitions=15";
    char minTime[] = "--benchmark_min_time=0.1";
    args.insert(args.begin() + 1, {interleave, repetitions, minTime});
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) {
        return 2;
    }

    auto cases = makeCases();
    for (auto& c : cases) {
        if (!sameResult(*c)) {
            std::fprintf(stderr, "%s: the gateway's matrix differs from a baseline's\n", c->label.c_str());
            return 1;
        }
        c->faults = faultsPerCall(*c);
        for (Variant variant : c->variants()) {
            benchmark::RegisterBenchmark(benchmarkName(*c, variant).c_str(), timeCalls, c.get(), variant)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }

    RatioReporter reporter(cases, label);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
