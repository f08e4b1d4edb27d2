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

constexpr int kGainSteps = 8;

// The loss the phone holds for a path (1 RxM, 2 RxD) at a channel in its power mode and gain
// step; 0 without a block or a segment that reaches the channel.
template <typename Block>
int LossOfBlock(const std::vector<std::uint8_t>& bytes, std::uint16_t uarfcn, int powerMode,
                int step) {
    Block block{};
    std::memcpy(&block, bytes.data(), sizeof block);
    for (const auto& segment : block.segments) {
        if (segment.maxUarfcn != 0 && segment.maxUarfcn >= uarfcn) {
            return step < static_cast<int>(std::size(segment.hpm))
                       ? (powerMode == 0 ? segment.hpm : segment.lpm)[step]
                       : 0;
        }
    }
    return 0;
}

int LossOfV7Block(const std::vector<std::uint8_t>& bytes, std::uint16_t uarfcn, int powerMode,
                  int step) {
    WcdmaRxPathLossBlockV7 block{};
    std::memcpy(&block, bytes.data(), sizeof block);
    for (const WcdmaRxPathLossSegmentV7& segment : block.segments) {
        if (segment.maxUarfcn != 0 && segment.maxUarfcn >= uarfcn) {
            const int16_t* losses = powerMode == 0   ? segment.hpm
                                    : powerMode == 1 ? segment.lpm
                                                     : segment.tkm;
            return losses[step];
        }
    }
    return 0;
}

int HeldLoss(int handle, int band, int path, std::uint16_t uarfcn, int powerMode, int step) {
    const quorsim::WcdmaRxBlocks held = quorsim::WcdmaCalDataStates().Get(handle).rxBlocks;
    const auto found = held.find({band, path});
    if (found == held.end()) {
        return 0;
    }
    if (found->second.size() == sizeof(WcdmaRxPathLossBlockV3)) {
        return powerMode > 1
                   ? 0
                   : LossOfBlock<WcdmaRxPathLossBlockV3>(found->second, uarfcn, powerMode, step);
    }
    if (found->second.size() == sizeof(WcdmaRxPathLossBlockV7)) {
        return LossOfV7Block(found->second, uarfcn, powerMode, step);
    }
    return 0;
}

// The 1/32-dBm report of a path (0 main, 1 diversity); nothing when the phone lacks it.
std::optional<int> ReportOf(Bench& bench, int handle, int band, int path, std::uint16_t uarfcn,
                            double downlinkMHz, const quorsim::wcdma_rx_v3::GainStep& gains) {
    const int step = gains.step[path];
    const std::optional<double> antenna =
        quorsim::AntennaLevelDbm(bench, handle, SimRat::kWcdma, path, downlinkMHz);
    const int state = step < quorsim::kLnaStateCount ? step : quorsim::kLnaStateCount - 1;
    const quorsim::PhoneTruth truth = bench.Rf().Truth(handle);
    const std::optional<double> raw =
        quorsim::RxRawLevelDbm(truth, SimRat::kWcdma, band, path, state,
                               antenna.value_or(quorsim::kSilentDbm), downlinkMHz);
    if (!raw) {
        return std::nullopt;
    }
    const auto own = truth.wcdma.bands.find(band);
    double offset = 0.0;
    if (own != truth.wcdma.bands.end() && gains.powerMode != 0) {
        offset = gains.powerMode == 1 ? own->second.lpmGainOffsetDb[path]
                                      : own->second.tkmGainOffsetDb[path];
    }
    const double level = *raw + offset + bench.Rf().Noise(handle, quorsim::NoiseQuantity::kRxLevel);
    return static_cast<int>(std::lround(32.0 * level)) +
           HeldLoss(handle, band, path + 1, uarfcn, gains.powerMode, step);
}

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
    const std::optional<int> main =
        ReportOf(bench, handleId, band->number, 0, request->uarfcn, downlink, gains);
    const std::optional<int> diversity =
        ReportOf(bench, handleId, band->number, 1, request->uarfcn, downlink, gains);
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
