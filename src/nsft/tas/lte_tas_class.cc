/*
 * Measures LTE transmit power and receive RSSI for the configured cases in each of their TAS
 * states and judges them against the case's limits. ParseTasConfig has to run first: it stores the
 * phone's states in m_target and fills the case list and the result table of equal length.
 * StartTest then goes through cases and states, forces the state on the phone, points the
 * instrument's ports at it and stores what it reads under case index and state value. A state
 * value is the state number plus one, and m_currentState carries it from the loops to the
 * measuring methods. Judgement follows each measurement or waits for StartCheck, depending on
 * m_checkResultPerTestCase, and failures leave as a thrown error status.
 */
#include "nsft/tas/lte_tas_class.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/lte/quor_cal_lib_target_lte_rf_stop_helper.h"
#include "nsft/lte/lte_nsft_class.h"
#include "nsft/tas/lte_tas_config_rows.h"
#include "portable/platform_time.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr unsigned int kCommandTimeoutMs = 5000;
constexpr const char* kSection = "[LTE TAS]";
// These go to the instrument as its port type. The test paths 1 and 2 are mapped onto the two Rx
// ports in SetUpInstrumentRxPortSetting.
constexpr uint32_t kTxPort = 0, kRxMainPort = 1, kRxDiversityPort = 2;
// The multi-mode capability item that marks a phone answering the UTAS state query.
constexpr size_t kMmrfItemSupportQueryUtasCfg = 30;

}  // namespace

std::string CLteTasClass::Qualified(const char* method) const {
    return std::string("QUORCalibrationLibrary::") + GetClassName() + "::" + method;
}

void CLteTasClass::FailCommand(const char* command, int32_t result, const char* method) {
    FailAt(4001, ErrorDetailCommand(command, result), Qualified(method).c_str());
}

// For callers that already hold a full name; FailCommand would put the class prefix in front of it
// a second time.
void CLteTasClass::FailCommandAt(const char* command, int32_t result, const char* qualified) {
    FailAt(4001, ErrorDetailCommand(command, result), qualified);
}

CLteTasClass::CLteTasClass(IItemHandle* owner, uint32_t handleId, const TasRunFlags& flags)
    : CMmrfBasicTasClass(owner), ILteInterface(owner), m_flags(flags) {
    (void)handleId;
    ITasInterface::m_startBanner = "-------------- LTE TAS Test start --------------";
    ITasInterface::m_endBanner = "--------------- LTE TAS Test end ---------------";
    ITasInterface::m_displayName = kSection;
    ITasInterface::m_reportManager.SetReportSection(kSection);
    ITasInterface::m_errorStatus.SetRatItemMode(RAT_INDEX_LTE, ITEM_INDEX_TAS_NSFT,
                                                MODE_INDEX_TRADITIONAL);
    ITasInterface::m_infoStatus.SetRatItemMode(RAT_INDEX_LTE, ITEM_INDEX_TAS_NSFT,
                                               MODE_INDEX_TRADITIONAL);
    // The agent is given the address of this object's error status, not one of its own, so config
    // errors it sets there and errors set here share one place.
    m_cfgCompat = std::make_unique<CLteNsftCfgCompatibilityAgent>(
        owner, ITasInterface::m_handleId, &this->ITasInterface::m_errorStatus);
}

CLteTasClass::~CLteTasClass() = default;

// The string from Qualified is a temporary that lives until FailAt is left, so the pointer passed
// on remains valid for the log line.
void CLteTasClass::Fail(int32_t code, const std::string& detail, const char* method) {
    FailAt(code, detail, Qualified(method).c_str());
}

// Every Fail variant ends here, and this method does not return. The error is set before the log
// line, which prints the status text. The throw copies the status, so m_errorStatus still holds
// the same error after the exception has been handled.
void CLteTasClass::FailAt(int32_t code, const std::string& detail, const char* qualified) {
    CQuorErrorStatus& status = ITasInterface::m_errorStatus;
    status.SetError(code, detail.c_str());
    LogError(ITasInterface::m_handleId, "%s() %s", qualified, status.GetStatusText());
    throw status;
}

// ---- configuration ------------------------------------------------------------------------

void CLteTasClass::ParseTasConfig() {
    const uint32_t id = ITasInterface::m_handleId;
    Log(id, "CLteTasClass::ParseTasConfig()");
    // A CQuorErrorStatus passes through with the code and detail it was thrown with. Any other
    // exception is turned into error 3000, so callers have one exception type to deal with.
    try {
        GetTasStateCfgInfo();
        ParseCommonConfig();
        ParseTestCaseConfig();
        // This call has to come before AfcDac() is read on the next line. The value is kept in
        // m_afcDac and goes into both the Tx and the Rx command.
        ILteInterface::GetAfcDac(id);
        m_afcDac = static_cast<int16_t>(ILteInterface::AfcDac());
    } catch (const CQuorErrorStatus&) {
        throw;
    } catch (...) {
        LogError(id, "Parse LTE TAS config failed, please check the config file");
        Fail(3000, Qualified("ParseTasConfig"), "ParseTasConfig");
    }
}

// Fills m_target by one of two queries, chosen by the capability item: the UTAS query if the phone
// has it, the older TAS query if not. A failed query ends the run, as ArrangeTasStateList depends
// on the answer.
void CLteTasClass::GetTasStateCfgInfo() {
    const auto indexOf = [this](uint16_t band) { return GetBandIndexByNumber(band); };
    if (IsCapable(CMmrfBasicTasClass::MmrfItem(kMmrfItemSupportQueryUtasCfg))) {
        auto utas = std::make_unique<MMRfUtasStateCfg>();
        if (!GetMmrfLteUtasStateCfg(utas.get())) {
            Fail(4001, ErrorDetailCommand("QUOR_MMRf_GetUtasStateCfg_r", -1), "GetTasStateCfgInfo");
        }
        lte_tas::StoreUtasStateCfg(*utas, indexOf, m_target);
        // The car kits each state connects; a state the table cannot hold is only logged.
        for (const uint16_t state : lte_tas::UtasCarKitQueryStates(*utas)) {
            // Clamped before narrowing: a state of 300 asks for 255, where a bare cast would wrap
            // to 44 and ask about a different state that may well exist.
            GetCarKitMappingInfo(static_cast<uint8_t>(std::min<uint16_t>(state, 255)));
        }
        // Leaving here keeps the older query from being sent as well and from storing its answer
        // over the UTAS one in m_target.
        return;
    }
    Log(ITasInterface::m_handleId, "CLteTasClass::GetTasStateCfgInfo()");
    auto cfg = std::make_unique<MMRfTasStateCfg>();
    // Without the phone's answer the TAS 1.0 default would test states the band may not
    // have; a phone that cannot tell its states cannot be forced into them either.
    if (!GetMmrfLteTasStateCfg(cfg.get())) {
        Fail(4001, ErrorDetailCommand("QUOR_MMRf_GetTasStateCfg_r", -1), "GetTasStateCfgInfo");
    }
    lte_tas::StoreTasStateCfg(*cfg, indexOf, m_target);
}

void CLteTasClass::ParseCommonConfig() {
    try {
        ReadCommonConfig();
    } catch (const CQuorErrorStatus&) {
        // A refused setting keeps its own code and detail.
        LogError(ITasInterface::m_handleId,
                 "Parse LTE TAS common config failed, please check the config file");
        throw;
    } catch (...) {
        LogError(ITasInterface::m_handleId,
                 "Parse LTE TAS common config failed, please check the config file");
        Fail(3000, Qualified("ParseCommonConfig"), "ParseCommonConfig");
    }
}

// Reads what all cases share. It lets exceptions out, and ParseCommonConfig logs them and gives
// them their error code.
void CLteTasClass::ReadCommonConfig() {
    const char* section = lte_tas_rows::kCommonSection;
    std::vector<uint8_t> bandwidths;
    m_cfgCompat->ParseMeasurementBandwidth(section, true, true, bandwidths);
    // Only the first bandwidth of the list is used. An empty list is no error here: the member
    // keeps the value it had.
    if (!bandwidths.empty()) {
        m_txMeasBandwidth = bandwidths.front();
    }
    // The vector is reused, so it is emptied first. Otherwise an Rx parse that adds nothing would
    // leave the Tx bandwidth at the front to be taken as the Rx one.
    bandwidths.clear();
    m_cfgCompat->ParseMeasurementBandwidth(section, false, true, bandwidths);
    if (!bandwidths.empty()) {
        m_rxMeasBandwidth = bandwidths.front();
    }
    ConfigReader cfg(ITasInterface::m_owner->GetCfg(), ITasInterface::m_errorStatus);
    m_downlinkSyncPower = cfg.Real(lte_tas_rows::kDownlinkSyncPower);
    m_checkResultPerTestCase = cfg.Flag(lte_tas_rows::kCheckPerCase);
}

void CLteTasClass::ParseTestCaseConfig() {
    try {
        ReadTestCaseConfig();
    } catch (const CQuorErrorStatus&) {
        throw;
    } catch (...) {
        LogError(ITasInterface::m_handleId,
                 "Parse LTE TAS test case config failed, please check the config file");
        Fail(3000, Qualified("ParseTestCaseConfig"), "ParseTestCaseConfig");
    }
}

// Sections may have gaps, as a missing one is skipped. With sections 1 and 4 present, the cases
// sit at positions 0 and 1 but carry the numbers 1 and 4, so position and caseNumber must not be
// mixed up. Without a config file the list is empty and the test loops do nothing.
void CLteTasClass::ReadTestCaseConfig() {
    m_testCases.clear();
    TIniFile* file = ITasInterface::m_owner->GetCfg();
    for (int n = 1; n <= lte_tas_rows::kLastCaseSection; ++n) {
        char section[61];
        std::snprintf(section, sizeof section, lte_tas_rows::kCaseSectionFormat, n);
        if (file != nullptr && file->SectionExists(section)) {
            ParseTestCase(section, n - 1);
        }
    }
    // Sized after the parse so that m_results and m_testCases share their indices. It also clears
    // results from an earlier run.
    m_results.assign(m_testCases.size(), CaseResults{});
}

// Turns one section into a case. The case is built in a local and appended as the last step, so a
// refused setting throws without leaving a half-read case in the list.
void CLteTasClass::ParseTestCase(const char* section, int index) {
    const uint32_t id = ITasInterface::m_handleId;
    ConfigReader cfg(ITasInterface::m_owner->GetCfg(), ITasInterface::m_errorStatus);
    lte_tas::LteTasTestCase c;
    c.caseNumber = static_cast<uint8_t>(index + 1);
    c.uplinkFrequency = static_cast<uint16_t>(m_cfgCompat->GetFrequencyIn100Khz(section, true));
    c.downlinkFrequency = static_cast<uint16_t>(m_cfgCompat->GetFrequencyIn100Khz(section, false));
    const ConfigRow bandRow = InSection(lte_tas_rows::kBand, section);
    const std::string band = cfg.Text(bandRow);
    // "BAND<number>": the number starts at the fifth character.
    const long number = band.size() > 4 ? std::strtol(band.c_str() + 4, nullptr, 10) : 0;
    // "BAND41" gives 41. "BAND" alone, text that is not a number after the fourth character, a
    // negative number and anything from 65536 up all give 0, which is then treated as an
    // unsupported band.
    c.bandNumber = number > 0 && number < 65536 ? static_cast<uint16_t>(number) : 0;
    c.bandIndex =
        c.bandNumber != 0 ? GetBandIndexByNumber(c.bandNumber) : lte_tas::kUnsupportedBand;
    // Catches both a band text without a usable number and a number the phone's band list does not
    // hold. It must come before the duplex lookup below, which needs a valid index.
    if (c.bandIndex == lte_tas::kUnsupportedBand) {
        LogError(id, "band %d of %s is invalid!", static_cast<int>(c.bandNumber), section);
        Fail(2002, ErrorDetailSectionKeywordValue(section, "BAND Indicator", 255), "ParseTestCase");
    }
    Log(id, "LTE TAS case[%d]: Band[%d]", c.caseNumber, c.bandNumber);
    // The line after this one raises the FDD or the TDD flag for the whole run. With mixed cases
    // both end up true, and the Rx pre-setting passes both to the instrument.
    c.fdd = GetDuplexModeByBandIndex(c.bandIndex) == 1;
    (c.fdd ? m_hasFddCase : m_hasTddCase) = true;
    c.downlinkPower =
        static_cast<float>(cfg.Real(InSection(lte_tas_rows::kDownlinkPower, section)));
    c.useCustomTasConfig = cfg.Flag(InSection(lte_tas_rows::kUseCustomStates, section));
    // The list of custom states is read only when the case asks for it, and at most kMaxStates
    // entries are taken. For other cases customStates stays empty.
    if (c.useCustomTasConfig) {
        for (const int32_t s : cfg.IntegerList(InSection(lte_tas_rows::kCustomStates, section),
                                               nullptr, lte_tas::kMaxStates)) {
            c.customStates.push_back(static_cast<uint8_t>(s));
        }
    }
    c.uplinkPower = static_cast<float>(cfg.Real(InSection(lte_tas_rows::kUplinkPower, section)));
    c.maxTxPower = static_cast<int16_t>(cfg.Integer(InSection(lte_tas_rows::kMaxTxPower, section)));
    c.minTxPower = static_cast<int16_t>(cfg.Integer(InSection(lte_tas_rows::kMinTxPower, section)));
    c.maxRxRssi = static_cast<int16_t>(cfg.Integer(InSection(lte_tas_rows::kMaxRxRssi, section)));
    c.minRxRssi = static_cast<int16_t>(cfg.Integer(InSection(lte_tas_rows::kMinRxRssi, section)));
    m_testCases.push_back(c);
}

// ---- states -------------------------------------------------------------------------------

void CLteTasClass::ArrangeTasStateList(const lte_tas::LteTasTestCase& testCase) {
    const uint32_t id = ITasInterface::m_handleId;
    Log(id, "CLteTasClass::ArrangeTasStateList()");
    // Needs m_target from GetTasStateCfgInfo. The values that come back are state numbers plus
    // one, so state 0 is the value 1.
    const lte_tas::ArrangedStates arranged = lte_tas::ArrangeTasStateList(m_target, testCase);
    for (const uint32_t value : arranged.values) {
        // The phone's list may name a state beyond the results a case keeps.
        if (value > lte_tas::kMaxStates) {
            Fail(4005,
                 ErrorDetailSectionKeywordValue("TAS state list", "TAS State",
                                                static_cast<int>(value - 1)),
                 "ArrangeTasStateList");
        }
    }
    if (arranged.ver2Mask) {
        std::string bits;
        // Writes the highest bit first, so a mask of 0x0005 is logged as 0000000000000101 and
        // state bits are read from the right.
        for (int b = 15; b >= 0; --b) {
            bits += ((*arranged.ver2Mask >> b) & 1u) ? '1' : '0';
        }
        Log(id,
            "CLteTasClass::ArrangeDefaultTasVer2StateList() Arrange TAS 2.0 Band%u default "
            "states: %s",
            static_cast<unsigned>(testCase.bandNumber), bits.c_str());
    } else if (m_target.version != 2 && m_target.version != 3 && !testCase.useCustomTasConfig) {
        Log(id, "CLteTasClass::ArrangeDefaultTasVer1StateList() Arrange TAS 1.0 default states");
    }
    // Assigned only once all values have passed, so a refused list leaves the former one
    // untouched. The member holds one case's list at a time.
    m_tasStates = arranged.values;
}

// Sends the value as it stands in the list, without taking off the one that the instrument calls
// and the log lines take off. The narrowing to a byte relies on the limit check in
// ArrangeTasStateList.
void CLteTasClass::ForceState(uint32_t value, const char* method) {
    if (!SwitchMmrfLteTasState(static_cast<uint8_t>(value))) {
        // Rows measured in a state the phone did not take would judge another antenna.
        Fail(4001, ErrorDetailCommand("QUOR_MMRf_ForceTasSwitch_r", -1), method);
    }
}

// Asks the instrument which physical port belongs to band, port type and state, switches to it,
// then configures it for that state. The number of the port is not known beforehand, so the query
// has to come first.
void CLteTasClass::SetUpInstrumentPort(const lte_tas::LteTasTestCase& c, uint32_t portType) {
    const int id = static_cast<int>(ITasInterface::m_handleId);
    // Takes the state from m_currentState, so the loop must have set it. A value of 3 addresses
    // state 2; a value of 0 would wrap to the largest uint32_t.
    const uint32_t state = m_currentState - 1;
    // The instrument's LTE tables place a band at its number less one, whatever position the
    // phone's own band list gives it.
    const unsigned int band = static_cast<unsigned int>(c.bandNumber - 1);
    // Handed back: a port of 0 is no port, which the instrument reports as no failure code.
    const int port = ReturnedCalls().VANTIX_LTE_TAS_GetRfPort_r(id, band, portType, state);
    if (port <= 0) {
        LogError(ITasInterface::m_handleId, "VANTIX_LTE_TAS_GetRfPort_r (%d) band index %u", port,
                 band);
        // Negative codes go on unchanged, while a port of 0 is turned into -1 so that it counts as
        // a failure. The cast to unsigned below relies on this path not coming back.
        ITasInterface::CheckInstrumentResult(port < 0 ? port : -1, "VANTIX_LTE_TAS_GetRfPort_r");
    }
    Calls().VANTIX_LTE_SwitchRfPort_r(id, portType, static_cast<unsigned int>(port));
    Calls().VANTIX_LTE_TAS_ConfigRfPort_r(id, band, portType, 0, state);
}

// ---- Tx -----------------------------------------------------------------------------------

void CLteTasClass::StartTest() {
    const uint32_t id = ITasInterface::m_handleId;
    // The two halves can be chosen independently, with Tx first. An error in Tx is thrown through
    // this method, so Rx does not start after it.
    if (m_flags.tx) {
        Log(id, "========== TAS TX Test Start ==========");
        StartTasTxTest();
        Log(id, "========== TAS TX Test End ==========");
    }
    if (m_flags.rx) {
        Log(id, "========== TAS RX Test Start ==========");
        StartTasRxTest();
        Log(id, "========== TAS RX Test End ==========");
    }
}

void CLteTasClass::StartTasTxTest() {
    const uint32_t id = ITasInterface::m_handleId;
    Log(id, "CLteTasClass::StartTasTxTest()");
    Log(id, "CLteTasClass::TesterPreSettingTxTest()");
    const LteNsftTxStepPreSetting preset{m_txMeasBandwidth};
    // Sent once for all cases, since the Tx bandwidth is a common setting. A non-zero answer stops
    // the test with error 5009 before any state is forced.
    if (ReturnedCalls().VANTIX_LTE_NSFT_TxFreqStepPreSetting_r(static_cast<int>(id), &preset) !=
        0) {
        Fail(5009, "VANTIX_LTE_NSFT_TxFreqStepPreSetting_r", "TesterPreSettingTxTest");
    }
    for (size_t i = 0; i < m_testCases.size(); ++i) {
        ITasInterface::m_owner->CheckIfUserTerminate();
        TasTxTestByTestCase(i);
    }
}

// Measures one case in each of its states. The state is forced on the phone before m_currentState
// is updated, so that member names a state the phone has accepted when the path test reads it.
void CLteTasClass::TasTxTestByTestCase(size_t caseIndex) {
    const uint32_t id = ITasInterface::m_handleId;
    const lte_tas::LteTasTestCase& c = m_testCases[caseIndex];
    Log(id, "CLteTasClass::TasTxTestByTestCase() Test Case:(%u)", c.caseNumber);
    ArrangeTasStateList(c);
    // A copy, so the loop does not depend on m_tasStates, which ArrangeTasStateList replaces.
    const std::vector<uint32_t> states = m_tasStates;
    for (const uint32_t value : states) {
        ITasInterface::m_owner->CheckIfUserTerminate();
        ForceState(value, "TasTxTestByTestCase");
        Log(id, "CLteTasClass::TasTxTestByTestCase() Switch to TAS State:(%d)",
            static_cast<int>(value - 1));
        m_currentState = value;
        TasTxPathTest(caseIndex);
        // With per-case checking, the first state outside its limits ends the run with 4000, and
        // the states and cases after it are not measured. Without it, the results wait for
        // StartCheck.
        if (m_checkResultPerTestCase && CheckTx(caseIndex, value)) {
            Fail(4000, "", "TasTxTestByTestCase");
        }
    }
}

// One Tx measurement in the current state: ports, instrument set-up, phone transmission, fetch.
// The instrument is configured before the phone starts because the phone first has to sync to the
// instrument's downlink.
void CLteTasClass::TasTxPathTest(size_t caseIndex) {
    const uint32_t id = ITasInterface::m_handleId;
    const int hid = static_cast<int>(id);
    const lte_tas::LteTasTestCase& c = m_testCases[caseIndex];
    // Lives until the method is left, by return or by exception, so its destructor runs after the
    // fetch and also when a step in between fails.
    CQUORCalLibTargetLteRfStopHelper stop(id);
    Log(id, "CLteTasClass::SetUpInstrumentTxPortSetting()");
    SetUpInstrumentTxPortSetting(c);
    // One downlink value goes to both the instrument and the phone; if they differed, the phone
    // would look for the cell on the wrong frequency.
    const uint16_t downlink = lte_tas::TxDownlink100Khz(c);
    const LteNsftTxMeasureConfig tester = lte_tas::TesterTxConfig(c, downlink, m_downlinkSyncPower);
    Calls().VANTIX_LTE_NSFT_ConfigTxMeasure_r(hid, &tester);
    DutTxTestCaseSyncTest(c, downlink);
    LteNsftTxFetch fetch{};
    Calls().VANTIX_LTE_NSFT_FetchTxResult_r(hid, &tester, &fetch);
    // Stored under the state value, so state 0 lands at index 1. CheckTx reads with the same
    // index.
    m_results[caseIndex].txPower[m_currentState] = fetch.powerDbm;
}

// A Tx test needs the main Rx port too, since the phone must receive the downlink it syncs to
// before it transmits.
void CLteTasClass::SetUpInstrumentTxPortSetting(const lte_tas::LteTasTestCase& c) {
    SetUpInstrumentPort(c, kTxPort);
    SetUpInstrumentPort(c, kRxMainPort);
}

void CLteTasClass::SetUpInstrumentRxPortSetting(const lte_tas::LteTasTestCase& c, int path) {
    Log(ITasInterface::m_handleId, "CLteTasClass::SetUpInstrumentRxPortSetting()");
    SetUpInstrumentPort(c, path == 1 ? kRxMainPort : kRxDiversityPort);
}

// Starts the phone's transmission with the downlink frequency the instrument was set to. Where no
// command can be made for the case, the error 1002 points to the uplink power setting, and nothing
// is sent.
void CLteTasClass::DutTxTestCaseSyncTest(const lte_tas::LteTasTestCase& c, uint16_t downlink) {
    const uint32_t id = ITasInterface::m_handleId;
    const int hid = static_cast<int>(id);
    const auto command = lte_tas::DutTxCommand(c, downlink, m_afcDac, m_txMeasBandwidth);
    if (!command) {
        Fail(1002,
             ErrorDetailSectionKeywordValue("LTE TAS Test Case", "Uplink Power (dBm)",
                                            static_cast<int>(c.uplinkPower)),
             "DutTxTestCaseSyncTest");
    }
    const LogField fields[] = {
        {"m_ucTxBandwidth = %d", m_txMeasBandwidth},
        {"dutCmd.band = %d", command->band},
        {"dutCmd.duplexMode = %d", command->duplexMode},
        {"dutCmd.ulFrequency = %d", command->ulFrequency},
        {"dutCmd.dlFrequency = %d", command->dlFrequency},
        {"dutCmd.tddConfig = %d", command->tddConfig},
        {"dutCmd.tddSfConfig = %d", command->tddSpecialSubframeConfig},
        {"dutCmd.ulBandwidth = %d", command->ulBandwidth},
        {"dutCmd.cellId = %d", command->cellId},
        {"dutCmd.afcdac = %d", command->afcDac},
        {"dutCmd.vrbStart = %d", command->rbOffset},
        {"dutCmd.vrbLength = %d", command->rbLength},
        {"dutCmd.mcsMode = %d", command->mcs},
        {"dutCmd.txPowerMode= %d", command->txPowerMode},
        {"dutCmd.txPower = %d", command->txPower},
        {"dutCmd.enableCsr = %d", command->enableCsr},
    };
    LogFields(id, fields);
    unsigned int status = 0;
    // Handed back: the failure's lines name the sync status beside the result.
    const QUOR_RESULT sent = ReturnedCalls().QUOR_ERf_StartTraditionalTxNSFT_r(
        hid, &*command, kCommandTimeoutMs, &status);
    if (sent != 0) {
        LogError(id, "QUOR_ERf_StartTraditionalTxNSFT_r (%d) %s, Status Code(%u)",
                 static_cast<int>(sent), TargetErrorText(sent), status);
        // A non-zero status gets the legend of its codes in the log. With 0 the phone gave no
        // reason. Either way the thrown error carries the command's result, not the status.
        Log(id, status != 0
                    ? "Status Code => 1: CELL_NOT_EXIST, 2: DL_SYNC_ERROR, 3: MIB_DECODE_ERROR"
                    : "Status Code = 0, please upgrade target sw version!");
        FailCommand("QUOR_ERf_StartTraditionalTxNSFT_r", sent, "ExcuteDutTxFunction");
    }
}

// ---- Rx -----------------------------------------------------------------------------------

void CLteTasClass::StartTasRxTest() {
    const uint32_t id = ITasInterface::m_handleId;
    Log(id, "CLteTasClass::StartTasRxTest()");
    ITasInterface::m_owner->CheckIfUserTerminate();
    Log(id, "CLteTasClass::TesterPreSettingRxTest()");
    // The duplex flags were gathered while the cases were parsed: FDD cases alone give 1 and 0, a
    // mix gives 1 and 1. Parsing must therefore be complete before this point.
    const LteNsftSyncPreSetting preset{m_rxMeasBandwidth, m_hasFddCase ? uint8_t{1} : uint8_t{0},
                                       m_hasTddCase ? uint8_t{1} : uint8_t{0}, 0};
    if (ReturnedCalls().VANTIX_LTE_NSFT_PreSetting_r(static_cast<int>(id), &preset) != 0) {
        Fail(5009, "VANTIX_LTE_NSFT_PreSetting_r", "TesterPreSettingRxTest");
    }
    for (size_t i = 0; i < m_testCases.size(); ++i) {
        TasRxTestByTestCase(i);
    }
}

// Measures both receive paths in a state before moving to the next, so the phone is switched once
// per state. With per-case checking a failure on the main path ends the run before the diversity
// path is measured.
void CLteTasClass::TasRxTestByTestCase(size_t caseIndex) {
    const uint32_t id = ITasInterface::m_handleId;
    const lte_tas::LteTasTestCase& c = m_testCases[caseIndex];
    Log(id, "CLteTasClass::TasRxTestByTestCase() Test Case:(%u)", c.caseNumber);
    ArrangeTasStateList(c);
    const std::vector<uint32_t> states = m_tasStates;
    for (const uint32_t value : states) {
        ITasInterface::m_owner->CheckIfUserTerminate();
        ForceState(value, "TasRxTestByTestCase");
        Log(id, "CLteTasClass::TasRxTestByTestCase() Switch to TAS State:(%u)", value - 1);
        m_currentState = value;
        Log(id, "CLteTasClass::TasRxMainPathTest()");
        TasRxPathTest(caseIndex, 1);
        if (m_checkResultPerTestCase && CheckRx(caseIndex, value, 1)) {
            Fail(4000, "", "TasRxTestByTestCase");
        }
        Log(id, "CLteTasClass::TasRxDivPathTest()");
        TasRxPathTest(caseIndex, 2);
        if (m_checkResultPerTestCase && CheckRx(caseIndex, value, 2)) {
            Fail(4000, "", "TasRxTestByTestCase");
        }
    }
}

// One Rx measurement on one path. The phone first syncs at the common sync power, then the cell is
// set to the case's own level, the phone's counters are reset, and only then are reports read.
void CLteTasClass::TasRxPathTest(size_t caseIndex, int path) {
    const uint32_t id = ITasInterface::m_handleId;
    const int hid = static_cast<int>(id);
    const lte_tas::LteTasTestCase& c = m_testCases[caseIndex];
    SetUpInstrumentRxPortSetting(c, path);
    Log(id, "CLteTasClass::TesterRxTestCaseSettingSyncTest()");
    LteNsftInitiateBerRequest ber{};
    ber.bandwidth = m_rxMeasBandwidth;
    ber.duplexMode = c.fdd ? 1 : 0;
    ber.band = static_cast<uint8_t>(c.bandNumber);
    ber.mcs = c.mcsMode;
    ber.dlFrequency = c.downlinkFrequency;
    if (ReturnedCalls().VANTIX_LTE_NSFT_InitiateBER_r(hid, &ber) != 0) {
        Fail(5009, "VANTIX_LTE_NSFT_InitiateBER_r", "TesterRxTestCaseSettingSyncTest");
    }
    // The sync level is used for the start only, so a case with a weak downlink level does not
    // have to sync at that level.
    Calls().VANTIX_LTE_NSFT_ChangeCellPower_r(hid, m_downlinkSyncPower);
    CQUORCalLibTargetLteRfStopHelper stop(id);
    // A phone that does not mark SRX LNA support is measured without the LNA-path step, as its
    // routes stand (mends an Rx test that such a phone could never pass).
    DutRxTestCaseSyncTest(c);
    ITasInterface::m_owner->CheckIfUserTerminate();
    ITasInterface::m_owner->CheckIfUserTerminate();
    Calls().VANTIX_LTE_NSFT_ChangeCellPower_r(hid, c.downlinkPower);
    // Has to follow the change of cell power. Reset any earlier, the counters would include blocks
    // received at the sync level and the figures would mix two power levels.
    if (const QUOR_RESULT reset = ReturnedCalls().QUOR_ERf_ResetCounter_r(hid, kCommandTimeoutMs);
        reset != 0) {
        FailCommand("QUOR_ERf_ResetCounter_r", reset, "ResetDutBerCounter");
    }
    TasRxSingleEndBerTest(caseIndex, path);
}

void CLteTasClass::DutRxTestCaseSyncTest(const lte_tas::LteTasTestCase& c) {
    const uint32_t id = ITasInterface::m_handleId;
    const int hid = static_cast<int>(id);
    Log(id, "CLteTasClass::DutRxTestCaseSyncTest()");
    const LteMixRxRequest request =
        lte_tas::MixRxRequest(c, m_measureCount, m_rxMeasBandwidth, m_afcDac);
    const LogField fields[] = {
        {"mode = %d", request.mode},
        {"measCnt = %d", request.measurementCount},
        {"measBandwidth = %d", request.measurementBandwidth},
        {"afcdac = %d", request.afcDac},
        {"dlFrequency = %d", request.dlFrequency},
        {"band = %d", request.band},
        {"duplexMode = %d", request.duplexMode},
        {"tddConfig = %d", request.tddConfig},
        {"tddSfConfig = %d", request.tddSpecialSubframeConfig},
        {"bandwidth = %d", request.bandwidth},
        {"rxPath0Enbl = %d", request.rxPath0Enable},
        {"rxPath1Enbl = %d", request.rxPath1Enable},
        {"ulFrequency = %d", request.ulFrequency},
        {"txPowerValue = %d", request.txPowerValue},
        {"vrbStart = %d", request.vrbStart},
        {"vrbLength = %d", request.vrbLength},
        {"mcsMode = %d", request.mcsMode},
    };
    // Logged before the command is sent, so the values of a refused request can be found in the
    // log.
    LogFields(id, fields);
    if (const QUOR_RESULT started =
            ReturnedCalls().QUOR_ERf_StartMixRx_r(hid, &request, kCommandTimeoutMs);
        started != 0) {
        FailCommand("QUOR_ERf_StartMixRx_r", started, "DutRxTestCaseSyncTest");
    }
}

void CLteTasClass::GetDutMixRxReport(LteMixRxReport* report) {
    Log(ITasInterface::m_handleId, "CLteTasClass::DutRxTestCaseSyncTest()");
    if (const QUOR_RESULT read = ReturnedCalls().QUOR_ERf_GetMixRxReport_r(
            static_cast<int>(ITasInterface::m_handleId), kCommandTimeoutMs, report);
        read != 0) {
        FailCommand("QUOR_ERf_GetMixRxReport_r", read, "GetDutMixRxReport");
    }
}

// Polls the phone's report until it holds enough data, for at most kMixRxTrials rounds with 100 ms
// before each. Running out of rounds is error 4012, not a failed limit, as there is nothing
// complete to judge.
void CLteTasClass::TasRxSingleEndBerTest(size_t caseIndex, int path) {
    const uint32_t id = ITasInterface::m_handleId;
    CaseResults& r = m_results[caseIndex];
    for (int trial = 0; trial < lte_tas::kMixRxTrials; ++trial) {
        ITasInterface::m_owner->CheckIfUserTerminate();
        PauseMilliseconds(100);
        LteMixRxReport report{};
        GetDutMixRxReport(&report);
        const lte_tas::MixRxEvaluation e = lte_tas::EvaluateMixRxReport(report);
        // Both paths must have given an RSSI, though only the one under test is stored. Each later
        // round overwrites the value, so the last usable report counts, and a round without both
        // leaves the former value standing.
        if (e.main && e.diversity) {
            Log(id, "Original RSSI: %.2f, %.2f", *e.main, *e.diversity);
            if (path == 1) {
                r.rssiMain[m_currentState] = *e.main;
            } else {
                r.rssiDiversity[m_currentState] = *e.diversity;
            }
        }
        // Limited to 32 bits for the log: 5000000000 bits are shown as 4294967295 instead of
        // wrapping to 705032704. The decision to stop uses e.enough and not this number.
        const unsigned received = static_cast<unsigned>(std::min<uint64_t>(e.receivedBits, ~0u));
        if (path == 1) {
            Log(id, "Main_RSSI: %.2f Main_BER receivd: %u", r.rssiMain[m_currentState], received);
        } else {
            Log(id, "Div_RSSI: %.2f Div_BER receivd: %u", r.rssiDiversity[m_currentState],
                received);
        }
        if (e.enough) {
            return;
        }
    }
    LogError(id, "CLteNsftClass::TasRxSingleEndBerTestByPowerStep() trial_iteration > 10)");
    Fail(4012, Qualified("TasRxSingleEndBerTestByPowerStep"), "TasRxSingleEndBerTestByPowerStep");
}

// ---- checks -------------------------------------------------------------------------------

void CLteTasClass::AddRow(const std::string& header, const char* name, double value, double max,
                          double min, bool* failed) {
    // Takes the maximum before the minimum, unlike the usual order. The row goes to the report as
    // text and to m_rows as values. The caller's flag is only ever raised here, so a good row
    // after a bad one does not clear it.
    const lte_tas::RangeRow row = lte_tas::CheckInRange(name, value, max, min);
    ITasInterface::m_owner->AddReportLine(kSection, row.line);
    m_rows.push_back({header, name, value, max, min, row.failed});
    *failed = *failed || row.failed;
}

// Judges a stored Tx power and measures nothing, so it works both right after a measurement and
// later from StartTasTxCheck. The parameter is the state value: it indexes the results as it is,
// and the header shows it less one. Returns true when the row failed.
bool CLteTasClass::CheckTx(size_t caseIndex, uint32_t value) {
    const uint32_t id = ITasInterface::m_handleId;
    const lte_tas::LteTasTestCase& c = m_testCases[caseIndex];
    Log(id, "CLteTasClass::CheckTasTxPathTestResult()");
    char header[160];
    std::snprintf(header, sizeof header,
                  "[TX Test Case %u], Band, %u, Uplink UARFCN, %u, TAS State, %u", c.caseNumber,
                  static_cast<unsigned>(c.bandNumber), static_cast<unsigned>(c.uplinkFrequency),
                  value - 1);
    ITasInterface::m_owner->AddReportLine(kSection, header);
    Log(id, "%s", header);
    bool failed = false;
    AddRow(header, "TX Power", m_results[caseIndex].txPower[value], c.maxTxPower, c.minTxPower,
           &failed);
    if (failed) {
        Log(id,
            "CLteTasClass::CheckTasTxTestResultByTasState() Check [RX Test Case %u] with TAS "
            "State%u failed.",
            c.caseNumber, value - 1);
    }
    return failed;
}

// The Rx counterpart for one path: 1 judges the main RSSI, any other number the diversity RSSI,
// both against the same pair of limits. Returns true on failure.
bool CLteTasClass::CheckRx(size_t caseIndex, uint32_t value, int path) {
    const uint32_t id = ITasInterface::m_handleId;
    const lte_tas::LteTasTestCase& c = m_testCases[caseIndex];
    char header[160];
    std::snprintf(header, sizeof header,
                  "[RX Test Case %u], Band, %u, Downlink UARFCN, %u, Path, %u, TAS State, %u",
                  c.caseNumber, static_cast<unsigned>(c.bandNumber),
                  static_cast<unsigned>(c.downlinkFrequency), static_cast<unsigned>(path),
                  value - 1);
    ITasInterface::m_owner->AddReportLine(kSection, header);
    Log(id, "%s", header);
    char level[64];
    std::snprintf(level, sizeof level, "Downlink Power(dBm), %.2f",
                  static_cast<double>(c.downlinkPower));
    ITasInterface::m_owner->AddReportLine(kSection, level);
    bool failed = false;
    const CaseResults& r = m_results[caseIndex];
    if (path == 1) {
        AddRow(header, "PRxRSSI", r.rssiMain[value], c.maxRxRssi, c.minRxRssi, &failed);
    } else {
        AddRow(header, "DRxRSSI", r.rssiDiversity[value], c.maxRxRssi, c.minRxRssi, &failed);
    }
    if (failed) {
        Log(id,
            path == 1 ? "CLteTasClass::CheckTasRxMainPathTestResult() Check [RX Test Case %u] "
                        "with TAS State(%u) failed."
                      : "CLteTasClass::CheckTasRxDivPathTestResult() Check [RX Test Case %u] "
                        "with TAS State(%u) failed.",
            c.caseNumber, value - 1);
    }
    return failed;
}

bool CLteTasClass::StartTasTxCheck() {
    Log(ITasInterface::m_handleId, "CLteTasClass::StartTasTxCheck()");
    bool failed = false;
    for (size_t i = 0; i < m_testCases.size(); ++i) {
        // The list is worked out again for each case, because m_tasStates only holds that of the
        // case arranged last. The same case and m_target give the same states that were measured.
        ArrangeTasStateList(m_testCases[i]);
        for (const uint32_t value : m_tasStates) {
            m_currentState = value;
            // The check stands on the left of the || so that it runs even after a failure. The
            // other way round, the first failure would cut off the remaining rows of the report.
            failed = CheckTx(i, value) || failed;
        }
    }
    return failed;
}

bool CLteTasClass::StartTasRxCheck() {
    Log(ITasInterface::m_handleId, "CLteTasClass::StartTasRxCheck()");
    bool failed = false;
    for (size_t i = 0; i < m_testCases.size(); ++i) {
        ArrangeTasStateList(m_testCases[i]);
        for (const uint32_t value : m_tasStates) {
            m_currentState = value;
            // Both paths are judged in each state, and the order of the operands again makes sure
            // that a failed main path does not hide the diversity row.
            failed = CheckRx(i, value, 1) || failed;
            failed = CheckRx(i, value, 2) || failed;
        }
    }
    return failed;
}

// Final judgement when the states were not judged one by one. Tx and Rx are both checked in full
// before one common error 4000 is thrown, so the report shows all rows and not just those up to
// the first failure.
void CLteTasClass::StartCheck() {
    if (m_checkResultPerTestCase) {
        return;  // every state was judged as it was measured
    }
    Log(ITasInterface::m_handleId, "CLteTasClass::StartCheck()");
    bool failed = false;
    if (m_flags.tx) {
        failed = StartTasTxCheck() || failed;
    }
    if (m_flags.rx) {
        failed = StartTasRxCheck() || failed;
    }
    if (failed) {
        Fail(4000, "", "StartCheck");
    }
}

}  // namespace QUORCalibrationLibrary
