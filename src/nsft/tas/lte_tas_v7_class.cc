#include "nsft/tas/lte_tas_v7_class.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/lte/quor_cal_lib_target_lte_rf_stop_helper.h"
#include "items/base/target_mode_commands.h"
#include "nsft/lte/lte_nsft_base_rules.h"
#include "nsft/lte/lte_nsft_class.h"
#include "nsft/tas/lte_tas_v7_config_rows.h"
#include "nsft/tas/tas_strategy.h"
#include "platform/checked_calls.h"
#include "portable/platform_time.h"
#include "target/mmrf_nsft_route_agent.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {
namespace {

namespace rows = lte_tas_v7_rows;
using lte_tas_v7::BandwidthIndexOfRb;

constexpr const char* kSection = "[LTE TAS]";
constexpr unsigned int kTxTimeoutMs = 5000;
constexpr unsigned int kRxTimeoutMs = 10000;
constexpr unsigned int kReportTimeoutMs = 5000;
constexpr int32_t kLimitFailed = 4000;
constexpr int32_t kStartFailed = 4008, kResetFailed = 4010, kReportFailed = 4011;
constexpr uint8_t kRouteAttributeFe = 2, kRouteAttributeSx = 3;
constexpr size_t kRatCapabilityAt = 32;  // in the tester's Tx configuration

double Mhz(uint8_t rb) {
    return LteBandwidthIndexToMhz(BandwidthIndexOfRb(rb));
}

// The case holds its frequencies in 100 kHz, as the phone takes them; the report and the log
// name them in kHz.
unsigned Khz(uint16_t frequency100Khz) {
    return frequency100Khz * 100u;
}

uint8_t TxCarkit(const MMTST_TAS_VERIFY_INFO_T& e) {
    return e.txGroup[2];
}
uint8_t RxmCarkit(const MMTST_TAS_VERIFY_INFO_T& e) {
    return e.rxGroup1[2];
}
uint8_t RxdCarkit(const MMTST_TAS_VERIFY_INFO_T& e) {
    return e.rxGroup2[2];
}

}  // namespace

CLteTasV7Class::CLteTasV7Class(IItemHandle* owner, uint32_t handleId, const TasRunFlags& flags)
    : CMmrfBasicTasClass(owner), ILteInterface(owner), m_flags(flags) {
    (void)handleId;
    const uint32_t id = ITasInterface::m_handleId;
    ITasInterface::m_startBanner = "-------------- LTE TAS V7 Test start --------------";
    ITasInterface::m_endBanner = "--------------- LTE TAS V7 Test end ---------------";
    ITasInterface::m_displayName = kSection;
    ITasInterface::m_reportManager.SetReportSection(kSection);
    ITasInterface::m_errorStatus.SetRatItemMode(RAT_INDEX_LTE, ITEM_INDEX_TAS_NSFT,
                                                MODE_INDEX_TRADITIONAL);
    ITasInterface::m_infoStatus.SetRatItemMode(RAT_INDEX_LTE, ITEM_INDEX_TAS_NSFT,
                                               MODE_INDEX_TRADITIONAL);
    m_verifyList = CopyTasVerifyList(*owner, 0, nullptr);
    m_force = std::make_unique<CLteForceTasSwitchClass>(id);
    m_cfgCompat = std::make_unique<CLteNsftCfgCompatibilityAgent>(
        owner, id, &this->ITasInterface::m_errorStatus);
    m_rfPort = std::make_unique<CRfPortHandleClass>(id, RAT_INDEX_LTE,
                                                    &this->ITasInterface::m_errorStatus);
    ILteInterface::GetAfcDac(id);
    m_settings.afcDac = static_cast<int16_t>(ILteInterface::AfcDac());
}

// The forcer's end releases the phone's TAS state, also after a failed run.
CLteTasV7Class::~CLteTasV7Class() = default;

void CLteTasV7Class::Fail(int32_t code, const std::string& detail, const char* qualified) {
    CQuorErrorStatus& status = ITasInterface::m_errorStatus;
    status.SetError(code, detail.c_str());
    LogError(ITasInterface::m_handleId, "%s() %s", qualified, status.GetStatusText());
    throw status;
}

// ---- configuration ------------------------------------------------------------------------

void CLteTasV7Class::ParseTasConfig() {
    Log(ITasInterface::m_handleId, "CLteTasV7Class::ParseTasConfig()");
    ParseCommonConfig();
    m_cases.clear();
    TIniFile* file = ITasInterface::m_owner->GetCfg();
    for (int n = 1; n <= rows::kLastCaseSection; ++n) {
        char section[64];
        std::snprintf(section, sizeof section, rows::kCaseSectionFormat, n);
        if (file != nullptr && file->SectionExists(section)) {
            ParseTestCase(section, n);
        }
    }
    PrintVerifyListInfo();
}

void CLteTasV7Class::ParseCommonConfig() {
    ConfigReader cfg(ITasInterface::m_owner->GetCfg(), ITasInterface::m_errorStatus);
    m_settings.phyCellId = static_cast<uint8_t>(cfg.Integer(rows::kPhyCellId));
    m_settings.enableSync = cfg.Integer(rows::kEnableSync) != 0;
    m_checkResultPerTestCase = cfg.Flag(rows::kCheckPerCase);
    m_downlinkSyncPower = cfg.Real(rows::kDownlinkSyncPower);
    m_settings.testMprMode = static_cast<uint8_t>(cfg.Integer(rows::kTestMprMode));
    for (const bool tx : {true, false}) {
        std::vector<uint8_t> indexes;
        m_cfgCompat->ParseMeasurementBandwidth(rows::kCommonSection, tx, true, indexes);
        std::vector<uint8_t>& rbs = tx ? m_txRbs : m_rxRbs;
        rbs.clear();
        for (const uint8_t index : indexes) {
            rbs.push_back(lte_tas_v7::RbOfBandwidthIndex(index));
        }
        // A list with no number in it ("", "nan") would leave the enabled test without a
        // bandwidth: it would measure nothing and pass.
        if (rbs.empty() && (tx ? m_flags.tx : m_flags.rx)) {
            TIniFile* file = ITasInterface::m_owner->GetCfg();
            const char* mhzKey =
                tx ? "TX Measurement Bandwidth(MHz)" : "RX Measurement Bandwidth(MHz)";
            const char* key =
                file != nullptr && !file->KeyExists(rows::kCommonSection, mhzKey)
                    ? (tx ? "TX Measurement Bandwidth(RB)" : "RX Measurement Bandwidth(RB)")
                    : mhzKey;
            const std::string text =
                file != nullptr ? file->ReadString(rows::kCommonSection, key, "") : "";
            Fail(1002, ErrorDetailSectionKeywordValue(rows::kCommonSection, key, text.c_str()),
                 "QUORCalibrationLibrary::CLteTasV7Class::ParseCommonConfig");
        }
    }
}

void CLteTasV7Class::ParseTestCase(const char* section, int number) {
    ConfigReader cfg(ITasInterface::m_owner->GetCfg(), ITasInterface::m_errorStatus);
    LteTasV7Case c;
    c.caseNumber = static_cast<uint8_t>(number);
    const std::string band = cfg.Text(InSection(rows::kBand, section));
    // "BAND<number>": the number starts at the fifth character.
    const long bandNumber = band.size() > 4 ? std::strtol(band.c_str() + 4, nullptr, 10) : 0;
    c.channel.band = bandNumber > 0 && bandNumber < 256 ? static_cast<uint16_t>(bandNumber) : 0;
    c.bandIndex = c.channel.band != 0 ? GetBandIndexByNumber(c.channel.band) : 255;
    if (c.bandIndex == 255) {
        Fail(2002, ErrorDetailSectionKeywordValue(section, "BAND Indicator", band.c_str()),
             "QUORCalibrationLibrary::CLteTasV7Class::ParseTestCase");
    }
    c.channel.fdd = GetDuplexModeByBandIndex(c.bandIndex) == 1;
    c.channel.uplink100Khz =
        static_cast<uint16_t>(m_cfgCompat->GetFrequencyIn100Khz(section, true));
    c.txBandwidth = static_cast<uint8_t>(cfg.Integer(InSection(rows::kTxBandwidth, section)));
    c.txMcsMode = static_cast<uint8_t>(cfg.Integer(InSection(rows::kTxMcs, section)));
    c.channel.uplinkPowerDbm = static_cast<float>(cfg.Real(InSection(rows::kUplinkPower, section)));
    c.maxTxPower = cfg.Real(InSection(rows::kMaxTxPower, section));
    c.minTxPower = cfg.Real(InSection(rows::kMinTxPower, section));
    c.channel.downlink100Khz =
        static_cast<uint16_t>(m_cfgCompat->GetFrequencyIn100Khz(section, false));
    c.rxBandwidth = static_cast<uint8_t>(cfg.Integer(InSection(rows::kRxBandwidth, section)));
    c.downlinkPower = cfg.Real(InSection(rows::kDownlinkPower, section));
    c.maxRxRssi = cfg.Real(InSection(rows::kMaxRxRssi, section));
    c.minRxRssi = cfg.Real(InSection(rows::kMinRxRssi, section));
    m_cases.push_back(c);
}

void PrintTasVerifyList(uint32_t id, const std::vector<MMTST_TAS_VERIFY_INFO_T>& list,
                        const char* prefix) {
    for (const MMTST_TAS_VERIFY_INFO_T& e : list) {
        Log(id, "%sBand:(%2u), TAS force state TX:(%u)/RX:(%u)", prefix, e.band, e.tasState[0],
            e.tasState[1]);
        Log(id, "%sTAS TX Route:(%2u), Carkit Index:(%u), Ant Index:(%u), Path logic:(%u)", prefix,
            e.txVerifyIndex, e.txGroup[2], e.txGroup[1], e.txGroup[0]);
        Log(id,
            "%sTAS RX Route:(%2u), RXM carkit index:(%u), RXM antenna index:(%u), RXM path "
            "logic:(%u), RXD carkit index:(%u), RXD antenna index:(%u), RXD path logic:(%u)",
            prefix, e.rxVerifyIndex, e.rxGroup1[2], e.rxGroup1[1], e.rxGroup1[0], e.rxGroup2[2],
            e.rxGroup2[1], e.rxGroup2[0]);
    }
}

void CLteTasV7Class::PrintVerifyListInfo() const {
    Log(ITasInterface::m_handleId, "CLteTasV7Class::PrintVerifyListInfo()");
    PrintTasVerifyList(ITasInterface::m_handleId, m_verifyList, "LTE ");
}

// ---- shared steps -------------------------------------------------------------------------

uint16_t CLteTasV7Class::PortBand(const LteTasV7Case& c) const {
    // The instrument's LTE port tables place a band at its number less one.
    return TasInstrumentPortBand(6, c.channel.band);
}

void CLteTasV7Class::ConnectByBand(const LteTasV7Case& c) {
    if (m_flags.multiPort) {
        return;  // each entry connects its own car kits
    }
    m_rfPort->SwitchTxPortAndConfigCableLoss(PortBand(c), 0, 0, 0);
    m_rfPort->SwitchRxPortAndConfigCableLoss(PortBand(c), 0, 0, 0, false);
}

void CLteTasV7Class::ForceState(const MMTST_TAS_VERIFY_INFO_T& e, const char* method) {
    // Results measured in a state the phone did not take would judge another antenna.
    if (!m_force->ForceTasSwitch(e.tasState[0], e.tasState[1])) {
        Fail(4001, ErrorDetailCommand("QUOR_MMRf_ForceTasState_V7_r", -1), method);
    }
}

std::string CLteTasV7Class::EntryDetail(const LteTasV7Case& c, uint16_t route,
                                        const MMTST_TAS_VERIFY_INFO_T& e) const {
    const std::string path = std::to_string(route);
    return ErrorDetailTestCase(c.caseNumber, c.channel.band, path.c_str(), nullptr, TxCarkit(e),
                               RxmCarkit(e), RxdCarkit(e));
}

void CLteTasV7Class::AddLine(const std::string& line) {
    Log(ITasInterface::m_handleId, "%s", line.c_str());
    ITasInterface::m_owner->AddReportLine(kSection, line);
}

bool CLteTasV7Class::AddCheck(const std::string& header, const char* name, double value, double max,
                              double min) {
    const lte_tas_v7::CheckRow row = lte_tas_v7::CheckResultInRange(name, value, max, min);
    ITasInterface::m_owner->AddReportLine(kSection, row.line);
    m_rows.push_back({header, name, value, max, min, !row.passed});
    return row.passed;
}

std::string CLteTasV7Class::TxHeader(uint8_t rb, const LteTasV7Case& c) const {
    char text[160];
    std::snprintf(text, sizeof text,
                  "[TX Test Case %u], Band, %u, Uplink Frequency(KHz), %u, Bandwidth(MHz), %g",
                  c.caseNumber, c.channel.band, Khz(c.channel.uplink100Khz), Mhz(rb));
    return text;
}

std::string CLteTasV7Class::RxHeader(uint8_t rb, const LteTasV7Case& c) const {
    char text[200];
    std::snprintf(text, sizeof text,
                  "[RX Test Case %u], Band, %u, Downlink Frequency(KHz), %u, Bandwidth(MHz), %g, "
                  "Downlink Power(dBm), %.2f",
                  c.caseNumber, c.channel.band, Khz(c.channel.downlink100Khz), Mhz(rb),
                  c.downlinkPower);
    return text;
}

std::string TasTestedPathRow(IItemHandle* owner, uint32_t id, const char* className,
                             int32_t routeRat, std::unique_ptr<CMmrfNsftRouteAgent>& agent, bool tx,
                             uint16_t route, const std::string& states) {
    const uint8_t generation = owner->GetModemGenerationByLteCapability();
    const std::string method = std::string("QUORCalibrationLibrary::") + className +
                               (tx ? "::SetTxRouteOrVerifyIndex" : "::SetRxRouteOrVerifyIndex");
    char text[200];
    std::snprintf(text, sizeof text, "%s Route, %u, %s", tx ? "Tx" : "Rx", route, states.c_str());
    const std::string routeRow = text;
    if (generation == 5) {
        return routeRow;
    }
    if (generation == 6) {
        if (!agent) {
            agent = std::make_unique<CMmrfNsftRouteAgent>(owner, routeRat);
        }
        uint16_t fe = 0, sx = 0;
        const std::map<int32_t, uint16_t*> request{{kRouteAttributeFe, &fe},
                                                   {kRouteAttributeSx, &sx}};
        if (tx ? agent->GetTxTestPathAttribute(route, request)
               : agent->GetRxTestPathAttribute(route, request)) {
            std::snprintf(text, sizeof text, "%s FE, %u, SX, %u, %s", tx ? "Tx" : "Rx", fe, sx,
                          states.c_str());
            return text;
        }
        LogError(id,
                 tx ? "%s [Fail Cause] Illegal TX verify index cause get attribute fail"
                    : "%s [Fail Cause] Illegal RX verify index cause get attribute fail",
                 method.c_str());
    } else {
        LogError(id,
                 tx ? "%s [Fail Cause] Illegal generation cause TX set check property fail"
                    : "%s [Fail Cause] Illegal generation cause RX set check property fail",
                 method.c_str());
    }
    LogError(id, tx ? "[Remedy] Set TX check test unit property fail >> set TX route/verify "
                      "index property"
                    : "[Remedy] Set Rx check test unit property fail >> set RX route/verify "
                      "index property");
    return routeRow;
}

bool CLteTasV7Class::CheckTx(const LteTasV7Case& c, const LteTasV7TxResult& r) {
    char states[96];
    std::snprintf(states, sizeof states, "TX TAS State, %u, RX TAS State, %u, TX Carkit, %u",
                  r.txState, r.rxState, r.carkit);
    const std::string path =
        TasTestedPathRow(ITasInterface::m_owner, ITasInterface::m_handleId, GetClassName(), 6,
                         m_routeAgent, true, r.route, states);
    ITasInterface::m_owner->AddReportLine(kSection, path);
    return AddCheck(TxHeader(r.rb, c) + " " + path, "TX Power", r.power, c.maxTxPower,
                    c.minTxPower);
}

// paths: 1 main, 2 diversity, 3 both.
bool CLteTasV7Class::CheckRx(const LteTasV7Case& c, const LteTasV7RxResult& r, int paths) {
    char states[128];
    std::snprintf(states, sizeof states,
                  "TX TAS State, %u, RX TAS State, %u, RXM Carkit, %u, RXD Carkit, %u", r.txState,
                  r.rxState, r.rxmCarkit, r.rxdCarkit);
    const std::string path =
        TasTestedPathRow(ITasInterface::m_owner, ITasInterface::m_handleId, GetClassName(), 6,
                         m_routeAgent, false, r.route, states);
    ITasInterface::m_owner->AddReportLine(kSection, path);
    const std::string header = RxHeader(r.rb, c) + " " + path;
    bool passed = true;
    if ((paths & 1) != 0) {
        passed = AddCheck(header, "Main RSSI(dBm/CBW)", r.main, c.maxRxRssi, c.minRxRssi) && passed;
    }
    if ((paths & 2) != 0) {
        passed =
            AddCheck(header, "Div RSSI(dBm/CBW)", r.diversity, c.maxRxRssi, c.minRxRssi) && passed;
    }
    return passed;
}

// ---- the test -----------------------------------------------------------------------------

void CLteTasV7Class::StartTest() {
    const uint32_t id = ITasInterface::m_handleId;
    if (m_flags.tx) {
        Log(id, "========== TAS TX Test Start ==========");
        for (const uint8_t rb : m_txRbs) {
            TesterTxPreSetting(rb);
            for (LteTasV7Case& c : m_cases) {
                TasTxTestByTestCase(rb, c);
            }
        }
        Log(id, "========== TAS TX Test End ==========");
    }
    if (m_flags.rx) {
        Log(id, "========== TAS RX Test Start ==========");
        for (const uint8_t rb : m_rxRbs) {
            TesterRxPreSetting(rb);
            for (LteTasV7Case& c : m_cases) {
                TasRxTestByTestCase(rb, c);
            }
        }
        Log(id, "========== TAS RX Test End ==========");
    }
}

void CLteTasV7Class::TesterTxPreSetting(uint8_t rb) {
    Log(ITasInterface::m_handleId, "CLteTasV7Class::TesterTxPreSetting()");
    const LteNsftTxStepPreSetting preset{BandwidthIndexOfRb(rb)};
    if (ReturnedCalls().VANTIX_LTE_NSFT_TxFreqStepPreSetting_r(
            static_cast<int>(ITasInterface::m_handleId), &preset) != 0) {
        Fail(5009, "VANTIX_LTE_NSFT_TxFreqStepPreSetting_r",
             "QUORCalibrationLibrary::CLteTasV7Class::TesterTxPreSetting");
    }
}

void CLteTasV7Class::TesterRxPreSetting(uint8_t rb) {
    Log(ITasInterface::m_handleId, "CLteTasV7Class::TesterRxPreSetting()");
    const LteNsftSyncPreSetting preset{BandwidthIndexOfRb(rb), 1, 1, 0};
    if (ReturnedCalls().VANTIX_LTE_NSFT_PreSetting_r(static_cast<int>(ITasInterface::m_handleId),
                                                     &preset) != 0) {
        Fail(5009, "VANTIX_LTE_NSFT_PreSetting_r",
             "QUORCalibrationLibrary::CLteTasV7Class::TesterRxPreSetting");
    }
}

void CLteTasV7Class::TasTxTestByTestCase(uint8_t rb, LteTasV7Case& c) {
    Log(ITasInterface::m_handleId,
        "CLteTasV7Class::TasTxTestByTestCase() Test Case:(%2u), Band:(%2u), Uplink "
        "Frequency(KHz):(%5u), Bandwidth(MHz):(%g)",
        c.caseNumber, c.channel.band, Khz(c.channel.uplink100Khz), Mhz(rb));
    ConnectByBand(c);
    for (const size_t i : lte_tas_v7::TxEntriesOfCase(m_verifyList, c.channel.band)) {
        TasTxTestByState(rb, c, m_verifyList[i]);
    }
}

void CLteTasV7Class::TasTxTestByState(uint8_t rb, LteTasV7Case& c,
                                      const MMTST_TAS_VERIFY_INFO_T& e) {
    Log(ITasInterface::m_handleId,
        "CLteTasV7Class::TasTxTestByState() TX TAS State:(%u), TX Route:(%2u), TX Carkit:(%u)",
        e.tasState[0], e.txVerifyIndex, TxCarkit(e));
    LteTasV7TxResult result;
    result.rb = rb;
    result.route = e.txVerifyIndex;
    result.carkit = TxCarkit(e);
    result.txState = e.tasState[0];
    result.rxState = e.tasState[1];
    ForceState(e, "QUORCalibrationLibrary::CLteTasV7Class::TasTxTestByState");
    if (m_flags.multiPort) {
        m_rfPort->SwitchTxPortAndConfigCableLoss(PortBand(c), static_cast<int8_t>(TxCarkit(e)), 0,
                                                 0);
        m_rfPort->SwitchRxPortBroadcast(PortBand(c), static_cast<int8_t>(RxmCarkit(e)),
                                        static_cast<int8_t>(RxdCarkit(e)));
        m_rfPort->ConfigRxBroadcastCableLossForCarkits(
            PortBand(c), static_cast<int8_t>(RxmCarkit(e)), static_cast<int8_t>(RxdCarkit(e)));
    }
    {
        CQUORCalLibTargetLteRfStopHelper stop(ITasInterface::m_handleId);
        TasTxTestByStep(rb, c, e, result);
    }
    c.txResults.push_back(result);
    if (m_checkResultPerTestCase) {
        AddLine(TxHeader(rb, c));
        if (!CheckTx(c, result)) {
            Fail(kLimitFailed, "", "QUORCalibrationLibrary::CLteTasV7Class::TasTxTestByState");
        }
    }
}

void CLteTasV7Class::TasTxTestByStep(uint8_t rb, const LteTasV7Case& c,
                                     const MMTST_TAS_VERIFY_INFO_T& e, LteTasV7TxResult& result) {
    const uint32_t id = ITasInterface::m_handleId;
    const int hid = static_cast<int>(id);
    ITasInterface::m_owner->CheckIfUserTerminate();
    LteNsftTxMeasureConfig tester{};
    tester.powerMap = 1;
    tester.rbOffset = 0;
    tester.rbLength = std::min<uint8_t>(25, rb);
    tester.ulPowerDbm = c.channel.uplinkPowerDbm;
    tester.band = c.channel.band;
    tester.ulFrequency = c.channel.uplink100Khz;
    tester.dlFrequency = c.channel.downlink100Khz;
    tester.duplexMode = c.channel.fdd ? 1 : 0;
    tester.dlSyncPowerDbm = static_cast<float>(m_downlinkSyncPower);
    reinterpret_cast<uint8_t*>(&tester)[kRatCapabilityAt] =
        CMmrfRfV7CapClass::GetRatCapabilityFlag() ? 1 : 0;
    Calls().VANTIX_LTE_NSFT_ConfigTxMeasure_r(hid, &tester);
    const auto request = lte_tas_v7::PuschRequest(c.channel, m_settings, rb, e.txVerifyIndex);
    if (!request) {
        Fail(1002,
             ErrorDetailSectionKeywordValue("LTE TAS Test Case", "Uplink Power(dBm)",
                                            static_cast<int>(c.channel.uplinkPowerDbm)),
             "QUORCalibrationLibrary::CLteTasV7Class::TasTxTestByStep");
    }
    unsigned char status = 0;
    // Handed back: the failure names the test case, the route and the car kits.
    const QUOR_RESULT sent =
        ReturnedCalls().QUOR_ERf_TxPusch_V5_r(hid, kTxTimeoutMs, &*request, &status);
    if (sent != 0) {
        LogError(id, "QUOR_ERf_TxPusch_V5_r (%d) %s, Status Code(%d)", static_cast<int>(sent),
                 TargetErrorText(sent), static_cast<int>(status));
        Log(id, status == 0
                    ? "Status Code = 0, please upgrade target sw version!"
                    : "Status Code => 1: CELL_NOT_EXIST, 2: DL_SYNC_ERROR, 3: MIB_DECODE_ERROR");
        Fail(kStartFailed, EntryDetail(c, e.txVerifyIndex, e),
             "QUORCalibrationLibrary::CLteTasV7Class::TasTxTestByStep");
    }
    PauseMilliseconds(200);
    LteNsftTxFetch fetch{};
    Calls().VANTIX_LTE_NSFT_FetchTxResult_r(hid, &tester, &fetch);
    result.power = fetch.powerDbm;
    Log(id, "poutPower = %f", result.power);
}

void CLteTasV7Class::TasRxTestByTestCase(uint8_t rb, LteTasV7Case& c) {
    Log(ITasInterface::m_handleId,
        "CLteTasV7Class::TasRxTestByTestCase() Test Case:(%2u),  Band:(%2u), Downlink "
        "Frequency(KHz):(%5u), Bandwidth(MHz):(%g)",
        c.caseNumber, c.channel.band, Khz(c.channel.downlink100Khz), Mhz(rb));
    ConnectByBand(c);
    for (const size_t i : lte_tas_v7::RxEntriesOfCase(m_verifyList, c.channel.band)) {
        TasRxTestByState(rb, c, m_verifyList[i]);
    }
}

void CLteTasV7Class::TasRxTestByState(uint8_t rb, LteTasV7Case& c,
                                      const MMTST_TAS_VERIFY_INFO_T& e) {
    const uint32_t id = ITasInterface::m_handleId;
    const int hid = static_cast<int>(id);
    Log(id,
        "CLteTasV7Class::TasRxTestByState() RX TAS State:(%u), RX Route:(%2u), RXM "
        "Carkit:(%u), RXD Carkit:(%u)",
        e.tasState[1], e.rxVerifyIndex, RxmCarkit(e), RxdCarkit(e));
    LteTasV7RxResult result;
    result.rb = rb;
    result.route = e.rxVerifyIndex;
    result.rxmCarkit = RxmCarkit(e);
    result.rxdCarkit = RxdCarkit(e);
    result.txState = e.tasState[0];
    result.rxState = e.tasState[1];
    if (m_checkResultPerTestCase) {
        AddLine(RxHeader(rb, c));
    }
    ForceState(e, "QUORCalibrationLibrary::CLteTasV7Class::TasRxTestByState");
    for (const int path : {1, 2}) {
        Log(id, path == 1 ? "CLteTasV7Class::TasRxTestByState::TasRxMainPathTest()"
                          : "CLteTasV7Class::TasRxTestByState::TasRxDivPathTest()");
        if (m_flags.multiPort) {
            m_rfPort->SwitchTxPortAndConfigCableLoss(PortBand(c), static_cast<int8_t>(TxCarkit(e)),
                                                     0, 0);
            // The instrument's main Rx port serves both paths; the path picks the car kit.
            m_rfPort->SwitchRxPortAndConfigCableLoss(
                PortBand(c), static_cast<int8_t>(path == 1 ? RxmCarkit(e) : RxdCarkit(e)), 0, 0,
                false);
        }
        LteNsftInitiateBerRequest ber{};
        ber.bandwidth = BandwidthIndexOfRb(rb);
        ber.duplexMode = c.channel.fdd ? 1 : 0;
        ber.band = static_cast<uint8_t>(c.channel.band);
        ber.mcs = 0;
        ber.dlFrequency = c.channel.downlink100Khz;
        if (ReturnedCalls().VANTIX_LTE_NSFT_InitiateBER_r(hid, &ber) != 0) {
            Fail(5009, "VANTIX_LTE_NSFT_InitiateBER_r",
                 "QUORCalibrationLibrary::CLteTasV7Class::TesterRxTestCaseSettingSyncTest");
        }
        Calls().VANTIX_LTE_NSFT_ChangeCellPower_r(hid, c.downlinkPower);
        CQUORCalLibTargetLteRfStopHelper stop(id);
        lte_tas_v7::PathLevels levels;
        TasRxTestByStep(rb, c, e, levels);
        if (path == 1) {
            result.main = levels.main;
            Log(id, "Main RSSI: %.2f", result.main);
        } else {
            result.diversity = levels.diversity;
            Log(id, "Div RSSI: %.2f", result.diversity);
        }
        if (m_checkResultPerTestCase && !CheckRx(c, result, path)) {
            Fail(kLimitFailed, "", "QUORCalibrationLibrary::CLteTasV7Class::TasRxTestByState");
        }
    }
    c.rxResults.push_back(result);
}

void CLteTasV7Class::TasRxTestByStep(uint8_t rb, const LteTasV7Case& c,
                                     const MMTST_TAS_VERIFY_INFO_T& e,
                                     lte_tas_v7::PathLevels& levels) {
    const uint32_t id = ITasInterface::m_handleId;
    const int hid = static_cast<int>(id);
    try {
        Log(id, "CLteTasV7Class::FillDutRxSyncTestParam()");
        const LteMixRxCaV5Request request =
            lte_tas_v7::MixRxRequest(c.channel, m_settings, rb, e.rxVerifyIndex);
        const LogField fields[] = {
            {"mode = %d", m_settings.enableSync ? 0 : 2},
            {"measCnt = %d", request.measCount},
            {"dlFrequency = %d", request.dlFrequency},
            {"band = %d", request.band},
            {"rxRoute = %d", e.rxVerifyIndex},
            {"duplexMode = %d", request.fdd},
            {"tddConfig = %d", request.tddConfig},
            {"tddSfConfig = %d", request.specialSubframe},
            {"bandwidth = %d", request.bandwidthIndex},
        };
        LogFields(id, fields);
        // Handed back: each failure has its own code and the test case's detail.
        const QUOR_RESULT started =
            ReturnedCalls().QUOR_ERf_StartMixRx_CaMode_V5_r(hid, kRxTimeoutMs, &request);
        if (started != 0) {
            LogError(id, "QUOR_ERf_StartMixRx_CaMode_V5_r (%d) %s", static_cast<int>(started),
                     TargetErrorText(started));
            Fail(kStartFailed, "", "QUORCalibrationLibrary::CLteTasV7Class::TasRxTestByStep");
        }
        Calls().VANTIX_LTE_NSFT_ChangeCellPower_r(hid, c.downlinkPower);
        const QUOR_RESULT reset = ReturnedCalls().QUOR_ERf_ResetCounter_r(hid, kRxTimeoutMs);
        if (reset != 0) {
            LogError(id, "QUOR_ERf_ResetCounter_r (%d) %s", static_cast<int>(reset),
                     TargetErrorText(reset));
            Fail(kResetFailed, ErrorDetailCommand("QUOR_ERf_ResetCounter_r", reset),
                 "QUORCalibrationLibrary::CLteTasV7Class::ResetCounter");
        }
        PauseMilliseconds(100);
        ITasInterface::m_owner->CheckIfUserTerminate();
        LteMixRxCaV5Report report{};
        const QUOR_RESULT read =
            ReturnedCalls().QUOR_ERf_GetMixRxReport_CaMode_V5_r(hid, kReportTimeoutMs, &report);
        if (read != 0) {
            LogError(id,
                     "CLteTasV7Class::ExecuteDutStartMixRxCmd() "
                     "g_quorApi->API_QUOR_ERf_GetMixRxReport_CaMode_V5_r(%d) %s ",
                     static_cast<int>(read), TargetErrorText(read));
            Fail(kReportFailed, "", "QUORCalibrationLibrary::CLteTasV7Class::TasRxTestByStep");
        }
        const std::optional<lte_tas_v7::PathLevels> measured = lte_tas_v7::ReportLevels(report);
        if (!measured) {
            LogError(id, "CLteTasV7Class::CalculateMixRxResult() measRptCnt == 0, invalid");
            return;
        }
        Log(id, "Original RSSI: %.2f, %.2f", measured->main, measured->diversity);
        levels = *measured;
    } catch (CQuorErrorStatus& status) {
        // A phone failure of the step names the case; any other status (a stop, an instrument
        // failure) passes on as it is.
        const int32_t code = status.GetCode();
        if (code >= kStartFailed && code <= 4012) {
            Fail(code, EntryDetail(c, e.rxVerifyIndex, e),
                 "QUORCalibrationLibrary::CLteTasV7Class::TasRxTestByStep");
        }
        throw;
    } catch (E_QUORCalibrationLibrary_STATUS_CODE) {
        throw;
    } catch (...) {
        Fail(3000, "QUORCalibrationLibrary::CLteTasV7Class::TasRxTestByStep",
             "QUORCalibrationLibrary::CLteTasV7Class::TasRxTestByStep");
    }
}

// ---- checks at the end --------------------------------------------------------------------

void CLteTasV7Class::StartCheck() {
    if (m_checkResultPerTestCase) {
        return;  // every result was judged as it was measured
    }
    const uint32_t id = ITasInterface::m_handleId;
    Log(id, "CLteTasV7Class::StartCheck()");
    ITasInterface::m_owner->AddReportLine(kSection, "LTE TAS Test Result");
    bool passed = true;
    // Each result is reported under the bandwidth it was measured in.
    if (m_flags.tx) {
        for (const uint8_t rb : m_txRbs) {
            Log(id, "CLteTasV7Class::TasTxCheckByBandwidth() Bandwidth:(%gMHz)", Mhz(rb));
            for (const LteTasV7Case& c : m_cases) {
                AddLine(TxHeader(rb, c));
                for (const LteTasV7TxResult& r : c.txResults) {
                    if (r.rb == rb) {
                        passed = CheckTx(c, r) && passed;
                    }
                }
            }
        }
    }
    if (m_flags.rx) {
        for (const uint8_t rb : m_rxRbs) {
            Log(id, "CLteTasV7Class::TasRxCheckByBandwidth() Bandwidth:(%gMHz)", Mhz(rb));
            for (const LteTasV7Case& c : m_cases) {
                AddLine(RxHeader(rb, c));
                for (const LteTasV7RxResult& r : c.rxResults) {
                    if (r.rb == rb) {
                        passed = CheckRx(c, r, 3) && passed;
                    }
                }
            }
        }
    }
    if (!passed) {
        Fail(kLimitFailed, "", "QUORCalibrationLibrary::CLteTasV7Class::StartCheck");
    }
}

}  // namespace QUORCalibrationLibrary
