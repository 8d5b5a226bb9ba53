// Times the stand-in library alone on one file: opening segment 0 (which
// reads the file) and then every further segment while ReadNextFlag is
// raised, as the gateway does, with nothing copied out. Prints the median of
// the repeated runs in milliseconds and the number of segments opened.
//
// Usage: vok_read_time FILE [RUNS]
#include "vokdll.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: vok_read_time FILE [RUNS]\n");
        return 2;
    }
    std::string name = argv[1];
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    std::vector<double> times;
    int segments = 0;
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        ReadNextFlag = 0;
        int status = VokOpenFile(name.data(), 0);
        segments = 1;
        while (status == 0 && ReadNextFlag != 0) {
            ReadNextFlag = 0;
            status = VokOpenFile(name.data(), segments);
            ++segments;
        }
        const auto stop = std::chrono::steady_clock::now();
        if (status != 0) {
            std::fprintf(stderr, "vok_read_time: %s: segment %d did not open\n", argv[1], segments - 1);
            return 1;
        }
        times.push_back(std::chrono::duration<double, std::milli>(stop - start).count());
    }
    std::sort(times.begin(), times.end());
    std::printf("%.3f %d\n", times[times.size() / 2], segments);
    return 0;
}
