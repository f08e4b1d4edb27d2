// Counts every allocation of the test binary, so a test can see what one call allocated.

#include <malloc.h>

#include <cstdlib>
#include <new>

#include "ini_test_support.h"

namespace QUORCalibrationLibrary {
namespace testing_ini {

// Constant-initialized, so the counters are ready even when another file's static initializer
// allocates first.
std::atomic<size_t> g_allocations{0};
std::atomic<size_t> g_allocatedBytes{0};
// Counts usable block sizes, not requested ones, because a plain delete gets only the pointer and
// must subtract what was added.
std::atomic<size_t> g_liveBytes{0};
std::atomic<size_t> g_peakLiveBytes{0};

}  // namespace testing_ini
}  // namespace QUORCalibrationLibrary

namespace {

void* Counted(size_t bytes) {
    QUORCalibrationLibrary::testing_ini::g_allocations.fetch_add(1, std::memory_order_relaxed);
    QUORCalibrationLibrary::testing_ini::g_allocatedBytes.fetch_add(bytes,
                                                                    std::memory_order_relaxed);
    // malloc(0) may return null, which the callers would take for a failure.
    void* p = std::malloc(bytes != 0 ? bytes : 1);
    if (p != nullptr) {
        using namespace QUORCalibrationLibrary::testing_ini;
        // fetch_add returns the value before the addition, so the size is added again to get the
        // new total.
        const size_t live = g_liveBytes.fetch_add(malloc_usable_size(p)) + malloc_usable_size(p);
        size_t peak = g_peakLiveBytes.load();
        // A failed exchange reloads peak, so the loop ends once this total is stored or another
        // thread has stored one at least as high.
        while (live > peak && !g_peakLiveBytes.compare_exchange_weak(peak, live)) {
        }
    }
    return p;
}

void Release(void* p) {
    if (p != nullptr) {
        // The size must be read before free, while the block is still valid.
        QUORCalibrationLibrary::testing_ini::g_liveBytes.fetch_sub(malloc_usable_size(p));
        std::free(p);
    }
}

}  // namespace

void* operator new(size_t bytes) {
    if (void* p = Counted(bytes)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](size_t bytes) {
    if (void* p = Counted(bytes)) {
        return p;
    }
    throw std::bad_alloc();
}
// The nothrow forms pass a null on instead of throwing.
void* operator new(size_t bytes, const std::nothrow_t&) noexcept {
    return Counted(bytes);
}
void* operator new[](size_t bytes, const std::nothrow_t&) noexcept {
    return Counted(bytes);
}
void operator delete(void* p) noexcept {
    Release(p);
}
void operator delete[](void* p) noexcept {
    Release(p);
}
// The size argument is ignored; Release asks the allocator.
void operator delete(void* p, size_t) noexcept {
    Release(p);
}
void operator delete[](void* p, size_t) noexcept {
    Release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    Release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    Release(p);
}
