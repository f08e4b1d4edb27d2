#include "nsft/tas/tas_requests.h"

#include <cmath>
#include <limits>

#include "items/base/nr/nr_utility_class.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr uint8_t kTdd = 0;
constexpr uint8_t kLteTddConfig = 2;
constexpr uint8_t kLteTddSpecialSubframe = 7;
constexpr uint8_t kMixRxMeasCount = 10;
constexpr uint8_t kLteMixRxSyncMode = 0;
constexpr uint8_t kLteMixRxFreeMode = 2;
constexpr uint8_t kNrMixRxMode = 3;
constexpr float kNrTxSetupDlLevelDbm = -100.0f;
constexpr uint16_t kScs30Khz = 30;

uint16_t Low16(uint32_t value) {
    return static_cast<uint16_t>(value & 0xFFFFu);
}

uint8_t Scs30(const TestcaseHead& testcase) {
    return testcase.scs == kScs30Khz ? 1 : 0;
}

}  // namespace

std::optional<int16_t> TasPowerX256(double dbm) {
    const double scaled = std::trunc(dbm * 256.0);
    if (!std::isfinite(scaled) || scaled < std::numeric_limits<int16_t>::min() ||
        scaled > std::numeric_limits<int16_t>::max()) {
        return std::nullopt;
    }
    return static_cast<int16_t>(scaled);
}

uint8_t LteTasBandwidthEnum(uint8_t rbCount) {
    switch (rbCount) {
        case 6:
            return 0;
        case 15:
            return 1;
        case 25:
            return 2;
        case 50:
            return 3;
        case 75:
            return 4;
        case 100:
            return 5;
        default:
            return 2;
    }
}

LteTasTxMeasure LteTasTxMeasureOf(const TasTxRequestStep& s, const TasRequestSettings& settings) {
    LteTasTxMeasure r{};
    r.powerTest = 1;
    r.rbOffset = static_cast<uint8_t>(s.power->rbOffset);
    r.rbLength = static_cast<uint8_t>(s.power->rbLength);
    r.targetPowerDbm = static_cast<float>(s.targetDbm);
    r.band = s.testcase->bandNo;
    r.ulFrequency = Low16(s.step->fr1Param.ulFrequency);
    r.dlFrequency = Low16(static_cast<uint32_t>(s.step->fr1Param.dlFrequency));
    r.duplexMode = s.testcase->duplexMode;
    r.two = 2;
    r.dlSyncPowerDbm = static_cast<float>(settings.downlinkSyncPowerDbm);
    r.otfc = settings.otfc ? 1 : 0;
    r.mcsMode = s.power->mcsMode;
    return r;
}

std::optional<LteTasPusch> LteTasPuschOf(const TasTxRequestStep& s,
                                         const TasRequestSettings& settings) {
    const std::optional<int16_t> power = TasPowerX256(s.targetDbm);
    if (!power) {
        return std::nullopt;
    }
    const bool tdd = s.testcase->duplexMode == kTdd;
    LteTasPusch r{};
    r.enable = 1;
    r.afcDac = settings.afcDac;
    r.one = 1;
    r.band = static_cast<uint8_t>(s.testcase->bandNo);
    r.duplexMode = s.testcase->duplexMode;
    r.tddConfig = tdd ? kLteTddConfig : 0;
    r.specialSubframe = tdd ? kLteTddSpecialSubframe : 0;
    r.ulFrequency = Low16(s.step->fr1Param.ulFrequency);
    r.phyCellId = settings.phyCellId;
    r.bandwidth = LteTasBandwidthEnum(s.step->bandwidth);
    r.rbOffset = static_cast<uint8_t>(s.power->rbOffset);
    r.rbLength = static_cast<uint8_t>(s.power->rbLength);
    r.mcsMode = s.power->mcsMode;
    r.powerX256 = *power;
    r.testMprMode = settings.testMprMode ? 1 : 0;
    r.route = Low16(s.step->fr1Param.route);
    r.sync = settings.isSync ? 1 : 0;
    r.dlFrequency = Low16(static_cast<uint32_t>(s.step->fr1Param.dlFrequency));
    return r;
}

LteTasMixRx LteTasMixRxOf(const TasRxRequestStep& s, const TasRequestSettings& settings) {
    const bool tdd = s.testcase->duplexMode == kTdd;
    LteTasMixRx r{};
    r.enable = 1;
    r.mode = settings.isSync ? kLteMixRxSyncMode : kLteMixRxFreeMode;
    r.measCount = kMixRxMeasCount;
    r.dlFrequency = Low16(static_cast<uint32_t>(s.step->fr1Param.dlFrequency));
    r.band = static_cast<uint8_t>(s.testcase->bandNo);
    r.duplexMode = s.testcase->duplexMode;
    r.tddConfig = tdd ? kLteTddConfig : 0;
    r.tddSfConfig = tdd ? kLteTddSpecialSubframe : 0;
    r.bandwidth = LteTasBandwidthEnum(s.step->bandwidth);
    r.rxRoute = Low16(s.step->fr1Param.route);
    return r;
}

LteNsftInitiateBerRequest LteTasRxInitOf(const TasRxRequestStep& s) {
    LteNsftInitiateBerRequest r{};
    r.bandwidth = LteTasBandwidthEnum(s.step->bandwidth);
    r.duplexMode = s.testcase->duplexMode;
    r.band = static_cast<uint8_t>(s.testcase->bandNo);
    r.mcs = s.power->mcsMode;
    r.dlFrequency = Low16(static_cast<uint32_t>(s.step->fr1Param.dlFrequency));
    return r;
}

std::array<uint8_t, 1> LteTasTxPresetting(uint8_t rbCount) {
    return {LteTasBandwidthEnum(rbCount)};
}

std::array<uint8_t, 3> LteTasRxPresetting(uint8_t rbCount) {
    return {LteTasBandwidthEnum(rbCount), 1, 1};
}

NrTasTxMeasure NrTasTxMeasureOf(const TasTxRequestStep& s, const TasRequestSettings& settings) {
    NrTasTxMeasure r{};
    r.powerTest = 1;
    r.band = s.testcase->bandNo;
    r.ulFrequencyKhz = s.step->fr1Param.ulFrequency;
    r.targetPowerDbm = static_cast<float>(s.targetDbm);
    r.dlFrequencyKhz = static_cast<uint32_t>(s.step->fr1Param.dlFrequency);
    r.dlLevelDbm = kNrTxSetupDlLevelDbm;
    r.duplexMode = s.testcase->duplexMode;
    r.scs30 = Scs30(*s.testcase);
    r.mcsMode = s.power->mcsMode;
    r.bandwidthMhz = s.step->bandwidth;
    r.rbOffset = static_cast<uint16_t>(s.power->rbOffset);
    r.rbLength = s.power->rbLength;
    r.two = 2;
    r.one = 1;
    r.otfc = settings.otfc ? 1 : 0;
    return r;
}

uint32_t NrTasChannelKhz(uint32_t handleId, uint8_t bandwidthMhz, uint16_t scsKhz) {
    return scsKhz == kScs30Khz ? CNrUtilityClass::Get30KhzRbBandwidth(handleId, bandwidthMhz)
                               : CNrUtilityClass::Get15KhzRbBandwidth(handleId, bandwidthMhz);
}

std::optional<NrTasPusch> NrTasPuschOf(const TasTxRequestStep& s,
                                       const TasRequestSettings& settings) {
    const std::optional<int16_t> power = TasPowerX256(s.targetDbm);
    if (!power) {
        return std::nullopt;
    }
    NrTasPusch r{};
    r.enable = 1;
    r.band = s.testcase->bandNo;
    r.one = 1;
    r.ulFrequencyKhz = s.step->fr1Param.ulFrequency;
    r.phyCellId = settings.phyCellId;
    r.bandwidthKhz = NrTasChannelKhz(settings.handleId, s.step->bandwidth, s.testcase->scs);
    // The instrument measures at the RB offset, so the phone must send there too.
    r.rbOffset = static_cast<uint16_t>(s.power->rbOffset);
    r.rbLength = s.power->rbLength;
    r.scs30 = Scs30(*s.testcase);
    r.mcsMode = s.power->mcsMode;
    r.powerX256 = *power;
    r.mprOff = settings.testMprMode ? 0 : 1;
    r.route = Low16(s.step->fr1Param.route);
    return r;
}

NrTasMixRx NrTasMixRxOf(const TasRxRequestStep& s, const TasRequestSettings& settings) {
    NrTasMixRx r{};
    r.mode = kNrMixRxMode;
    r.measCount = kMixRxMeasCount;
    r.dlFrequencyKhz = static_cast<uint32_t>(s.step->fr1Param.dlFrequency);
    r.scs30 = Scs30(*s.testcase);
    r.band = s.testcase->bandNo;
    r.bandwidthKhz = NrTasChannelKhz(settings.handleId, s.step->bandwidth, s.testcase->scs);
    r.route = Low16(s.step->fr1Param.route);
    return r;
}

NrNsftRxInitialize NrTasRxInitOf(const TasRxRequestStep& s) {
    NrNsftRxInitialize r{};
    r.band = static_cast<uint8_t>(s.testcase->bandNo);
    r.fdd = s.testcase->duplexMode;
    r.dlSpacing = static_cast<uint8_t>(CNrUtilityClass::ConvertScsKhzToEnum(s.testcase->scs));
    r.bandwidthMHz = s.step->bandwidth;
    r.dlFrequencyKhz = static_cast<uint32_t>(s.step->fr1Param.dlFrequency);
    return r;
}

NrTradNsftPreSetting NrTasTxPresetting(uint8_t bandwidthMhz) {
    return NrTradNsftPreSetting{1, 0, bandwidthMhz, 0, 0, 1};
}

NrTradNsftPreSetting NrTasRxPresetting(uint8_t bandwidthMhz) {
    return NrTradNsftPreSetting{0, 1, 0, bandwidthMhz, 0, 0};
}

std::optional<double> TasMeanRssi(uint8_t count, const int16_t* samples) {
    if (count == 0) {
        return std::nullopt;
    }
    const uint8_t n = count < kTasRssiSamples ? count : kTasRssiSamples;
    double sum = 0;
    for (uint8_t i = 0; i < n; ++i) {
        sum += samples[i] * 0.0078125;
    }
    return sum / n;
}

}  // namespace QUORCalibrationLibrary
