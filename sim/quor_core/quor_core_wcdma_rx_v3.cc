// QuorCore stand-in: the V3 and V5 WCDMA received power. The phone measures both paths at
// once in the power mode and gain steps its last gain selection set, through the same Rx
// chains as every WCDMA measurement, and adds the loss it holds for the segment, power mode
// and step in the path-loss blocks of its last RxTx calibration-data write
// (quorsim/wcdma_rx_v3.h).

#include <cmath>
#include <cstring>
#include <iterator>
#include <optional>
#include <vector>

#include "bench/model/bench.h"
#include "bench/model/phone_truth.h"
#include "bench/model/rf_measurement.h"
#include "bench/model/text_format.h"
#include "bench/wcdma/wcdma_bands.h"
#include "bench/wcdma/wcdma_caldata_state.h"
#include "bench/wcdma/wcdma_rx_v3_report.h"
#include "bench/wcdma/wcdma_rx_v3_state.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;
using quorsim::SimRat;

namespace {

constexpr int kGainSteps = 8;

// Both paths of the V3 and V5 measurements, in the gain step of the last gain selection.
QUOR_RESULT MeasureBothPaths(const char* function, int handleId, unsigned int timeoutMs,
                             const WcdmaRssiRequestV3* request, WcdmaRssiConfirmV3* confirm) {
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof *confirm);
    }
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields +=
            quorsim::Format(" uarfcn=%u lpm=%u antenna=%u rf=%u,%u digital=%u,%u", request->uarfcn,
                            request->lowPowerMode, request->antenna, request->rxmRfGain,
                            request->rxdRfGain, request->rxmDigitalGain, request->rxdDigitalGain);
    }
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(function, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    const quorsim::WcdmaBand* band = quorsim::WcdmaBandOfDownlink(request->uarfcn);
    const quorsim::wcdma_rx_v3::GainStep gains = quorsim::wcdma_rx_v3::CurrentGainStep(handleId);
    for (int step : gains.step) {
        if (step < 0 || step >= kGainSteps) {
            return quorsim::kQuorInvalidArgument;
        }
    }
    if (band == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    const double downlink = *quorsim::WcdmaDownlinkMHz(band->number, request->uarfcn);
    const auto antenna = [&](int path) {
        return quorsim::AntennaLevelDbm(bench, handleId, SimRat::kWcdma, path, downlink)
            .value_or(quorsim::kSilentDbm);
    };
    const std::optional<int> main = quorsim::WcdmaV3RssiReport(
        bench, handleId, band->number, 0, request->uarfcn, downlink, gains, antenna(0));
    const std::optional<int> diversity = quorsim::WcdmaV3RssiReport(
        bench, handleId, band->number, 1, request->uarfcn, downlink, gains, antenna(1));
    if (!main || !diversity) {
        return quorsim::kQuorOk;  // a path the phone lacks: the report is not ok
    }
    confirm->ok = 1;
    confirm->rxmRssi = static_cast<std::int16_t>(*main);
    confirm->rxdRssi = static_cast<std::int16_t>(*diversity);
    return quorsim::kQuorOk;
}

}  // namespace

extern "C" {

QUOR_RESULT QUOR_3Grf_GetRssiV3_r(int handleId, unsigned int timeoutMs,
                                  const WcdmaRssiRequestV3* request, WcdmaRssiConfirmV3* confirm) {
    return MeasureBothPaths(__func__, handleId, timeoutMs, request, confirm);
}

QUOR_RESULT QUOR_3Grf_GetRssiV5_r(int handleId, unsigned int timeoutMs,
                                  const WcdmaRssiRequestV5* request, WcdmaRssiConfirmV3* confirm) {
    return MeasureBothPaths(__func__, handleId, timeoutMs,
                            request == nullptr ? nullptr : &request->v3, confirm);
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
