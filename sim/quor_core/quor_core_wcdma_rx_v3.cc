// QuorCore stand-in: the V3 WCDMA received power. The phone measures both paths at once in
// the gain step its last V3 gain selection set, through the same Rx chains as every WCDMA
// measurement, and adds the loss it holds for the segment and step in the path-loss blocks of
// its last RxTx calibration-data write (quorsim/wcdma_rx_v3.h).

#include <cmath>
#include <cstring>
#include <optional>

#include "bench/bench.h"
#include "bench/phone_truth.h"
#include "bench/rf_measurement.h"
#include "bench/text_format.h"
#include "bench/wcdma_bands.h"
#include "bench/wcdma_caldata_state.h"
#include "bench/wcdma_rx_v3_state.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;
using quorsim::SimRat;

namespace {

constexpr int kGainSteps = 7;

// The loss the phone holds for a path (1 RxM, 2 RxD) at a channel in a gain step; 0 without
// a V3-layout block or a segment that reaches the channel.
int HeldLoss(int handle, int band, int path, std::uint16_t uarfcn,
             const quorsim::wcdma_rx_v3::GainStep& step) {
    const quorsim::WcdmaRxBlocks held = quorsim::WcdmaCalDataStates().Get(handle).rxBlocks;
    const auto found = held.find({band, path});
    if (found == held.end() || found->second.size() != sizeof(WcdmaRxPathLossBlockV3)) {
        return 0;
    }
    WcdmaRxPathLossBlockV3 block{};
    std::memcpy(&block, found->second.data(), sizeof block);
    for (const WcdmaRxPathLossSegmentV3& segment : block.segments) {
        if (segment.maxUarfcn != 0 && segment.maxUarfcn >= uarfcn) {
            return step.lowPowerMode ? segment.lpm[step.step] : segment.hpm[step.step];
        }
    }
    return 0;
}

// The 1/32-dBm report of a path (0 main, 1 diversity); nothing when the phone lacks it.
std::optional<int> ReportOf(Bench& bench, int handle, int band, int path, std::uint16_t uarfcn,
                            double downlinkMHz, const quorsim::wcdma_rx_v3::GainStep& step) {
    const std::optional<double> antenna =
        quorsim::AntennaLevelDbm(bench, handle, SimRat::kWcdma, path, downlinkMHz);
    const int state = step.step < quorsim::kLnaStateCount ? step.step : quorsim::kLnaStateCount - 1;
    const std::optional<double> raw =
        quorsim::RxRawLevelDbm(bench.Rf().Truth(handle), SimRat::kWcdma, band, path, state,
                               antenna.value_or(quorsim::kSilentDbm), downlinkMHz);
    if (!raw) {
        return std::nullopt;
    }
    const double level = *raw + bench.Rf().Noise(handle, quorsim::NoiseQuantity::kRxLevel);
    return static_cast<int>(std::lround(32.0 * level)) +
           HeldLoss(handle, band, path + 1, uarfcn, step);
}

}  // namespace

extern "C" {

QUOR_RESULT QUOR_3Grf_GetRssiV3_r(int handleId, unsigned int timeoutMs,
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
    if (auto early = bench.BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    const quorsim::WcdmaBand* band = quorsim::WcdmaBandOfDownlink(request->uarfcn);
    const quorsim::wcdma_rx_v3::GainStep step = quorsim::wcdma_rx_v3::CurrentGainStep(handleId);
    if (band == nullptr || step.step < 0 || step.step >= kGainSteps) {
        return quorsim::kQuorInvalidArgument;
    }
    const double downlink = *quorsim::WcdmaDownlinkMHz(band->number, request->uarfcn);
    const std::optional<int> main =
        ReportOf(bench, handleId, band->number, 0, request->uarfcn, downlink, step);
    const std::optional<int> diversity =
        ReportOf(bench, handleId, band->number, 1, request->uarfcn, downlink, step);
    if (!main || !diversity) {
        return quorsim::kQuorOk;  // a path the phone lacks: the report is not ok
    }
    confirm->ok = 1;
    confirm->rxmRssi = static_cast<std::int16_t>(*main);
    confirm->rxdRssi = static_cast<std::int16_t>(*diversity);
    return quorsim::kQuorOk;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
