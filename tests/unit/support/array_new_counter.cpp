// Replaces the array forms of operator new and delete with counting ones.
#include "support/array_new_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::ptrdiff_t> live{0};
}

std::ptrdiff_t liveArrayAllocations() { return live.load(); }

void* operator new[](std::size_t size) {
    void* memory = std::malloc(size == 0 ? 1 : size);
    if (memory == nullptr) {
        throw std::bad_alloc();
    }
    ++live;
    return memory;
}

void operator delete[](void* memory) noexcept {
    if (memory != nullptr) {
        --live;
        std::free(memory);
    }
}

void operator delete[](void* memory, std::size_t) noexcept { operator delete[](memory); }
