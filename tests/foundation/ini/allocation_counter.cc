// Counts every allocation of the test binary, so a test can see what one call allocated.

#include <cstdlib>
#include <new>

#include "ini_test_support.h"

namespace QUORCalibrationLibrary {
namespace testing_ini {

std::atomic<size_t> g_allocations{0};
std::atomic<size_t> g_allocatedBytes{0};

}  // namespace testing_ini
}  // namespace QUORCalibrationLibrary

namespace {

void* Counted(size_t bytes) {
    QUORCalibrationLibrary::testing_ini::g_allocations.fetch_add(1, std::memory_order_relaxed);
    QUORCalibrationLibrary::testing_ini::g_allocatedBytes.fetch_add(bytes,
                                                                    std::memory_order_relaxed);
    return std::malloc(bytes != 0 ? bytes : 1);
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
void* operator new(size_t bytes, const std::nothrow_t&) noexcept {
    return Counted(bytes);
}
void* operator new[](size_t bytes, const std::nothrow_t&) noexcept {
    return Counted(bytes);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
