#include "nsft/lte_nr/lte_nr_fr1_setting_loader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/status/quor_status.h"
#include "nsft/lte_nr/lte_nr_config_rows.h"
#include "nsft/lte_nr/nr_nsft_cfg_compatibility_agent.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr int32_t kFailLevel = 5;
// Every file this stage reads is the CFG, whatever part the handle gave it.
constexpr int32_t kCfgRefusal = 1002;
constexpr int32_t kInfoLevel = 2;
constexpr uint32_t kKeyBufferSize = 100;
constexpr char kLteCommonSection[] = "LTE NSFT Common Settings";
constexpr char kNrCommonSection[] = "NR NSFT Common Settings";

struct BitMapRow {
    const char* key;
    int defaultBit;
};
// In the order of the step record's check fields.
constexpr BitMapRow kTxBitMaps[lte_nr::kTxCheckBitCount] = {
    {"Tx Power Test Bit Map", 1},
    {"EVM Test Bit Map", 1},
    {"ACLR Test Bit Map", 1},
    {"SEM Test Bit Map", 1},
    {"OBW Test Bit Map", 0},
    {"Flatness Test Bit Map", 1},
    {"Gain Error Test Bit Map", 0},
    {"Phase Error Test Bit Map", 0},
    {"Carrier Leakage Test Bit Map", 1},
};

const char* RatName(uint32_t rat) {
    return rat == 0 ? "LTE" : "NR";
}

std::vector<float> Floats(const std::vector<double>& values) {
    return std::vector<float>(values.begin(), values.end());
}

std::vector<bool> Bits(const std::vector<double>& values) {
    std::vector<bool> bits;
    for (const double v : values) {
        bits.push_back(static_cast<int64_t>(v) != 0);
    }
    return bits;
}

template <class T>
T At(const std::vector<T>& list, int index, T fallback = T()) {
    return index >= 0 && static_cast<size_t>(index) < list.size() ? list[index] : fallback;
}

void StartHead(TestcaseHead& head, uint32_t rat, uint16_t testCaseNo, uint16_t testCaseIndex) {
    head.rat = static_cast<int32_t>(rat);
    head.testCaseIndex = testCaseIndex;
    head.testCaseNo = testCaseNo;
}

}  // namespace

std::vector<double> LteNrFr1SettingLoader::ListOf(TIniFile* cfg, const ConfigRow& row,
                                                  const char* section, const char* key,
                                                  const std::string& fallback,
                                                  CQuorErrorStatus& status) {
    ConfigReader reader(cfg, status, kCfgRefusal);
    const ConfigRow keyed = WithKey(InSection(row, section), key);
    const std::string text = reader.Raw(keyed, nullptr, fallback.c_str());
    if (cfg == nullptr) {
        TIniFile splitter;
        return lte_nr::NumberTokens(splitter, text, lte_nr::kMaxStepsPerTestcase);
    }
    bool more = false;
    std::vector<double> values =
        lte_nr::NumberTokens(*cfg, text, lte_nr::kMaxStepsPerTestcase, &more);
    if (more) {
        reader.Refuse(keyed, nullptr, text, "more values than the 255 steps a test case holds");
    }
    return values;
}

uint32_t LteNrFr1SettingLoader::ParseTestcase(const uint8_t testFlags[kTestFlagCount],
                                              CommonTestInfo& info, TestSettings& settings,
                                              TIniFile* cfg, uint32_t maxTestCaseNo,
                                              const char* commonSection, const char* sectionFormat,
                                              uint32_t rat, TxTestcases& tx, RxTestcases& rx) {
    const bool enableTx = testFlags[0] != 0;
    const bool enableRx = testFlags[1] != 0;
    if (!enableTx && !enableRx) {
        return 0;
    }
    std::vector<uint16_t> filter;
    ParseTestCaseFilter(cfg, commonSection, "Test Case Filter", filter,
                        static_cast<uint16_t>(std::min<uint32_t>(maxTestCaseNo, 0xFFFF)));
    // A 32-bit counter: the walk includes maxTestCaseNo itself and must end for any maximum.
    // The section numbers are test-case numbers, which the records hold in 16 bits.
    const uint32_t last = std::min<uint32_t>(maxTestCaseNo, 0xFFFF);
    auto failed = [&](const char* direction, uint32_t n, uint32_t result) {
        m_logger->Log(kFailLevel,
                      "[ParseTestcase] Parse %s testcase failed - Rat:(%s), Testcase:(%u)",
                      direction, RatName(rat), static_cast<unsigned>(n));
        return result;
    };
    auto markDuplex = [&](const TestcaseHead& testcase) {
        (testcase.duplexMode == 1 ? settings.hasFddTestcase : settings.hasTddTestcase) = 1;
    };
    for (uint32_t n = 0; n <= last; ++n) {
        char section[64] = {};
        if (std::snprintf(section, sizeof section, sectionFormat, static_cast<int>(n)) < 0) {
            section[0] = '\0';
        }
        if (cfg == nullptr || !cfg->SectionExists(section)) {
            continue;
        }
        if (!filter.empty() && std::find(filter.begin(), filter.end(), n) == filter.end()) {
            continue;
        }
        const uint16_t number = static_cast<uint16_t>(n);
        if (enableTx) {
            TxTestcase testcase;
            const int band = ParseTestcaseTxBand(cfg, section, testcase, settings);
            if (band != 0) {
                return failed("Tx", n, static_cast<uint32_t>(band));
            }
            const bool rxOnly = std::find(settings.rxOnlyBands.begin(), settings.rxOnlyBands.end(),
                                          testcase.bandNo) != settings.rxOnlyBands.end();
            if (!rxOnly) {
                const uint32_t result = ParseTxTestcase(info, settings, cfg, section, testcase, rat,
                                                        number, static_cast<uint16_t>(tx.size()));
                if (result != 0) {
                    return failed("Tx", n, result);
                }
                markDuplex(testcase);
                if (!testcase.txTestStepCfg.empty()) {
                    tx.push_back(std::move(testcase));
                }
            }
        }
        if (enableRx) {
            RxTestcase testcase;
            const uint32_t result = ParseRxTestcase(info, settings, cfg, section, testcase, rat,
                                                    number, static_cast<uint16_t>(rx.size()));
            if (result != 0) {
                return failed("Rx", n, result);
            }
            markDuplex(testcase);
            if (!testcase.rxTestStepCfg.empty()) {
                rx.push_back(std::move(testcase));
            }
        }
    }
    return 0;
}

uint32_t LteNrFr1SettingLoader::ParseTxTestcase(CommonTestInfo& info, TestSettings& settings,
                                                TIniFile* cfg, const char* section,
                                                TxTestcase& testcase, uint32_t rat,
                                                uint16_t testCaseNo, uint16_t testCaseIndex) {
    StartHead(testcase, rat, testCaseNo, testCaseIndex);
    testcase.slotConfig = 0;
    uint32_t result = ParseTestcaseFrequency(settings, cfg, section, testcase.bandNo,
                                             testcase.ulFrequency, testcase.dlFrequency);
    if (result != 0) {
        return result;
    }
    testcase.frequency = testcase.ulFrequency;
    int steps = 0;
    std::vector<float> powers;
    if ((result = ParseTestcaseTxStepPower(settings, cfg, section, steps, powers)) != 0) {
        return result;
    }
    std::vector<uint8_t> mcs;
    std::vector<uint16_t> rbOffsets, rbLengths;
    if ((result = ParseTestcaseTxStepMeasurementSetting(settings, cfg, section, steps, mcs,
                                                        rbOffsets, rbLengths)) != 0) {
        return result;
    }
    std::vector<float> upper, lower;
    ParseTestcaseTxStepPowerMargin(settings, cfg, section, steps, upper, lower);
    std::array<std::vector<bool>, lte_nr::kTxCheckBitCount> maps;
    ParseTestcaseTxBitMaps(cfg, section, steps, maps);
    std::vector<float> start, update, offset;
    ParseTestcaseTxTiming(info, settings, cfg, section, steps, start, update, offset);
    // The step count never passes a list the slot or the maps gave: a reader that kept it
    // above its own lists would otherwise index past them.
    for (int k = 0; k < steps && static_cast<size_t>(k) < powers.size(); ++k) {
        lte_nr::TxCheckBits bits{};
        for (size_t b = 0; b < lte_nr::kTxCheckBitCount; ++b) {
            bits[b] = At(maps[b], k, false);
        }
        if (!lte_nr::RetainTxStep(testcase.rat, info.enableBift != 0, bits)) {
            continue;
        }
        TxTestStepCfg step;
        step.txPowerCheck = bits[lte_nr::kTxPowerBit];
        step.evmCheck = bits[lte_nr::kEvmBit];
        step.aclrCheck = bits[lte_nr::kAclrBit];
        step.semCheck = bits[lte_nr::kSemBit];
        step.obwCheck = bits[lte_nr::kObwBit];
        step.flatnessCheck = bits[lte_nr::kFlatnessBit];
        step.gainErrCheck = bits[lte_nr::kGainErrorBit];
        step.phaseErrCheck = bits[lte_nr::kPhaseErrorBit];
        step.caLeakageCheck = bits[lte_nr::kCarrierLeakageBit];
        step.iqImbalanceCheck = false;
        step.rbOffset = static_cast<int16_t>(At(rbOffsets, k));
        step.rbLength = At(rbLengths, k);
        step.targetPower = powers[k];
        step.powerHighDelta = At(upper, k);
        step.powerLowDelta = At(lower, k);
        step.evmUpperBound = 0.0f;
        step.mcsMode = At(mcs, k);
        step.txStartTime = At(start, k);
        step.txUpdateTime = At(update, k);
        step.txMeasOffset = At(offset, k);
        testcase.txTestStepCfg.push_back(step);
    }
    return 0;
}

uint32_t LteNrFr1SettingLoader::ParseTestcaseTxStepPower(TestSettings& settings, TIniFile* cfg,
                                                         const char* section, int& stepCount,
                                                         std::vector<float>& powers) {
    CQuorErrorStatus& status = *settings.nsftErrorStatus;
    CNrNsftCfgCompatibilityAgent agent(cfg, m_handleId, &status);
    char key[kKeyBufferSize] = {};
    agent.GetUplinkPowerKey(section, key, sizeof key);
    ConfigReader reader(cfg, status, kCfgRefusal);
    const ConfigRow row = WithKey(InSection(lte_nr_rows::kUplinkPower, section), key);
    const std::string text = reader.Raw(row, nullptr);
    const std::optional<std::string> resolved =
        lte_nr::ResolveMaxPowerText(text, settings.supportPerRouteMaxPowerQuery != 0);
    if (!resolved) {
        status.SetError(4004,
                        "support_per_route_max_prf_query, Target does not suppor \"max\" power");
        m_logger->Log(kFailLevel, "[ParseTestcaseTxStepPower] %s", status.GetStatusText());
        return 1;
    }
    m_logger->Log(kInfoLevel,
                  *resolved != text
                      ? "[ParseTestcaseTxStepPower] Uplink Power with Max Power (dBm):(%s)"
                      : "[ParseTestcaseTxStepPower] Uplink Power (dBm):(%s)",
                  resolved->c_str());
    TIniFile splitter;
    bool more = false;
    const std::vector<double> values = lte_nr::NumberTokens(
        cfg != nullptr ? *cfg : splitter, *resolved, lte_nr::kMaxStepsPerTestcase, &more);
    if (more) {
        reader.Refuse(row, nullptr, text, "more values than the 255 steps a test case holds");
    }
    for (const double power : values) {
        // The power goes to the phone in a signed 16-bit field of 1/256 dB.
        if (power != lte_nr_rows::kMaxPowerMarker &&
            std::fabs(power) > lte_nr_rows::kMaxTargetPowerDbm) {
            reader.Refuse(row, nullptr, text, "a target power outside +-127 dBm");
        }
    }
    powers = Floats(values);
    stepCount = static_cast<int>(powers.size());
    return 0;
}

uint32_t LteNrFr1SettingLoader::ParseTestcaseTxStepPowerMargin(TestSettings& settings,
                                                               TIniFile* cfg, const char* section,
                                                               int stepCount,
                                                               std::vector<float>& upper,
                                                               std::vector<float>& lower) {
    CQuorErrorStatus& status = *settings.nsftErrorStatus;
    CNrNsftCfgCompatibilityAgent agent(cfg, m_handleId, &status);
    const char* common =
        std::strstr(section, "LTE") != nullptr ? kLteCommonSection : kNrCommonSection;
    char key[kKeyBufferSize] = {};
    agent.GetUplinkPowerMarginKey(common, key, sizeof key);
    ConfigReader reader(cfg, status, kCfgRefusal);
    const float margin = static_cast<float>(
        reader.Real(WithKey(InSection(lte_nr_rows::kCommonMargin, common), key)));
    const std::string fallback = lte_nr::RepeatValueText(static_cast<double>(margin), stepCount);
    for (const bool isUpper : {true, false}) {
        agent.GetUplinkPowerMarginUpperLowerKey(section, key, sizeof key, isUpper);
        const std::vector<double> values =
            ListOf(cfg, lte_nr_rows::kMarginList, section, key, fallback, status);
        (isUpper ? upper : lower) = lte_nr::PadMarginList(Floats(values), stepCount, margin);
    }
    return 0;
}

uint32_t LteNrFr1SettingLoader::ParseTestcaseTxBitMaps(
    TIniFile* cfg, const char* section, int& stepCount,
    std::array<std::vector<bool>, lte_nr::kTxCheckBitCount>& maps) {
    CQuorErrorStatus status;
    for (size_t b = 0; b < lte_nr::kTxCheckBitCount; ++b) {
        const std::vector<double> values =
            ListOf(cfg, lte_nr_rows::kBitMap, section, kTxBitMaps[b].key,
                   lte_nr::RepeatValueText(kTxBitMaps[b].defaultBit, stepCount), status);
        maps[b] = Bits(values);
        stepCount = std::min(stepCount, static_cast<int>(maps[b].size()));
    }
    return 0;
}

uint32_t LteNrFr1SettingLoader::ParseTestcaseTxTiming(CommonTestInfo& info, TestSettings& settings,
                                                      TIniFile* cfg, const char* section,
                                                      int stepCount, std::vector<float>& start,
                                                      std::vector<float>& update,
                                                      std::vector<float>& offset) {
    CQuorErrorStatus& status = *settings.nsftErrorStatus;
    const bool otfc = settings.enableOtfc != 0;
    const float otfcOffset = static_cast<float>(info.timingInfo.otfcTxStepTimeOffset);
    auto list = [&](const char* key) {
        const std::vector<double> values =
            ListOf(cfg, lte_nr_rows::kTimingList, section, key, "", status);
        // The times go into the units' fields and add up to the list's time-out: a time that
        // is no number, negative or beyond the row's end is refused rather than cut.
        for (const double ms : values) {
            const ConfigRow& row = lte_nr_rows::kTimingList;
            if (!(ms >= row.min && ms <= row.max)) {
                ConfigReader reader(cfg, status, kCfgRefusal);
                const ConfigRow keyed = WithKey(InSection(row, section), key);
                reader.Refuse(keyed, nullptr, reader.Raw(keyed, nullptr, ""),
                              "step times of 0 to 1,000,000 ms");
            }
        }
        return Floats(values);
    };
    start = lte_nr::TimingList(list("Tx Start"), info.timingInfo.txStartTime, stepCount, otfc,
                               otfcOffset);
    update = lte_nr::TimingList(list("Tx Update"), info.timingInfo.txUpdateTime, stepCount, otfc,
                                otfcOffset);
    offset = lte_nr::TimingList(list("Tx Measurement Offset"), 0.0f, stepCount, false, 0.0f);
    return 0;
}

uint32_t LteNrFr1SettingLoader::ParseRxTestcase(CommonTestInfo& info, TestSettings& settings,
                                                TIniFile* cfg, const char* section,
                                                RxTestcase& testcase, uint32_t rat,
                                                uint16_t testCaseNo, uint16_t testCaseIndex) {
    StartHead(testcase, rat, testCaseNo, testCaseIndex);
    const int band = ParseTestcaseRxBand(cfg, section, testcase, settings);
    if (band != 0) {
        return static_cast<uint32_t>(band);
    }
    ParseTestcaseSfftRxSensitivity(cfg, section, testcase, info);
    const uint32_t result = ParseTestcaseFrequency(settings, cfg, section, testcase.bandNo,
                                                   testcase.ulFrequency, testcase.dlFrequency);
    if (result != 0) {
        return result;
    }
    testcase.frequency = testcase.dlFrequency;
    int steps = 0;
    RxPowerSteps lists;
    ParseTestcaseRxDownlinkPower(cfg, section, steps, lists);
    ConfigReader reader(cfg, *settings.nsftErrorStatus, kCfgRefusal);
    const bool snr = reader.Flag(InSection(lte_nr_rows::kSnrBitMap, section));
    const bool sfft = info.enableRxSfft != 0;
    if (sfft && snr) {
        RxTestStepCfg step;
        step.snrCheck = true;
        step.antMask = 3;
        step.dlPower = testcase.sensPower;
        testcase.rxTestStepCfg.push_back(step);
    }
    for (int k = 0; k < steps && static_cast<size_t>(k) < lists.powers.size(); ++k) {
        const bool bler = At(lists.bler, k, false);
        const bool rssi = At(lists.rssi, k, false);
        if (!lte_nr::RetainRxStep(sfft, bler, rssi)) {
            continue;
        }
        RxTestStepCfg step;
        step.rssiCheck = rssi;
        step.blerCheck = bler;
        step.snrCheck = At(lists.snr, k, false);
        step.antMask = static_cast<int32_t>(At(lists.antennaMasks, k));
        step.dlPower = lists.powers[k];
        testcase.rxTestStepCfg.push_back(step);
    }
    return 0;
}

uint32_t LteNrFr1SettingLoader::ParseTestcaseRxDownlinkPower(TIniFile* cfg, const char* section,
                                                             int& stepCount, RxPowerSteps& steps) {
    steps = RxPowerSteps{};
    stepCount = 0;
    if (cfg == nullptr) {
        return 0;
    }
    CQuorErrorStatus status;
    for (const lte_nr::RxPowerFamily& family : lte_nr::RxPowerFamilies()) {
        const bool present =
            std::any_of(family.keys.begin(), family.keys.end(),
                        [&](const auto& row) { return cfg->KeyExists(section, row.key); });
        if (!present) {
            continue;
        }
        for (const lte_nr::RxPowerKeyRow& row : family.keys) {
            const std::vector<double> values =
                ListOf(cfg, lte_nr_rows::kDownlinkPowerList, section, row.key, "", status);
            for (const double power : values) {
                if (steps.powers.size() == lte_nr::kMaxStepsPerTestcase) {
                    ConfigReader(cfg, status, kCfgRefusal)
                        .Refuse(
                            WithKey(InSection(lte_nr_rows::kDownlinkPowerList, section), row.key),
                            nullptr, std::to_string(power),
                            "more values than the 255 steps a test case holds");
                }
                steps.powers.push_back(static_cast<float>(power));
                steps.antennaMasks.push_back(static_cast<uint32_t>(row.antMask));
                steps.bler.push_back(row.bler);
                steps.rssi.push_back(row.rssi);
                steps.snr.push_back(false);
            }
        }
        stepCount = static_cast<int>(steps.powers.size());
        if (family.flagsFromBitMaps) {
            steps.bler = Bits(ListOf(cfg, lte_nr_rows::kBitMap, section, "BER Test Bit Map",
                                     lte_nr::RepeatValueText(0, stepCount), status));
            stepCount = std::min(stepCount, static_cast<int>(steps.bler.size()));
            steps.rssi = Bits(ListOf(cfg, lte_nr_rows::kBitMap, section, "RSSI Test Bit Map",
                                     lte_nr::RepeatValueText(1, stepCount), status));
            stepCount = std::min(stepCount, static_cast<int>(steps.rssi.size()));
        }
        break;
    }
    return 0;
}

void LteNrFr1SettingLoader::ParseTestcaseSfftRxSensitivity(TIniFile* cfg, const char* section,
                                                           RxTestcase& testcase,
                                                           CommonTestInfo& info) {
    CQuorErrorStatus status;
    ConfigReader reader(cfg, status, kCfgRefusal);
    testcase.sensPower =
        static_cast<float>(reader.Real(InSection(lte_nr_rows::kSfftSensitivityPower, section)));
    testcase.SenUpperBound = 0.0f;
    testcase.SenLowerBound = 0.0f;
    const SensitivityCriteria& limits = info.rxCheckCriteria.sensitivity;
    struct Limit {
        const char* key;
        double fallback;
        double* field;
    };
    const Limit rows[] = {
        {"MAX Sensitivity Level (dBm)", limits.maxSensitivity, &testcase.maxSensitivity},
        {"MIN Sensitivity Level (dBm)", limits.minSensitivity, &testcase.minSensitivity},
        {"DRX MAX Sensitivity Level (dBm)", limits.drxMaxSensitivity, &testcase.drxMaxSensitivity},
        {"DRX MIN Sensitivity Level (dBm)", limits.drxMinSensitivity, &testcase.drxMinSensitivity},
    };
    for (const Limit& limit : rows) {
        *limit.field =
            reader.Real(WithKey(InSection(lte_nr_rows::kSensitivityLimit, section), limit.key),
                        nullptr, limit.fallback);
    }
}

}  // namespace QUORCalibrationLibrary
