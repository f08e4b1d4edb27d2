#include "nsft/tas/tas_setting_loader.h"

#include <cctype>
#include <cmath>
#include <sstream>
#include <string>

#include "foundation/common/checked_conversion.h"
#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/quor_status.h"
#include "items/base/lte/lte_utility_class.h"
#include "items/base/nr/nr_utility_class.h"
#include "nsft/tas/tas_case_text.h"
#include "nsft/tas/tas_config_rows.h"
#include "platform/checked_calls.h"
#include "portable/text_conversion.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr int32_t kInfo = 2;
constexpr int32_t kError = 5;
constexpr int32_t kCfgError = 1002;
constexpr size_t kMaxMeasurementBandwidths = 11;
constexpr size_t kMaxFilter = 250;
constexpr uint16_t kLteScsKhz = 15;
constexpr unsigned int kPerCommandSharing = 3;
constexpr char kCaseDashes[] = "---------------------------";

// A failure whose lines the loader has already written: the load ends without another line.
struct LoggedLoadFailure {};

// The values as a stream writes them, joined with ", ".
template <class Values, class Field>
std::string Joined(const Values& values, Field field) {
    std::ostringstream out;
    const char* separator = "";
    for (const auto& value : values) {
        out << separator << +field(value);
        separator = ", ";
    }
    return out.str();
}

void LogBandLine(TestFrameworkLogger& logger, const TestcaseHead& c, uint32_t ul, uint32_t dl) {
    logger.Log(kInfo, "Band: %2u,  UlFreq: %7u,  DlFreq: %7u,  BW: %u",
               static_cast<unsigned>(c.bandNo), static_cast<unsigned>(ul),
               static_cast<unsigned>(dl),
               c.bandwidthList.empty() ? 0u : static_cast<unsigned>(c.bandwidthList.front()));
}

}  // namespace

std::optional<uint16_t> ParseTasBandIndicator(const std::string& text, bool lte) {
    const std::string prefix = lte ? "BAND" : "n";
    if (text.size() <= prefix.size() || text.compare(0, prefix.size(), prefix) != 0) {
        return std::nullopt;
    }
    const std::string digits = text.substr(prefix.size());
    if (digits.size() > 4) {
        return std::nullopt;
    }
    for (const char c : digits) {
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            return std::nullopt;
        }
    }
    const int band = std::stoi(digits);
    return band > 0 ? std::optional<uint16_t>(static_cast<uint16_t>(band)) : std::nullopt;
}

std::optional<uint8_t> LteTasRbCount(double mhz) {
    static const struct {
        double mhz;
        uint8_t rb;
    } kTable[] = {{1.4, 6}, {3, 15}, {5, 25}, {10, 50}, {15, 75}, {20, 100}};
    for (const auto& row : kTable) {
        if (std::fabs(mhz - row.mhz) < 1.0 / (1 << 23)) {
            return row.rb;
        }
    }
    return std::nullopt;
}

LteNrFr1TasSettingLoader::LteNrFr1TasSettingLoader(uint32_t handleId, TestFrameworkLogger* logger,
                                                   TasActionStrategy* strategy, uint32_t ratKind,
                                                   TasRunData* data, TasLoaderContext context)
    : SettingLoader(handleId, logger),
      m_strategy(strategy),
      m_ratKind(ratKind),
      m_data(data),
      m_context(std::move(context)) {}

int LteNrFr1TasSettingLoader::LoadSetting(const uint8_t testFlags[kTestFlagCount],
                                          TestSettings& settings, TIniFile* cfg,
                                          CommonTestInfo& info, TxTestcases& tx, RxTestcases& rx) {
    m_logger->Log(kInfo, "%s()", "QUORCalibrationLibrary::LteNrFr1TasSettingLoader::LoadSetting");
    CQuorErrorStatus& status = *settings.nsftErrorStatus;
    try {
        ConfigReader reader(cfg, status, kCfgError);
        Load(testFlags, cfg, reader, info, tx, rx);
        // An instrument shared by several phones and locked per command must run each
        // instrument action once for all of them, or their TAS commands interleave.
        unsigned int mode = 0;
        const int asked = ReturnedCalls().VANTIX_Common_GetMultiDutTestMode_r(
            static_cast<int>(m_handleId), &mode);
        if (CheckInstrumentCommandResult(m_handleId, asked, &status) != 0) {
            throw status;
        }
        info.perCommandLock = mode == kPerCommandSharing ? 1 : 0;
    } catch (const LoggedLoadFailure&) {
        return 1;
    } catch (const CQuorErrorStatus& thrown) {
        status = thrown;
        m_logger->Log(kError, "[LoadSetting] %s", status.GetStatusText());
        return 1;
    }
    return 0;
}

void LteNrFr1TasSettingLoader::PrintTestcases(const TxTestcases& tx, const RxTestcases& rx) const {
    for (size_t i = 0; i < tx.size(); ++i) {
        const TxTestcase& c = tx[i];
        const std::vector<TxTestStepCfg>& steps = c.txTestStepCfg;
        m_logger->Log(kInfo, "----- TX Testcase %3d -----", static_cast<int>(c.testCaseNo));
        LogBandLine(*m_logger, c, c.ulFrequency, c.dlFrequency);
        const std::string powers =
            Joined(steps, [](const TxTestStepCfg& s) { return s.targetPower; });
        m_logger->Log(kInfo, "Tx Power: %s", powers.c_str());
        const std::vector<uint8_t> none;
        const std::vector<uint8_t>& kits = m_data != nullptr && i < m_data->txExtras.size()
                                               ? m_data->txExtras[i].stepCarkits
                                               : none;
        const std::string carkits = Joined(kits, [](uint8_t kit) { return kit; });
        m_logger->Log(kInfo, "Tx Carkit: %s", carkits.c_str());
        static const struct {
            const char* line;
            bool TxTestStepCfg::*check;
        } kMaps[] = {{"EVM Test Bit Map            : %s", &TxTestStepCfg::evmCheck},
                     {"ACLR Test Bit Map           : %s", &TxTestStepCfg::aclrCheck},
                     {"SEM Test Bit Map            : %s", &TxTestStepCfg::semCheck},
                     {"OBW Test Bit Map            : %s", &TxTestStepCfg::obwCheck},
                     {"Flatness Test Bit Map       : %s", &TxTestStepCfg::flatnessCheck},
                     {"Gain Error Test Bit Map     : %s", &TxTestStepCfg::gainErrCheck},
                     {"Phase Error Test Bit Map    : %s", &TxTestStepCfg::phaseErrCheck},
                     {"Carrier Leakage Test Bit Map: %s", &TxTestStepCfg::caLeakageCheck}};
        for (const auto& map : kMaps) {
            const std::string flags =
                Joined(steps, [&map](const TxTestStepCfg& s) { return s.*map.check ? 1 : 0; });
            m_logger->Log(kInfo, map.line, flags.c_str());
        }
        m_logger->Log(kInfo, "%s", kCaseDashes);
    }
    for (const RxTestcase& c : rx) {
        m_logger->Log(kInfo, "----- RX Testcase %3d -----", static_cast<int>(c.testCaseNo));
        LogBandLine(*m_logger, c, c.ulFrequency, c.dlFrequency);
        if (!c.rxTestStepCfg.empty() && c.rxTestStepCfg.front().snrCheck) {
            m_logger->Log(kInfo, "Rx Sens Power : %f", static_cast<double>(c.sensPower));
        }
        const std::string powers =
            Joined(c.rxTestStepCfg, [](const RxTestStepCfg& s) { return s.dlPower; });
        m_logger->Log(kInfo, "Rx Rssi Power: %s", powers.c_str());
        m_logger->Log(kInfo, "%s", kCaseDashes);
    }
}

void LteNrFr1TasSettingLoader::Load(const uint8_t testFlags[kTestFlagCount], TIniFile* cfg,
                                    ConfigReader& reader, CommonTestInfo& info, TxTestcases& tx,
                                    RxTestcases& rx) {
    const std::string common = std::string(m_strategy->RatName()) + " TAS Common Settings";
    const char* section = common.c_str();
    const char* rat = m_strategy->RatName();
    m_logger->Log(kInfo, "Parse Common Config");
    TasRequestSettings request = m_strategy->RequestSettings();
    request.isSync = Lte() && reader.Flag(InSection(tas_rows::kEnableTxSync, section));
    request.testMprMode = reader.Flag(InSection(tas_rows::kTestMprMode, section));
    request.phyCellId =
        static_cast<uint16_t>(reader.Integer(InSection(tas_rows::kPhyCellId, section), rat));
    request.downlinkSyncPowerDbm = reader.Real(InSection(tas_rows::kDownlinkSyncPower, section));
    info.enableAmpr = request.testMprMode ? 1 : 0;
    info.phyCellId = static_cast<uint8_t>(request.phyCellId);
    info.downlinkSyncPower = info.sfftTxDownlinkSyncPower = request.downlinkSyncPowerDbm;
    info.enableRxPortBroadcast =
        reader.Flag(InSection(tas_rows::kDisableRxBroadcast, section)) ? 0 : 1;
    info.retryCountByStep = reader.Integer(InSection(tas_rows::kRetryCountByStep, section));
    const auto flag = [&](const ConfigRow& row) -> uint8_t {
        return reader.Flag(InSection(row, section)) ? 1 : 0;
    };
    info.enableSeparateRxmRxdBler = flag(tas_rows::kSeparateRxmRxdReport);
    info.testCaseCombine = flag(tas_rows::kTestCaseCombine);
    info.txRxCombine = flag(tas_rows::kTrxCombine);
    info.switchPortInSequence = flag(tas_rows::kSwitchPortInSequence);
    info.changeWaveformInSequence = flag(tas_rows::kChangeWaveformInSequence);
    // The framework writes its command log where this names.
    info.debugLogPath = Utf8ToWide(reader.Text(InSection(tas_rows::kDebugLogPath, section)));
    m_strategy->SetRequestSettings(request);
    info.enableRxUpdt = info.enableTxUpdt = info.enableRxSfft = info.enableTxSfft = 1;

    m_logger->Log(kInfo, "Parse Trx Bandwidth");
    // An empty list leaves the test without a bandwidth, which the run refuses below.
    // The direction's lines: the value as configured, and each LTE bandwidth's RB count.
    struct DirectionLines {
        const char* configured;
        const char* converted;
    };
    const auto bandwidths = [&](const ConfigRow& row, std::vector<uint32_t>& out,
                                const DirectionLines& lines) {
        out.clear();
        const ConfigRow inSection = InSection(row, section);
        const std::string text = reader.Raw(inSection, nullptr);
        m_logger->Log(kInfo, lines.configured, text.c_str());
        if (text.empty()) {
            return;
        }
        for (const double mhz : reader.RealList(inSection, nullptr, kMaxMeasurementBandwidths)) {
            if (Lte()) {
                Log(m_handleId, "ConvertBandwidthToTestValue() %f", mhz);
                const std::optional<uint8_t> rb = LteTasRbCount(mhz);
                // Mends a bandwidth no LTE channel has measured silently as 25 RB: refused.
                if (!rb) {
                    reader.Refuse(inSection, nullptr, text, "not an LTE channel bandwidth");
                }
                m_logger->Log(kInfo, lines.converted, mhz, static_cast<int>(*rb));
                out.push_back(*rb);
            } else {
                out.push_back(static_cast<uint32_t>(mhz));
            }
        }
    };
    bandwidths(tas_rows::kTxMeasurementBandwidth, info.txTestBandwidths,
               {"User configure Tx bandwidth: %s", "[Common] Convert Tx MHz %f to RB %d"});
    bandwidths(tas_rows::kRxMeasurementBandwidth, info.rxTestBandwidths,
               {"User configure Rx bandwidth: %s", "[Common] Convert Rx MHz %f to RB %d"});
    const bool txTest = testFlags[0] != 0, rxTest = testFlags[1] != 0;
    // A refusal logged with its own lines; the load ends there.
    const auto refuseLogged = [&](const ConfigRow& row, const std::string& value, const char* why,
                                  const char* line) {
        try {
            reader.Refuse(row, nullptr, value, why);
        } catch (const CQuorErrorStatus& thrown) {
            m_logger->Log(kError, "[LoadSetting] %s", thrown.GetStatusText());
            m_logger->Log(kError, "%s", line);
            throw LoggedLoadFailure{};
        }
    };
    if (txTest && info.txTestBandwidths.empty()) {
        refuseLogged(InSection(tas_rows::kTxMeasurementBandwidth, section), "",
                     "the Tx test needs a bandwidth",
                     "Parse Trx Bandwidth -- Failed -- Tx bandwidth is empty");
    }
    if (rxTest && info.rxTestBandwidths.empty()) {
        refuseLogged(InSection(tas_rows::kRxMeasurementBandwidth, section), "",
                     "the Rx test needs a bandwidth",
                     "Parse Trx Bandwidth -- Failed -- Rx bandwidth is empty");
    }

    m_logger->Log(kInfo, "Parse Tx Check Criteria");
    ParseTxCheckCriteria(cfg, section, info.txCheckCriteria);

    m_logger->Log(kInfo, "Parse Bypass Carkit");
    info.bypassedCarkits = ReadTasBypassCarkits(reader, m_context.dummyCarkit);
    const size_t bypassRead = info.bypassedCarkits.size() - (m_context.dummyCarkit ? 1 : 0);
    m_logger->Log(kInfo, "[ParseBypassCarkit] Count:(%d), Bypass Carkits:(%s)",
                  static_cast<int>(bypassRead),
                  reader.Raw(tas_rows::kBypassCarkits, nullptr).c_str());
    info.bypassCheckMask = ReadTasCheckBypassMask(reader);

    TasCaseScope scope;
    scope.ratName = rat;
    scope.rat = Lte() ? kStepRatLte : kStepRatNrFr1;
    scope.frequencyDivisor = Lte() ? 100 : 1;
    scope.tx = txTest;
    scope.rx = rxTest;
    scope.rxOnlyBands = m_context.rxOnlyBands;
    for (const int32_t n :
         reader.IntegerList(InSection(tas_rows::kTestCaseFilter, section), nullptr, kMaxFilter)) {
        scope.filter.push_back(static_cast<uint16_t>(n));
    }
    const int32_t mcsDefault = Lte() ? 0 : 1;
    scope.readMcs = [&reader, mcsDefault](const char* caseSection) {
        return static_cast<uint8_t>(
            reader.Integer(InSection(tas_rows::kUplinkMcs, caseSection), nullptr, mcsDefault));
    };
    scope.readHead = [this, &reader](const char* caseSection, TestcaseHead& head, bool isTx) {
        const ConfigRow bandRow = InSection(tas_rows::kBandIndicator, caseSection);
        const std::string bandText = reader.Raw(bandRow, nullptr, Lte() ? "BAND1" : "n1");
        const std::optional<uint16_t> band = ParseTasBandIndicator(bandText, Lte());
        // Mends a text without its prefix or digits read as band 0 (or "78" as 8): refused.
        if (!band) {
            reader.Refuse(bandRow, nullptr, bandText, "not a band of this RAT");
        }
        head.bandNo = *band;
        const ConfigRow bwRow = InSection(
            isTx ? tas_rows::kUplinkBandwidth : tas_rows::kDownlinkBandwidth, caseSection);
        const double mhz = reader.Real(bwRow);
        head.bandwidthList.clear();
        if (Lte()) {
            Log(m_handleId, "ConvertBandwidthToTestValue() %f", mhz);
            const std::optional<uint8_t> rb = LteTasRbCount(mhz);
            // Mends a bandwidth no LTE channel has tested silently as 25 RB: refused.
            if (!rb) {
                reader.Refuse(bwRow, nullptr, reader.Raw(bwRow, nullptr),
                              "not an LTE channel bandwidth");
            }
            m_logger->Log(
                kInfo,
                isTx ? "[%s] Convert Tx MHz %.2f to RB %d" : "[%s] Convert Rx MHz %.2f to RB %d",
                caseSection, mhz, static_cast<int>(*rb));
            head.bandwidthList.push_back(*rb);
            head.scs = kLteScsKhz;
            // Without a phone only the 3GPP table answers (a band outside it is refused there).
            const CLteUtilityClass utility(m_handleId, m_context.handle);
            const bool fdd = m_context.handle != nullptr
                                 ? utility.GetDuplexModeFromBand(*band)
                                 : utility.GetDuplexModeFromBand(*band, false, {});
            head.duplexMode = fdd ? 1 : 0;
        } else {
            // The case head carries an NR bandwidth as a byte of whole MHz.
            if (!TruncatesInto<uint8_t>(mhz)) {
                reader.Refuse(bwRow, nullptr, reader.Raw(bwRow, nullptr),
                              "a bandwidth of one byte of MHz");
            }
            head.bandwidthList.push_back(static_cast<uint8_t>(mhz));
            head.scs = static_cast<uint16_t>(reader.Integer(
                InSection(isTx ? tas_rows::kUplinkScs : tas_rows::kDownlinkScs, caseSection)));
            head.duplexMode = CNrUtilityClass::IsTddBand(*band) ? 0 : 1;
        }
    };

    const auto partFailed = [this, rat](bool isTx, uint16_t number,
                                        const CQuorErrorStatus& refusal) {
        if (isTx) {
            m_logger->Log(kError, "[ParseTestcaseTx] %s", refusal.GetStatusText());
        }
        m_logger->Log(kError,
                      isTx ? "[ParseTestcase] Parse Tx testcase failed - Rat:(%s), Testcase:(%u)"
                           : "[ParseTestcase] Parse Rx testcase failed - Rat:(%s), Testcase:(%u)",
                      rat, static_cast<unsigned>(number));
    };
    scope.onRefusal = partFailed;
    TasCases cases;
    try {
        ReadTasTestcases(*cfg, reader, scope, cases);
        // The allocation and modulation of each Tx case's steps, held to its channel.
        for (TxTestcase& c : cases.tx) {
            try {
                ReadTasStepAllocation(reader, c, scope);
            } catch (const CQuorErrorStatus& refusal) {
                partFailed(true, c.testCaseNo, refusal);
                throw;
            }
        }
    } catch (const CQuorErrorStatus&) {
        m_logger->Log(kError, "Parse Testcase -- Failed");
        throw LoggedLoadFailure{};
    }
    tx = std::move(cases.tx);
    rx = std::move(cases.rx);
    if (m_data != nullptr) {
        m_data->txExtras = std::move(cases.txExtras);
    }
    PrintTestcases(tx, rx);
    m_logger->Log(kInfo, "Tx test cases: %d, Rx test cases: %d", static_cast<int>(tx.size()),
                  static_cast<int>(rx.size()));
}

void LteNrFr1TasSettingLoader::ReadTasStepAllocation(ConfigReader& reader, TxTestcase& c,
                                                     const TasCaseScope& scope) const {
    const std::string name = scope.ratName + " TAS Test Case_" + std::to_string(c.testCaseNo);
    const char* caseSection = name.c_str();
    const ConfigRow offsetRow = InSection(tas_rows::kUplinkRbOffset, caseSection);
    const ConfigRow lengthRow = InSection(tas_rows::kUplinkRbLength, caseSection);
    const int32_t offset = reader.Integer(offsetRow);
    const int32_t length = reader.Integer(lengthRow);
    const uint8_t bandwidth = c.bandwidthList.front();
    const uint32_t maxRb =
        Lte() ? bandwidth
              : CNrUtilityClass::GetMaxRbCount(
                    m_handleId, bandwidth,
                    static_cast<uint8_t>(CNrUtilityClass::ConvertScsKhzToEnum(c.scs)));
    // Mends an offset cut to its low byte (300 sent as 44): an allocation past the channel.
    if (static_cast<uint32_t>(offset + length) > maxRb) {
        reader.Refuse(lengthRow, nullptr, reader.Raw(lengthRow, nullptr),
                      "the allocation leaves the channel's " + std::to_string(maxRb) + " RB");
    }
    const uint8_t mcs = scope.readMcs(caseSection);
    for (TxTestStepCfg& step : c.txTestStepCfg) {
        step.rbOffset = static_cast<int16_t>(offset);
        step.rbLength = static_cast<uint16_t>(length);
        step.mcsMode = mcs;
    }
}

void LteNrFr1TasSettingLoader::ParseModulationCriteria(TIniFile* cfg, const char* section,
                                                       ModulationCriteria& criteria) {
    if (Lte()) {
        ReadLteModulationCriteria(cfg, section, criteria);
    } else {
        SettingLoader::ParseModulationCriteria(cfg, section, criteria);
    }
}

void LteNrFr1TasSettingLoader::ParseObwCriteria(TIniFile* cfg, const char* section,
                                                ObwCriteria& criteria) {
    if (Lte()) {
        ReadLteObwCriteria(cfg, section, criteria);
    } else {
        SettingLoader::ParseObwCriteria(cfg, section, criteria);
    }
}

}  // namespace QUORCalibrationLibrary
