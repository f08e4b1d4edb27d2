/*
 * Turns one step of a plan's Tx frequency entry into the matching settings for the phone and the
 * instrument. TxStepDownlink and TxStepOf work out the downlink and the power and allocation, and
 * an empty result means the step can't be expressed. Their values then go to both TxStepParam and
 * TxPuschRequest, so that the tester measures what the phone transmits. Nothing is stored between
 * calls.
 */
#include "nsft/lte/lte_nsft_v2_tx_step_rules.h"

#include <limits>

#include "nsft/lte/lte_nsft_base_tx.h"
#include "nsft/lte/lte_nsft_rx_check_rules.h"

namespace QUORCalibrationLibrary {
namespace lte_nsft_v2 {
namespace {

constexpr uint16_t kCellId = 3;
constexpr uint8_t kTddConfig = 2;
constexpr uint8_t kTddSpecialSubframeConfig = 7;

}  // namespace

std::optional<uint16_t> TxStepDownlink(const LteNsftBaseTestCase& c) {
    if (!c.fdd) {
        return c.uplinkFrequency;
    }
    const std::optional<int32_t> distance = lte_nsft_base::FddDuplexDistance100Khz(c.bandNumber);
    if (!distance) {
        return std::nullopt;
    }
    // Summed in 32 bits so that the range check sees the true value before narrowing: uplink 19500
    // plus distance 1900 gives 21400, while a sum of 65536 would wrap to 0 in the field. Zero and
    // below are refused too.
    const int32_t downlink = int32_t{c.uplinkFrequency} + *distance;
    if (downlink <= 0 || downlink > std::numeric_limits<uint16_t>::max()) {
        return std::nullopt;
    }
    return static_cast<uint16_t>(downlink);
}

std::optional<TxStepOnAir> TxStepOf(const LteNsftTrxFrequency& entry, uint32_t s) {
    // Checked before either branch: it bounds the index into the list arrays and holds a sweep to
    // the same number of steps.
    if (s >= kLteNsftTrxTxSteps) {
        return std::nullopt;
    }
    if (entry.sweep == 0) {
        return TxStepOnAir{entry.list.powerQ8[s], entry.list.rbOffset[s], entry.list.rbLength[s]};
    }
    // With startQ8 5120 (20 dBm) and stepQ8 -256, step 3 gives 5120 - 768 = 4352, which is 17 dBm.
    // The 64-bit arithmetic keeps a large step from overflowing before the check against the
    // 16-bit power field.
    const int64_t power = int64_t{entry.sweepSteps.startQ8} + int64_t{s} * entry.sweepSteps.stepQ8;
    if (power < std::numeric_limits<int16_t>::min() ||
        power > std::numeric_limits<int16_t>::max()) {
        return std::nullopt;
    }
    return TxStepOnAir{static_cast<int16_t>(power), 0,
                       static_cast<uint8_t>(LteBandwidthIndexToRbCount(entry.bandwidth))};
}

LteNsftTxMeasureConfig TxStepParam(const LteNsftBaseTestCase& c, const LteNsftTrxFrequency& entry,
                                   uint32_t s, const TxStepOnAir& onAir, uint16_t downlink,
                                   double syncPowerDbm) {
    // A sweep's flags hold for every step.
    LteNsftTxMeasureConfig r = lte_nsft_base::TraditionalTesterRequest(
        c, static_cast<uint8_t>(entry.sweep != 0 ? 0 : s), downlink, syncPowerDbm);
    // These assignments replace what the shared request builder put in the fields, so the tester
    // expects this very step and not the case's general values.
    r.rbOffset = onAir.rbOffset;
    r.rbLength = onAir.rbLength;
    // The division is in floating point to keep fractions of a dB: 4224 becomes 16.5 dBm.
    r.ulPowerDbm = static_cast<float>(onAir.powerQ8 / 256.0);
    r.ulFrequency = entry.ulFrequency;
    return r;
}

ErfTxPuschV2Req TxPuschRequest(const LteNsftBaseTestCase& c, const LteNsftTrxFrequency& entry,
                               const LteNsftTrxTxRoute& route, const TxStepOnAir& onAir,
                               uint16_t afcDac, uint16_t downlink) {
    ErfTxPuschV2Req r{};
    r.enable = 1;
    r.afcDac = afcDac;
    r.band = static_cast<uint8_t>(c.bandNumber);
    r.duplexMode = c.fdd ? 1 : 0;
    r.tddConfig = c.fdd ? 0 : kTddConfig;
    r.tddSfConfig = c.fdd ? 0 : kTddSpecialSubframeConfig;
    r.ulFrequency = entry.ulFrequency;
    r.cellId = kCellId;
    r.bandwidth = entry.bandwidth;
    r.vrbStart = onAir.rbOffset;
    r.resourceBlocks = onAir.rbLength;
    r.mcsMode = entry.mcsMode;
    r.txPowerMode = entry.sweep;
    // The phone takes the power in 1/256 dBm as it stands, whereas TxStepParam converts the same
    // value to dBm.
    r.powerX256 = onAir.powerQ8;
    r.txRoute = route.route;
    r.txPathSelBitmap = route.path;
    r.fixed36 = 25;
    r.fixed37 = 1;
    r.dlFrequency = downlink;
    return r;
}

}  // namespace lte_nsft_v2
}  // namespace QUORCalibrationLibrary
