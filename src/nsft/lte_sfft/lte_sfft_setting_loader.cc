#include "nsft/lte_sfft/lte_sfft_setting_loader.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "foundation/status/error_detail.h"
#include "foundation/status/quor_status.h"
#include "nsft/framework/list_mode_timing.h"
#include "nsft/lte/lte_nsft_cfg_compatibility_agent.h"
#include "nsft/lte_nr/lte_nr_list_mode_rows.h"
#include "nsft/lte_sfft/lte_sfft_config_rows.h"
#include "nsft/lte_sfft/lte_sfft_framework.h"
#include "platform/checked_calls.h"
#include "target/nsft_feature_manager.h"
#include "target/nsft_features.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr int32_t kInfo = 2;
constexpr int32_t kWarning = 4;
constexpr int32_t kError = 5;
constexpr uint32_t kPerCommandSharing = 3;
constexpr uint16_t kFullRbLte = 255;
constexpr uint32_t kLteSectionRat = 0;
constexpr uint32_t kMaxTestCaseNo = 1000;

using namespace lte_sfft_rows;

constexpr char kRxSensKey[] = "SFFT List Mode Timing Info Sub Action Rx Sens";

uint8_t* CommonFlagField(CommonTestInfo& info, size_t index) {
    uint8_t* fields[] = {&info.enableCheckAclrByPowerClass,
                         &info.enableRxPseudoTRx,
                         &info.enableRxPortBroadcast,
                         &info.enableBurstMode,
                         &info.enableSensitivityDump,
                         &info.enableAmpr,
                         &info.enableCloseLoop,
                         &info.enableSeparateRxmRxdBler,
                         &info.testCaseCombine,
                         &info.changeWaveformInSequence};
    static_assert(sizeof fields / sizeof fields[0] == sizeof kCommonFlags / sizeof kCommonFlags[0],
                  "one field per common switch");
    return fields[index];
}

// "FULL RB" (any case, blanks around) selects the whole channel.
bool IsFullRb(const std::string& text) {
    std::string word;
    for (const char c : text) {
        if (!std::isspace(static_cast<unsigned char>(c))) {
            word += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    return word == "FULLRB";
}

std::string RepeatedDefault(const char* value, int count) {
    std::string text;
    for (int k = 0; k < count; ++k) {
        text += value;
        text += ',';
    }
    return text;
}

}  // namespace

bool ParseLteBandIndicator(const std::string& text, uint16_t* band) {
    constexpr size_t kPrefix = 4;
    if (text.size() <= kPrefix || text.compare(0, kPrefix, "BAND") != 0 ||
        text.size() > kPrefix + 5) {
        return false;
    }
    uint32_t value = 0;
    for (size_t k = kPrefix; k < text.size(); ++k) {
        if (!std::isdigit(static_cast<unsigned char>(text[k]))) {
            return false;
        }
        value = value * 10u + static_cast<uint32_t>(text[k] - '0');
    }
    if (value == 0 || value > 0xFFFFu) {
        return false;
    }
    *band = static_cast<uint16_t>(value);
    return true;
}

LteNsftSfftSettingLoader::LteNsftSfftSettingLoader(uint32_t handleId, TestFrameworkLogger* logger,
                                                   IItemHandle* handle, LteSfftRunInfo* run)
    : LteNrFr1SettingLoader(handleId, logger),
      m_handle(handle),
      m_run(run),
      m_utility(handleId, handle) {}

int LteNsftSfftSettingLoader::LoadSetting(const uint8_t testFlags[kTestFlagCount],
                                          TestSettings& settings, TIniFile* cfg,
                                          CommonTestInfo& info, TxTestcases& tx, RxTestcases& rx) {
    CQuorErrorStatus& status = *settings.nsftErrorStatus;
    auto step = [&](const char* name, const char* failure, auto&& run) -> uint32_t {
        m_logger->Log(kInfo, "%s", name);
        uint32_t result = 0;
        try {
            result = run();
        } catch (const CQuorErrorStatus& thrown) {
            status = thrown;
            result = 1;
        }
        if (result != 0 && failure != nullptr) {
            m_logger->Log(kError, "%s", failure);
        }
        return result;
    };
    uint32_t r = step("Parse Tx Check Criteria", "Parse Tx Check Criteria -- Failed", [&] {
        ParseTxCheckCriteria(cfg, kCommon, info.txCheckCriteria);
        return 0u;
    });
    r = r ? r : step("Parse Rx Check Criteria", "Parse Rx Check Criteria -- Failed", [&] {
        ParseRxCheckCriteria(cfg, kCommon, info.rxCheckCriteria);
        return 0u;
    });
    r = r ? r : step("Parse Common Config", "Parse common config -- Failed", [&] {
        return ParseCommonConfig(cfg, kCommon, info, settings, testFlags);
    });
    r = r ? r : step("Parse Trx Bandwidth", "Parse Trx Bandwidth -- Failed", [&] {
        return ParseTrxBandwidth(kCommon, info, settings, testFlags);
    });
    r = r ? r : step("Parse Bypass Carkit", "Parse Bypass Carkit -- Failed", [&] {
        ParseBypassCarkit(cfg, info, settings);
        return 0u;
    });
    r = r ? r : step("Parse And Bypass Tx Route", "Parse And Bypass Tx Route -- Failed", [&] {
        return ParseAndBypassRoute(cfg, kLteSectionRat, true, settings);
    });
    r = r ? r : step("Parse And Bypass RX Route", "Parse And Bypass Rx Route -- Failed", [&] {
        return ParseAndBypassRoute(cfg, kLteSectionRat, false, settings);
    });
    r = r ? r : step("Parse Testcase", "Parse Testcase -- Failed", [&] {
        return ParseTestcase(testFlags, info, settings, cfg, kMaxTestCaseNo, kCommon,
                             "LTE NSFT Test Case_%d", kLteSectionRat, tx, rx);
    });
    r = r ? r : step("Validate Testcase Band", "Validate Testcase Band -- Failed", [&] {
        return ValidateTestcaseBand(settings, tx, rx);
    });
    r = r ? r : step("Set Testcase Tx Route", nullptr, [&] {
        SetTestcaseTxRoute(tx, settings.txRouteTable);
        return 0u;
    });
    r = r ? r : step("Set Testcase Rx Route", nullptr, [&] {
        SetTestcaseRxRoute(rx, settings.rxRouteTable);
        return 0u;
    });
    if (r != 0) {
        return static_cast<int>(r);
    }
    PrintTestModeInfo(*m_logger, testFlags, info, settings, *m_run);
    PrintArrangementInfo(*m_logger, info, settings, *m_run);
    PrintRouteTable(settings);
    PrintTestcases(tx, rx);
    PrintTestModeSummary(testFlags, info, settings, tx, rx);
    return 0;
}

uint32_t LteNsftSfftSettingLoader::ParseCommonConfig(TIniFile* cfg, const char* section,
                                                     CommonTestInfo& info, TestSettings& settings,
                                                     const uint8_t testFlags[kTestFlagCount]) {
    CQuorErrorStatus& status = *settings.nsftErrorStatus;
    ConfigReader reader(cfg, status, 1002);
    if (settings.featureManager == nullptr || !settings.featureManager->LoadFeatures()) {
        m_logger->Log(kError, "[ParseCommonConfig] %s", status.GetStatusText());
        return 1;
    }
    info.enableRxUpdt = info.enableTxUpdt = info.enableRxSfft = info.enableTxSfft = 1;
    unsigned int mode = 0;
    const int asked =
        ReturnedCalls().VANTIX_Common_GetMultiDutTestMode_r(static_cast<int>(m_handleId), &mode);
    // A mode that could not be read must not be taken for a phone on its own instrument.
    if (CheckInstrumentCommandResult(m_handleId, asked, &status) != 0) {
        m_logger->Log(kError, "[ParseCommonConfig] %s", status.GetStatusText());
        return 1;
    }
    info.perCommandLock = mode == kPerCommandSharing ? 1 : 0;

    for (size_t k = 0; k < sizeof kCommonFlags / sizeof kCommonFlags[0]; ++k) {
        const FlagKey& flag = kCommonFlags[k];
        const bool on = reader.Flag(WithKey(flag.defaultOn ? kFlagOn : kFlag, flag.key));
        *CommonFlagField(info, k) = (on != flag.negated) ? 1 : 0;
    }
    info.txRxCombine = 1;
    info.switchPortInSequence = 0;

    info.enableBift = info.enableBiftTestWithInstrument = 0;
    if (testFlags[0]) {
        info.enableBift = reader.Flag(kEnableBift) ? 1 : 0;
        info.enableBiftTestWithInstrument = reader.Flag(kBiftWithInstrument) ? 1 : 0;
        if (info.perCommandLock) {
            info.enableBift = 1;
            info.enableTriggerByRx = 0;
            m_logger->Log(kInfo,
                          "[ParseCommonConfig] In a Tx multi-DUTs context, BIFT is forcibly "
                          "enabled.");
            if (info.enableBiftTestWithInstrument) {
                info.perCommandLock = 0;
                m_logger->Log(kInfo,
                              "[ParseCommonConfig] BIFT with instrument is enable, multi-DUT will "
                              "be performed sequentially.");
            }
        }
    }
    info.enableTriggerByRx = 0;
    if (testFlags[1]) {
        const std::string trigger = reader.Text(kTriggerMode);
        info.triggerByRxSignalType = static_cast<uint32_t>(reader.Integer(kTriggerSignalType));
        info.enableTriggerByRx = trigger == "RX" ? 1 : 0;
        if (!info.enableTriggerByRx) {
            if (NsftFeatureRx4ToneSens* fourTone = settings.featureManager->Rx4ToneSens()) {
                fourTone->SetConfigEnabled(false);
            }
            m_logger->Log(kWarning,
                          "[ParseCommonConfig] TX Trigger SFFT LM dose not support 4 tone "
                          "sensitivity. 4 tone sensitivity is forcibly disabled.");
        }
        if (info.perCommandLock) {
            info.enableBift = info.enableBiftTestWithInstrument = 0;
            info.enableTriggerByRx = 1;
            m_logger->Log(kInfo,
                          "[ParseCommonConfig] In a Rx multi-DUTs context, Rx Trigger LM is "
                          "forcibly enabled.");
        }
    }
    if (info.enableTriggerByRx && testFlags[0]) {
        status.SetError(1002,
                        ErrorDetailSectionKeywordValue(section, kTriggerMode.key, "Rx").c_str());
        m_logger->Log(kError, "[ParseCommonConfig] %s", status.GetStatusText());
        m_logger->Log(kError,
                      "Rx trigger mode only supports Rx test, please uncheck Tx item or change "
                      "trigger mode to Tx.");
        return 1;
    }

    const std::string path = reader.Text(kDebugLogPath);
    info.debugLogPath.assign(path.begin(), path.end());
    m_logger->SetMinimumLevel(reader.Integer(kLogLevel));
    ParseRetryAndBypass(cfg, section, info, status);

    info.downlinkSyncPower = reader.Real(kDownlinkSyncPower);
    info.rxTriggerPowerOffset = reader.Real(kRxTriggerPowerOffset);
    info.sfftTxDownlinkSyncPower = reader.Real(kSfftTxDownlinkSyncPower);
    info.phyCellId = static_cast<uint8_t>(reader.Integer(kPhyCellId));

    ParseTiming(cfg, section, info, settings);
    if (cfg != nullptr && cfg->KeyExists(section, kDeprecatedSensWithFoe.key)) {
        const std::string newKey = std::string(kRxSensKey) + " Without FOE";
        status.SetError(
            1003, ErrorDetailDeprecatedKeyword(kDeprecatedSensWithFoe.key, newKey.c_str()).c_str());
        m_logger->Log(kError, "[ParseCommonConfig] %s", status.GetStatusText());
        return 1;
    }
    const ListModeTimingInfo& timing = info.timingInfo;
    if (info.enableTriggerByRx && timing.rxSensTime < timing.rxSensWithoutFoeTime) {
        status.SetError(1002, ErrorDetailSectionKeywordValue(section, kRxSensKey,
                                                             static_cast<double>(timing.rxSensTime))
                                  .c_str());
        m_logger->Log(kError, "[ParseCommonConfig] %s", status.GetStatusText());
        m_logger->Log(kError,
                      "'SFFT List Mode Timing Info Sub Action Rx Sens' should be larger than "
                      "'SFFT List Mode Timing Info Sub Action Rx Sens Without FOE'.");
        return 1;
    }
    if (settings.enableOtfc) {
        info.timingInfo.txStartTime += info.timingInfo.otfcTxStepTimeOffset;
        info.timingInfo.txUpdateTime += info.timingInfo.otfcTxStepTimeOffset;
    }
    m_run->maxDutTxStepCountInOneSync = static_cast<uint32_t>(reader.Integer(kMaxTxStepInSync));
    m_run->maxDutRxStepCountInOneSync = static_cast<uint32_t>(
        reader.Integer(kMaxRxStepInSync, nullptr, info.enableTriggerByRx ? 200 : 190));
    m_run->maxDutTotalTimeInOneSync = static_cast<uint32_t>(reader.Integer(kMaxTimeInSync));
    return 0;
}

void LteNsftSfftSettingLoader::ParseTiming(TIniFile* cfg, const char* section, CommonTestInfo& info,
                                           TestSettings& settings) {
    ConfigReader reader(cfg, *settings.nsftErrorStatus, 1002);
    ListModeTimingInfo defaults;
    if (settings.timingInfoAgent != nullptr) {
        settings.timingInfoAgent->GetTimingInfo(defaults);
    }
    info.timingInfo = ReadLteNrTiming(reader, kTime, kOtfcOffset, section, kStepRatLte, defaults);
}

uint32_t LteNsftSfftSettingLoader::ParseTrxBandwidth(const char* section, CommonTestInfo& info,
                                                     TestSettings& settings,
                                                     const uint8_t testFlags[kTestFlagCount]) {
    CQuorErrorStatus& status = *settings.nsftErrorStatus;
    if (m_cfgAgent == nullptr) {
        status.SetError(3000, ErrorDetailNullPointer("m_cfgCompatibilityAgent").c_str());
        m_logger->Log(kError, "[ParseTrxBandwidth] %s", status.GetStatusText());
        return 1;
    }
    struct Direction {
        bool tx;
        uint8_t enabled;
        const char* key;
        const char* emptyText;
        std::vector<uint32_t>* out;
    };
    const Direction directions[] = {
        {true, testFlags[0], "TX Measurement Bandwidth(MHz)",
         "Parse Trx Bandwidth -- Failed -- Tx bandwidth is empty", &info.txTestBandwidths},
        {false, testFlags[1], "RX Measurement Bandwidth(MHz)",
         "Parse Trx Bandwidth -- Failed -- Rx bandwidth is empty", &info.rxTestBandwidths},
    };
    for (const Direction& d : directions) {
        std::vector<uint8_t> bandwidths;
        m_cfgAgent->ParseMeasurementBandwidth(section, d.tx, true, bandwidths);
        d.out->assign(bandwidths.begin(), bandwidths.end());
        if (d.enabled && d.out->empty()) {
            status.SetError(1002, ErrorDetailSectionKeywordValue(section, d.key, "").c_str());
            m_logger->Log(kError, "[ParseTrxBandwidth] %s", status.GetStatusText());
            m_logger->Log(kError, "%s", d.emptyText);
            return 1;
        }
    }
    return 0;
}

void LteNsftSfftSettingLoader::ParseModulationCriteria(TIniFile* cfg, const char* section,
                                                       ModulationCriteria& criteria) {
    ReadLteModulationCriteria(cfg, section, criteria);
}

void LteNsftSfftSettingLoader::ParseObwCriteria(TIniFile* cfg, const char* section,
                                                ObwCriteria& criteria) {
    ReadLteObwCriteria(cfg, section, criteria);
}

int LteNsftSfftSettingLoader::ParseBand(TIniFile* cfg, const char* section, bool uplink,
                                        TestcaseHead& testcase, TestSettings& settings) {
    CQuorErrorStatus& status = *settings.nsftErrorStatus;
    const char* method = uplink ? "ParseTestcaseTxBand" : "ParseTestcaseRxBand";
    try {
        ConfigReader reader(cfg, status, 1002);
        const ConfigRow row = InSection(kBandIndicator, section);
        const std::string text = reader.Text(row);
        if (!ParseLteBandIndicator(text, &testcase.bandNo)) {
            reader.Refuse(row, nullptr, text, "\"BAND\" followed by the band number");
        }
        testcase.duplexMode =
            m_utility.GetDuplexModeFromBand(testcase.bandNo, m_run->extraBandInfoSupported != 0,
                                            m_run->extraBandInfo)
                ? 1
                : 0;
        if (m_cfgAgent == nullptr) {
            status.SetError(3000, ErrorDetailNullPointer("m_cfgCompatibilityAgent").c_str());
            throw status;
        }
        testcase.bandwidthList.clear();
        m_cfgAgent->ParseTestcaseBandwidth(section, uplink, true, testcase.bandwidthList);
        testcase.scs = 15;
    } catch (const CQuorErrorStatus& thrown) {
        status = thrown;
        m_logger->Log(kError, "[%s] %s", method, status.GetStatusText());
        return 1;
    }
    return 0;
}

int LteNsftSfftSettingLoader::ParseTestcaseTxBand(TIniFile* cfg, const char* section,
                                                  TxTestcase& testcase, TestSettings& settings) {
    return ParseBand(cfg, section, true, testcase, settings);
}

int LteNsftSfftSettingLoader::ParseTestcaseRxBand(TIniFile* cfg, const char* section,
                                                  RxTestcase& testcase, TestSettings& settings) {
    if (ParseBand(cfg, section, false, testcase, settings) != 0) {
        return 1;
    }
    CQuorErrorStatus& status = *settings.nsftErrorStatus;
    try {
        ConfigReader reader(cfg, status, 1002);
        testcase.desenseRssiPower =
            static_cast<float>(reader.Real(InSection(kDesenseRssiPower, section)));
        testcase.desenseSenPower =
            static_cast<float>(reader.Real(InSection(kDesenseSensPower, section)));
        testcase.desenseRbOffset =
            static_cast<uint16_t>(reader.Integer(InSection(kDesenseRbOffset, section)));
        testcase.desenseRbLength =
            static_cast<uint16_t>(reader.Integer(InSection(kDesenseRbLength, section)));
        testcase.desenseMcsMode =
            static_cast<uint8_t>(reader.Integer(InSection(kDesenseMcs, section)));
    } catch (const CQuorErrorStatus& thrown) {
        status = thrown;
        m_logger->Log(kError, "[ParseTestcaseRxBand] %s", status.GetStatusText());
        return 1;
    }
    return 0;
}

uint32_t LteNsftSfftSettingLoader::ParseTestcaseTxStepMeasurementSetting(
    TestSettings& settings, TIniFile* cfg, const char* section, int& stepCount,
    std::vector<uint8_t>& mcsModes, std::vector<uint16_t>& rbOffsets,
    std::vector<uint16_t>& rbLengths) {
    CQuorErrorStatus& status = *settings.nsftErrorStatus;
    try {
        ConfigReader reader(cfg, status, 1002);
        const size_t capacity = static_cast<size_t>(std::max(stepCount, 0));
        const uint8_t mode =
            m_utility.ConvertMcs2Enum(reader.Integer(InSection(kMcsMode, section)));
        const std::vector<int32_t> mcs =
            reader.IntegerList(InSection(kUplinkMcs, section), nullptr, capacity);
        if (!mcs.empty()) {
            stepCount = std::min(stepCount, static_cast<int>(mcs.size()));
        }
        const std::string offsetDefault = RepeatedDefault("0", stepCount);
        const std::vector<int32_t> offsets = reader.IntegerList(
            InSection(kRbOffset, section), nullptr, capacity, offsetDefault.c_str());
        stepCount = std::min(stepCount, static_cast<int>(offsets.size()));
        const ConfigRow lengthRow = InSection(kRbLength, section);
        const std::string lengthText = reader.Raw(lengthRow, nullptr, "FULL RB");
        std::vector<int32_t> lengths;
        if (!IsFullRb(lengthText)) {
            lengths = reader.IntegerList(lengthRow, nullptr, capacity);
            stepCount = std::min(stepCount, static_cast<int>(lengths.size()));
        }
        mcsModes.clear(), rbOffsets.clear(), rbLengths.clear();
        for (int k = 0; k < stepCount; ++k) {
            mcsModes.push_back(mcs.empty() ? mode : static_cast<uint8_t>(mcs[k]));
            rbOffsets.push_back(static_cast<uint16_t>(offsets[k]));
            rbLengths.push_back(lengths.empty() ? kFullRbLte : static_cast<uint16_t>(lengths[k]));
        }
    } catch (const CQuorErrorStatus& thrown) {
        status = thrown;
        m_logger->Log(kError, "[ParseTestcaseTxStepMeasurementSetting] %s", status.GetStatusText());
        return 1;
    } catch (...) {
        status.SetError(3000, "ParseTestcaseTxStepMeasurementSetting");
        m_logger->Log(kError, "[ParseTestcaseTxStepMeasurementSetting] %s", status.GetStatusText());
        return 1;
    }
    return 0;
}

uint32_t LteNsftSfftSettingLoader::ParseTestcaseFrequency(TestSettings& settings, TIniFile*,
                                                          const char* section, uint16_t,
                                                          uint32_t& uplink, uint32_t& downlink) {
    CQuorErrorStatus& status = *settings.nsftErrorStatus;
    if (m_cfgAgent == nullptr) {
        status.SetError(3000, ErrorDetailNullPointer("m_cfgCompatibilityAgent").c_str());
        m_logger->Log(kError, "[ParseTestcaseFrequency] %s", status.GetStatusText());
        return 1;
    }
    try {
        // The agent refuses a frequency past the 16-bit field of the phone's records.
        uplink = static_cast<uint32_t>(m_cfgAgent->GetFrequencyIn100Khz(section, true));
        downlink = static_cast<uint32_t>(m_cfgAgent->GetFrequencyIn100Khz(section, false));
    } catch (const CQuorErrorStatus& thrown) {
        status = thrown;
        m_logger->Log(kError, "[ParseTestcaseFrequency] %s", status.GetStatusText());
        return 1;
    }
    return 0;
}

}  // namespace QUORCalibrationLibrary
