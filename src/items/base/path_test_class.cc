#include "items/base/path_test_class.h"

#include "portable/platform_time.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr uint64_t kFileTimeUnitsPerSecond = 10000000;

}  // namespace

IPathTestClass::IPathTestClass() : m_generator(5489u) {
    uint64_t now = 0;
    // Without a clock the generator keeps its fixed seed.
    if (GetLocalFileTime(&now)) {
        m_generator.seed(static_cast<std::mt19937::result_type>(now / kFileTimeUnitsPerSecond));
    }
}

}  // namespace QUORCalibrationLibrary
