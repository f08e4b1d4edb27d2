/*
 * Models the physical behaviour of the phones' RF routes and draws the parameters that make one
 * phone differ from another. DescribeMmrfRoutes clears the route maps and rebuilds them from a
 * dynamic profile, with values derived from the seed, RAT, route index and direction. The
 * functions in mmrf_truth then turn a route's parameters into losses, gains and offsets at a
 * frequency; they keep no state, so equal arguments give equal results. Frequency terms are
 * measured from the centre of the route's band and temperature terms from 25 degrees.
 */
#include "bench/mmrf/mmrf_truth_draw.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "bench/mmrf/dynamic_profile.h"
#include "bench/model/phone_truth.h"
#include "platform/quor_core_dynamic_records.h"

namespace quorsim {
namespace mmrf_truth {
namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kReferenceTemperatureC = 25.0;

double OffsetMHz(std::uint32_t lowKhz, std::uint32_t highKhz, std::uint32_t frequencyKhz) {
    // Both sides become double before the subtraction, as unsigned values would wrap below the
    // centre. For 2500000 to 2570000 kHz the centre is 2535000, so 2520000 gives -15 MHz.
    return (static_cast<double>(frequencyKhz) - static_cast<double>(CentreKhz(lowKhz, highKhz))) /
           1000.0;
}

double Ripple(double amplitudeDb, double periodMHz, double offsetMHz) {
    // A period of zero or less means no ripple and avoids a division by zero. With a 20 MHz period
    // the full amplitude is reached 5 MHz above the centre.
    return periodMHz > 0.0 ? amplitudeDb * std::sin(kTwoPi * offsetMHz / periodMHz) : 0.0;
}

}  // namespace

std::uint32_t CentreKhz(std::uint32_t lowKhz, std::uint32_t highKhz) {
    // The sum is taken in 64 bits because two kHz values can exceed 32 bits; an odd sum rounds
    // down.
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(lowKhz) + highKhz) / 2u);
}

// The loss ahead of the gain steps and power mode, which the Rx report uses by itself for its
// floor test.
double RxFrontEndLossDb(const MmrfRxRouteTruth& route, int path, std::uint32_t frequencyKhz) {
    const double offset = OffsetMHz(route.lowKhz, route.highKhz, frequencyKhz);
    return route.lossDb[path == 0 ? 0 : 1] + route.lossSlopeDbPerMHz * offset +
           Ripple(route.rippleDb, route.ripplePeriodMHz, offset);
}

double RxLossDb(const MmrfRxRouteTruth& route, int path, int powerMode, int nvIndex,
                std::uint32_t frequencyKhz) {
    const int step = nvIndex < 0 ? 0 : (nvIndex >= kMmrfGainSteps ? kMmrfGainSteps - 1 : nvIndex);
    // Gain counts as negative loss: 3 dB in front of a 48 dB step gives -45 dB, and a low-power
    // delta of 6 dB makes it -39 dB.
    return RxFrontEndLossDb(route, path, frequencyKhz) - route.gainStepDb[step] +
           (powerMode == 0 ? 0.0 : route.lpmDeltaDb[path == 0 ? 0 : 1]);
}

// Finds the position at which an NV index is stored in a power mode. With calibrated indexes {2,
// 5, 7}, index 5 is in slot 1 and index 3 has none.
std::optional<std::size_t> StoredSlot(const MmrfRxRouteTruth& route, int powerMode, int nvIndex) {
    const std::vector<int>& calibrated = route.calibratedNvIndexes[powerMode == 0 ? 0 : 1];
    // An empty list means the index is its own slot. No upper limit is applied here, so the caller
    // must check the slot against its table.
    if (calibrated.empty()) {
        return nvIndex >= 0 ? std::optional<std::size_t>(static_cast<std::size_t>(nvIndex))
                            : std::nullopt;
    }
    const auto found = std::find(calibrated.begin(), calibrated.end(), nvIndex);
    if (found == calibrated.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(found - calibrated.begin());
}

double RxGbgLossDb(const MmrfRxRouteTruth& route, int path, int powerMode,
                   const MmrfGbgStepTruth& step, int carrierPath, std::uint32_t frequencyKhz) {
    // The coupling follows the iLna entry of the other path, not the carrier's own: carrier path 0
    // uses iLna[1].
    return RxLossDb(route, path, powerMode, step.eLna, frequencyKhz) +
           route.nccaCouplingDb * step.iLna[carrierPath == 0 ? 1 : 0];
}

double TxGainDb(const MmrfTxRouteTruth& route, int paEntry, std::uint32_t bandwidthKhz,
                std::uint32_t frequencyKhz) {
    const int entry = paEntry < 0 ? 0 : (paEntry >= kMmrfPaEntries ? kMmrfPaEntries - 1 : paEntry);
    const double offset = OffsetMHz(route.lowKhz, route.highKhz, frequencyKhz);
    const double firstBandwidth =
        route.bandwidthsKhz.empty() ? 0.0 : static_cast<double>(route.bandwidthsKhz.front());
    // Bandwidth counts from the route's first listed one: at -0.02 dB per MHz, going from 20000 to
    // 100000 kHz costs 1.6 dB. Reordering that list therefore shifts the gain.
    return route.paGainDb[entry] + route.gainSlopeDbPerMHz * offset +
           Ripple(route.rippleDb, route.ripplePeriodMHz, offset) +
           route.bandwidthGainDbPerMHz * (static_cast<double>(bandwidthKhz) - firstBandwidth) /
               1000.0;
}

double RxTemperatureDriftDb(const MmrfRxRouteTruth& route, double temperatureC) {
    return route.lossDbPerC * (temperatureC - kReferenceTemperatureC);
}

double TxTemperatureDriftDb(const MmrfTxRouteTruth& route, double temperatureC) {
    return route.gainDbPerC * (temperatureC - kReferenceTemperatureC);
}

// Bends the linear power smoothly towards saturation. Well below it the result is nearly the
// linear power, and at saturation it lies knee * ln 2 under: with 26 dBm and a 1 dB knee, 26 dBm
// linear gives about 25.31.
double CompressedTxDbm(const MmrfTxRouteTruth& route, double linearDbm) {
    // The tiny substitute knee avoids a division by zero and acts almost as a hard limit.
    const double knee = route.compressionKneeDb > 0.0 ? route.compressionKneeDb : 1e-3;
    const double excess = (route.saturationDbm - linearDbm) / knee;
    // ln(1 + e^x) without overflow for large x, and without losing the small term.
    const double softplus =
        excess > 30.0 ? excess + std::exp(-excess) : std::log1p(std::exp(excess));
    return route.saturationDbm - knee * softplus;
}

double CouplerDb(const MmrfTxRouteTruth& route, int paMode, std::uint32_t frequencyKhz) {
    // A PA mode out of range takes the nearest valid one instead of indexing outside the table.
    const int mode = paMode < 0 ? 0 : (paMode >= kMmrfPaModes ? kMmrfPaModes - 1 : paMode);
    return route.couplerDb[mode] +
           route.couplerSlopeDbPerMHz * OffsetMHz(route.lowKhz, route.highKhz, frequencyKhz);
}

double MrxCouplerDb(const MmrfTxRouteTruth& route, int paMode, std::uint32_t frequencyKhz) {
    const int mode = paMode < 0 ? 0 : (paMode >= kMmrfPaModes ? kMmrfPaModes - 1 : paMode);
    return route.mrxCouplerDb[mode] +
           route.mrxCouplerSlopeDbPerMHz * OffsetMHz(route.lowKhz, route.highKhz, frequencyKhz);
}

double SrsOffsetDb(const MmrfTxRouteTruth& route, std::uint8_t carkit, std::uint32_t frequencyKhz) {
    // The first entry with the carkit's number wins; a carkit not listed has no offset.
    for (const MmrfSrsCarkitTruth& entry : route.srsCarkits) {
        if (entry.carkit == carkit) {
            return entry.offsetDb +
                   entry.slopeDbPerMHz * OffsetMHz(route.lowKhz, route.highKhz, frequencyKhz);
        }
    }
    return 0.0;
}

}  // namespace mmrf_truth

namespace {

using QUORCalibrationLibrary::MMTST_RX_T1_INFO_V8_T;
using QUORCalibrationLibrary::MMTST_TX_INFO_V8_T;
using QUORCalibrationLibrary::MMTST_TX_INFO_V9_T;
using QUORCalibrationLibrary::MMTST_VERIFY_IDX_INFO_V9_T;

// Quantity numbers of the production spread, one per parameter of a route.
enum RouteQuantity : std::uint64_t {
    // These numbers select the draws, so changing one changes the simulated phones. Array
    // parameters add their index: kRxLoss uses 1 and 2, and both kRxGain and kTxGain have 15
    // numbers free before the next quantity. A longer array would share draws with its neighbour.
    kRxLoss = 1,
    kRxSlope = 3,
    kRxRipple = 4,
    kRxGain = 5,
    kRxLpm = 20,
    kTxGain = 30,
    kTxSlope = 45,
    kTxRipple = 46,
    kTxBandwidth = 47,
    kTxCoupler = 48,
};

std::uint64_t RouteSeed(std::uint64_t seed, int rat, std::uint16_t verifyIndex, bool tx) {
    // The inputs stay distinct before mixing: the RAT sits above the index bits, and the low byte,
    // which the index does not reach, differs between Tx and Rx.
    return SplitMix64(seed ^ (static_cast<std::uint64_t>(rat) << 40) ^
                      (static_cast<std::uint64_t>(verifyIndex) << 8) ^ (tx ? 0x5A5Au : 0xA5A5u));
}

// Parameters not assigned here, such as the ripple period and temperature slope, keep the defaults
// of MmrfRxRouteTruth.
MmrfRxRouteTruth DrawRx(std::uint64_t seed, std::uint16_t band, std::uint16_t calIndex,
                        std::uint32_t lowKhz, std::uint32_t highKhz) {
    MmrfRxRouteTruth route;
    route.band = band;
    route.calIndex = calIndex;
    route.lowKhz = lowKhz;
    route.highKhz = highKhz;
    for (int path = 0; path < 2; ++path) {
        route.lossDb[path] = 3.0 + 0.5 * path + 1.0 * SignedUnit(seed, kRxLoss + path);
        route.lpmDeltaDb[path] = 6.0 + 0.5 * SignedUnit(seed, kRxLpm + path);
    }
    route.lossSlopeDbPerMHz = 0.01 * SignedUnit(seed, kRxSlope);
    route.rippleDb = 0.3 * SignedUnit(seed, kRxRipple);
    for (int step = 0; step < kMmrfGainSteps; ++step) {
        // Gain steps 6 dB apart, highest gain first, each with its own error.
        route.gainStepDb[step] = 48.0 - 6.0 * step + 0.8 * SignedUnit(seed, kRxGain + step);
    }
    return route;
}

MmrfTxRouteTruth DrawTx(std::uint64_t seed, std::uint16_t band, std::uint16_t calIndex,
                        std::uint32_t lowKhz, std::uint32_t highKhz,
                        std::vector<std::uint32_t> bandwidthsKhz) {
    MmrfTxRouteTruth route;
    route.band = band;
    route.calIndex = calIndex;
    route.lowKhz = lowKhz;
    route.highKhz = highKhz;
    route.bandwidthsKhz = std::move(bandwidthsKhz);
    for (int entry = 0; entry < kMmrfPaEntries; ++entry) {
        // The nominal gain is the default of the new route, so the entries spread around one
        // common value.
        route.paGainDb[entry] = route.nominalPaGainDb + 2.0 * SignedUnit(seed, kTxGain + entry);
    }
    route.gainSlopeDbPerMHz = 0.01 * SignedUnit(seed, kTxSlope);
    route.rippleDb = 0.4 * SignedUnit(seed, kTxRipple);
    route.bandwidthGainDbPerMHz = -0.02 + 0.01 * SignedUnit(seed, kTxBandwidth);
    for (int mode = 0; mode < kMmrfPaModes; ++mode) {
        route.couplerDb[mode] = -20.0 - 2.0 * mode + SignedUnit(seed, kTxCoupler + mode);
    }
    route.couplerSlopeDbPerMHz = 0.005;
    return route;
}

// The V9 rows: list 1 Tx routes, list 2 Rx routes, list 9 their bandwidths.
void DescribeV9(MmrfTruth* mmrf, std::uint64_t seed, int rat,
                const std::map<std::uint32_t, dynamic::Rows>& lists) {
    // Gathered before the Tx rows are read, because DrawTx needs a route's bandwidths when it is
    // built. A route without a bandwidth row gets an empty list.
    std::map<std::uint16_t, std::vector<std::uint32_t>> bandwidths;
    for (const MMTST_TX_INFO_V9_T& info : RowsOf<MMTST_TX_INFO_V9_T>(ProfileList(lists, 9))) {
        // The row's count is held to 5 so that the copy stays within the first five bandwidths
        // whatever the profile states.
        const std::uint32_t count = info.count < 5 ? info.count : 5;
        bandwidths[info.verifyIndex].assign(info.bandwidthKhz, info.bandwidthKhz + count);
    }
    for (const MMTST_VERIFY_IDX_INFO_V9_T& row :
         RowsOf<MMTST_VERIFY_IDX_INFO_V9_T>(ProfileList(lists, 1))) {
        // Assignment by key means that a later row with the same index replaces the earlier one.
        mmrf->tx[{rat, row.verifyIndex}] =
            DrawTx(RouteSeed(seed, rat, row.verifyIndex, true), row.band, row.cid,
                   row.startFrequency, row.endFrequency, bandwidths[row.verifyIndex]);
    }
    for (const MMTST_VERIFY_IDX_INFO_V9_T& row :
         RowsOf<MMTST_VERIFY_IDX_INFO_V9_T>(ProfileList(lists, 2))) {
        mmrf->rx[{rat, row.verifyIndex}] =
            DrawRx(RouteSeed(seed, rat, row.verifyIndex, false), row.band, row.cid,
                   row.startFrequency, row.endFrequency);
    }
}

// The V8 rows: a generation-6 phone calibrates by calibration index, so each Tx info row
// (list 4, with its bandwidths) and each Rx type-1 info row (list 5) is a route, keyed by
// its calibration index, over the row's frequency range in kHz.
void DescribeV8(MmrfTruth* mmrf, std::uint64_t seed, int rat,
                const std::map<std::uint32_t, dynamic::Rows>& lists) {
    for (const MMTST_TX_INFO_V8_T& row : RowsOf<MMTST_TX_INFO_V8_T>(ProfileList(lists, 4))) {
        // The same limit of 5 as for the V9 rows, though here the bandwidths are in the Tx row
        // itself.
        const std::uint32_t count = row.bandwidthCount < 5 ? row.bandwidthCount : 5;
        mmrf->tx[{rat, row.calIndex}] =
            DrawTx(RouteSeed(seed, rat, row.calIndex, true), row.band, row.calIndex,
                   row.lowerFrequency, row.upperFrequency,
                   std::vector<std::uint32_t>(row.bandwidthKhz, row.bandwidthKhz + count));
    }
    for (const MMTST_RX_T1_INFO_V8_T& row : RowsOf<MMTST_RX_T1_INFO_V8_T>(ProfileList(lists, 5))) {
        mmrf->rx[{rat, row.calIndex}] =
            DrawRx(RouteSeed(seed, rat, row.calIndex, false), row.band, row.calIndex,
                   row.lowerFrequency, row.upperFrequency);
    }
}

}  // namespace

// Must run before a test adjusts single routes, since clearing the maps drops such changes. The
// rest of truth->mmrf, the faults included, is left alone. As draws depend on the route's index
// and not its row position, reordering rows with unique indexes changes no values.
void DescribeMmrfRoutes(PhoneTruth* truth, std::uint64_t seed,
                        const dynamic::DynamicProfile& profile, int generation) {
    truth->mmrf.tx.clear();
    truth->mmrf.rx.clear();
    for (int rat = 0; rat < 2; ++rat) {
        // Only generation 6 reads the V8 lists; any other number is taken as V9.
        if (generation == 6) {
            DescribeV8(&truth->mmrf, seed, rat, profile.lists[rat]);
        } else {
            DescribeV9(&truth->mmrf, seed, rat, profile.lists[rat]);
        }
    }
}

}  // namespace quorsim
