/*
 * Models what a C2K receiver reports and what its calibration records contribute. For a multi-mode
 * phone, C2kReportedRssiDbm takes the forced modes and the record from the receiver store, the
 * true raw level from the phone's truth, and combines them. For a legacy phone, two functions look
 * up the compensation in NVRAM, one for RF chip 3 and one for the Quassa transceiver, and
 * SetC2kLegacyPaths maps path codes to the same path mask. The lookups share one rule: the first
 * sub-band whose channel reaches the wanted one applies, and without one the contribution is 0.
 */
#include "bench/c2k/c2k_rx_state.h"

#include <cstring>
#include <memory>

#include "bench/model/bench.h"
#include "bench/c2k/c2k_bands.h"
#include "bench/c2k/c2k_phone_state.h"
#include "bench/c2k/c2k_temperature_row.h"
#include "bench/model/phone_truth.h"
#include "bench/model/rf_measurement.h"
#include "platform/quor_core_c2k_rx_records.h"
#include "quorsim/capability.h"

namespace quorsim {
namespace {

using QUORCalibrationLibrary::kMmC2kNoChannel;
using QUORCalibrationLibrary::kMmC2kSubbandCount;
using QUORCalibrationLibrary::MmC2kRxCalibrationData;
using QUORCalibrationLibrary::MmC2kRxLnaConfigBlock;

// With the default of six LNA modes only the first six points count; the two zeros fill the array
// of eight.
constexpr std::int16_t kHpmPoints[8] = {-45, -53, -59, -65, -72, -85, 0, 0};
constexpr std::int16_t kLpmPoints[8] = {-45, -56, -62, -70, -77, -85, 0, 0};
constexpr std::int16_t kRangeDb = 10;
constexpr std::uint8_t kDefaultLnaModes = 6;

// The loss a record applies on a channel: that of the first sub-band reaching it, in the
// temperature row the phone takes.
double AppliedLossDb(int handle, const MmC2kRxCalibrationData& record, int powerMode, int lnaMode,
                     unsigned int channel) {
    const int row = C2kTemperatureRow(handle, record.temperatureC);
    // The sub-bands must be listed in ascending channel order, since the first match wins. With
    // channels 100, 200 and 300, channel 150 takes index 1, channel 200 also takes index 1, and
    // channel 350 finds none and gets 0 dB.
    for (unsigned int k = 0; k < kMmC2kSubbandCount; ++k) {
        if (record.channel[k] == kMmC2kNoChannel) {
            break;
        }
        if (record.channel[k] >= channel) {
            return record.loss[powerMode][lnaMode][row][k];
        }
    }
    return 0.0;
}

}  // namespace

PerHandleStore<C2kReceiver>& C2kReceiverState() {
    static PerHandleStore<C2kReceiver> state;
    return state;
}

MmC2kRxLnaConfigBlock C2kLnaConfigOf(const C2kReceiver& receiver, int bandClass) {
    const auto set = receiver.lnaConfig.find(bandClass);
    // A set block is returned whole; the defaults below are not merged into it.
    if (set != receiver.lnaConfig.end()) {
        return set->second;
    }
    MmC2kRxLnaConfigBlock block{};
    for (int path = 0; path < kC2kRxPathCount; ++path) {
        block.points[path].hpmCount = kDefaultLnaModes;
        block.points[path].lpmCount = kDefaultLnaModes;
        for (int i = 0; i < 8; ++i) {
            block.points[path].hpmPoint[i] = kHpmPoints[i];
            block.points[path].lpmPoint[i] = kLpmPoints[i];
            // The point -45 gives the range -55 to -35.
            block.ranges[path].hpm[i] = {static_cast<std::int16_t>(kHpmPoints[i] - kRangeDb),
                                         static_cast<std::int16_t>(kHpmPoints[i] + kRangeDb)};
            block.ranges[path].lpm[i] = {static_cast<std::int16_t>(kLpmPoints[i] - kRangeDb),
                                         static_cast<std::int16_t>(kLpmPoints[i] + kRangeDb)};
        }
    }
    return block;
}

// Reads the receiver's settings and the path's record in one store update, works out the true raw
// level at the downlink frequency, then takes off the record's loss. Each call draws the noise
// term anew from the bench, after the checks that can end it without a reading.
std::optional<double> C2kReportedRssiDbm(Bench& bench, int handle, int path) {
    if (path < 0 || path >= kC2kRxPathCount) {
        return std::nullopt;
    }
    bool listening = false;
    int bandClass = 0;
    unsigned int channel = 0;
    int powerMode = 0;
    int lnaMode = 0;
    double appliedDb = 0.0;
    C2kReceiverState().Update(handle, [&](C2kReceiver& receiver) {
        // Bit n of the mask stands for path n, so a mask of 5 listens on paths 0 and 2.
        listening = receiver.on && (receiver.pathMask & (1u << path)) != 0;
        bandClass = receiver.bandClass;
        channel = receiver.channel;
        powerMode = receiver.powerMode[path];
        lnaMode = receiver.lnaMode[path];
        // Without a record for this band class and path appliedDb stays 0, and the raw level is
        // reported uncorrected.
        const auto record = receiver.records.find({bandClass, path});
        if (record != receiver.records.end()) {
            appliedDb = AppliedLossDb(handle, record->second, powerMode, lnaMode, channel);
        }
    });
    const std::optional<double> downlink = C2kDownlinkMHz(bandClass, channel);
    if (!listening || !downlink) {
        return std::nullopt;
    }
    const PhoneTruth truth = bench.Rf().Truth(handle);
    const std::optional<double> antenna =
        AntennaLevelDbm(bench, handle, SimRat::kC2k, path, *downlink);
    // Without an antenna level the path is still evaluated, at the silent level, so a listening
    // phone reports a very low value rather than nothing. Nothing is returned only when the chain
    // itself gives no raw level.
    const std::optional<double> raw = RxRawLevelDbm(truth, SimRat::kC2k, bandClass, path, lnaMode,
                                                    antenna.value_or(kSilentDbm), *downlink);
    if (!raw) {
        return std::nullopt;
    }
    // The truth's low-power offset counts only in power mode 1. The band class is checked against
    // the size of the offset table before it is used as an index.
    const double lowPower = powerMode == 1 && bandClass < kC2kRxBandClasses
                                ? truth.c2kRx.lowPowerOffsetDb[bandClass][path]
                                : 0.0;
    // A raw level of -60 dBm, a low-power offset of 0.5 dB and an applied loss of 2 dB give -61.5
    // dBm before noise.
    return *raw + lowPower - appliedDb + bench.Rf().Noise(handle, NoiseQuantity::kRxLevel);
}

double C2kLegacyRxCompensationDb(int handle, int bandClass, int path, int lnaMode,
                                 unsigned int channel) {
    using QUORCalibrationLibrary::C2kRxGainTable;
    // The LNA mode indexes the sub-band's compensation array below, and the band class is cast to
    // unsigned for the NVRAM key, so both are checked first.
    if (lnaMode < 0 || lnaMode >= static_cast<int>(QUORCalibrationLibrary::kC2kRxLnaModeCount) ||
        bandClass < 0) {
        return 0.0;
    }
    const unsigned int type = path == 0 ? QUORCalibrationLibrary::kC2kRxMainRecordType
                                        : QUORCalibrationLibrary::kC2kRxDiversityRecordType;
    const C2kNvram nvram = C2kNvramState().Get(handle);
    const auto held = nvram.find({static_cast<unsigned int>(bandClass), type});
    // The stored bytes are copied over a fixed structure, so their count must match it exactly.
    // Bytes of another length count as no record.
    if (held == nvram.end() || held->second.size() != sizeof(C2kRxGainTable)) {
        return 0.0;
    }
    C2kRxGainTable table{};
    std::memcpy(&table, held->second.data(), sizeof table);
    for (const C2kRxGainTable::Subband& subband : table.subbands) {
        // A maximum channel of 0 ends the list; entries after it are not looked at.
        if (subband.maxChannel == 0) {
            break;
        }
        if (subband.maxChannel >= channel) {
            return subband.compensationDb[lnaMode];
        }
    }
    return 0.0;
}

bool IsC2kQuassaPhone(int handle) {
    constexpr std::size_t kRfChipIdWord = 4;
    constexpr std::uint32_t kBaseRfChipId = 3;
    // A phone without a C2K capability (chip id 0) keeps the receiver of RF chip 3.
    const std::uint32_t chip = capability::Profile(handle).c2k[kRfChipIdWord];
    return chip != kBaseRfChipId && chip != 0;
}

double C2kQuassaRxLossDb(int handle, int bandClass, int path, int powerMode, int lnaMode,
                         unsigned int channel) {
    using QUORCalibrationLibrary::C2kQuassaRxLossRecord;
    using QUORCalibrationLibrary::kC2kQuassaNoChannel;
    // Path and power mode pick the record type from a two-dimensional table, and the LNA mode
    // indexes the loss array, so a value out of range returns 0 before any lookup.
    if (bandClass < 0 || path < 0 || path >= kC2kRxPathCount || powerMode < 0 || powerMode > 1 ||
        lnaMode < 0 || lnaMode >= static_cast<int>(QUORCalibrationLibrary::kC2kRxLnaModeCount)) {
        return 0.0;
    }
    const unsigned int type = QUORCalibrationLibrary::kC2kQuassaRxRecordType[path][powerMode];
    const C2kNvram nvram = C2kNvramState().Get(handle);
    const auto held = nvram.find({static_cast<unsigned int>(bandClass), type});
    if (held == nvram.end() || held->second.size() != sizeof(C2kQuassaRxLossRecord)) {
        return 0.0;
    }
    auto record = std::make_unique<C2kQuassaRxLossRecord>();
    std::memcpy(record.get(), held->second.data(), sizeof *record);
    for (unsigned int k = 0; k < QUORCalibrationLibrary::kC2kRxSubbandCount; ++k) {
        if (record->channel[k] == kC2kQuassaNoChannel) {
            break;
        }
        if (record->channel[k] >= channel) {
            // The index order here is temperature row, LNA mode, sub-band. The multi-mode record
            // in AppliedLossDb is ordered power mode, LNA mode, temperature row, sub-band; the
            // power mode is missing here because it already chose the record type.
            return record->lossDb[C2kTemperatureRow(handle, record->temperatureC)][lnaMode][k];
        }
    }
    return 0.0;
}

// Changes only the receiver passed in, and leaves it untouched when it returns false.
bool SetC2kLegacyPaths(int handle, unsigned int pathCode, C2kReceiver& receiver) {
    if (!IsC2kQuassaPhone(handle)) {
        if (pathCode < 1 || pathCode > 3) {
            return false;
        }
        // The code serves directly as the mask: 3 sets bits 0 and 1, for main and diversity.
        receiver.pathMask = pathCode;
        receiver.secondPath = 1;
        return true;
    }
    switch (pathCode) {
        case 1:
            receiver.pathMask = 1;
            receiver.secondPath = 1;
            return true;
        case 3:
            receiver.pathMask = 3;
            receiver.secondPath = 1;
            return true;
        case 4:
            // Mask 5 is bit 0 for main and bit 2 for path 2, so the second value has to come from
            // path 2 instead of path 1.
            receiver.pathMask = 5;
            receiver.secondPath = 2;
            return true;
        default:
            return false;
    }
}

}  // namespace quorsim
