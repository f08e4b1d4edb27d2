// Instrument library stand-in: the EDGE APC burst power of the gain-RF calibration. The
// initiation arms a measurement with its expected power; the fetch measures the DUT's burst
// at the ARFCN and disarms it. A fetch that nothing armed fails.

#include <array>
#include <limits>
#include <mutex>

#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "instrument/checked_call.h"
#include "instrument/gge_burst_measurement.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

namespace {

struct ArmedMeasurements {
    std::mutex mutex;
    std::array<bool, quorsim::kHandleCount> armed{};
    std::array<double, quorsim::kHandleCount> expectedDbm{};
};

ArmedMeasurements& Armed() {
    static ArmedMeasurements armed;
    return armed;
}

}  // namespace

extern "C" {

int VANTIX_GGE_EDGE_APC_Initiate_r(int handleId, double expectedDbm) {
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId,
                                               quorsim::Format("expected=%.3f", expectedDbm))) {
        return *early;
    }
    ArmedMeasurements& armed = Armed();
    std::lock_guard<std::mutex> lock(armed.mutex);
    armed.armed[static_cast<std::size_t>(handleId)] = true;
    armed.expectedDbm[static_cast<std::size_t>(handleId)] = expectedDbm;
    return quorsim::kInstrumentOk;
}

int VANTIX_GGE_EDGE_APC_FetchResult_r(int handleId, unsigned int arfcn, double* measuredDbm) {
    bool wasArmed = false;
    double expected = 0.0;
    if (quorsim::ValidInstrumentHandle(handleId)) {
        ArmedMeasurements& armed = Armed();
        std::lock_guard<std::mutex> lock(armed.mutex);
        wasArmed = armed.armed[static_cast<std::size_t>(handleId)];
        expected = armed.expectedDbm[static_cast<std::size_t>(handleId)];
        armed.armed[static_cast<std::size_t>(handleId)] = false;
    }
    if (wasArmed || !quorsim::ValidInstrumentHandle(handleId)) {
        return MeasureBurst(__func__, handleId, arfcn, expected, 0, measuredDbm);
    }
    if (measuredDbm != nullptr) {
        *measuredDbm = std::numeric_limits<double>::quiet_NaN();
    }
    if (auto early =
            quorsim::BeginCheckedCall(__func__, handleId, quorsim::Format("arfcn=%u", arfcn))) {
        return *early;
    }
    return quorsim::Bench::Instance().Instrument().Fail(
        handleId, quorsim::kInstrumentInvalidArgument, "no measurement initiated");
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
