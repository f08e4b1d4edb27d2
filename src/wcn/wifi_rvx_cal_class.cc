/*
 * Runs one WiFi calibration of an RVX chip: ParseTestConfig settles the kind of calibration and
 * reads its cases, then StartTest opens the adapter, reads the chip, runs the branch of that kind
 * and closes the adapter. The Tx power branch sets up a channel on the phone, measures it on the
 * instrument and hands the measured value to the firmware only when it lies in the compensation
 * window; interpolation follows once the channels have passed. Failures travel as the error status
 * that Fail fills and throws. The parse has to come first, since StartTest works from the
 * settings, the kind and the cases it stored.
 */
#include "wcn/wifi_rvx_cal_class.h"

#include <cstdio>
#include <exception>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "handle_view/start_config.h"
#include "platform/checked_calls.h"
#include "portable/operator_message.h"
#include "portable/platform_time.h"
#include "portable/shared_file.h"
#include "wcn/wcn_instrument_lock.h"
#include "wcn/wifi_older_rules.h"
#include "wcn/wifi_rvx_band_modes.h"
#include "wcn/wifi_rvx_cr_dump.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr char kParseMethod[] = "QUORCalibrationLibrary::CWifiCalRVXClass::ParseTestConfig";
constexpr char kCommonMethod[] = "QUORCalibrationLibrary::CWifiCalRVXClass::ParseCalCommonConfig";
constexpr char kCaseMethod[] = "QUORCalibrationLibrary::CWifiCalRVXClass::ParseCalTestCaseConfig";
constexpr char kStartMethod[] = "QUORCalibrationLibrary::CWifiCalRVXClass::StartTest";
constexpr char kTranslateMethod[] = "QUORCalibrationLibrary::CWifiCalRVXClass::TranslateToString";
constexpr char kDumpMethod[] = "QUORCalibrationLibrary::CWifiCalRVXClass::DumpCR_Log";
constexpr char kEfuseMethod[] = "QUORCalibrationLibrary::CWifiCalRVXClass::DumpEfuse";
constexpr char kTxMethod[] = "QUORCalibrationLibrary::CWifiCalRVXClass::StartWifiCalTxTest";
constexpr char kDnlMethod[] = "QUORCalibrationLibrary::CWifiCalRVXClass::StartWifiDNLCalTxTest";
constexpr char kParseFailed[] = "Parse WIFI Test config failed, please check the config file";
constexpr char kCaseParseFailed[] = "Parse WIFI TEST config failed, please check the config file";
constexpr unsigned int kMcr32Ms = 1200;
constexpr unsigned int kCommandMs = 5000;
constexpr uint32_t kDnlCalibrationId = 4;
constexpr uint32_t kTxPowerCalibrationId = 1;
constexpr unsigned int kOpenMs = 15000;
constexpr unsigned int kSyncPhase = 4;
constexpr unsigned int kSyncGroup = 0;
constexpr uint32_t kSharedInstrumentMode = 2;
constexpr size_t kContentBytes = 100;
constexpr unsigned int kTxPayloadKind = 2;
constexpr unsigned int kReservedWord1 = 0xFFFF;
// The action word of the DNL request. One run sends start once, calibrate after each channel is
// set, and end once, the last also when a status failure cuts the channels short.
constexpr uint32_t kDnlStart = 0;
constexpr uint32_t kDnlCalibrate = 1;
constexpr uint32_t kDnlEnd = 2;
// The firmware's DNL plan: 2.4 GHz channel 7, then these 5 GHz channels.
constexpr uint32_t kDnlChannel24 = 7;
// Visited in this order with channel type 1, after channel 7 with type 0, so a full run sends nine
// calibrate actions.
constexpr uint32_t kDnlChannels5[] = {192, 48, 52, 68, 100, 116, 132, 157};
// The Tx power kind tries the case numbers 1 to 100 and keeps those the reader hands back.
constexpr uint32_t kCalCases = 100;
// The one case number read by the two single-case Tx kinds, co-TMS by Tx and crystal trim by Tx.
constexpr uint32_t kSingleCaseIndex = 2;

}  // namespace

// The requested type is only stored here; ParseCalCommonConfig weighs it against the configured
// settings before it becomes the calibration kind.
CWifiCalRVXClass::CWifiCalRVXClass(IItemHandle* owner, uint32_t handleId, int32_t wlanCalType)
    : CWifiCalClass(owner, handleId),
      m_wlanCalType(wlanCalType),
      m_coTms(handleId, "s_rvx_cotms_data") {}

CWifiCalRVXClass::~CWifiCalRVXClass() = default;

// Fills the member status, logs its text under the caller's method name and throws a copy of it.
// It never comes back, so callers may go on to use what they have just checked, such as the chosen
// type after its empty test. An empty detail is passed on as null.
void CWifiCalRVXClass::Fail(const char* method, int32_t code, const std::string& detail) {
    m_errorStatus.SetRatItemMode(RAT_INDEX_WIFI, ITEM_INDEX_CALIBRATION, MODE_INDEX_TRADITIONAL);
    m_errorStatus.SetError(code, detail.empty() ? nullptr : detail.c_str());
    LogError(m_handleId, "%s() %s", method, m_errorStatus.GetStatusText());
    throw m_errorStatus;
}

// ---- Configuration ----

void CWifiCalRVXClass::ParseTestConfig() {
    Log(m_handleId, "%s", kParseMethod);
    try {
        ParseCalCommonConfig();
        ParseCalTestCaseConfig();
    } catch (const CQuorErrorStatus&) {
        // A status failure keeps its own code on the way out; only an exception of another kind is
        // turned into 3000 below.
        LogError(m_handleId, "%s", kParseFailed);
        throw m_errorStatus;
    } catch (const std::exception&) {
        // A failure that set no status would otherwise go on as a status without error.
        LogError(m_handleId, "%s", kParseFailed);
        Fail(kParseMethod, 3000, kParseMethod);
    }
}

// Reads the settings all kinds share and settles m_calType. The case parse and StartTest both
// branch on that kind, so this has to run before either of them.
void CWifiCalRVXClass::ParseCalCommonConfig() {
    Log(m_handleId, "%s()", kCommonMethod);
    m_common = wifi_rvx_cal::ReadRvxCalCommon(*m_owner->GetCfg(), m_errorStatus);
    m_autoRange = m_common.autoRange;
    m_rfPortNumber = m_common.rfPort;
    Log(m_handleId, "Dump_CR_Log = %d", m_common.dumpCrLog ? 1 : 0);
    Log(m_handleId, "s_rvx_cotms_data.WIFICOTMS = %d", m_common.coTms);
    // Three inputs decide the kind: the type given to the constructor, the co-TMS setting and the
    // crystal-trim type. When they give no kind, the parse fails with 3000 and m_calType is left
    // as it was.
    const std::optional<uint32_t> type =
        wifi_rvx_cal::ChooseCalType(m_wlanCalType, m_common.coTms, m_common.crystalTrimType);
    if (!type) {
        Fail(kCommonMethod, 3000,
             ErrorDetailInvalidEnum("Invalid WIFICOTMS parameter s_rvx_cotms_data.WIFICOTMS"));
    }
    m_calType = *type;
    Log(m_handleId, "WIFI_Cal_Type = %d", static_cast<int>(m_calType));
    if (m_calType == wifi_rvx_cal::kCoTmsRx || m_calType == wifi_rvx_cal::kCoTmsTx ||
        m_calType == wifi_rvx_cal::kCoTmsSingleTone)
        ParseCoTmsConfig();
}

// Reads the co-TMS settings for all three co-TMS kinds. The Rx and Tx kinds need no more and
// return early; the single tone also reads its platform and instrument parameters and echoes them
// to the log between start and end markers.
void CWifiCalRVXClass::ParseCoTmsConfig() {
    m_coTms.ReadSettings(*m_owner->GetCfg(), m_errorStatus);
    if (m_calType != wifi_rvx_cal::kCoTmsSingleTone)
        return;
    m_singleTone = wifi_rvx_cal::ReadSingleTone(*m_owner->GetCfg(), m_errorStatus);
    Log(m_handleId, " start parse  SingleTone_TXCOTMS_PLATFORM_PARAMETER");
    for (const std::string& line : m_singleTone.platformLines)
        Log(m_handleId, "%s", line.c_str());
    Log(m_handleId, " end parse  SingleTone_TXCOTMS_PLATFORM_PARAMETER");
    Log(m_handleId, " start parse  SingleTone_TXCOTMS_INSTRUMENT_PARAMETER");
    for (const std::string& line : m_singleTone.instrumentLines)
        Log(m_handleId, "%s", line.c_str());
    Log(m_handleId, " end parse  SingleTone_TXCOTMS_INSTRUMENT_PARAMETER");
}

// Writes out what a case reader collected, the plain lines first and the error lines after them,
// and then empties the log. The emptying matters because one reading object serves all the cases
// of a parse: without it, case 2 would log the lines of case 1 again.
void CWifiCalRVXClass::FlushReading(wifi_rvx_cal::CaseReading& reading) {
    for (const std::string& line : reading.log.lines)
        Log(m_handleId, "%s", line.c_str());
    for (const std::string& line : reading.log.errors)
        LogError(m_handleId, "%s", line.c_str());
    reading.log = wifi::WifiConfigLog{};
}

// Reads one case and appends it to m_txCases; when the reader hands nothing back, the number is
// passed over without a failure. The collected lines are flushed on both ways out, so the log of a
// refused case still shows what was read up to the refusal.
void CWifiCalRVXClass::ReadTxCase(uint32_t caseIndex, wifi_rvx_cal::CaseReading& reading) {
    std::optional<wifi_rvx_cal::WifiTxCalTestCase> c;
    try {
        c = wifi_rvx_cal::ReadTxCase(*m_owner->GetCfg(), m_errorStatus, caseIndex, reading);
    } catch (const CQuorErrorStatus&) {
        FlushReading(reading);
        // The checkRefused flag only chooses the method name written before the status text. The
        // failure itself is rethrown unchanged either way.
        LogError(m_handleId, "%s() %s",
                 reading.checkRefused
                     ? "QUORCalibrationLibrary::CWifiCalRVXClass::TX_CAL_Test_Case_Check"
                     : kCaseMethod,
                 m_errorStatus.GetStatusText());
        throw;
    }
    FlushReading(reading);
    if (c)
        m_txCases.push_back(*c);
}

// Works as ReadTxCase does, on m_rxCases. A case passed over here is not lost silently:
// ParseCalTestCaseConfig counts the list afterwards and wants exactly two.
void CWifiCalRVXClass::ReadRxCase(uint32_t caseIndex, wifi_rvx_cal::CaseReading& reading) {
    std::optional<wifi_rvx_cal::WifiRxCalTestCase> c;
    try {
        c = wifi_rvx_cal::ReadRxCase(*m_owner->GetCfg(), m_errorStatus, caseIndex, reading);
    } catch (const CQuorErrorStatus&) {
        FlushReading(reading);
        LogError(m_handleId, "%s() %s",
                 reading.checkRefused
                     ? "QUORCalibrationLibrary::CWifiCalRVXClass::RX_CAL_Test_Case_Check"
                     : kCaseMethod,
                 m_errorStatus.GetStatusText());
        throw;
    }
    FlushReading(reading);
    if (c)
        m_rxCases.push_back(*c);
}

// Reads the cases that the chosen kind needs: number 2 for the single-case Tx kinds, 1 to 100 for
// Tx power, 1 and 2 for the Rx crystal trims. The plain Rx trim reads them only when the external
// 32k check is 1. A kind that matches no branch leaves both lists empty and passes.
void CWifiCalRVXClass::ParseCalTestCaseConfig() {
    Log(m_handleId, "%s()", kCaseMethod);
    // Emptied first because the readers append: a second parse would otherwise double the cases,
    // and the Rx list would hold four where two are required.
    m_txCases.clear();
    m_rxCases.clear();
    wifi_rvx_cal::CaseReading reading;
    reading.calType = m_calType;
    try {
        if (m_calType == wifi_rvx_cal::kCoTmsTx || m_calType == wifi_rvx_cal::kCrystalTrimTx) {
            ReadTxCase(kSingleCaseIndex, reading);
            Log(m_handleId, "m_sWifiTxCalTestCase.size()= %d", static_cast<int>(m_txCases.size()));
            // A crystal trim without its case would pass without having trimmed.
            if (m_calType == wifi_rvx_cal::kCrystalTrimTx && m_txCases.empty())
                Fail(kCaseMethod, 1002,
                     ErrorDetailSectionKeyword("WIFI TX Crystal Trim Test Case", ""));
            // Without its case, or on an antenna without a 2.4 GHz car kit, the co-TMS by Tx
            // would be judged on series it never sampled.
            if (m_calType == wifi_rvx_cal::kCoTmsTx)
                CheckCoTmsTxCase(kCaseMethod);
        } else if (m_calType == wifi_rvx_cal::kTxPower) {
            // An empty list is no failure for this kind. StartTest then leaves out the power
            // calibration, while the DNL calibration can still run.
            for (uint32_t n = 1; n <= kCalCases; ++n)
                ReadTxCase(n, reading);
            Log(m_handleId, "m_sWifiTxCalTestCase.size()= %d", static_cast<int>(m_txCases.size()));
        } else if (m_calType == wifi_rvx_cal::kCrystalTrimRxVector ||
                   (m_calType == wifi_rvx_cal::kCrystalTrimRx && m_common.external32kCheck == 1)) {
            ReadRxCase(1, reading);
            ReadRxCase(2, reading);
            Log(m_handleId, "m_sWifiRxCalTestCase.size()= %d", static_cast<int>(m_rxCases.size()));
            if (m_rxCases.size() != 2)
                Fail(kCaseMethod, 1002, "XO cal should have two RX test cases");
        }
    } catch (const CQuorErrorStatus&) {
        // The failures raised inside this try arrive here too. Their code is kept and they only
        // gain this log line, with another one following in ParseTestConfig.
        LogError(m_handleId, "%s", kCaseParseFailed);
        throw m_errorStatus;
    }
}

// ---- The calibration ----

void CWifiCalRVXClass::StartTest() {
    const int id = static_cast<int>(m_handleId);
    Log(m_handleId, "----- %s() Start -----", kStartMethod);
    // Looks for the dump script before the adapter is opened. Tx power and crystal trim by Tx use
    // the Tx script, the Rx trims the Rx script, and the co-TMS kinds prepare none. A missing
    // script is logged and does not stop the run: DumpCR_Log then returns without dumping.
    if (m_common.dumpCrLog) {
        const bool txSide =
            m_calType == wifi_rvx_cal::kTxPower || m_calType == wifi_rvx_cal::kCrystalTrimTx;
        const bool rxSide =
            m_calType == wifi_rvx_cal::kCrystalTrimRxVector ||
            (m_calType == wifi_rvx_cal::kCrystalTrimRx && m_common.external32kCheck == 1);
        if (txSide || rxSide) {
            PrepareCrDump(txSide ? 0 : 1);
            const std::string& path = txSide ? m_common.txCrScriptPath : m_common.rxCrScriptPath;
            if (m_crDump.scriptExists)
                Log(m_handleId, "%s%s%s Exist", "", path.c_str(), "");
            else
                Log(m_handleId, "%s%s%s Exist", "[ERROR] ", path.c_str(), " NOT");
        }
    }
    Calls().VANTIX_WCN_WIFI_CheckWaveform_r(id);
    Log(m_handleId, "SP_QUOR_WiFi_RVX_OpenAdapter_r(),");
    Require(kStartMethod, ReturnedCalls().SP_QUOR_WiFi_RVX_OpenAdapter_r(id, kOpenMs),
            "SP_QUOR_WiFi_RVX_OpenAdapter_r()");
    // Require throws for any answer but 0, so the literal 0 logged here, and after the other
    // commands checked this way, is the real answer.
    Log(m_handleId, "mr = %d", 0);
    // Set only once the opening has succeeded. The handler below closes the adapter while this is
    // set, and CloseAfterFailure clears it when it has already done the closing, so one failure
    // doesn't lead to two closes.
    m_adapterOpen = true;
    try {
        ReadChip();
        // The Tx power kind matches no branch of this chain. Its parts come after it, each with
        // its own test of the kind, and the DNL calibration runs before the power is measured.
        if (m_calType == wifi_rvx_cal::kCrystalTrimTx) {
            RunXtalTx();
        } else if (m_calType == wifi_rvx_cal::kCrystalTrimRxVector ||
                   m_calType == wifi_rvx_cal::kCrystalTrimRx) {
            RunXtalRx();
        } else if (m_calType == wifi_rvx_cal::kCoTmsRx) {
            RunCoTmsRx();
        } else if (m_calType == wifi_rvx_cal::kCoTmsTx) {
            RunCoTmsTx();
        } else if (m_calType == wifi_rvx_cal::kCoTmsSingleTone) {
            RunCoTmsSingleTone();
        }
        if (m_calType == wifi_rvx_cal::kTxPower && m_common.dnlCalibration == 1) {
            Log(m_handleId, "-----  WiFi DNL Calibration-----");
            Log(m_handleId, "----- m_sWifiCalCommonSettings.dnl_calibration-----");
            StartWifiDNLCalTxTest();
        }
        if (m_calType == wifi_rvx_cal::kTxPower && m_common.rssiCalibration == 1) {
            Log(m_handleId, "-----  WiFi RSSI Calibration-----");
            Log(m_handleId, "----- m_sWifiCalCommonSettings.rssi_calibration-----");
        }
        if (m_calType == wifi_rvx_cal::kTxPower && !m_txCases.empty()) {
            Log(m_handleId, "-----  WiFi TX power Calibration-----");
            Log(m_handleId, "m_sWifiTxCalTestCase.size()= %d", static_cast<int>(m_txCases.size()));
            StartWifiCalTxTest();
            // A negative delay must not reach the cast: -1 would become 4294967295 ms, a pause of
            // about 49 days. Anything up to 0 waits 0 ms.
            PauseMilliseconds(m_common.calDelayMs > 0 ? static_cast<uint32_t>(m_common.calDelayMs)
                                                      : 0u);
        }
    } catch (...) {
        // An adapter left open would refuse the next run's opening.
        if (m_adapterOpen) {
            m_adapterOpen = false;
            // The answer is logged and not judged, because a throw at this point would replace the
            // failure that is already on its way out.
            const QUOR_RESULT closed =
                ReturnedCalls().SP_QUOR_WiFi_RVX_CloseAdapter_r(id, kCommandMs);
            Log(m_handleId, "SP_QUOR_WiFi_RVX_CloseAdapter_r(), mr = %d", static_cast<int>(closed));
        }
        throw;
    }
    // Placed after the handler, so a close refused here goes straight to the caller as 4001.
    CloseAdapter();
}

// Collects what the Tx cases are later judged by: m_chip and m_bandTable go into the band check of
// each case, and m_architecture decides whether the eFuse dump touches the phone. It therefore
// runs right after the opening and before any calibration branch.
void CWifiCalRVXClass::ReadChip() {
    const int id = static_cast<int>(m_handleId);
    Log(m_handleId, "SP_QUOR_WiFi_RVX_GetChipCapability_r()");
    WifiChipCapability capability{};
    if (ReturnedCalls().SP_QUOR_WiFi_RVX_GetChipCapability_r(id, kCommandMs, &capability) != 0)
        Fail(kStartMethod, 4004, "SP_QUOR_WiFi_RVX_GetChipCapability_r()");
    m_chip = wifi::DeriveRvxChip(capability);
    m_architecture = m_chip.architecture;
    // The feature bit is read from capability version 3 on and is 0 below that. It is masked and
    // not shifted, so a chip that has it holds 8, not 1: features 0x0A give 8, features 0x02 give
    // 0. Test this value against 0, not against 1.
    const uint32_t crystalTrim = capability.version >= 3 ? (capability.features & 8u) : 0u;
    m_crystalTrimCapability = crystalTrim;
    Log(m_handleId,
        "version = 0x%04X, protocol = %u, antNum = %u, dbdc = %u, antSwap = %u, hwTX = %u",
        capability.version, capability.protocol, capability.antennaCount, capability.dbdc,
        m_chip.antSwap, m_chip.hwTx);
    Log(m_handleId, "architecture = %u, crystal trim = %u", m_chip.architecture, crystalTrim);
    Log(m_handleId, "HW_TX_Enable = %d, Inter_Packet_Gap = %d", m_common.hwTx,
        m_common.interPacketGap);
    Log(m_handleId, "DBDC_enable = %d", m_chip.dbdcEnable ? 1 : 0);
    // Sent only when DBDC is off. The refusal is logged as an error first, and Require then throws
    // it as 4001.
    if (!m_chip.dbdcEnable) {
        const QUOR_RESULT set =
            ReturnedCalls().SP_QUOR_WiFi_RVX_SetBandMode_r(id, kCommandMs, 1, 1, 0, 0);
        if (set != 0) {
            LogError(m_handleId, "SP_QUOR_WiFi_RVX_SetBandMode_r() FAIL!");
            Require(kStartMethod, set, "SP_QUOR_WiFi_RVX_SetBandMode_r()  FAIL!");
        }
    }
    // A chip without a band table answers 0 here as well, so it passes with the table cleared.
    Require(kStartMethod, wifi::ReadRvxBandModes(m_handleId, m_chip, m_bandTable),
            "SP_QUOR_WiFi_RVX_GetBandModeV2_r() FAIL!");
}

// The close at the end of a good run, where a refusal fails the run. The failure paths close the
// adapter with calls of their own and only log the answer.
void CWifiCalRVXClass::CloseAdapter() {
    // Cleared first: a close that fails is not repeated.
    m_adapterOpen = false;
    Log(m_handleId, "SP_QUOR_WiFi_RVX_CloseAdapter_r(),");
    Require(
        kStartMethod,
        ReturnedCalls().SP_QUOR_WiFi_RVX_CloseAdapter_r(static_cast<int>(m_handleId), kCommandMs),
        "SP_QUOR_WiFi_RVX_CloseAdapter_r() FAIL!");
    Log(m_handleId, "mr = %d", 0);
}

// ---- The Tx power calibration ----

void CWifiCalRVXClass::SendPowerRequest(const char* failureText) {
    // Sends m_plRequest as the caller left it and puts the answer in m_plConfirm, which
    // Interpolate reads right afterwards. The request is a member used again and again, so a
    // caller sets the action, the count and the parameters each time; the calibration id stays
    // from StartWifiCalTxTest until Interpolate replaces the whole request.
    Log(m_handleId, "SP_QUOR_WIFI_PLCalibration_r(), req.Action = %u", m_plRequest.action);
    Require(kTxMethod,
            ReturnedCalls().SP_QUOR_WIFI_PLCalibration_r(static_cast<int>(m_handleId), kCommandMs,
                                                         &m_plRequest, &m_plConfirm),
            failureText);
    Log(m_handleId, "mr = %d", 0);
}

// Stops what TxAttempt started, passing the same three words that the start call was given. The
// running flag is cleared before the command goes out: when the stop is refused, the clean-up
// finds no transmission and neither dumps nor stops a second time.
void CWifiCalRVXClass::StopTx() {
    Log(m_handleId, "SP_QUOR_WiFi_RVX_DBDCStopTX_r()");
    m_txRunning = false;
    Require(kTxMethod,
            ReturnedCalls().SP_QUOR_WiFi_RVX_DBDCStopTX_r(static_cast<int>(m_handleId), kCommandMs,
                                                          m_dbdcBand, &m_txWords[0], &m_txWords[1],
                                                          &m_txWords[2]),
            "SP_QUOR_WiFi_RVX_DBDCStopTX_r() FAIL!");
    Log(m_handleId, "mr = %d", 0);
}

// Opens the power calibration with action 0, asks for the antenna-swap capability and the
// instrument's sharing mode, and then calibrates the channels of each case in list order.
// Interpolation is reached only when no channel failed, because CalibrateChannel throws once its
// attempts are used up.
void CWifiCalRVXClass::StartWifiCalTxTest() {
    const int id = static_cast<int>(m_handleId);
    Log(m_handleId, "%s(), size is %d", kTxMethod, static_cast<int>(m_txCases.size()));
    if (m_txCases.empty())
        return;
    m_plRequest = WifiPLCalibrationReq{};
    m_plConfirm = WifiPLCalibrationCnf{};
    m_txRunning = false;
    try {
        m_plRequest.calibrationId = kTxPowerCalibrationId;
        m_plRequest.action = 0;
        m_plRequest.inputParamCount = 1;
        m_plRequest.inputParam[0] = 0;
        SendPowerRequest("SP_QUOR_WIFI_PLCalibration_r() Fail");
        Log(m_handleId, "SP_QUOR_WiFi_RVX_AntSwapCap_r()");
        unsigned int swap = 0;
        const QUOR_RESULT asked =
            ReturnedCalls().SP_QUOR_WiFi_RVX_AntSwapCap_r(id, kCommandMs, 0, &swap);
        // Stored and logged before the answer is judged. The value 2 changes the later steps:
        // TxAttempt then sends path 1 and chooses the antenna by a swap command, and antenna 0 is
        // set again after the interpolation.
        m_antSwapCapability = swap;
        Log(m_handleId, "mr = %d, swap = %lu", static_cast<int>(asked),
            static_cast<unsigned long>(swap));
        Require(kTxMethod, asked, "SP_QUOR_WiFi_RVX_AntSwapCap_r() Fail");
        unsigned int mode = 0;
        // Handed back: an instrument that cannot tell runs unshared.
        ReturnedCalls().VANTIX_Common_GetMultiDutTestMode_r(id, &mode);
        m_multiDutMode = mode;
        for (size_t n = 0; n < m_txCases.size(); ++n) {
            SelectTxCase(n);
            const wifi_rvx_cal::WifiTxCalTestCase& c = m_txCases[n];
            // The band and the case data are logged ahead of the verdict, so the log of a refused
            // case shows what was judged. When the check did not get as far as the bandwidth,
            // m_wifiBwBit keeps its earlier value.
            const wifi::RvxCaseBand band = wifi::CheckRvxCaseBand(
                m_chip, m_bandTable, c.DBDC_band, static_cast<int32_t>(c.channel_type),
                static_cast<int32_t>(c.dbw));
            m_dbdcBand = band.dbdcBand;
            Log(m_handleId, "case_index = %d, DBDC_band = %d, wifi_ch_type = %d, PassDumpCR = %d",
                static_cast<int>(c.case_index), static_cast<int>(m_dbdcBand),
                static_cast<int>(c.channel_type), c.PassDumpCR ? 1 : 0);
            if (band.bandwidthReached) {
                m_wifiBwBit = band.bandwidthBit;
                Log(m_handleId, "Wifi_BW_bit = %lu", static_cast<unsigned long>(m_wifiBwBit));
            }
            if (!band.passed) {
                if (!band.message.empty())
                    LogError(m_handleId, "%s", band.message.c_str());
                Fail(kTxMethod, 1002, band.detail);
            }
            // The list ends at its first 0 or at its full length, and the length is tested first
            // so that a full list is not read past its end. For example, 1, 6, 0, 11 calibrates
            // channels 1 and 6 only.
            for (size_t i = 0; i < wifi_rvx_cal::kMaxCalChannels && c.channel.channels[i] != 0; ++i)
                CalibrateChannel(c, i);
        }
        Interpolate();
        // TxAttempt switches the antenna only under this same condition, so only then is there
        // something to put back. A refused reset fails the run although the power values have
        // already been sent.
        if (m_antSwapCapability == 2) {
            const QUOR_RESULT reset =
                ReturnedCalls().SP_QUOR_WiFi_RVX_AntSwapSet_r(id, kCommandMs, m_dbdcBand, 0);
            Log(m_handleId, "Reset to ANT0, mr = SP_QUOR_WiFi_RVX_AntSwapSet_r() = %d",
                static_cast<int>(reset));
            Require(kTxMethod, reset, "SP_QUOR_WiFi_RVX_AntSwapSet_r() FAIL!");
        }
        DumpEfuse();
        if (m_common.clearNv == 1)
            Log(m_handleId, "m_sWifiCalCommonSettings.TxPowerCalClear_NV = %u", 1u);
    } catch (const CQuorErrorStatus&) {
        // Status failures go on unchanged after the clean-up, whether thrown as an object or as a
        // bare code, and anything else leaves as 3000. The clean-up has closed the adapter by then
        // and cleared its flag, so the handler in StartTest doesn't close it again.
        CleanUpTxFailure(true);
        throw;
    } catch (E_QUORCalibrationLibrary_STATUS_CODE) {
        CleanUpTxFailure(true);
        throw;
    } catch (...) {
        CleanUpTxFailure(false);
        Fail(kTxMethod, 3000, kTxMethod);
    }
}

// What the phone and the adapter are left in after a failure, undone in order; every answer is
// only logged, the failure travels on as it was.
void CWifiCalRVXClass::CleanUpTxFailure(bool statusFailure) {
    // The order matters: the registers are dumped while the phone still transmits, then the
    // transmission stops, and the eFuse accesses go out before the adapter is closed.
    DumpAndStopTx();
    DumpEfuse();
    CloseAfterFailure(statusFailure);
}

// Closes the adapter and then WiFi; a refused first close doesn't hold back the second. The flag
// is cleared beforehand so that StartTest leaves the adapter alone. The parameter changes nothing
// but the form of the log line.
void CWifiCalRVXClass::CloseAfterFailure(bool statusFailure) {
    const int id = static_cast<int>(m_handleId);
    Log(m_handleId,
        statusFailure ? "SP_QUOR_WiFi_RVX_CloseAdapter_r()," : "SP_QUOR_WiFi_RVX_CloseAdapter_r()");
    m_adapterOpen = false;
    const QUOR_RESULT closed = ReturnedCalls().SP_QUOR_WiFi_RVX_CloseAdapter_r(id, kCommandMs);
    if (closed != 0)
        Log(m_handleId, "mr = %d", static_cast<int>(closed));
    Log(m_handleId, "SP_QUOR_WIFI_CLOSE_r()");
    const QUOR_RESULT wifiClosed = ReturnedCalls().SP_QUOR_WIFI_CLOSE_r(id, kCommandMs);
    if (wifiClosed != 0)
        Log(m_handleId, "mr = %d", static_cast<int>(wifiClosed));
}

// While the phone transmits: its registers dumped and the transmission stopped, whatever it
// answers (a clean-up step).
void CWifiCalRVXClass::DumpAndStopTx() {
    if (!m_txRunning)
        return;
    // The dump is headed with the verdict last stored. CalibrateChannel stores a fail before each
    // measurement, so a failure in the middle of one is dumped as a fail.
    DumpCR_Log();
    m_txRunning = false;
    ReturnedCalls().SP_QUOR_WiFi_RVX_DBDCStopTX_r(static_cast<int>(m_handleId), kCommandMs,
                                                  m_dbdcBand, &m_txWords[0], &m_txWords[1],
                                                  &m_txWords[2]);
}

// Measures one channel until its power lies inside the window the firmware can compensate, then
// stops the transmission and sends the measured value. Each attempt sets the channel up anew
// through TxAttempt and ends in StopTx. When no attempt fits, the channel fails with 4000, which
// ends the whole calibration.
void CWifiCalRVXClass::CalibrateChannel(const wifi_rvx_cal::WifiTxCalTestCase& c, size_t index) {
    const uint32_t channel = c.channel.channels[index];
    const uint32_t frequencyKHz = wifi_rvx_cal::ChannelToFrequencyKHz(channel, c.channel_type);
    // A channel without a frequency gets no command: the firmware would otherwise receive the
    // previous channel's measurement again.
    if (channel < 1 || frequencyKHz == 0)
        return;
    // The number of repeats after the first attempt: 2 allows three attempts, and 0 or a negative
    // setting allows one.
    const int32_t retry = m_common.calRetry > 0 ? m_common.calRetry : 0;
    for (int32_t attempt = 0; attempt <= retry; ++attempt) {
        Log(m_handleId, "channel = %d, freqkHz = %d", static_cast<int>(channel),
            static_cast<int>(frequencyKHz));
        // Marked as a fail until the measurement proves otherwise. The dump wants whole MHz, so
        // 2412000 kHz is stored as 2412.
        SetDumpCondition(false, channel, frequencyKHz / 1000);
        const double measured = TxAttempt(c, index, channel);
        // Measured minus wanted, so too little power is negative: 13.5 dBm measured for 15 dBm
        // wanted gives -1.5.
        const double delta = measured - c.tx_power;
        const std::optional<uint32_t> cval = wifi_rvx_cal::PowerCVal(measured);
        if (cval)
            Log(m_handleId, "The input c_val TX Power : %x", *cval);
        // Both conditions are needed. Without a c_val there is nothing to send to the firmware, so
        // such a measurement counts as a failed attempt whatever its deviation, and the value is
        // only dereferenced behind this test.
        if (cval && wifi_rvx_cal::WithinCompensation(delta)) {
            m_owner->AddReportLine(
                m_reportSection,
                wifi::WifiText("The delta_power %f is within FW compensation limit,TX Power "
                               "Calibration PASS ",
                               delta));
            Log(m_handleId, "TX Power Calibration PASS Retry Time = %d ",
                static_cast<int>(attempt));
            // The registers are dumped before StopTx, while the phone transmits. The value goes to
            // the firmware only after the stop.
            if (c.PassDumpCR) {
                m_crDump.pass = true;
                DumpCR_Log();
            }
            StopTx();
            m_plRequest.action = 1;
            m_plRequest.inputParamCount = 1;
            m_plRequest.inputParam[0] = *cval;
            SendPowerRequest("SP_QUOR_WIFI_PLCalibration_r() FAIL!");
            return;
        }
        m_owner->AddReportLine(
            m_reportSection,
            wifi::WifiText("The delta_power %f is out of FW compensation limit,TX Power "
                           "Calibration FAIL ,Retry %d ",
                           delta, static_cast<int>(attempt)));
        Log(m_handleId, "TX Power Calibration FAIL Retry Time = %d ", static_cast<int>(attempt));
        // Only the last failed attempt is dumped: with two repeats, attempts 0 and 1 are reported
        // and stopped, and attempt 2 also writes its registers.
        if (attempt == retry) {
            m_crDump.pass = false;
            DumpCR_Log();
        }
        // In debug mode the message comes up on every failed attempt, not just the last, and
        // before the transmission is stopped.
        if (m_common.debugMode == 1)
            ShowOperatorMessage("tx power cal fail", "ERROR");
        StopTx();
    }
    // A measurement outside the window is never handed to the firmware: it would store a
    // compensation it cannot apply. The clear request still goes out when asked.
    if (m_common.clearNv == 1) {
        m_plRequest.action = 2;
        m_plRequest.inputParamCount = 2;
        m_plRequest.inputParam[0] = 1;
        m_plRequest.inputParam[1] = 0;
        Log(m_handleId, "m_sWifiCalCommonSettings.TxPowerCalClear_NV = %u", 1u);
        SendPowerRequest("SP_QUOR_WIFI_PLCalibration_r() FAIL!");
    }
    m_owner->AddReportLine(m_reportSection, "TX Power Calibration FAIL ");
    Log(m_handleId, "TX Power Calibration FAIL");
    // The transmission was stopped at the end of the last attempt, so the clean-up that follows
    // this failure makes no second register dump.
    Fail(kTxMethod, 4000, std::string());
}

// Sets the instrument and the phone up for one channel, starts the transmission and hands back the
// measured output power in dBm without judging it. The phone is still transmitting on return, so
// the caller has to call StopTx. The paths, the antenna swap and the content are sent for the
// first list entry only, on each of its attempts; the channel and the power are sent every time.
double CWifiCalRVXClass::TxAttempt(const wifi_rvx_cal::WifiTxCalTestCase& c, size_t index,
                                   uint32_t channel) {
    const int id = static_cast<int>(m_handleId);
    m_condition = wifi_rvx_cal::TxConditionOf(m_common, c.ANT, c.channel_type);
    Log(m_handleId, "Wi-Fi TX ant_mimo =  ANT%d, Path = %d", static_cast<int>(m_condition.antMimo),
        static_cast<int>(m_condition.path));
    // Has to come before AskPort, which puts the group into the port request, and before
    // SwitchPort, which may choose the cable loss by it.
    SetFreqType(channel, c.channel_type);
    const bool shared = m_multiDutMode == kSharedInstrumentMode;
    {
        AnsweredCalls().VANTIX_Common_MarkSyncPhase_r(id, kSyncPhase, kSyncGroup, GetClassName());
        // The lock covers only the asking and switching of the port and is given up at the end of
        // this block. On a shared instrument others can then use it while the phone is being set
        // up, which is why the measurement below takes a lock of its own.
        WcnInstrumentLock lock(m_handleId, shared, m_errorStatus, kTxMethod, 5009,
                               "VANTIX_Instrument_LOCK_r FAIL");
        AskPort(0);
        Log(m_handleId, "carkit = %d, eRfPort = %d", m_condition.carkit, m_eRfPort);
        SwitchPort(0);
    }
    const std::string condition =
        wifi::WifiText("-----  WiFi Calibration Condition : Channel %i WF%i -----",
                       static_cast<int>(channel), static_cast<int>(c.ANT));
    Log(m_handleId, "%s", condition.c_str());
    m_owner->AddReportLine(m_reportSection, condition);
    WriteCaseRegisters(kTxMethod, c, "SP_QUOR_WIFI_RVX_RfRegWriteV2_r() Fail");
    // The phone counts paths from 1, so condition path 0 goes out as 1 and path 1 as 2. With swap
    // capability 2 the path stays 1, and the swap command below chooses the antenna instead.
    const unsigned char path =
        static_cast<unsigned char>(m_antSwapCapability == 2 ? 1 : m_condition.path + 1);
    if (index == 0) {
        Log(m_handleId, "SP_QUOR_WiFi_RVX_SetTxPathv2_r()");
        Require(kTxMethod,
                ReturnedCalls().SP_QUOR_WiFi_RVX_SetTxPathv2_r(id, kCommandMs, path, m_dbdcBand),
                "SP_QUOR_WiFi_RVX_SetTxPathv2_r() Fail");
        Log(m_handleId, "mr = %d", 0);
        Log(m_handleId, "TX Path = %d", static_cast<int>(m_condition.path + 1));
        Log(m_handleId, "SP_QUOR_WiFi_RVX_SetRxPathv2_r()");
        Require(kTxMethod,
                ReturnedCalls().SP_QUOR_WiFi_RVX_SetRxPathv2_r(id, kCommandMs, path, m_dbdcBand),
                "SP_QUOR_WiFi_RVX_SetRxPathv2_r() Fail");
        Log(m_handleId, "mr = %d", 0);
        Log(m_handleId, "RX Path = %d", static_cast<int>(m_condition.path + 1));
        if (m_antSwapCapability == 2) {
            const QUOR_RESULT r = ReturnedCalls().SP_QUOR_WiFi_RVX_AntSwapSet_r(
                id, kCommandMs, m_dbdcBand, static_cast<unsigned int>(c.ANT));
            Log(m_handleId, "mr = SP_QUOR_WiFi_RVX_AntSwapSet_r(ANT%d) = %d", c.ANT,
                static_cast<int>(r));
            Require(kTxMethod, r, "SP_QUOR_WiFi_RVX_AntSwapSet_r() Fail");
        }
    }
    Log(m_handleId, "SP_QUOR_WiFi_RVX_DBDCSetChannel_r()");
    Require(kTxMethod,
            ReturnedCalls().SP_QUOR_WiFi_RVX_DBDCSetChannel_r(
                id, kCommandMs, m_dbdcBand, channel, 0, c.cbw, c.dbw,
                static_cast<unsigned int>(c.primary_channel), 0, c.channel_type, 0),
            "SP_QUOR_WiFi_RVX_DBDCSetChannel_r() Fail");
    Log(m_handleId, "mr = %d", 0);
    Log(m_handleId, "CH = %d,CBW = %d,DBW =%d,Primary =%d,CH type= %d", static_cast<int>(channel),
        static_cast<int>(c.cbw), static_cast<int>(c.dbw), c.primary_channel,
        static_cast<int>(c.channel_type));
    if (index == 0) {
        Log(m_handleId, "SP_QUOR_WiFi_RVX_DBDCSetTXContent_r()");
        unsigned char content[4][kContentBytes] = {};
        for (size_t b = 0; b < 6; ++b)
            content[1][b] = 0xFF;
        Require(kTxMethod,
                ReturnedCalls().SP_QUOR_WiFi_RVX_DBDCSetTXContent_r(
                    id, kCommandMs, m_dbdcBand, 0, 0, 0, kTxPayloadKind,
                    static_cast<unsigned int>(c.packet_length), 1, content[0], content[1],
                    content[2], content[3], 0, 0, 0),
                "SP_QUOR_WiFi_RVX_DBDCSetTXContent_r() Fail");
        Log(m_handleId, "mr = %d", 0);
        Log(m_handleId, "Packet length = %d", c.packet_length);
    }
    // The phone takes twice the dBm value as a whole number, cut toward zero: 15.5 goes out as 31,
    // and 15.3, doubled to 30.6, as 30. The power command and the start command must get the same
    // value.
    const int power = static_cast<int>(c.tx_power * 2.0);
    Log(m_handleId, "SP_QUOR_WiFi_RVX_SetTxPowerExt_r()");
    Require(kTxMethod,
            ReturnedCalls().SP_QUOR_WiFi_RVX_SetTxPowerExt_r(id, kCommandMs, power, m_dbdcBand,
                                                             channel, c.channel_type, path),
            "SP_QUOR_WiFi_RVX_SetTxPowerExt_r() Fail");
    Log(m_handleId, "Tx power = %f,CH = %d,CH typ e= %d, ANT = %d", c.tx_power,
        static_cast<int>(channel), static_cast<int>(c.channel_type),
        static_cast<int>(m_condition.path + 1));
    Log(m_handleId, "mr = %d", 0);
    Log(m_handleId, "SP_QUOR_WiFi_RVX_DBDCStartTX_r()");
    // Set afresh before each start because the command gets pointers to them; StopTx and the
    // clean-up later pass the same members.
    m_txWords = {static_cast<unsigned int>(m_common.hwTx), kReservedWord1, 0};
    Log(m_handleId,
        "preamble = %d,rate= %d,Tx Power= %f,Coding type =%d,Guard Interval = %d,ANT = %d,NSS= %d",
        static_cast<int>(c.preamble.dll_data), static_cast<int>(c.rate.dll_data), c.tx_power,
        static_cast<int>(c.fec_coding_type), static_cast<int>(c.guard_interval.dll_data),
        static_cast<int>(m_condition.path + 1), c.NSS);
    Require(kTxMethod,
            ReturnedCalls().SP_QUOR_WiFi_RVX_DBDCStartTX_r(
                id, kCommandMs, m_dbdcBand, 0, c.preamble.dll_data, c.rate.dll_data, power, 0,
                c.fec_coding_type, 0, 0, 0, static_cast<unsigned int>(m_common.interPacketGap),
                c.guard_interval.dll_data, path, static_cast<unsigned int>(c.NSS), &m_txWords[0],
                &m_txWords[1], &m_txWords[2]),
            "SP_QUOR_WiFi_RVX_DBDCStartTX_r() Fail");
    Log(m_handleId, "pReserved1 = %x, mr = %d", m_txWords[1], 0);
    // Set only after the phone accepted the start. From here until StopTx, a failure makes the
    // clean-up dump the registers and stop the transmission.
    m_txRunning = true;
    // The case's wait between the start and the measurement. Fractions are dropped, so 12.7 waits
    // 12 ms; a value of 0 or less, or one that is not a number, waits 0.
    PauseMilliseconds(c.delay_ms > 0.0 ? static_cast<uint32_t>(c.delay_ms) : 0u);
    WifiTxInstPara parameters =
        wifi_rvx_cal::ArrangeTxInstPara(c, index, m_calType, m_coTms.Settings().centerFreqMHz);
    Log(m_handleId, "CWifiCalRVXClass::ArrangeWifiTxCalInstPara");
    // The port comes from AskPort's answer and not from the case, so it is filled in after the
    // case's parameters have been arranged.
    parameters.rfPort = static_cast<uint32_t>(m_eRfPort);
    WifiTxMeasureResult result{};
    {
        AnsweredCalls().VANTIX_Common_MarkSyncPhase_r(id, kSyncPhase, kSyncGroup, GetClassName());
        WcnInstrumentLock lock(m_handleId, shared, m_errorStatus, kTxMethod, 5009,
                               "VANTIX_Instrument_LOCK_r FAIL");
        // On a shared instrument the port may have been changed since the first lock was given up,
        // so it is switched again under this one. An unshared instrument still stands on the port
        // set above.
        if (shared) {
            m_rfPort->SwitchPortAndRaiseCallback(0, static_cast<uint8_t>(m_eRfPort),
                                                 static_cast<int8_t>(m_condition.carkit));
            Calls().VANTIX_WCN_WIFI_Switch_RF_Port_Ex_V2(id, &m_portRequest);
        }
        Log(m_handleId, "VANTIX_WCN_WIFI_TX_StartIteration_r");
        Calls().VANTIX_WCN_WIFI_TX_StartIteration_r(id, &parameters);
        Calls().VANTIX_WCN_WIFI_TX_FetchResult_r(id, m_common.autoRange ? 1 : 0, &result,
                                                 m_txCases[m_currentTxCase].measurement);
    }
    const std::string measured =
        wifi::WifiText("The original measured TX Power : %f", result.outputPowerDbm);
    Log(m_handleId, "%s", measured.c_str());
    m_owner->AddReportLine(m_reportSection, measured);
    return result.outputPowerDbm;
}

// The frequency group of the condition's port and cable loss; a channel in no group keeps
// the unknown group.
void CWifiCalRVXClass::SetFreqType(uint32_t channel, uint32_t channelType) {
    m_freqType = wifi::RvxFreqType(channel, channelType, wifi::kRvxUnknownFreqType);
    Log(m_handleId, "wifi_freq_type = %d", static_cast<int>(m_freqType));
}

// The instrument port of the current condition in a direction (0 Tx, 1 Rx). The port is an
// answer, not a verdict: the switch and the measurement on it judge it.
void CWifiCalRVXClass::AskPort(uint32_t direction) {
    // Started from zero so that nothing of the previous condition is left in it. It is a member
    // because SwitchPort, and TxAttempt on a shared instrument, pass the same request on when they
    // switch.
    m_portRequest = WifiRfPortRequest{};
    m_portRequest.frequencyGroup = m_freqType;
    m_portRequest.antenna = m_condition.antMimo;
    m_portRequest.direction = direction;
    m_portRequest.dbdcBand = static_cast<uint8_t>(m_dbdcBand);
    m_eRfPort =
        ReturnedCalls().VANTIX_WCN_WIFI_GetRfPort_r(static_cast<int>(m_handleId), &m_portRequest);
}

// The instrument switched to that port, the car kit raised, and its cable loss configured.
void CWifiCalRVXClass::SwitchPort(uint32_t direction) {
    // Works from the port and the request that AskPort left, so AskPort has to have run for the
    // same direction and condition.
    const int id = static_cast<int>(m_handleId);
    const bool tx = direction == 0;
    m_rfPort->SwitchPortAndRaiseCallback(static_cast<uint8_t>(direction),
                                         static_cast<uint8_t>(m_eRfPort),
                                         static_cast<int8_t>(m_condition.carkit));
    if (tx)
        Log(m_handleId, "VANTIX_WCN_WIFI_Switch_RF_Port_Ex_V2 handle=%d", id);
    Calls().VANTIX_WCN_WIFI_Switch_RF_Port_Ex_V2(id, &m_portRequest);
    // Only an answer above 0 means car-kit mode. With 0 or a negative answer the cable loss is
    // configured from the frequency group, the antenna and the direction.
    if (ReturnedCalls().VANTIX_Common_IsCarkitMode_r(id) > 0) {
        m_rfPort->ConfigCableLossByCarkit(static_cast<int8_t>(m_condition.carkit),
                                          static_cast<uint8_t>(direction), false);
    } else {
        if (tx)
            Log(m_handleId, "VANTIX_WCN_WIFI_Config_CableLoss_Ex");
        Calls().VANTIX_WCN_WIFI_Config_CableLoss_Ex(id, m_freqType, m_condition.antMimo, direction);
    }
}

// The case's RF register writes, when it asks for them: each refused write is 4003.
void CWifiCalRVXClass::WriteCaseRegisters(const char* method,
                                          const wifi_rvx_cal::WifiTxCalTestCase& c,
                                          const char* failureText) {
    // Writes the case's whole offset and value list once for each selected WF: two selections and
    // three registers make six writes. The first refused write ends it, with the earlier ones left
    // in place. It is called from TxAttempt, so a repeated attempt writes them again.
    const int id = static_cast<int>(m_handleId);
    if (c.register_write_enable == 1) {
        Log(m_handleId, "Register_Write_Phy = %d , WF_Count = %d", c.register_write_phy,
            static_cast<int>(c.wf_count));
        // At most 16 selections are used, whatever count the case carries.
        for (uint32_t w = 0; w < c.wf_count && w < 16; ++w) {
            // With register_write_phy at 1 the selection is moved up by 16, so selection 2 goes
            // out as 18 (0x12). For other values it goes out as the case has it.
            const uint32_t sel = c.register_write_phy == 1 ? c.wf_sel[w] + 16 : c.wf_sel[w];
            Log(m_handleId, "Register_Write_WFSel = %u (0x%X) , Register_Write_Count = %d",
                c.wf_sel[w], sel, static_cast<int>(c.register_count));
            // Both lists are logged in full before the first write, so the log shows the intended
            // values even when a write is refused halfway.
            std::string offsets = "Offset =";
            std::string values = "Value =";
            for (uint32_t k = 0; k < c.register_count; ++k) {
                offsets += wifi::WifiText(" %X,", c.register_offset[k]);
                values += wifi::WifiText(" %X,", c.register_value[k]);
            }
            Log(m_handleId, "%s", offsets.c_str());
            Log(m_handleId, "%s", values.c_str());
            Log(m_handleId, "SP_QUOR_WIFI_RVX_RfRegWriteV2_r");
            for (uint32_t k = 0; k < c.register_count; ++k) {
                const QUOR_RESULT r = ReturnedCalls().SP_QUOR_WIFI_RVX_RfRegWriteV2_r(
                    id, kCommandMs, sel, c.register_offset[k], c.register_value[k]);
                Log(m_handleId, "loop_i = %d, mr = %d", static_cast<int>(k), static_cast<int>(r));
                if (r != 0)
                    Fail(method, 4003, ErrorDetailCommand(failureText, static_cast<int>(r)));
            }
        }
    }
}

// Sends the firmware one interpolation request per case, after all the channels have been
// measured, and logs the words it answers. A case at which a pair is complete is passed over
// without a request. With nvramReport at 1 the answers go into the report as well.
void CWifiCalRVXClass::Interpolate() {
    Log(m_handleId, "Start Wi-Fi Tx Interpolation");
    const bool report = m_common.nvramReport == 1;
    if (report)
        m_owner->AddReportLine(m_reportSection,
                               "-----  WiFi Calibration NVRAM Compensation Values-----");
    wifi_rvx_cal::InterpolationPairs pairs;
    for (const wifi_rvx_cal::WifiTxCalTestCase& c : m_txCases) {
        Log(m_handleId, "case_index = %d", static_cast<int>(c.case_index));
        // The markers are logged as the case left them, before a completed pair is cleared.
        pairs.Mark(c.ANT, c.channel_type);
        for (const auto& [name, value] : pairs.Markers())
            Log(m_handleId, "%s = %d", name, value);
        if (pairs.TakeCompletedPair()) {
            Log(m_handleId, "loop out");
            continue;
        }
        const std::optional<WifiPLCalibrationReq> request =
            wifi_rvx_cal::InterpolationRequest(c, m_common.interpolationType);
        if (!request)
            Fail(kTxMethod, 4000, "ch_number + 2>=100 Fail");
        // Replaces the whole member, calibration id and action included, so nothing of the last
        // power request goes along.
        m_plRequest = *request;
        Log(m_handleId, "CH number =%d", static_cast<int>(m_plRequest.inputParam[2]));
        Log(m_handleId, "iterTxCalTestCase->DBDC_band = %d", c.DBDC_band);
        // The upper 16 bits of word 0 carry the band: 0x00010000 is logged as 1.
        Log(m_handleId, "cal_dbdc = %d", static_cast<int>(m_plRequest.inputParam[0] >> 16));
        Log(m_handleId, "Interpolation_Type = %d", static_cast<int>(m_plRequest.inputParam[1]));
        Log(m_handleId, "case_index = %d, wifi_ch_type = %d", static_cast<int>(c.case_index),
            static_cast<int>(c.channel_type));
        // Three leading words come before the channel entries, and word 2 holds the number of
        // entries: with 4 channels, words 0 to 6 are logged.
        for (uint32_t k = 0; k < 3 + m_plRequest.inputParam[2]; ++k)
            Log(m_handleId, "req.Inputparam[%d] = %d", static_cast<int>(k),
                static_cast<int>(m_plRequest.inputParam[k]));
        SendPowerRequest("SP_QUOR_WIFI_PLCalibration_r() FAIL!");
        Log(m_handleId, "NVRAM cnf.OutputParamCnt = %d",
            static_cast<int>(m_plConfirm.outputParamCount));
        // The phone's count goes through InterpolationAnswers before it bounds the loop. Word 0 is
        // left out, so a bound of 5 logs words 1 to 4.
        const size_t answers = wifi_rvx_cal::InterpolationAnswers(m_plConfirm.outputParamCount);
        for (size_t m = 1; m < answers; ++m) {
            const std::string line =
                wifi::WifiText("NVRAM cnf.OutputParam = %08x", m_plConfirm.outputParam[m]);
            Log(m_handleId, "%s", line.c_str());
            if (report)
                m_owner->AddReportLine(m_reportSection, line);
        }
    }
}

// The common verdict on a phone command: 0 passes, anything else is thrown as 4001 with the text
// and the answer in its detail. It needs calls that hand their answer back.
void CWifiCalRVXClass::Require(const char* method, QUOR_RESULT result, const char* failureText) {
    if (result != 0)
        Fail(method, 4001, ErrorDetailCommand(failureText, static_cast<int>(result)));
}

// ---- The DNL calibration ----

void CWifiCalRVXClass::StartWifiDNLCalTxTest() {
    // Leads the firmware through its DNL calibration: start, then paths, channel and calibrate for
    // each channel, then end. The instrument is not used. Request and answer are locals, so the
    // members of the power calibration, which may follow in the same run, stay untouched.
    const int id = static_cast<int>(m_handleId);
    WifiPLCalibrationReq request{};
    WifiPLCalibrationCnf confirm{};
    request.calibrationId = kDnlCalibrationId;
    request.inputParamCount = 1;
    // Handed back: a refused command is this procedure's 4001.
    const auto send = [&](uint32_t action) {
        // Only the action changes between sends; the id and the single zero parameter stay as set
        // above.
        request.action = action;
        return ReturnedCalls().SP_QUOR_WIFI_PLCalibration_r(id, kCommandMs, &request, &confirm);
    };
    const char* banner = "-----  WiFi DNL Calibration Start -----";
    Log(m_handleId, "%s", banner);
    m_owner->AddReportLine(m_reportSection, banner);
    m_owner->AddReportLine(m_reportSection, "\n  WiFi DNL Calibration : 2.4G CH7  \n");
    Log(m_handleId, "SP_QUOR_WIFI_PLCalibration_r(), req.Action = %u", kDnlStart);
    // Sent outside the try: when the start is refused, no calibration has begun and no end is
    // sent.
    Require(kDnlMethod, send(kDnlStart), "SP_QUOR_WIFI_PLCalibration_r() Fail");
    Log(m_handleId, "mr = %d", 0);
    try {
        // Both paths are set to 1 on band 0 again for every channel, and the channel has to be set
        // before the calibrate action, which itself names none. The channel type is 0 for 2.4 GHz
        // and 1 for 5 GHz. A refused step throws and leaves out the remaining channels.
        const auto calibrate = [&](uint32_t channel, uint32_t channelType) {
            Log(m_handleId, "SP_QUOR_WiFi_RVX_SetTxPathv2_r()");
            Require(kDnlMethod,
                    ReturnedCalls().SP_QUOR_WiFi_RVX_SetTxPathv2_r(id, kCommandMs, 1, 0),
                    "SP_QUOR_WiFi_RVX_SetTxPathv2_r() Fail");
            Log(m_handleId, "mr = %d", 0);
            Log(m_handleId, "SP_QUOR_WiFi_RVX_SetRxPathv2_r()");
            Require(kDnlMethod,
                    ReturnedCalls().SP_QUOR_WiFi_RVX_SetRxPathv2_r(id, kCommandMs, 1, 0),
                    "SP_QUOR_WiFi_RVX_SetRxPathv2_r() Fail");
            Log(m_handleId, "mr = %d", 0);
            Log(m_handleId, "SP_QUOR_WiFi_RVX_DBDCSetChannel_r()");
            Require(kDnlMethod,
                    ReturnedCalls().SP_QUOR_WiFi_RVX_DBDCSetChannel_r(id, kCommandMs, 0, channel, 0,
                                                                      0, 0, 0, 0, channelType, 0),
                    "SP_QUOR_WiFi_RVX_DBDCSetChannel_r() Fail");
            Log(m_handleId, "SP_QUOR_WIFI_PLCalibration_r()");
            Require(kDnlMethod, send(kDnlCalibrate), "SP_QUOR_WIFI_PLCalibration_r() Fail");
            Log(m_handleId, "mr = %d", 0);
        };
        calibrate(kDnlChannel24, 0);
        for (uint32_t channel : kDnlChannels5) {
            m_owner->AddReportLine(m_reportSection,
                                   wifi::WifiText("\n   WiFi DNL Calibration : 5G CH%i  \n",
                                                  static_cast<int>(channel)));
            calibrate(channel, 1);
        }
    } catch (const CQuorErrorStatus&) {
        // The firmware would stay in its DNL calibration: end it, whatever it answers.
        const QUOR_RESULT ended = send(kDnlEnd);
        Log(m_handleId, "SP_QUOR_WIFI_PLCalibration_r(), req.Action = %u: mr = %d", kDnlEnd,
            static_cast<int>(ended));
        throw;
    }
    Log(m_handleId, "SP_QUOR_WIFI_PLCalibration_r()");
    // On the good path a refused end fails the run. It stands after the handler, so it isn't sent
    // twice.
    Require(kDnlMethod, send(kDnlEnd), "SP_QUOR_WIFI_PLCalibration_r() Fail");
    Log(m_handleId, "mr = %d", 0);
    Log(m_handleId, "-----  WiFi DNL Calibration End -----");
}

// ---- Names ----

std::string CWifiCalRVXClass::TranslateToString(uint32_t type, int32_t standard, int32_t value) {
    // Adds to the code what only this object knows, the direction in m_caseRfPortType and the band
    // of the current case, and leaves the wording to the shared rules.
    Log(m_handleId, "%s():value=%d standard=%d type=%d CaseRfPortType=%d", kTranslateMethod, value,
        standard, static_cast<int>(type), static_cast<int>(m_caseRfPortType));
    // The index is tested before the list is read, as the list can be empty; without a current
    // case the band counts as not 2.4 GHz.
    const bool is24 =
        m_currentTxCase < m_txCases.size() && m_txCases[m_currentTxCase].channel_type == 0;
    const std::string text =
        wifi_rvx_cal::TranslateToString(type, standard, value, m_caseRfPortType, is24);
    Log(m_handleId, "%s(): szBuf = %s", kTranslateMethod, text.c_str());
    Log(m_handleId, "%s(): TargetStr = %s", kTranslateMethod, text.c_str());
    return text;
}

// ---- The control-register dump ----

void CWifiCalRVXClass::PrepareCrDump(uint32_t scriptSide) {
    // Opens the script only to learn whether it can be read and closes it at once. The answer is
    // kept for the later dumps. An empty path counts as missing without an attempt to open it.
    m_crDump.scriptSide = scriptSide;
    const std::string& path = scriptSide == 0 ? m_common.txCrScriptPath : m_common.rxCrScriptPath;
    std::FILE* file = path.empty() ? nullptr : OpenSharedFile(path.c_str(), "r");
    m_crDump.scriptExists = file != nullptr;
    if (file != nullptr)
        std::fclose(file);
}

// Stores what the head of the next dump will say. CalibrateChannel calls it at the start of each
// attempt and changes only the verdict afterwards.
void CWifiCalRVXClass::SetDumpCondition(bool pass, uint32_t channel, uint32_t frequencyMHz) {
    m_crDump.pass = pass;
    m_crDump.channel = channel;
    m_crDump.frequencyMHz = frequencyMHz;
}

// Builds the text that goes with a Tx dump from the current case and the stored dump condition.
// Without a current case it is empty.
std::string CWifiCalRVXClass::DumpDescription() {
    // Set to the Tx direction before the translations below, because TranslateToString reads it.
    m_caseRfPortType = 0;
    if (m_currentTxCase >= m_txCases.size())
        return std::string();
    const wifi_rvx_cal::WifiTxCalTestCase& c = m_txCases[m_currentTxCase];
    const int32_t condition = static_cast<int32_t>(c.test_condition);
    const std::string standard = TranslateToString(0, condition, condition);
    const std::string bandwidth = TranslateToString(2, condition, static_cast<int32_t>(c.dbw));
    const std::string rate = TranslateToString(5, condition, static_cast<int32_t>(c.rate.dll_data));
    const char* verdict = m_crDump.pass ? "Pass" : "Fail";
    std::string text;
    // Only these two kinds get a title line; any other starts with the test condition. Case 3 of
    // the Tx power kind, passed, is headed "[WIFI TX CAL Test Case_3] [Pass]".
    if (m_calType == wifi_rvx_cal::kCrystalTrimTx)
        text = wifi::WifiText("[WIFI TX Crystal Trim Test Case] [%s]\n", verdict);
    else if (m_calType == wifi_rvx_cal::kTxPower)
        text = wifi::WifiText("[WIFI TX CAL Test Case_%d] [%s]\n", static_cast<int>(c.case_index),
                              verdict);
    text += wifi::WifiText("WIFI TEST Condition = %s\n", standard.c_str());
    text += wifi::WifiText("WIFI CBW/DBW = %s\n", bandwidth.c_str());
    text += wifi::WifiText("WIFI TEST Channel = %d (%d MHz)\n", static_cast<int>(m_crDump.channel),
                           static_cast<int>(m_crDump.frequencyMHz));
    text += wifi::WifiText("WIFI Rate = %s\n", rate.c_str());
    text += wifi::WifiText("WIFI TX Power = %.2f\n", c.tx_power);
    text += wifi::WifiText("ANT = %d\n", c.ANT);
    return text;
}

// Never fails the calibration: whatever goes wrong ends only the dump, logged.
void CWifiCalRVXClass::DumpCR_Log() {
    // Tested here, so callers can ask for a dump without checking the setting or the script
    // themselves.
    if (!m_common.dumpCrLog || !m_crDump.scriptExists)
        return;
    wifi::CrDumpPlan plan;
    plan.method = kDumpMethod;
    plan.scriptPath = m_crDump.scriptSide == 0 ? m_common.txCrScriptPath : m_common.rxCrScriptPath;
    const StartConfigImage& start = m_owner->GetStartConfig();
    plan.logPath = wifi::CrLogPath(start.Path(StartConfigImage::kResultFolder),
                                   start.Path(StartConfigImage::kCalResultPath));
    // The description is built from a Tx case, so a dump by the Rx script goes without one.
    if (m_crDump.scriptSide == 0)
        plan.description = DumpDescription();
    wifi::RunCrDump(m_handleId, plan);
}

// ---- The eFuse dump ----

// Logs every access with its answer; the first refused one ends the dump without its end line.
// Nothing read is interpreted, and the controller registers written are not restored.
void CWifiCalRVXClass::DumpEfuse() {
    Log(m_handleId, "----- %s() Start -----", kEfuseMethod);
    Log(m_handleId, "Dump_Efuse = %d", m_common.dumpEfuse);
    // The architecture comes from ReadChip. When it is 0, or the dump is not switched on, only the
    // start and end lines are logged.
    if (m_architecture != 0 && m_common.dumpEfuse == 1) {
        const int id = static_cast<int>(m_handleId);
        for (const wifi_rvx_cal::EfuseAccess& access : wifi_rvx_cal::EfuseDumpSequence()) {
            QUOR_RESULT r = 0;
            // Handed back: a refused access ends the dump, never the calibration.
            if (access.write) {
                r = ReturnedCalls().SP_QUOR_WiFi_writeMCR32_r(id, kMcr32Ms, access.offset,
                                                              access.value);
                Log(m_handleId,
                    "mr = SP_QUOR_WiFi_writeMCR32_r() = %d, offset = 0x%08X, value = 0x%08X",
                    static_cast<int>(r), access.offset, access.value);
            } else {
                unsigned int value = 0;
                r = ReturnedCalls().SP_QUOR_WiFi_readMCR32_r(id, kMcr32Ms, access.offset, &value);
                Log(m_handleId,
                    "mr = SP_QUOR_WiFi_readMCR32_r() = %d, offset = 0x%08X, value = 0x%08X",
                    static_cast<int>(r), access.offset, value);
            }
            // Returns instead of throwing: on the failure path the closing of the adapter still
            // has to follow.
            if (r != 0)
                return;
        }
    }
    Log(m_handleId, "----- %s() End -----", kEfuseMethod);
}

}  // namespace QUORCalibrationLibrary
