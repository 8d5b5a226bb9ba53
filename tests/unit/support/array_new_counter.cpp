// Replaces the array forms of operator new and delete with counting ones.
// Each block carries its size in a header in front of it.
#include "support/array_new_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
constexpr std::size_t kHeader = alignof(std::max_align_t);
std::atomic<std::ptrdiff_t> live{0};
std::atomic<std::size_t> liveBytes{0};
std::atomic<std::size_t> peakBytes{0};
std::atomic<ArrayReleaseHook> releaseHook{nullptr};
}  // namespace

std::ptrdiff_t liveArrayAllocations() { return live.load(); }
std::size_t liveArrayBytes() { return liveBytes.load(); }
std::size_t peakArrayBytes() { return peakBytes.load(); }
void resetArrayPeak() { peakBytes = liveBytes.load(); }
void setArrayReleaseHook(ArrayReleaseHook hook) { releaseHook = hook; }

void* operator new[](std::size_t size) {
    if (size > static_cast<std::size_t>(-1) - kHeader) {
        throw std::bad_alloc();
    }
    auto* block = static_cast<unsigned char*>(std::malloc(kHeader + size));
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    *reinterpret_cast<std::size_t*>(block) = size;
    ++live;
    const std::size_t now = liveBytes += size;
    std::size_t peak = peakBytes.load();
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
    }
    return block + kHeader;
}

void operator delete[](void* memory) noexcept {
    if (memory != nullptr) {
        auto* block = static_cast<unsigned char*>(memory) - kHeader;
        const std::size_t size = *reinterpret_cast<std::size_t*>(block);
        --live;
        liveBytes -= size;
        if (const ArrayReleaseHook hook = releaseHook.load()) {
            hook(size);
        }
        std::free(block);
    }
}

void operator delete[](void* memory, std::size_t) noexcept { operator delete[](memory); }
