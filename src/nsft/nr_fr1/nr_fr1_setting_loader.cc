/*
 * Fills the settings of an NR FR1 list-mode run from the configuration file. LoadSetting runs the
 * parsing steps in a fixed order and stops at the first failure; the common switches come first,
 * since later steps are handed the info and settings they fill. The remaining functions read the
 * parts that depend on NR: timing, bandwidths, and the band, step and frequency values of a test
 * case. Errors travel in two ways, as a nonzero result or as a thrown CQuorErrorStatus, and both
 * end up in the one status object that settings points to, which must therefore exist before
 * loading starts.
 */
#include "nsft/nr_fr1/nr_fr1_setting_loader.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>

#include "foundation/status/error_detail.h"
#include "foundation/status/quor_status.h"
#include "nsft/framework/list_mode_timing.h"
#include "nsft/lte_nr/lte_nr_list_mode_rows.h"
#include "nsft/nr_fr1/nr_fr1_config_rows.h"
#include "nsft/nr_fr1/nr_fr1_list_mode_printers.h"
#include "platform/checked_calls.h"
#include "target/nsft_feature_manager.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {
namespace {

namespace rows = nr_fr1_rows;

// Message levels for the logger; ParseCommonConfig sets the minimum level from the configuration
// part-way through, so messages before and after that point may be filtered differently.
constexpr int32_t kInfoLevel = 2;
constexpr int32_t kWarnLevel = 4;
constexpr int32_t kFailLevel = 5;
constexpr int32_t kCfgRefusal = 1002;
constexpr int32_t kDeprecatedKeyword = 1003;
// The multi-DUT test mode that turns on perCommandLock; any other mode leaves the lock off.
constexpr uint32_t kSharedPerCommand = 3;
constexpr uint32_t kMaxTestcaseNo = 1000;
constexpr size_t kMaxMeasurementBandwidths = 15;
// Stored for each step when the RB length reads "FULL RB", whatever bandwidth the test case has.
constexpr uint16_t kNrFullRbLength = 273;
constexpr uint32_t kRatNr = 1;
constexpr char kTestcaseFormat[] = "NR NSFT Test Case_%d";
constexpr char kRxSensKey[] = "SFFT List Mode Timing Info Sub Action Rx Sens";
constexpr char kRxSensWithoutFoeKey[] = "SFFT List Mode Timing Info Sub Action Rx Sens Without FOE";

// A test-case reader that refuses a value logs the refusal under its own name and returns 1,
// so that the test-case walk names the case that failed.
template <typename Read>
auto CaughtAs(TestFrameworkLogger& logger, const char* tag, TestSettings& settings, Read read)
    -> decltype(read()) {
    // The result type follows the callback, so the same wrapper serves readers that return int and
    // those that return uint32_t. Just CQuorErrorStatus is caught; another exception type passes
    // through. The thrown status is copied to the settings before it is logged, as the log line
    // reads it from there.
    try {
        return read();
    } catch (const CQuorErrorStatus& thrown) {
        *settings.nsftErrorStatus = thrown;
        logger.Log(kFailLevel, "%s %s", tag, settings.nsftErrorStatus->GetStatusText());
        return 1;
    }
}

// One on/off key and the info field it sets. With inverted set, the key is phrased as "disable"
// while the field means "enable": "Disable RX Port Broadcast" left at its default "0" reads as
// false, and false != true stores 1, so broadcast is on.
struct SwitchRow {
    const char* key;
    const char* fallback;
    uint8_t CommonTestInfo::*field;
    bool inverted;
};
constexpr SwitchRow kSwitches[] = {
    {"Enable Check ACLR By Power Class", "0", &CommonTestInfo::enableCheckAclrByPowerClass, false},
    {"Enable Rx Desense Test", "0", &CommonTestInfo::enableRxPseudoTRx, false},
    {"Disable RX Port Broadcast", "0", &CommonTestInfo::enableRxPortBroadcast, true},
    {"Enable Burst Mode", "0", &CommonTestInfo::enableBurstMode, false},
    {"Enable Sensitivity Dump", "0", &CommonTestInfo::enableSensitivityDump, false},
    {"NR_NSFT_TEST_MPR_MODE", "1", &CommonTestInfo::enableAmpr, false},
    {"NR_NSFT_Disable Close Loop", "0", &CommonTestInfo::enableCloseLoop, true},
    {"Separate Rxm/ Rxd BER", "0", &CommonTestInfo::enableSeparateRxmRxdBler, false},
    {"NR_NSFT_TEST_CASE_COMBINE", "1", &CommonTestInfo::testCaseCombine, false},
    {"NR_NSFT_TX_RX_COMBINE", "1", &CommonTestInfo::txRxCombine, false},
    {"NR_NSFT_TEST_SWITCH_PORT_IN_A_SEQUENCE", "0", &CommonTestInfo::switchPortInSequence, false},
    {"NR_NSFT_TEST_CHANGE_WAVEFORM_IN_A_SEQUENCE", "0", &CommonTestInfo::changeWaveformInSequence,
     false},
};

// Builds a per-step default for a list key: "1" with a count of 3 gives "1,1,1,", trailing comma
// included. A count of zero or less gives an empty text.
std::string Repeated(const char* value, int count) {
    std::string text;
    for (int k = 0; k < count; ++k) {
        text += value;
        text += ",";
    }
    return text;
}

// The band of "n<digits>"; 0 for any other text.
uint16_t NrBandOf(const std::string& text) {
    // The length limit allows at most five digits, so the sum below cannot overflow 32 bits. The
    // prefix must be a lower-case n, which makes "N78" give 0.
    if (text.size() < 2 || text.size() > 6 || text[0] != 'n') {
        return 0;
    }
    uint32_t band = 0;
    for (size_t k = 1; k < text.size(); ++k) {
        // The cast matters because isdigit is undefined for a negative char, which a byte above
        // 127 can be.
        if (!std::isdigit(static_cast<unsigned char>(text[k]))) {
            return 0;
        }
        band = band * 10 + static_cast<uint32_t>(text[k] - '0');
    }
    // Five digits can still exceed 16 bits: "n70000" gives 0, while "n78" gives 78. Since 0 marks
    // a bad text, "n0" is refused along with the rest.
    return band <= 0xFFFF ? static_cast<uint16_t>(band) : 0;
}

}  // namespace

int NrFr1SettingLoader::LoadSetting(const uint8_t testFlags[kTestFlagCount], TestSettings& settings,
                                    TIniFile* cfg, CommonTestInfo& info, TxTestcases& tx,
                                    RxTestcases& rx) {
    // A reference to the settings' own object, so what a step reports is visible to the caller
    // without being copied back.
    CQuorErrorStatus& status = *settings.nsftErrorStatus;
    // A refusal of a reader is thrown with the settings' status already filled; any other
    // status thrown inside a step becomes the settings' own.
    auto step = [&](const char* title, const char* failure, const std::function<int()>& run) {
        // The wrapper turns a thrown status into result 1, so the loop further down has one kind
        // of failure to test. A null failure text leaves out just the closing log line; the result
        // is still returned.
        if (title != nullptr) {
            m_logger->Log(kInfoLevel, "%s", title);
        }
        int result = 0;
        try {
            result = run();
        } catch (const CQuorErrorStatus& thrown) {
            status = thrown;
            m_logger->Log(kFailLevel, "[LoadSetting] %s", status.GetStatusText());
            result = 1;
        }
        if (result != 0 && failure != nullptr) {
            m_logger->Log(kFailLevel, "%s", failure);
        }
        return result;
    };
    const char* common = rows::kCommon;
    // The criteria readers leave a key that cannot be read at its default.
    step("Parse Tx Check Criteria", nullptr, [&] {
        ParseTxCheckCriteria(cfg, common, info.txCheckCriteria);
        return 0;
    });
    step("Parse Rx Check Criteria", nullptr, [&] {
        ParseRxCheckCriteria(cfg, common, info.rxCheckCriteria);
        return 0;
    });
    // The order matters. Common config loads the features and fixes the trigger and BIFT flags,
    // the test cases must exist before their bands can be validated, and the last two steps
    // combine those cases with the route tables in settings. The lambdas capture locals by
    // reference and so must not outlive this call.
    const std::function<int()> steps[] = {
        [&] {
            return step("Parse Common Config", "Parse common config -- Failed",
                        [&] { return ParseCommonConfig(cfg, common, settings, info, testFlags); });
        },
        [&] {
            return step("Parse Trx Bandwidth", "Parse Trx Bandwidth -- Failed",
                        [&] { return ParseTrxBandwidth(cfg, common, settings, info, testFlags); });
        },
        [&] {
            return step("Parse Bypass Carkit", nullptr, [&] {
                ParseBypassCarkit(cfg, info, settings);
                return 0;
            });
        },
        [&] {
            return step("Parse And Bypass Tx Route", "Parse And Bypass Tx Route -- Failed", [&] {
                return static_cast<int>(ParseAndBypassRoute(cfg, kRatNr, true, settings));
            });
        },
        [&] {
            return step("Parse And Bypass Rx Route", "Parse And Bypass Rx Route -- Failed", [&] {
                return static_cast<int>(ParseAndBypassRoute(cfg, kRatNr, false, settings));
            });
        },
        [&] {
            return step("Parse Testcase", "Parse Testcase -- Failed", [&] {
                return static_cast<int>(ParseTestcase(testFlags, info, settings, cfg,
                                                      kMaxTestcaseNo, common, kTestcaseFormat,
                                                      kRatNr, tx, rx));
            });
        },
        [&] {
            return step("Validate Testcase Band", "Validate Testcase Band -- Failed",
                        [&] { return static_cast<int>(ValidateTestcaseBand(settings, tx, rx)); });
        },
        [&] {
            return step("Set Testcase Tx Route", nullptr, [&] {
                SetTestcaseTxRoute(tx, settings.txRouteTable);
                return 0;
            });
        },
        [&] {
            return step("Set Testcase Rx Route", nullptr, [&] {
                SetTestcaseRxRoute(rx, settings.rxRouteTable);
                return 0;
            });
        },
    };
    // The first nonzero result ends the load and is passed on unchanged. The steps after it do not
    // run, and neither do the printouts below, which therefore describe a fully loaded
    // configuration.
    for (const auto& run : steps) {
        if (const int result = run()) {
            return result;
        }
    }
    PrintListModeTestModeInfo(*m_logger, testFlags, info, settings, *m_nr);
    PrintListModeArrangementAndTimingInfo(*m_logger, info, settings, *m_nr);
    PrintRouteTable(settings);
    PrintTestcases(tx, rx);
    PrintTestModeSummary(testFlags, info, settings, tx, rx);
    return 0;
}

int NrFr1SettingLoader::ParseCommonConfig(TIniFile* cfg, const char* section,
                                          TestSettings& settings, CommonTestInfo& info,
                                          const uint8_t testFlags[kTestFlagCount]) {
    CQuorErrorStatus& status = *settings.nsftErrorStatus;
    // Features are loaded before anything else because the Rx branch below uses
    // settings.featureManager without testing it again.
    if (!settings.featureManager || !settings.featureManager->LoadFeatures()) {
        return 1;
    }
    ConfigReader reader(cfg, status, kCfgRefusal);
    info.enableRxUpdt = info.enableTxUpdt = info.enableRxSfft = info.enableTxSfft = 1;
    unsigned int mode = 0;
    const int modeResult =
        ReturnedCalls().VANTIX_Common_GetMultiDutTestMode_r(static_cast<int>(m_handleId), &mode);
    // Without the answer the run cannot tell whether other DUTs share the instrument.
    if (CheckInstrumentCommandResult(m_handleId, modeResult, &status) != 0) {
        m_logger->Log(kFailLevel, "[ParseCommonConfig] %s", status.GetStatusText());
        return 1;
    }
    info.perCommandLock = mode == kSharedPerCommand ? 1 : 0;

    // Each switch works on a copy of one template row, given this switch's key and default text,
    // so the shared row stays unchanged. The comparison with inverted flips the value for the
    // "disable" keys.
    for (const SwitchRow& row : kSwitches) {
        ConfigRow keyed = InSection(WithKey(rows::kSwitch, row.key), section);
        keyed.defaultText = row.fallback;
        const bool on = reader.Flag(keyed);
        info.*row.field = (on != row.inverted) ? 1 : 0;
    }

    // Both flags are cleared first, so a run without Tx tests has BIFT off whatever the
    // configuration says.
    info.enableBift = info.enableBiftTestWithInstrument = 0;
    if (testFlags[kFlagTx] != 0) {
        info.enableBift = reader.Flag(InSection(rows::kEnableBift, section)) ? 1 : 0;
        info.enableBiftTestWithInstrument =
            reader.Flag(InSection(rows::kBiftWithInstrument, section)) ? 1 : 0;
        // Under the per-command lock, Tx needs BIFT, so the configured value is overridden. If
        // BIFT also uses the instrument, the lock is released again and the DUTs take turns. This
        // has to come before the Rx part, which looks at the lock as it is left here.
        if (info.perCommandLock != 0) {
            info.enableBift = 1;
            info.enableTriggerByRx = 0;
            m_logger->Log(kInfoLevel,
                          "[ParseCommonConfig] In a Tx multi-DUTs context, BIFT is forcibly "
                          "enabled.");
            if (info.enableBiftTestWithInstrument == 1) {
                info.perCommandLock = 0;
                m_logger->Log(kInfoLevel,
                              "[ParseCommonConfig] BIFT with instrument is enable, multi-DUT "
                              "will be performed sequentially.");
            }
        }
    }
    info.enableTriggerByRx = 0;
    if (testFlags[kFlagRx] != 0) {
        const std::string trigger = reader.Text(InSection(rows::kTriggerMode, section));
        info.triggerByRxSignalType =
            static_cast<uint32_t>(reader.Integer(InSection(rows::kTriggerSignalType, section)));
        // Just the text "RX" selects the Rx trigger; any other text counts as the Tx trigger. The
        // 4-tone feature may be absent, hence the pointer test, and the warning is logged in
        // either case.
        info.enableTriggerByRx = trigger == "RX" ? 1 : 0;
        if (info.enableTriggerByRx == 0) {
            if (NsftFeatureRx4ToneSens* tones = settings.featureManager->Rx4ToneSens()) {
                tones->SetConfigEnabled(false);
            }
            m_logger->Log(kWarnLevel,
                          "[ParseCommonConfig] TX Trigger SFFT LM dose not support 4 tone "
                          "sensitivity. 4 tone sensitivity is forcibly disabled.");
        }
        // With mode 3, both Tx and Rx tested and BIFT without the instrument, the lock is still 1
        // here, the Rx trigger is forced on and the check below refuses the run. With BIFT on the
        // instrument the lock is already 0, and the configured trigger decides.
        if (info.perCommandLock != 0) {
            info.enableBift = info.enableBiftTestWithInstrument = 0;
            info.enableTriggerByRx = 1;
            m_logger->Log(kInfoLevel,
                          "[ParseCommonConfig] In a Rx multi-DUTs context, Rx Trigger LM is "
                          "forcibly enabled.");
        }
    }
    // Tests the final trigger value, so it catches a forced Rx trigger as well as a configured
    // one. It must stay after both places that set the flag.
    if (info.enableTriggerByRx != 0 && testFlags[kFlagTx] != 0) {
        status.SetError(
            kCfgRefusal,
            ErrorDetailSectionKeywordValue(section, rows::kTriggerMode.key, "Rx").c_str());
        m_logger->Log(kFailLevel, "[ParseCommonConfig] %s", status.GetStatusText());
        m_logger->Log(kFailLevel,
                      "Rx trigger mode only supports Rx test, please uncheck Tx item or change "
                      "trigger mode to Tx.");
        return 1;
    }

    const std::string logPath = reader.Text(InSection(rows::kDebugLogPath, section));
    // Copies character by character, which lets the two strings differ in character type but
    // converts no encoding.
    info.debugLogPath.assign(logPath.begin(), logPath.end());
    m_logger->SetMinimumLevel(reader.Integer(InSection(rows::kLogLevel, section)));
    ParseRetryAndBypass(cfg, section, info, status);

    info.downlinkSyncPower = reader.Real(InSection(rows::kDownlinkSyncPower, section));
    info.rxTriggerPowerOffset = reader.Real(InSection(rows::kRxTriggerPowerOffset, section));
    info.sfftTxDownlinkSyncPower = reader.Real(InSection(rows::kSfftTxDownlinkSyncPower, section));
    info.phyCellId = static_cast<uint8_t>(reader.Integer(InSection(rows::kPhyCellId, section)));

    // The mere presence of the old key refuses the run, whatever its value, and the error names
    // the key that replaces it. Without a configuration object there is nothing to look up.
    if (cfg != nullptr && cfg->KeyExists(section, rows::kDeprecatedSensWithFoe)) {
        status.SetError(kDeprecatedKeyword, ErrorDetailDeprecatedKeyword(
                                                rows::kDeprecatedSensWithFoe, kRxSensWithoutFoeKey)
                                                .c_str());
        m_logger->Log(kFailLevel, "[ParseCommonConfig] %s", status.GetStatusText());
        return 1;
    }
    ParseTiming(cfg, section, settings, info);
    // Applies to the Rx trigger alone and reads the times that ParseTiming has just stored. Equal
    // times pass: 12 against 12 is accepted, 10 against 12 is refused.
    if (info.enableTriggerByRx != 0 &&
        info.timingInfo.rxSensTime < info.timingInfo.rxSensWithoutFoeTime) {
        status.SetError(kCfgRefusal,
                        ErrorDetailSectionKeywordValue(
                            section, kRxSensKey, static_cast<double>(info.timingInfo.rxSensTime))
                            .c_str());
        m_logger->Log(kFailLevel, "[ParseCommonConfig] %s", status.GetStatusText());
        m_logger->Log(kFailLevel,
                      "'SFFT List Mode Timing Info Sub Action Rx Sens' should be larger than "
                      "'SFFT List Mode Timing Info Sub Action Rx Sens Without FOE'.");
        return 1;
    }
    // Added after ParseTiming, which replaces timingInfo as a whole, so loading again starts from
    // fresh times and does not add the offset twice. With an offset of 5, a start time of 20
    // becomes 25.
    if (settings.enableOtfc != 0) {
        info.timingInfo.txStartTime += info.timingInfo.otfcTxStepTimeOffset;
        info.timingInfo.txUpdateTime += info.timingInfo.otfcTxStepTimeOffset;
    }

    m_nr->maxDutTxStepCountInOneSync =
        static_cast<uint32_t>(reader.Integer(InSection(rows::kMaxTxStepsInSync, section)));
    // The default depends on the trigger, so this must follow the block that settles
    // enableTriggerByRx. Only the default text of the local copy changes.
    ConfigRow rxLimit = InSection(rows::kMaxRxStepsInSync, section);
    rxLimit.defaultText = info.enableTriggerByRx != 0 ? "200" : "190";
    m_nr->maxDutRxStepCountInOneSync = static_cast<uint32_t>(reader.Integer(rxLimit));
    m_nr->maxDutTotalTimeInOneSync =
        static_cast<uint32_t>(reader.Integer(InSection(rows::kMaxTimeInSync, section)));
    return 0;
}

void NrFr1SettingLoader::ParseTiming(TIniFile* cfg, const char* section, TestSettings& settings,
                                     CommonTestInfo& info) {
    // Defaults come from the agent when there is one and otherwise stay as the struct initialises
    // them; the configured keys are then read on top of these.
    ListModeTimingInfo defaults;
    if (settings.timingInfoAgent) {
        settings.timingInfoAgent->GetTimingInfo(defaults);
    }
    ConfigReader reader(cfg, *settings.nsftErrorStatus, kCfgRefusal);
    info.timingInfo =
        ReadLteNrTiming(reader, rows::kTiming, rows::kOtfcOffset, section, kStepRatNrFr1, defaults);
}

int NrFr1SettingLoader::ParseTrxBandwidth(TIniFile* cfg, const char* section,
                                          TestSettings& settings, CommonTestInfo& info,
                                          const uint8_t testFlags[kTestFlagCount]) {
    CQuorErrorStatus& status = *settings.nsftErrorStatus;
    ConfigReader reader(cfg, status, kCfgRefusal);
    // The members are references, so writing through a const Direction still fills the vectors in
    // info, and one loop serves both directions.
    struct Direction {
        const ConfigRow& row;
        size_t flag;
        std::vector<uint32_t>& out;
        const char* empty;
    };
    const Direction directions[] = {
        {rows::kTxBandwidths, kFlagTx, info.txTestBandwidths,
         "Parse Trx Bandwidth -- Failed -- Tx bandwidth is empty"},
        {rows::kRxBandwidths, kFlagRx, info.rxTestBandwidths,
         "Parse Trx Bandwidth -- Failed -- Rx bandwidth is empty"},
    };
    for (const Direction& direction : directions) {
        const ConfigRow row = InSection(direction.row, section);
        // Cleared first so that a second load replaces the list instead of extending it. Both
        // lists are read in each run.
        direction.out.clear();
        for (const int32_t mhz : reader.IntegerList(row, nullptr, kMaxMeasurementBandwidths)) {
            direction.out.push_back(static_cast<uint32_t>(mhz));
        }
        // An empty list is an error just for a direction under test; a Tx-only run may leave the
        // Rx bandwidths empty.
        if (testFlags[direction.flag] != 0 && direction.out.empty()) {
            status.SetError(kCfgRefusal,
                            ErrorDetailSectionKeywordValue(section, row.key, "").c_str());
            m_logger->Log(kFailLevel, "[ParseTrxBandwidth] %s", status.GetStatusText());
            m_logger->Log(kFailLevel, "%s", direction.empty);
            return 1;
        }
    }
    return 0;
}

int NrFr1SettingLoader::ParseTestcaseBand(TIniFile* cfg, const char* section,
                                          TestcaseHead& testcase, TestSettings& settings,
                                          bool uplink) {
    ConfigReader reader(cfg, *settings.nsftErrorStatus, kCfgRefusal);
    const ConfigRow bandRow = InSection(rows::kBandIndicator, section);
    const std::string text = reader.Text(bandRow);
    const uint16_t band = NrBandOf(text);
    if (band == 0) {
        // A refusal is thrown, so the lines below can rely on a nonzero band. The callers'
        // CaughtAs turns it into result 1.
        reader.Refuse(bandRow, nullptr, text, "an NR band is \"n\" and its number");
    }
    testcase.bandNo = band;
    const bool extra = m_nr->extraBandInfoSupported != 0;
    const bool tdd = CNrUtilityClass::IsDuplexTddMode(band, extra, m_nr->extraBandDuplexInfo.data(),
                                                      m_nr->extraBandDuplexInfo.size());
    // 0 is TDD and 1 is FDD, so n78 gives 0 and n1 gives 1. The default subcarrier spacing below
    // is looked up with this value, which must be set first.
    testcase.duplexMode = tdd ? 0 : 1;
    const int32_t bandwidth = reader.Integer(
        InSection(uplink ? rows::kUplinkBandwidth : rows::kDownlinkBandwidth, section));
    // The case gets a list of exactly one bandwidth, narrowed to eight bits, so values above 255
    // cannot be held.
    testcase.bandwidthList = {static_cast<uint8_t>(bandwidth)};
    const auto& scsRecords = uplink ? m_nr->extraBandUlScsInfo : m_nr->extraBandDlScsInfo;
    // The default depends on band and duplex mode, and the extra-band records are chosen by
    // direction. The configured number is in kHz but the test case keeps the enum, so code that
    // reads testcase.scs must not treat it as kHz.
    const uint16_t defaultScs = CNrUtilityClass::GetDefaultScsOfBand(
        testcase.duplexMode == 1, band, extra, scsRecords.data(), scsRecords.size());
    const int32_t scsKhz = reader.Integer(
        InSection(uplink ? rows::kUplinkScs : rows::kDownlinkScs, section), nullptr, defaultScs);
    testcase.scs =
        static_cast<uint16_t>(CNrUtilityClass::ConvertScsKhzToEnum(static_cast<uint16_t>(scsKhz)));
    return 0;
}

int NrFr1SettingLoader::ParseTestcaseTxBand(TIniFile* cfg, const char* section,
                                            TxTestcase& testcase, TestSettings& settings) {
    return CaughtAs(*m_logger, "[ParseTestcaseTxBand]", settings,
                    [&] { return ParseTestcaseBand(cfg, section, testcase, settings, true); });
}

int NrFr1SettingLoader::ParseTestcaseRxBand(TIniFile* cfg, const char* section,
                                            RxTestcase& testcase, TestSettings& settings) {
    return CaughtAs(*m_logger, "[ParseTestcaseRxBand]", settings, [&] {
        // The band part comes first, and if it throws, the desense fields keep their earlier
        // values. They are read whether or not the desense switch is on.
        const int result = ParseTestcaseBand(cfg, section, testcase, settings, false);
        ConfigReader reader(cfg, *settings.nsftErrorStatus, kCfgRefusal);
        testcase.desenseRssiPower =
            static_cast<float>(reader.Real(InSection(rows::kDesenseRssiPower, section)));
        testcase.desenseSenPower =
            static_cast<float>(reader.Real(InSection(rows::kDesenseSensPower, section)));
        testcase.desenseRbOffset =
            static_cast<uint16_t>(reader.Integer(InSection(rows::kDesenseRbOffset, section)));
        testcase.desenseRbLength =
            static_cast<uint16_t>(reader.Integer(InSection(rows::kDesenseRbLength, section)));
        testcase.desenseMcsMode =
            static_cast<uint8_t>(reader.Integer(InSection(rows::kDesenseMcs, section)));
        return result;
    });
}

uint32_t NrFr1SettingLoader::ParseTestcaseTxStepMeasurementSetting(
    TestSettings& settings, TIniFile* cfg, const char* section, int& stepCount,
    std::vector<uint8_t>& mcsModes, std::vector<uint16_t>& rbOffsets,
    std::vector<uint16_t>& rbLengths) {
    return CaughtAs(
        *m_logger, "[ParseTestcaseTxStepMeasurementSetting]", settings, [&]() -> uint32_t {
            ConfigReader reader(cfg, *settings.nsftErrorStatus, kCfgRefusal);
            // A negative count must become 0 before the cast, since size_t would turn it into a
            // huge capacity. The capacity keeps the original count even when stepCount shrinks
            // below.
            const size_t capacity = static_cast<size_t>(std::max(stepCount, 0));
            const std::vector<int32_t> mcs =
                reader.IntegerList(InSection(rows::kUplinkMcs, section), nullptr, capacity,
                                   Repeated("1", stepCount).c_str());
            mcsModes.assign(mcs.begin(), mcs.end());
            const std::vector<int32_t> offsets =
                reader.IntegerList(InSection(rows::kRbOffset, section), nullptr, capacity,
                                   Repeated("0", stepCount).c_str());
            // stepCount is both input and output and ends as the length of the shortest list. With
            // 5 steps, 5 MCS values, 3 offsets and 2 lengths it goes 5, 3, 2 and stays 2. The
            // longer vectors are not trimmed, so a caller must index them by stepCount and not by
            // their size.
            stepCount = std::min(stepCount, static_cast<int>(offsets.size()));
            rbOffsets.assign(offsets.begin(), offsets.end());
            const std::string lengthText = reader.Text(InSection(rows::kRbLength, section));
            if (lengthText == "FULL RB") {
                // Sized with the count already cut by the offsets, so there is one length for each
                // remaining step.
                rbLengths.assign(static_cast<size_t>(std::max(stepCount, 0)), kNrFullRbLength);
            } else {
                const std::vector<int32_t> lengths =
                    reader.IntegerList(InSection(rows::kRbLengthList, section), nullptr, capacity);
                stepCount = std::min(stepCount, static_cast<int>(lengths.size()));
                rbLengths.assign(lengths.begin(), lengths.end());
            }
            stepCount = std::min(stepCount, static_cast<int>(mcsModes.size()));
            return 0;
        });
}

uint32_t NrFr1SettingLoader::ParseTestcaseFrequency(TestSettings& settings, TIniFile* cfg,
                                                    const char* section, uint16_t band,
                                                    uint32_t& uplink, uint32_t& downlink) {
    return CaughtAs(*m_logger, "[ParseTestcaseFrequency]", settings, [&]() -> uint32_t {
        ConfigReader reader(cfg, *settings.nsftErrorStatus, kCfgRefusal);
        const bool extra = m_nr->extraBandInfoSupported != 0;
        struct Direction {
            const ConfigRow& row;
            bool downlink;
            uint32_t& out;
        };
        const Direction directions[] = {{rows::kUplinkFrequency, false, uplink},
                                        {rows::kDownlinkFrequency, true, downlink}};
        for (const Direction& direction : directions) {
            const S_NR_BAND_FREQUENCY_INFO_T range =
                m_utility.GetBandFrequencyInfo(band, direction.downlink);
            // The centre is cut to whole MHz before it is scaled to kHz: limits of 824 and 849
            // give 836.5, then 836, then 836000. It serves as the default when the key is not
            // given.
            const auto centreKhz =
                static_cast<int32_t>(static_cast<int64_t>((range.low + range.high) / 2.0) * 1000);
            const ConfigRow row = InSection(direction.row, section);
            const int32_t khz = reader.Integer(row, nullptr, centreKhz);
            const double mhz = khz / 1000.0;
            const auto* entries = m_nr->extraBandDuplexInfo.data();
            const size_t count = m_nr->extraBandDuplexInfo.size();
            const bool valid = direction.downlink
                                   ? m_utility.IsDownlinkFrequencyValid(m_handleId, band, mhz,
                                                                        extra, entries, count)
                                   : m_utility.IsUplinkFrequencyValid(m_handleId, band, mhz, extra,
                                                                      entries, count);
            // The validity calls take MHz, so the kHz value is converted above, while the error
            // shows the number in kHz. This path fills the status itself and returns 1 without
            // throwing.
            if (!valid) {
                CQuorErrorStatus& status = *settings.nsftErrorStatus;
                status.SetError(kCfgRefusal,
                                ErrorDetailSectionKeywordValue(section, row.key, khz).c_str());
                m_logger->Log(kFailLevel, "[ParseTestcaseFrequency] %s", status.GetStatusText());
                return 1;
            }
            // Written only after its own check. Uplink goes first, so if the downlink is refused,
            // the uplink output has already changed and the caller has to go by the result.
            direction.out = static_cast<uint32_t>(khz);
        }
        return 0;
    });
}

}  // namespace QUORCalibrationLibrary
