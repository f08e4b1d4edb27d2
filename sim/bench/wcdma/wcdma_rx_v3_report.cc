#include "bench/wcdma/wcdma_rx_v3_report.h"

#include <cstring>
#include <iterator>
#include <vector>

#include "bench/model/phone_truth.h"
#include "bench/model/rf_measurement.h"
#include "bench/wcdma/wcdma_caldata_state.h"
#include "bench/wcdma/wcdma_truth.h"
#include "platform/quor_core_wcdma_caldata_records.h"

namespace quorsim {

using QUORCalibrationLibrary::WcdmaRxPathLossBlockV3;
using QUORCalibrationLibrary::WcdmaRxPathLossBlockV7;
using QUORCalibrationLibrary::WcdmaRxPathLossSegmentV7;

namespace {

// The loss the phone holds for a path (1 RxM, 2 RxD) at a channel in its power mode and gain
// step, plus the block's temperature offset of the phone's temperature index, as the V2 table
// adds its own; 0 without a block, the offset alone without a segment that reaches the channel.
template <typename Block>
int LossOfBlock(const std::vector<std::uint8_t>& bytes, std::uint16_t uarfcn, int powerMode,
                int step, int temperatureIndex) {
    Block block{};
    std::memcpy(&block, bytes.data(), sizeof block);
    const int offset = block.temperatureOffset[temperatureIndex];
    for (const auto& segment : block.segments) {
        if (segment.maxUarfcn != 0 && segment.maxUarfcn >= uarfcn) {
            return offset + (step < static_cast<int>(std::size(segment.hpm))
                                 ? (powerMode == 0 ? segment.hpm : segment.lpm)[step]
                                 : 0);
        }
    }
    return offset;
}

int LossOfV7Block(const std::vector<std::uint8_t>& bytes, std::uint16_t uarfcn, int powerMode,
                  int step, int temperatureIndex) {
    WcdmaRxPathLossBlockV7 block{};
    std::memcpy(&block, bytes.data(), sizeof block);
    const int offset = block.temperatureOffset[temperatureIndex];
    for (const WcdmaRxPathLossSegmentV7& segment : block.segments) {
        if (segment.maxUarfcn != 0 && segment.maxUarfcn >= uarfcn) {
            const int16_t* losses = powerMode == 0   ? segment.hpm
                                    : powerMode == 1 ? segment.lpm
                                                     : segment.tkm;
            return offset + losses[step];
        }
    }
    return offset;
}

int HeldLoss(int handle, int band, int path, std::uint16_t uarfcn, int powerMode, int step) {
    const WcdmaRxBlocks held = WcdmaCalDataStates().Get(handle).rxBlocks;
    const auto found = held.find({band, path});
    if (found == held.end()) {
        return 0;
    }
    const int temperatureIndex = WcdmaTemperatureIndex(handle);
    if (found->second.size() == sizeof(WcdmaRxPathLossBlockV3)) {
        return powerMode > 1 ? 0
                             : LossOfBlock<WcdmaRxPathLossBlockV3>(found->second, uarfcn, powerMode,
                                                                   step, temperatureIndex);
    }
    if (found->second.size() == sizeof(WcdmaRxPathLossBlockV7)) {
        return LossOfV7Block(found->second, uarfcn, powerMode, step, temperatureIndex);
    }
    return 0;
}

// The 1/32-dBm report of a path (0 main, 1 diversity); nothing when the phone lacks it.
}  // namespace

std::optional<int> WcdmaV3RssiReport(Bench& bench, int handle, int band, int path,
                                     std::uint16_t uarfcn, double downlinkMHz,
                                     const wcdma_rx_v3::GainStep& gains, double antennaDbm,
                                     bool applyHeld) {
    const int step = gains.step[path];
    const int state = step < kLnaStateCount ? step : kLnaStateCount - 1;
    const PhoneTruth truth = bench.Rf().Truth(handle);
    const std::optional<double> raw =
        RxRawLevelDbm(truth, SimRat::kWcdma, band, path, state, antennaDbm, downlinkMHz);
    if (!raw) {
        return std::nullopt;
    }
    const auto own = truth.wcdma.bands.find(band);
    double offset = 0.0;
    if (own != truth.wcdma.bands.end() && gains.powerMode != 0) {
        offset = gains.powerMode == 1 ? own->second.lpmGainOffsetDb[path]
                                      : own->second.tkmGainOffsetDb[path];
    }
    const double level = *raw + offset + bench.Rf().Noise(handle, NoiseQuantity::kRxLevel);
    const int held =
        applyHeld ? HeldLoss(handle, band, path + 1, uarfcn, gains.powerMode, step) : 0;
    return static_cast<int>(std::lround(32.0 * level)) + held;
}

}  // namespace quorsim
