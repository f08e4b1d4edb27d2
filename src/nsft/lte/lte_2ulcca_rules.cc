/*
 * Turns a parsed test case into the requests of the two-carrier uplink test. The frequency helpers
 * come first: the secondary uplink is worked out from the primary's, and the downlink from an
 * uplink. For a step and measurement, one rule decides whether it is skipped, and the builders
 * then fill the instrument's records and the phone's PUSCH. Newer phones get that same PUSCH
 * converted, so the carrier rules live in one builder. No state is kept between calls, and every
 * step index must be below the eight-entry step arrays.
 */
#include "nsft/lte/lte_2ulcca_rules.h"

#include <cmath>

#include "nsft/lte/lte_nsft_base_tx.h"

namespace QUORCalibrationLibrary {
namespace {

// Keyed by bandwidth index in primary, secondary order. The order matters: 5,4 has a row while 4,5
// has none and so yields no frequency.
struct SpacingRow {
    uint8_t pcc;
    uint8_t scc;
    uint16_t spacing;  // 100 kHz
};
// Bandwidth index 5 is 20 MHz, 4 is 15 MHz, 2 is 5 MHz.
constexpr SpacingRow kSpacings[] = {{5, 5, 198}, {5, 4, 171}, {5, 2, 117}, {4, 4, 150}};

// Truncates toward zero, so 23 dBm gives 5888 and -0.5 dBm gives -128. The limit of 127 dBm gives
// 32512, which still fits the signed 16-bit result; a caller with larger powers would break the
// cast.
int16_t PowerX256(float dbm) {
    // The configuration rows keep the powers inside the field.
    return static_cast<int16_t>(std::trunc(static_cast<double>(dbm) * 256.0));
}

}  // namespace

std::optional<uint16_t> Lte2UlCcaSccFrequency(uint8_t pccBandwidth, uint8_t sccBandwidth,
                                              uint16_t pccUlFrequency) {
    for (const SpacingRow& row : kSpacings) {
        if (row.pcc == pccBandwidth && row.scc == sccBandwidth) {
            // Added in 32 bits so that an overflow can be seen instead of wrapping. A 20+15 MHz
            // pair at 18000 gives 18171; a 20+20 pair at 65400 would reach 65598 and is refused.
            const uint32_t scc = uint32_t{pccUlFrequency} + row.spacing;
            if (scc > 0xFFFFu) {
                return std::nullopt;
            }
            return static_cast<uint16_t>(scc);
        }
    }
    return std::nullopt;
}

std::optional<uint16_t> Lte2UlCcaDownlink(uint16_t band, bool tdd, uint16_t ulFrequency) {
    if (tdd) {
        return ulFrequency;
    }
    const std::optional<int32_t> distance = lte_nsft_base::FddDuplexDistance100Khz(band);
    if (!distance) {
        return std::nullopt;
    }
    // Signed arithmetic, because a band's downlink may lie below its uplink. With a distance of
    // 1900, an uplink of 19500 gives 21400; a sum of zero or less is refused before the cast could
    // wrap it.
    const int32_t dl = int32_t{ulFrequency} + *distance;
    if (dl <= 0 || dl > 0xFFFF) {
        return std::nullopt;
    }
    return static_cast<uint16_t>(dl);
}

bool Lte2UlCcaMeasurementBypassed(const Lte2UlCcaMeasurePart& part, uint8_t measurement,
                                  uint8_t step) {
    switch (measurement) {
        case kLte2UlCcaTxPower:
            return part.txPowerMap[step] == 0;
        case kLte2UlCcaAclr:
            return part.aclrMap[step] == 0;
        case kLte2UlCcaSem:
            return part.semMap[step] == 0;
        case kLte2UlCcaModulation:
            return part.evmMap[step] == 0 && part.gainErrorMap[step] == 0 &&
                   part.phaseErrorMap[step] == 0;
        // An unknown measurement counts as skipped, in line with the zero mask it gets from
        // Lte2UlCcaMeasureMask.
        default:
            return true;
    }
}

uint16_t Lte2UlCcaMeasureMask(uint8_t measurement) {
    // The entries must stand in the order of the Lte2UlCcaMeasurement values, since the
    // measurement number is the index.
    static constexpr uint16_t kMasks[kLte2UlCcaMeasurementCount] = {
        kLte2UlCcaMeasurePower, kLte2UlCcaMeasureAclr, kLte2UlCcaMeasureSem,
        kLte2UlCcaMeasureModulation};
    return measurement < kLte2UlCcaMeasurementCount ? kMasks[measurement] : 0;
}

Lte2UlCcaPreSetting MakeLte2UlCcaPreSetting(double syncPowerDbm, const Lte2UlCcaMeasurePart& part,
                                            uint16_t dlFrequency) {
    Lte2UlCcaPreSetting setting{};
    // Whole dBm only, with the fraction dropped toward zero: -50.7 is sent as -50.
    setting.downlinkPowerDbm = static_cast<int32_t>(std::trunc(syncPowerDbm));
    setting.band = part.band;
    setting.pccUlFrequency = part.pccUlFrequency;
    setting.sccUlFrequency = part.sccUlFrequency;
    setting.dlFrequency = dlFrequency;
    setting.pccBandwidth = part.pccBandwidth;
    setting.sccBandwidth = part.sccBandwidth;
    return setting;
}

Lte2UlCcaMeasureCmd MakeLte2UlCcaMeasureCmd(const Lte2UlCcaMeasurePart& part, uint8_t measurement,
                                            uint8_t step) {
    Lte2UlCcaMeasureCmd cmd{};
    cmd.band = part.band;
    cmd.mask = Lte2UlCcaMeasureMask(measurement);
    cmd.pccBandwidth = part.pccBandwidth;
    cmd.sccBandwidth = part.sccBandwidth;
    cmd.pccPowerDbm = part.pccPowerDbm[step];
    cmd.sccPowerDbm = part.sccPowerDbm[step];
    return cmd;
}

ErfTxPusch2UlRequest MakeLte2UlCcaPusch(const Lte2UlCcaDutPart& dut,
                                        const Lte2UlCcaMeasurePart& part, uint8_t step,
                                        uint8_t measurement, uint8_t path,
                                        Lte2UlCcaDownlinkFill fill) {
    ErfTxPusch2UlRequest request{};
    request.ulCCNum = 2;
    request.afcdac = kLte2UlCcaAfcDac;
    // Entry 0 is the primary carrier and entry 1 the secondary. Both share band, path, route and
    // first resource block; frequency, bandwidth, length and power are their own.
    for (uint8_t k = 0; k < 2; ++k) {
        ErfTxPuschCarrierEntry& e = request.carriers[k];
        const bool primary = k == 0;
        e.txPathSelBitmap = path;
        e.band = dut.band;
        e.duplexMode = dut.duplexMode;
        // The TDD uplink/downlink and special subframe configurations are fixed at 3 and 7; FDD
        // sends 0 for both.
        e.tddConfig = dut.duplexMode == 0 ? 3 : 0;
        e.tddSfConfig = dut.duplexMode == 0 ? 7 : 0;
        e.ulFrequency = primary ? dut.pccUlFrequency : dut.sccUlFrequency;
        e.cellId = k;
        e.bandwidth = primary ? dut.pccBandwidth : dut.sccBandwidth;
        e.vrbStart = part.rbOffset[step];
        // With 100 blocks configured on each carrier, the modulation measurement sends 100 and 0,
        // while the other three send 100 and 100.
        e.vrbLength = !primary && measurement == kLte2UlCcaModulation ? 0
                      : primary                                       ? part.pccRbLength[step]
                                                                      : part.sccRbLength[step];
        e.mcsMode = dut.mcsMode;
        e.txPowerMode = dut.txPowerMode;
        // Must precede the two tests of carrierSearchEnable below. The secondary entry keeps its
        // initial value, so those tests are decided per carrier: a search switched on for the
        // primary withholds the fixed gain and PA settings from the primary entry alone.
        if (primary) {
            e.carrierSearchEnable = dut.carrierSearchEnable;
        }
        // In any other power mode the whole block is passed over, so the power value and the
        // downlink also keep their initial values.
        if (dut.txPowerMode == 0) {
            e.networkSelection = dut.networkSelection;
            e.closeLoopDisable = dut.closeLoopDisable;
            e.bypassMpr = dut.bypassMpr;
            e.txPowerValue = PowerX256(primary ? part.pccPowerDbm[step] : part.sccPowerDbm[step]);
            if (e.carrierSearchEnable == 0) {
                e.bbBackoff = dut.bbBackoff;
                e.rfGain = dut.rfGain;
                e.paMode = dut.paMode;
                e.paVcc = dut.paVcc;
                e.vm0 = dut.vm0;
                e.vm1 = dut.vm1;
            }
            if (fill == Lte2UlCcaDownlinkFill::kAlways || e.carrierSearchEnable != 0) {
                // Uses the entry's own uplink, so the secondary gets a downlink shifted by the
                // same spacing. An unknown duplex distance or an out-of-range result is sent as 0
                // and does not stop the request.
                e.dlFrequency =
                    Lte2UlCcaDownlink(dut.band, dut.duplexMode == 0, e.ulFrequency).value_or(0);
            }
        }
        if (primary) {
            e.multiClusterEnable = dut.multiClusterEnable;
            if (dut.multiClusterEnable != 0) {
                e.multiClusterVrbStart = dut.multiClusterVrbStart;
                e.multiClusterVrbLength = dut.multiClusterVrbLength;
            }
        }
        e.txRoute = dut.txRoute;
    }
    return request;
}

// Copies field by field because the two layouts differ; the carrier count goes into command and
// the AFC DAC into headerValue. Path, power mode, back-off, RF gain and PA settings are not
// carried over, so the power mode acts here only through the fields it let the builder fill.
ErfTxPusch2UlV5Request ToLte2UlCcaV5Pusch(const ErfTxPusch2UlRequest& request) {
    ErfTxPusch2UlV5Request v5{};
    v5.command = request.ulCCNum;
    v5.headerValue = request.afcdac;
    for (size_t k = 0; k < 2; ++k) {
        const ErfTxPuschCarrierEntry& from = request.carriers[k];
        ErfTxPuschV5CarrierBlock& to = v5.carriers[k];
        to.band = from.band;
        to.duplexMode = from.duplexMode;
        to.tddConfig = from.tddConfig;
        to.tddSfConfig = from.tddSfConfig;
        to.ulFrequency = from.ulFrequency;
        to.cellId = from.cellId;
        to.bandwidth = from.bandwidth;
        to.vrbLength = from.vrbLength;
        to.vrbStart = from.vrbStart;
        to.mcsMode = from.mcsMode;
        to.txPowerValue = from.txPowerValue;
        to.networkSelection = from.networkSelection;
        to.closeLoopDisable = from.closeLoopDisable;
        to.bypassMpr = from.bypassMpr;
        to.txRoute = from.txRoute;
        to.multiClusterEnable = from.multiClusterEnable;
        to.multiClusterVrbStart = from.multiClusterVrbStart;
        to.multiClusterVrbLength = from.multiClusterVrbLength;
        to.carrierSearchEnable = from.carrierSearchEnable;
        to.dlFrequency = from.dlFrequency;
    }
    return v5;
}

}  // namespace QUORCalibrationLibrary
