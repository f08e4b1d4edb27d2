#include "nsft/tas/lte_tas_v3_rules.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "nsft/lte/lte_nsft_base_rules.h"
#include "nsft/lte/lte_nsft_base_tx.h"
#include "platform/tas_request_records.h"

namespace QUORCalibrationLibrary {
namespace lte_tas {
namespace {

constexpr uint8_t kOneCarrier = 1;
// Fixed values of the PUSCH requests, sent as the phone's interface gives them.
constexpr uint16_t kPuschCellValue = 3;
constexpr uint8_t kPuschOn = 1;
constexpr uint8_t kPuschV2Fixed36 = 25;
constexpr uint8_t kRbLength = 25;

uint8_t TddConfig(const LteTasTestCase& c) {
    return c.fdd ? 0 : 2;
}
uint8_t TddSpecialSubframe(const LteTasTestCase& c) {
    return c.fdd ? 0 : 7;
}

}  // namespace

uint16_t FirstRoute(const LteCompensationRouteTable& table, uint8_t bandIndex) {
    if (bandIndex >= table.size() || table[bandIndex].routeCount == 0) {
        return 0;
    }
    return table[bandIndex].routes[0];
}

std::optional<ErfTxPuschV2Req> PuschV2Request(const LteTasTestCase& c, uint16_t downlink100Khz,
                                              int16_t afcDac, uint8_t txBandwidth,
                                              uint16_t txRoute) {
    const std::optional<int16_t> power = lte_nsft_base::PowerQ8(c.uplinkPower);
    if (!power || c.bandNumber > 255) {
        return std::nullopt;
    }
    ErfTxPuschV2Req r{};
    r.enable = kOneCarrier;
    r.afcDac = static_cast<uint16_t>(afcDac);
    r.band = static_cast<uint8_t>(c.bandNumber);
    r.duplexMode = c.fdd ? 1 : 0;
    r.tddConfig = TddConfig(c);
    r.tddSfConfig = TddSpecialSubframe(c);
    r.ulFrequency = c.uplinkFrequency;
    r.cellId = kPuschCellValue;
    r.bandwidth = txBandwidth;
    r.vrbStart = 0;
    r.resourceBlocks = kRbLength;
    r.mcsMode = 0;
    r.powerX256 = *power;
    r.on = kPuschOn;
    r.txRoute = txRoute;
    r.fixed36 = kPuschV2Fixed36;
    r.dlFrequency = downlink100Khz;
    return r;
}

std::optional<ErfTxPuschV5Req> PuschV5Request(const LteTasTestCase& c, int16_t afcDac,
                                              uint8_t txBandwidth, uint16_t txRoute) {
    const std::optional<int16_t> power = lte_nsft_base::PowerQ8(c.uplinkPower);
    if (!power || c.bandNumber > 255) {
        return std::nullopt;
    }
    // The TAS form of the request names each field the phone reads.
    LteTasPusch f{};
    f.enable = kOneCarrier;
    f.afcDac = static_cast<uint16_t>(afcDac);
    f.band = static_cast<uint8_t>(c.bandNumber);
    f.duplexMode = c.fdd ? 1 : 0;
    f.tddConfig = TddConfig(c);
    f.specialSubframe = TddSpecialSubframe(c);
    f.ulFrequency = c.uplinkFrequency;
    f.phyCellId = kPuschCellValue;
    f.bandwidth = txBandwidth;
    f.rbOffset = 0;
    f.rbLength = kRbLength;
    f.mcsMode = 0;
    f.powerX256 = *power;
    f.testMprMode = kPuschOn;
    f.route = txRoute;
    f.dlFrequency = c.downlinkFrequency;
    static_assert(sizeof f == sizeof(ErfTxPuschV5Req), "one request, one size");
    ErfTxPuschV5Req r{};
    std::memcpy(&r, &f, sizeof r);
    return r;
}

std::optional<LteMixRxCaV3Request> MixRxCaV3Request(const LteTasTestCase& c, uint8_t measureCount,
                                                    uint8_t rxBandwidth, uint16_t rxRoute) {
    if (rxRoute > 255 || c.bandNumber > 255) {
        return std::nullopt;
    }
    LteMixRxCaV3Request r{};
    r.one = kOneCarrier;
    r.mode = 0;
    r.measurementCount = measureCount;
    r.measurementBandwidth = rxBandwidth;
    r.dlFrequency = c.downlinkFrequency;
    r.band = static_cast<uint8_t>(c.bandNumber);
    r.duplexMode = c.fdd ? 1 : 0;
    r.tddConfig = TddConfig(c);
    r.tddSpecialSubframeConfig = TddSpecialSubframe(c);
    r.bandwidth = rxBandwidth;
    r.rxPath0Enable = 1;
    r.rxPath1Enable = 1;
    r.rxRoute = static_cast<uint8_t>(rxRoute);
    r.routePathSelect = 0;
    return r;
}

LteMixRxCaV5Request MixRxCaV5Request(const LteTasTestCase& c, uint8_t measureCount,
                                     uint8_t rxBandwidth, uint16_t rxRoute) {
    LteTasMixRx f{};
    f.enable = kOneCarrier;
    f.mode = 0;
    f.measCount = measureCount;
    f.dlFrequency = c.downlinkFrequency;
    f.band = static_cast<uint8_t>(std::min<uint16_t>(c.bandNumber, 255));
    f.duplexMode = c.fdd ? 1 : 0;
    f.tddConfig = TddConfig(c);
    f.tddSfConfig = TddSpecialSubframe(c);
    f.bandwidth = rxBandwidth;
    f.rxRoute = rxRoute;
    static_assert(sizeof f == sizeof(LteMixRxCaV5Request), "one request, one size");
    LteMixRxCaV5Request r{};
    std::memcpy(&r, &f, sizeof r);
    return r;
}

LteMixRxReport FromCaV3Report(const LteMixRxCaV2Report& report, uint8_t rxBandwidth) {
    LteMixRxReport r{};
    r.count = report.count;
    const size_t n = std::min<size_t>(report.count, kLteMixRxValues);
    for (size_t p = 0; p < 2; ++p) {
        for (size_t i = 0; i < n; ++i) {
            const double channel =
                LteRbPowerToChannelPower(report.rssi[p][i] / 128.0, rxBandwidth) * 128.0;
            r.rssi[p][i] = static_cast<int16_t>(std::clamp(std::lround(channel), -32768L, 32767L));
        }
    }
    r.goodCount = report.crcOk;
    r.errorCount = report.crcNg;
    return r;
}

LteMixRxReport FromCaV5Report(const LteMixRxCaV5Report& report) {
    // Ten samples of each path, the main ones from byte 2 and the diversity ones from byte 22.
    constexpr size_t kMainAt = 2, kDiversityAt = 22;
    const auto* bytes = reinterpret_cast<const uint8_t*>(&report);
    LteMixRxReport r{};
    r.count = report.measRptCnt;
    std::memcpy(r.rssi[0], bytes + kMainAt, kLteMixRxValues * sizeof(int16_t));
    std::memcpy(r.rssi[1], bytes + kDiversityAt, kLteMixRxValues * sizeof(int16_t));
    r.goodCount = report.crcOkCount;
    r.errorCount = report.crcNgCount;
    return r;
}

}  // namespace lte_tas
}  // namespace QUORCalibrationLibrary
