#include "nsft/lte/lte_nsft_base_common_config.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "nsft/lte/lte_nsft_base_config_rows.h"
#include "platform/instrument_lte_fhc_records.h"

namespace QUORCalibrationLibrary {
namespace {

namespace rows = lte_nsft_base_rows;
using lte_nsft_rows::kCommonSection;
using lte_nsft_rows::kLimit;

constexpr const char* kBandwidthNames[6] = {"1.4", "3", "5", "10", "15", "20"};
constexpr char kParseCommonConfig[] = "QUORCalibrationLibrary::CLteNsftClass::ParseCommonConfig";

struct LimitRow {
    const char* key;
    double fallback;
};

double Limit(ConfigReader& reader, const LimitRow& row) {
    return reader.Real(WithKey(kLimit, row.key), nullptr, row.fallback);
}

template <size_t N>
void Limits(ConfigReader& reader, const LimitRow (&table)[N], std::array<double, N>& out) {
    for (size_t i = 0; i < N; ++i) {
        out[i] = Limit(reader, table[i]);
    }
}

constexpr LimitRow kAclrMax[6] = {
    {"MAX Lower Offset EUtra - relative power", -30.0},
    {"MAX Upper Offset EUtra - relative power", -30.0},
    {"MAX Lower Offset Utra1 - relative power", -30.0},
    {"MAX Upper Offset Utra1 - relative power", -30.0},
    {"MAX Lower Offset Utra2 - relative power", -30.0},
    {"MAX Upper Offset Utra2 - relative power", -30.0},
};
constexpr LimitRow kAclrMin[6] = {
    {"MIN Lower Offset EUtra - relative power", -500.0},
    {"MIN Upper Offset EUtra - relative power", -500.0},
    {"MIN Lower Offset Utra1 - relative power", -500.0},
    {"MIN Upper Offset Utra1 - relative power", -500.0},
    {"MIN Lower Offset Utra2 - relative power", -500.0},
    {"MIN Upper Offset Utra2 - relative power", -500.0},
};
constexpr LimitRow kSemMax[4] = {{"MAX SEM Area1", -13.5},
                                 {"MAX SEM Area2", -8.5},
                                 {"MAX SEM Area3", -11.5},
                                 {"MAX SEM Area4", -23.5}};
constexpr LimitRow kSemMin[4] = {{"MIN SEM Area1", -999.0},
                                 {"MIN SEM Area2", -999.0},
                                 {"MIN SEM Area3", -999.0},
                                 {"MIN SEM Area4", -999.0}};
constexpr LimitRow kFlatnessMax[4] = {{"MAX Flatness RP1", 5.4},
                                      {"MAX Flatness RP2", 9.4},
                                      {"MAX Flatness RP12", 6.4},
                                      {"MAX Flatness RP21", 8.4}};
constexpr LimitRow kFlatnessMin[4] = {{"MIN Flatness RP1", 0.0},
                                      {"MIN Flatness RP2", 0.0},
                                      {"MIN Flatness RP12", -6.4},
                                      {"MIN Flatness RP21", -8.4}};

constexpr char kGenericEvm[] = "MAX EVM (%rms)";
constexpr const char* kEvmKeys[4] = {"MAX EVM (%rms) QPSK", "MAX EVM (%rms) 16QAM",
                                     "MAX EVM (%rms) 64QAM", "MAX EVM (%rms) 256QAM"};
constexpr double kEvmDefaults[4] = {17.5, 12.5, 8.0, 3.5};

uint8_t Byte(ConfigReader& reader, const ConfigRow& row, const char* name = nullptr,
             int32_t fallback = -1) {
    return static_cast<uint8_t>(fallback < 0 ? reader.Integer(row, name)
                                             : reader.Integer(row, name, fallback));
}

void ReadBandDeltas(ConfigReader& reader, const LteNsftCommonSources& from,
                    LteNsftCommonConfig& config, CQuorErrorStatus& status) {
    for (size_t index = 0; index < kLteNsftBandSlots; ++index) {
        const uint16_t band = from.bandNumberOfIndex(static_cast<uint8_t>(index));
        if (band == 65535) {
            continue;
        }
        const std::string name = std::to_string(band);
        const std::string highKey = ConfigKeyName(lte_nsft_rows::kBandDeltaHigh, name.c_str());
        const std::string lowKey = ConfigKeyName(lte_nsft_rows::kBandDeltaLow, name.c_str());
        const bool high =
            from.cfg != nullptr && from.cfg->KeyExists(kCommonSection, highKey.c_str());
        const bool low = from.cfg != nullptr && from.cfg->KeyExists(kCommonSection, lowKey.c_str());
        if (high != low) {
            const std::string& missing = high ? lowKey : highKey;
            LogError(from.logId, "LTE Power Check Delta Band %d setting is not complete.", band);
            LogError(from.logId, "Please add %s to complete the configuration!", missing.c_str());
            status.SetError(1001,
                            ErrorDetailSectionKeyword(kCommonSection, missing.c_str()).c_str());
            LogError(from.logId, "%s() %s", kParseCommonConfig, status.GetStatusText());
            throw status;
        }
        if (high) {
            config.bandDeltaHigh[index] = reader.Real(lte_nsft_rows::kBandDeltaHigh, name.c_str());
            config.bandDeltaLow[index] = reader.Real(lte_nsft_rows::kBandDeltaLow, name.c_str());
            config.bandDeltaPresent[index] = true;
            Log(from.logId, "Override Band %d TX Power Delta Range to (%.3f, -%.3f)", band,
                config.bandDeltaHigh[index], config.bandDeltaLow[index]);
        }
    }
}

}  // namespace

LteNsftInstrumentTiming DecodeLteNsftInstrumentSettings(
    const uint8_t (&record)[kLteNsftInstrumentRecordSize]) {
    LteNsftInstrumentTiming t;
    // Bytes 37..41 and 42..46: 1.4, 3 and 5 (one byte), 10, 15, 20 MHz.
    constexpr size_t kByteOfBandwidth[6] = {0, 1, 1, 2, 3, 4};
    for (size_t bw = 0; bw < 6; ++bw) {
        t.fddTxStepWidth[bw] = record[37 + kByteOfBandwidth[bw]];
        t.tddTxStepWidth[bw] = record[42 + kByteOfBandwidth[bw]];
    }
    t.fddToTddSwitchTime = record[47];
    t.fddFrequencySwitchTime = record[48];
    t.tddFrequencySwitchTime = record[49];
    t.fddBandSwitchTime = record[50];
    t.tddBandSwitchTime = record[51];
    t.fddDownlinkSyncTime = static_cast<uint16_t>(record[52] | (record[53] << 8));
    t.tddDownlinkSyncTime = static_cast<uint16_t>(record[54] | (record[55] << 8));
    t.listModeSupport = record[56] != 0;
    t.mixedMcsPerBandSupport = record[57] != 0;
    return t;
}

bool ReadUserInstrumentTiming(ConfigReader& reader, LteNsftInstrumentTiming& t) {
    if (!reader.Flag(rows::kUseUserInstrumentConfig)) {
        return false;
    }
    t.fddToTddSwitchTime = Byte(reader, rows::kFddToTddSwitch);
    t.fddFrequencySwitchTime = Byte(reader, rows::kFddFreqSwitch);
    t.tddFrequencySwitchTime = Byte(reader, rows::kTddFreqSwitch);
    t.fddBandSwitchTime = Byte(reader, rows::kFddBandSwitch);
    t.tddBandSwitchTime = Byte(reader, rows::kTddBandSwitch);
    t.fddDownlinkSyncTime = static_cast<uint16_t>(reader.Integer(rows::kFddDownlinkSync));
    t.tddDownlinkSyncTime = static_cast<uint16_t>(reader.Integer(rows::kTddDownlinkSync));
    const uint8_t fdd = Byte(reader, rows::kFddStepWidth);
    const uint8_t tdd = Byte(reader, rows::kTddStepWidth);
    for (size_t bw = 0; bw < 6; ++bw) {
        t.fddTxStepWidth[bw] = Byte(reader, rows::kFddStepWidthOf, kBandwidthNames[bw], fdd);
        t.tddTxStepWidth[bw] = Byte(reader, rows::kTddStepWidthOf, kBandwidthNames[bw], tdd);
    }
    t.listModeSupport = reader.Flag(rows::kListModeSupport);
    return true;
}

LteNsftInstrumentTiming QueryLteNsftInstrumentTiming(ICommonInterface& item, ConfigReader& reader) {
    const int id = static_cast<int>(item.GetHandleId());
    LteFhcSpecificSettings settings{};
    if (!reader.Flag(rows::kUseUserInstrumentConfig)) {
        // A failed query fails the run rather than hand the tester zero timings and widths.
        item.Calls().VANTIX_LTE_GET_SpecificSettings_r(id, &settings);
    } else if (!AnsweredCalls().VANTIX_LTE_GET_SpecificSettings_r(id, &settings)) {
        LogWarning(item.GetHandleId(),
                   "VANTIX_LTE_GET_SpecificSettings_r failed: the user instrument config is used");
        settings = LteFhcSpecificSettings{};
    }
    uint8_t record[kLteNsftInstrumentRecordSize];
    static_assert(sizeof settings == sizeof record, "the instrument's record is 60 bytes");
    std::memcpy(record, &settings, sizeof record);
    LteNsftInstrumentTiming timing = DecodeLteNsftInstrumentSettings(record);
    ReadUserInstrumentTiming(reader, timing);
    return timing;
}

LteNsftCommonConfig ReadLteNsftCommonConfig(ConfigReader& reader, const LteNsftCommonSources& from,
                                            CQuorErrorStatus& status) {
    LteNsftCommonConfig c;
    c.coexistenceTestMode = static_cast<uint32_t>(reader.Integer(rows::kCoexistenceMode));
    from.agent->ParseMeasurementBandwidth(kCommonSection, true, true, c.txMeasurementBandwidths,
                                          true);
    if (c.txMeasurementBandwidths.size() > 3) {
        c.txMeasurementBandwidths.resize(3);
    }
    std::vector<uint8_t> rx;
    from.agent->ParseMeasurementBandwidth(kCommonSection, false, true, rx);
    if (!rx.empty()) {
        c.rxMeasurementBandwidth = rx.front();
    }
    c.cellId = Byte(reader, rows::kCellId);
    c.downlinkSyncPowerDbm = reader.Real(rows::kDownlinkSyncPower);
    c.berLimit[0] = reader.Real(rows::kBerLimit);
    c.berLimit[1] = reader.Real(rows::kMainBerLimit, nullptr, c.berLimit[0]);
    c.berLimit[2] = reader.Real(rows::kDivBerLimit, nullptr, c.berLimit[0]);
    c.rsrqMax = reader.Real(rows::kRsrqMax);
    c.rsrqMin = reader.Real(rows::kRsrqMin);
    c.rsrpDeltaRange = reader.Real(rows::kRsrpDelta);
    c.rssiDeltaRange = reader.Real(rows::kRssiDelta);
    c.rxMeasurementCount = static_cast<uint32_t>(reader.Integer(rows::kRxMeasurementCount));
    c.skipRxdCheck = reader.Flag(lte_nsft_rows::kSkipRxdPathCheck);
    c.skipAllChecks = reader.Flag(rows::kSkipAllCheck);
    c.berTestBlocks = static_cast<uint32_t>(reader.Integer(rows::kBerTestBlocks));
    c.sortTestCases = reader.Flag(rows::kSortTestCase);
    c.rxPaths = lte_nsft_base::RxPathsForPorts(
        {reader.Flag(rows::kBothPath), reader.Flag(rows::kMainPath), reader.Flag(rows::kDivPath)},
        from.twoPortNsft);

    const bool generic = from.cfg != nullptr && from.cfg->KeyExists(kCommonSection, kGenericEvm);
    const double genericEvm = generic ? Limit(reader, {kGenericEvm, 5.5}) : 0.0;
    for (size_t m = 0; m < 4; ++m) {
        c.maxEvm[m] = Limit(reader, {kEvmKeys[m], generic ? genericEvm : kEvmDefaults[m]});
    }
    c.frequencyErrorMax = Limit(reader, {"MAX Frequency Error(ppm)", 0.1});
    c.frequencyErrorMin = Limit(reader, {"MIN Frequency Error(ppm)", -0.1});
    c.iqOffsetMax = Limit(reader, {"MAX IQ Offset (dB)", -20.0});
    c.iqOffsetMin = Limit(reader, {"MIN IQ Offset (dB)", -500.0});
    c.magnitudeErrorMax = Limit(reader, {"MAX Magnitude Error (%)", 10.0});
    c.magnitudeErrorMin = Limit(reader, {"MIN Magnitude Error (%)", 0.0});
    c.phaseErrorMax = Limit(reader, {"MAX Phase Error (Deg)", 3.0});
    c.phaseErrorMin = Limit(reader, {"MIN Phase Error (Deg)", -3.0});
    Limits(reader, kAclrMax, c.aclrMax);
    Limits(reader, kAclrMin, c.aclrMin);
    Limits(reader, kSemMax, c.semMax);
    Limits(reader, kSemMin, c.semMin);
    Limits(reader, kFlatnessMax, c.flatnessMax);
    Limits(reader, kFlatnessMin, c.flatnessMin);
    char key[100];
    from.agent->GetUplinkPowerMarginKey(kCommonSection, key, sizeof key);
    c.txPowerDeltaRange = reader.Real(WithKey(lte_nsft_rows::kCommonMargin, key));
    ReadBandDeltas(reader, from, c, status);
    return c;
}

}  // namespace QUORCalibrationLibrary
