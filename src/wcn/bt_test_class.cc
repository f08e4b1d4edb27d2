/*
 * Runs the Bluetooth transmitter and receiver tests of one phone and judges their results in a
 * separate step. ParseTestConfig fills the settings and cases, StartTest measures every case and
 * keeps one result per channel, and StartCheck turns the kept results into report lines and rows,
 * so they are called in that order. During measuring, a missed limit only causes another attempt;
 * it becomes an error in StartCheck. Broken configuration, a failed open and unexpected exceptions
 * end the step at once through m_errorStatus, which the steps share.
 */
#include "wcn/bt_test_class.h"

#include <algorithm>
#include <cstring>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "portable/operator_message.h"
#include "portable/platform_time.h"
#include "wcn/bt_rx_rules.h"
#include "wcn/bt_sync_word.h"
#include "wcn/bt_tx_rules.h"
#include "wcn/wcn_instrument_lock.h"

namespace QUORCalibrationLibrary {

namespace {

// These names go into the error log lines; kStartTest and kStartBtRxTest also become the status
// text when an unknown exception is caught.
constexpr char kParseTestConfig[] = "QUORCalibrationLibrary::CBTTestClass::ParseTestConfig";
constexpr char kStartTest[] = "QUORCalibrationLibrary::CBTTestClass::StartTest";
constexpr char kStartBtTxTest[] = "QUORCalibrationLibrary::CBTTestClass::StartBtTxTest";
constexpr char kStartBtRxTest[] = "QUORCalibrationLibrary::CBTTestClass::StartBtRxTest";
constexpr char kStartCheck[] = "QUORCalibrationLibrary::CBTTestClass::StartCheck";
constexpr char kHelper[] =
    "QUORCalibrationLibrary::CBTTestClass::CQUORCalLibTargetBtHelper::CQUORCalLibTargetBtHelper";
constexpr char kReportSection[] = "[BT TEST]";
constexpr unsigned int kBtOpenTimeoutMs = 15000;
constexpr unsigned int kBtReopenTimeoutMs = 5000;
constexpr unsigned int kBtCloseTimeoutMs = 5000;
// The wait between closing and reopening Bluetooth when a failed attempt restarts it.
constexpr uint32_t kRestartPauseMs = 2000;
// The direction argument of the port and cable-loss calls. SetUpPort also derives the Tx or Rx
// port type from it.
constexpr unsigned int kTxDirection = 0;
constexpr unsigned int kRxDirection = 1;
// The most measurements within one receiver attempt. They multiply with the retries: with Retry =
// 2 a channel is measured at most 3 · 3 = 9 times.
constexpr int kRxMeasurementLoops = 3;

// The record the analyser fills, with the marks of fields not measured.
BtTxChannelResult UnmeasuredResult(uint32_t modType) {
    BtTxChannelResult r{};
    r.modType = modType;
    r.frequencyOffsetKhz = -9999.0;
    r.frequencyDriftKhz = -9999.0;
    r.outputPowerDbm = -9999.0;
    // DEVM is an error figure where smaller is better, so its mark is large and positive; a
    // negative one would look like an excellent reading.
    r.peakDevm = 9999.0;
    r.relativePowerDb = -9999.0;
    return r;
}

// Up to "Retry" + 1 attempts, until one passes; the passing or last attempt's result. The row
// bounds the retries, so the count cannot overflow.
template <typename Result, typename Attempt>
Result UntilPassed(int32_t retry, Attempt attempt) {
    // Value-initialised, so that a retry below 0, which makes no attempt at all, still returns a
    // defined result. With Retry = 2 the attempt is called with 0, 1 and 2.
    Result last{};
    const int64_t attempts = static_cast<int64_t>(retry) + 1;
    for (int64_t n = 0; n < attempts; ++n) {
        // Starts false for each attempt, so only an attempt that reports a pass itself ends the
        // loop.
        bool passed = false;
        last = attempt(static_cast<int>(n), &passed);
        if (passed)
            break;
    }
    return last;
}

}  // namespace

// The two flags choose what StartTest runs and also what StartCheck judges, so a direction that is
// switched off leaves neither results nor report rows.
CBTTestClass::CBTTestClass(IItemHandle* owner, uint32_t handleId, bool txTests, bool rxTests)
    : IWcnInterface(owner, handleId),
      m_txTests(txTests),
      m_rxTests(rxTests),
      m_hci(handleId, m_errorStatus) {
    DescribeTest({RAT_INDEX_BT, "-------------- BT Test start --------------",
                  "--------------- BT Test end ---------------", 10100, 10110, kReportSection});
    // The cast is checked at run time: an owner that is no IRfPortOwner arrives here as a null
    // pointer. The port handle also gets the address of m_errorStatus, which ties it to this
    // object.
    m_rfPort = std::make_unique<CRfPortHandleClass>(
        handleId, RAT_INDEX_BT, dynamic_cast<IRfPortOwner*>(owner), &m_errorStatus);
}

CBTTestClass::~CBTTestClass() = default;

// Reads the common settings first and the cases second. The inner handlers log which stage failed
// and rethrow the same exception; the outer ones log the whole step and always throw
// m_errorStatus, so a caller has one type to catch.
void CBTTestClass::ParseTestConfig() {
    Log(m_handleId, "CBTTestClass::ParseTestConfig");
    try {
        TIniFile* cfg = m_owner->GetCfg();
        if (cfg == nullptr) {
            // Thrown inside the try on purpose of the flow: the status handler below logs it like
            // any other parse failure.
            m_errorStatus.SetError(1002, "no CFG file");
            throw m_errorStatus;
        }
        ConfigReader reader(cfg, m_errorStatus);
        constexpr char kParseFailed[] = "Parse BT TEST config failed, please check the config file";
        Log(m_handleId, "CBTTestClass::ParseCommonConfig()");
        try {
            // The assignment happens only after the reader has returned, so a failed read leaves
            // the earlier settings in place. The same holds for m_cases below.
            m_settings = bt::ReadBtCommonSettings(reader);
        } catch (...) {
            LogError(m_handleId, "%s", kParseFailed);
            LogError(m_handleId, "%s() %s",
                     "QUORCalibrationLibrary::CBTTestClass::ParseCommonConfig",
                     m_errorStatus.GetStatusText());
            // A bare throw keeps the exception's type, which the outer handlers need to tell a
            // status from anything else.
            throw;
        }
        Log(m_handleId, "CBTTestClass::ParseTestCaseConfig()");
        try {
            m_cases = bt::ReadBtTestCases(*cfg, reader, m_handleId);
        } catch (...) {
            LogError(m_handleId, "%s", kParseFailed);
            throw;
        }
    } catch (const CQuorErrorStatus& thrown) {
        // The failing step's status as it left it: a row's refusal names the section, key and
        // value; a name no table holds names the table.
        m_errorStatus = thrown;
        LogError(m_handleId, "Parse BlueTooth Test config failed, please check the config file");
        LogError(m_handleId, "%s() %s", kParseTestConfig, m_errorStatus.GetStatusText());
        throw m_errorStatus;
    } catch (...) {
        LogError(m_handleId, "Parse BlueTooth Test config failed, please check the config file");
        LogError(m_handleId, "%s() %s", kParseTestConfig, m_errorStatus.GetStatusText());
        throw m_errorStatus;
    }
}

// The order of the steps matters. Bluetooth must be open before the first HCI command, the
// features must be known before they are tested, and the address must be read before the access
// code is computed from it. With both directions enabled the tests run as BR/EDR Tx, BR/EDR Rx,
// BLE Tx, BLE Rx.
void CBTTestClass::StartTest() {
    Log(m_handleId, "CBTTestClass::StartTest()");
    try {
        // The constructor throws when Bluetooth does not open, so no command below is sent without
        // it. The object lives until the end of the try block and is destroyed before a handler
        // runs.
        CQUORCalLibTargetBtHelper open(m_handleId, m_errorStatus);
        // The answer is kept for the whole run: it decides on path commands, dBm power or NVRAM
        // levels, the little radio and the form of the RSSI command.
        m_features = m_hci.QueryRfFeatures();
        // This is only a starting path; PathAndAntenna sets each case's own path later.
        if (m_features[bt::kFeatureRf0Rf1] != 0) {
            Log(m_handleId, "Set path = %d", 0);
            m_hci.Send(bt::SetPathCommand(0));
        }
        m_antennaSwap = m_hci.QueryAntennaSwap();
        // The results are stored with insert, which does not replace an existing key. Without this
        // clearing, a second run would keep and judge the values of the first.
        for (int kind : {bt::kBrEdr, bt::kBle}) {
            m_txResults[kind].clear();
            m_rxResults[kind].clear();
        }
        QueryBtAddrByHCICmd();
        SyncLAPAndAccessCode();
        Calls().VANTIX_WCN_BT_PreSetting_r(static_cast<int>(m_handleId));
        for (int kind : {bt::kBrEdr, bt::kBle}) {
            if (m_txTests)
                StartBtTxTest(kind);
            if (m_rxTests)
                StartBtRxTest(kind);
        }
    } catch (const CQuorErrorStatus&) {
        throw;
    } catch (E_QUORCalibrationLibrary_STATUS_CODE) {
        throw;
    } catch (...) {
        m_errorStatus.SetError(3000, kStartTest);
        LogError(m_handleId, "%s() %s.", kStartTest, m_errorStatus.GetStatusText());
        throw m_errorStatus;
    }
}

// When the phone gives no address, m_btAddr keeps its earlier value and the test goes on.
void CBTTestClass::QueryBtAddrByHCICmd() {
    Log(m_handleId, "CBTTestClass::QueryBtAddrByHCICmd() Start");
    const std::optional<bt::BdAddr> address = m_hci.ReadBdAddr();
    if (address) {
        m_btAddr = *address;
    } else {
        // Without the phone's address the analyser cannot demodulate; the attempts show it.
        LogWarning(m_handleId, "No Bluetooth device address from the phone: keeping %s",
                   bt::BdAddrText(m_btAddr).c_str());
    }
    // Made in both cases, so the text always matches m_btAddr. RunTxAttempt hands a pointer to
    // this string to the analyser's preset.
    m_btAddrText = bt::BdAddrText(m_btAddr);
    Log(m_handleId, "CBTTestClass::QueryBtAddrByHCICmd() End");
}

// Must follow QueryBtAddrByHCICmd, because it takes the LAP from m_btAddr. The code is used by the
// transmitter's start sequence; the receiver test takes its UAP and LAP from the case instead.
void CBTTestClass::SyncLAPAndAccessCode() {
    Log(m_handleId, "CBTTestClass::SyncLAPAndAccessCode() Start");
    m_accessCode = bt::SyncWordOfLap(bt::LapOf(m_btAddr));
    Log(m_handleId, "CBTTestClass::SyncLAPAndAccessCode() End");
}

// Sends a prepared start sequence in its own order. For each step the feature it needs is required
// first, then its lines are logged and its command is sent, so the log shows the line before the
// command it belongs to.
void CBTTestClass::SendAll(const bt::BtTxStart& start, bool isBle) {
    for (const bt::BtTxStep& step : start.steps) {
        if (step.needs == bt::kFeatureLittle)
            m_hci.RequireFeature(m_features, bt::kFeatureLittle,
                                 isBle ? "Not support Little BT!" : "Not support Little BT",
                                 isBle ? "Not support Little BT!" : nullptr);
        if (step.needs == bt::kFeatureDbmPower) {
            // The BLE form names its refusal by its own line.
            m_hci.RequireFeature(m_features, bt::kFeatureDbmPower,
                                 isBle ? "Not support dBm Power FAIL!" : "BT_FeatureSupport = 0X00",
                                 isBle ? "Not support dBm Power FAIL!" : "Not support dBm Power!");
        }
        for (const std::string& line : step.lines)
            Log(m_handleId, "%s", line.c_str());
        m_hci.Send(step.command);
    }
    // Only a sequence that chose a level changes the member; otherwise the earlier level stays.
    // RunTxAttempt reads it right after this call to work out the analyser's level.
    if (start.powerControlLevel)
        m_powerControlLevel = *start.powerControlLevel;
}

// The stop must fit the way the transmission was started, so the caller passes the case's path and
// kind. A little-radio path has one command form for both kinds, told apart by the flag; the main
// radio has a separate stop for BLE and for BR/EDR.
void CBTTestClass::StopBtTxTest(uint32_t path, bool isBle) {
    if (bt::IsLittleRadioPath(path)) {
        Log(m_handleId, "eRfPortType = TX");
        Log(m_handleId, isBle ? "little radio BLE tx stop" : "little radio tx stop");
        m_hci.Send(bt::LittleTxStopCommand(isBle));
    } else if (isBle) {
        m_hci.StopBleTx();
    } else {
        m_hci.Send(bt::BrTxStopCommand());
    }
    const bool little = bt::IsLittleRadioPath(path);
    if (isBle)
        Log(m_handleId, little ? "BLE Test (little) TX STOP" : "BLE Test (main) TX STOP");
    else
        Log(m_handleId, little ? "BT Test (little) TX STOP" : "BT Test (main) TX STOP");
}

// Runs all Tx cases of one kind. Path and antenna are set once per case, then each channel is
// attempted until it passes or the retries are used up. A channel that misses its limits does not
// stop the loop; anything thrown does, and leaves here as status 3000.
void CBTTestClass::StartBtTxTest(int kind) {
    Log(m_handleId, "CBTTestClass::StartBtTxTest Start, bt_type = %d", kind);
    const std::vector<bt::BtTxTestCase>& cases = m_cases.tx[kind];
    // Returning here also spares a kind without cases the NVRAM read.
    if (cases.empty())
        return;
    try {
        // Without the dBm feature the power levels come from the phone's NVRAM, so they must be
        // read before the first case uses them. With the feature the case's own level is logged.
        if (m_features[bt::kFeatureDbmPower] == 0)
            m_apNvram.Read(m_handleId, m_errorStatus, m_nvramWaitMs);
        Log(m_handleId, "BT Type(%d) test case number is %d ", kind,
            static_cast<int>(cases.size()));
        Log(m_handleId, "BT Retry numner = %d ", m_settings.retry);
        Log(m_handleId, "BT Retry(test item) numner = %d ", m_settings.retryTestItem);
        // Read once per kind, so the same locking applies to each attempt of this run.
        const bool lock = ReadMultiDutTestMode(m_handleId) == kMultiDutModeReleaseOnFailure;
        const bool dbmPower = m_features[bt::kFeatureDbmPower] != 0;
        for (const bt::BtTxTestCase& c : cases) {
            Log(m_handleId, "caseIndex = %d, Pattern = %u(%s)", c.caseNumber, c.pattern,
                c.patternName.c_str());
            Log(m_handleId, "PacketType = %X(%s), PowerControlLevel = %d", c.packetType,
                c.packetTypeName.c_str(),
                dbmPower ? c.powerControlLevel : static_cast<int>(m_apNvram.BrLevel()));
            // The length is shown as two bytes, low one first: 339 is 0x153 and is logged as 83
            // and 1.
            Log(m_handleId, "PacketLen[0] = %u, PacketLen[1] = %u", c.packetLength & 0xFFu,
                static_cast<unsigned>(c.packetLength >> 8));
            Log(m_handleId, "ANT = %d, Payload = %u, PHY = %u", c.antenna, c.payloadLength, c.phy);
            Log(m_handleId, "btTxPath = %d, power_dBm = %d", static_cast<int>(c.path),
                c.efemPowerDbm);
            Log(m_handleId, "bt_ANT_type = %d", kind + 2 * c.antenna);
            // Required before PathAndAntenna, which would otherwise already send the wake command
            // to a little radio the phone does not have.
            if (m_features[bt::kFeatureRf0Rf1] != 0 && bt::IsLittleRadioPath(c.path))
                m_hci.RequireFeature(m_features, bt::kFeatureLittle, "BT_FeatureSupport =0X00",
                                     "Not support Little BT!");
            PathAndAntenna(c.path, c.antenna);
            std::map<int32_t, BtTxChannelResult> channels;
            for (size_t i = 0; i < c.channels.size(); ++i) {
                Log(m_handleId, "Enter for cycle, index: %d, Channel = %d", static_cast<int>(i),
                    c.channels[i]);
                const BtTxChannelResult last = UntilPassed<BtTxChannelResult>(
                    m_settings.retry, [&](int attempt, bool* passed) {
                        return RunTxAttempt(kind, c, i, attempt, lock, passed);
                    });
                Log(m_handleId, "Fetch BT TX Test Result");
                // An existing key is left alone, so a channel listed twice is measured twice but
                // keeps its first result, and the logged size does not grow.
                channels.insert({c.channels[i], last});
                Log(m_handleId, "map_channel_result insert, now size is %d",
                    static_cast<int>(channels.size()));
            }
            // A case is stored only after all its channels have run. An exception in the middle
            // therefore leaves no partial entry for it, while the cases before it stay stored. A
            // repeated case number keeps the first case's results.
            m_txResults[kind].insert({c.caseNumber, channels});
            Log(m_handleId, "m_sBtTxResult insert, now size is %d",
                static_cast<int>(m_txResults[kind].size()));
        }
    } catch (...) {
        m_errorStatus.SetError(3000, "BT TX TEST fail");
        LogError(m_handleId, "BT TX TEST fail FAIL!");
        LogError(m_handleId, "%s() %s", kStartBtTxTest, m_errorStatus.GetStatusText());
        throw m_errorStatus;
    }
    Log(m_handleId, "CBTTestClass::StartBtTxTest End");
}

// One attempt goes from the phone to the analyser and back: start the transmission, wait the
// case's delay, set up port and analyser, fetch, judge, stop. The phone has to be transmitting
// before the fetch, or there is nothing to measure. The verdict goes out through passed and the
// values are returned in either case, because the last failed attempt is kept for StartCheck.
BtTxChannelResult CBTTestClass::RunTxAttempt(int kind, const bt::BtTxTestCase& c,
                                             size_t channelIndex, int attempt, bool lockInstrument,
                                             bool* passed) {
    const int id = static_cast<int>(m_handleId);
    const bool ble = kind == bt::kBle;
    const int32_t channel = c.channels[channelIndex];
    const uint32_t modType = ble ? 0 : bt::ModTypeOfPacketType(c.packetType);
    Log(m_handleId, "(retry %d)", attempt);
    bt::BtTxStartInput in;
    in.kind = kind;
    in.txCase = &c;
    // Only a pointer to the case is stored; the input is used up within this call, while the case
    // is still alive.
    in.channel = static_cast<uint8_t>(channel);
    in.attempt = attempt;
    in.features = m_features;
    in.nvramBrPcl = m_apNvram.BrLevel();
    in.nvramBlePcl = m_apNvram.BleLevel();
    in.accessCode = m_accessCode;
    SendAll(bt::TxStartSequence(in), ble);
    // Must come after SendAll, which may have just replaced m_powerControlLevel; computed earlier,
    // it would use the level of the previous attempt.
    const int vsa = bt::VsaLevel(kind, modType, m_features[bt::kFeatureDbmPower] != 0,
                                 c.efemPowerDbm, m_powerControlLevel);
    Log(m_handleId, "Power_control_level = %d", m_powerControlLevel);
    Log(m_handleId, "VSA_Value = %d", vsa);
    // A negative delay waits none; the row bounds it to 32 bits.
    PauseMilliseconds(c.delayMs > 0.0 ? static_cast<uint32_t>(c.delayMs) : 0u);
    AnsweredCalls().VANTIX_Common_MarkSyncPhase_r(id, kItemSyncPhase, kItemSyncGroup,
                                                  GetClassName());
    // Filled with the marks before the fetch, so a field the analyser does not write keeps its
    // mark and cannot pass for a measured value.
    BtTxChannelResult result = UnmeasuredResult(modType);
    {
        // Port, preset and fetch form one use of the instrument and stay under one lock, since
        // another phone's switching in between would change what is measured. The phone's start,
        // the delay and the judgement stay outside, which keeps the locked time short.
        WcnInstrumentLock lock(m_handleId, lockInstrument, m_errorStatus, kStartBtTxTest);
        const int port = SetUpPort(kind, c.antenna, kTxDirection);
        Log(m_handleId, "CBTTestClass::ArrangeBtTxInstPara Start");
        BtTxInstPresetRecord preset{};
        preset.btType = static_cast<uint32_t>(kind);
        // A failed port query gives a negative number, which would become a huge unsigned port; it
        // is sent as 0 instead.
        preset.rfPort = static_cast<uint32_t>(std::max(port, 0));
        preset.modType = modType;
        // The record borrows the member string's buffer, so m_btAddrText must not change until the
        // calls using the preset are done.
        preset.addressText = m_btAddrText.c_str();
        preset.pattern = c.pattern;
        preset.blePhy = ble ? c.phy : 0;
        preset.referenceLevelDbm = vsa;
        // BR/EDR channels lie 1 MHz apart and BLE channels 2 MHz, both from 2402 MHz: BR/EDR
        // channel 78 and BLE channel 39 both give 2480.
        preset.frequencyMHz = static_cast<uint32_t>(2402 + (ble ? 2 * channel : channel));
        preset.lossDb = c.loss;
        preset.packetType = ble ? 0 : c.packetType;
        preset.amplitudeMarginDb = c.amplitudeMarginDb;
        Log(m_handleId, "vsa_margin = %f", c.amplitudeMarginDb);
        Log(m_handleId, "CBTTestClass::ArrangeBtTxInstPara End");
        Calls().VANTIX_WCN_BT_TX_PreSetting_r(id, &preset);
        Calls().VANTIX_WCN_BT_TX_FetchResult_r(id, m_settings.autoRange ? 1u : 0u, &result);
        lock.Release();
    }
    LogTxValues(kind, c, channel, attempt, result);
    *passed = bt::TxAttemptPasses(kind, c, result);
    // The logged number counts as a failure flag, so it is 0 for a pass and 1 for a fail.
    if (!ble && result.modType <= 1)
        Log(m_handleId,
            result.modType == 0 ? "BT BR TX total_check_fail = %d "
                                : "BT EDR TX total_check_fail = %d ",
            *passed ? 0 : 1);
    // A pass stops the transmitter and leaves at once; the operator message and the restart below
    // belong to failed attempts only.
    if (*passed) {
        Log(m_handleId, ble ? "BLE Test Pass" : "BT Test Pass");
        StopBtTxTest(c.path, ble);
        return result;
    }
    if (ble)
        Log(m_handleId, "BLE Test Fail");
    const char* message = ble ? "BLE TX Test Fail" : "BT TX Test Fail";
    if (m_settings.debugMode != 0)
        ShowOperatorMessage(message, "ERROR");
    // The transmitter stops after every attempt, an unjudged one too, so that nothing
    // transmits into the next channel or test.
    StopBtTxTest(c.path, ble);
    // The restart follows each failed attempt, the last one too, so the next channel also begins
    // with a reopened Bluetooth. It comes after the stop command, which needs Bluetooth still
    // open.
    if (m_settings.retryTestItem > 0) {
        Log(m_handleId, "Retry Test Item");
        Calls().SP_QUOR_BT_CLOSE_r(id, kBtCloseTimeoutMs);
        if (!ble && m_settings.debugMode != 0)
            ShowOperatorMessage(message, "ERROR");
        // This choice affects only the log: the fail line is written before the pause for EDR and
        // after it for the other BR/EDR results.
        const bool edr = !ble && result.modType == 1;
        if (edr)
            Log(m_handleId, "BT Test Fail");
        PauseMilliseconds(kRestartPauseMs);
        if (!ble && !edr)
            Log(m_handleId, "BT Test Fail");
        Calls().SP_QUOR_BT_OPEN_r(id, kBtReopenTimeoutMs);
    }
    return result;
}

// Writes the measured values to the log and judges nothing. For BLE each line also shows as 1 or 0
// whether the case checks that item, so an odd value can be told from one that counts.
void CBTTestClass::LogTxValues(int kind, const bt::BtTxTestCase& c, int32_t channel, int attempt,
                               const BtTxChannelResult& r) const {
    if (kind == bt::kBle) {
        const auto flag = [&](bt::BtTxCheck check) { return c.Checks(check) ? 1 : 0; };
        Log(m_handleId, "BLE output_power: %.3f  (retry %d), check: %d", r.outputPowerDbm, attempt,
            flag(bt::kCheckPower));
        Log(m_handleId, "BLE freq_offset: %.3f, check: %d", r.frequencyOffsetKhz,
            flag(bt::kCheckFrequencyOffset));
        Log(m_handleId, "BLE DF1: %.3f, check: %d", r.df1Khz, flag(bt::kCheckDf1Avg));
        Log(m_handleId, "BLE DF2: %.3f, check: %d", r.df2Khz, flag(bt::kCheckDf2Max));
        Log(m_handleId, "BLE bt_DP2DF1: %.3f, check: %d", r.df2OverDf1, flag(bt::kCheckDf2OverDf1));
        Log(m_handleId, "BLE freq_drift: %.3f, check: %d", r.frequencyDriftKhz,
            flag(bt::kCheckDrift));
        return;
    }
    // Each format is used with the same three arguments in this order: channel as %d, value as
    // %.3f, attempt as %d. A new row must keep that order, because the format is chosen at run
    // time.
    struct Line {
        const char* format;
        double value;
    };
    const Line br[] = {
        {"CBTTestClass::StartBTTxTest() CH%d output_power: %.3f  (retry %d)", r.outputPowerDbm},
        {"CBTTestClass::StartBTTxTest() CH%d freq_drift: %.3f  (retry %d)", r.frequencyDriftKhz},
        {"CBTTestClass::StartBTTxTest() CH%d freq_offset: %.3f  (retry %d)", r.frequencyOffsetKhz},
        {"CBTTestClass::StartBTTxTest() CH%d DF1: %.3f  (retry %d)", r.df1Khz},
        {"CBTTestClass::StartBTTxTest() CH%d DF2: %.3f  (retry %d)", r.df2Khz},
    };
    const Line edr[] = {
        {"CBTTestClass::StartBTTxTest() CH%d Output power : %.3f  (retry %d)", r.outputPowerDbm},
        {"CBTTestClass::StartBTTxTest() CH%d GFSK power : %.3f  (retry %d)", r.gfskPowerDbm},
        {"CBTTestClass::StartBTTxTest() CH%d DPSK Power : %.3f  (retry %d)", r.dpskPowerDbm},
        {"CBTTestClass::StartBTTxTest() CH%d EDR Relative Transmit Power: %.3f  (retry %d)",
         r.relativePowerDb},
        {"CBTTestClass::StartBTTxTest() CH%d Frequency Stability Initial Frequency Error: %.3f  "
         "(retry %d)",
         r.initialFrequencyErrorKhz},
        {"CBTTestClass::StartBTTxTest() CH%d Frequency Stability Block Frequency Error: %.3f  "
         "(retry %d)",
         r.blockFrequencyErrorKhz},
        {"CBTTestClass::StartBTTxTest() CH%d Frequency Stability Total Frequency Error: %.3f  "
         "(retry %d)",
         r.totalFrequencyErrorKhz},
        {"CBTTestClass::StartBTTxTest() CH%d peak_devm: %.3f  (retry %d)", r.peakDevm},
        {"CBTTestClass::StartBTTxTest() CH%d rms_devm: %.3f  (retry %d)", r.rmsDevm},
        {"CBTTestClass::StartBTTxTest() CH%d 99_devm: %.3f  (retry %d)", r.devm99},
    };
    // The record's modulation type picks the table, 0 for BR and 1 for EDR; with another type no
    // value is logged.
    if (r.modType == 0) {
        for (const Line& line : br)
            Log(m_handleId, line.format, channel, line.value, attempt);
    } else if (r.modType == 1) {
        for (const Line& line : edr)
            Log(m_handleId, line.format, channel, line.value, attempt);
    }
}

// Prepares the phone for one case, and both directions use it. The path command is sent only to
// phones with the RF0/RF1 feature and the antenna command only to those that reported antenna
// swap; a phone with neither gets no command here.
void CBTTestClass::PathAndAntenna(uint32_t path, int32_t antenna) {
    if (m_features[bt::kFeatureRf0Rf1] != 0) {
        // The little radio is woken first, so that it is awake when the path is switched to it.
        if (bt::IsLittleRadioPath(path))
            m_hci.Send(bt::LittleAwakeCommand());
        Log(m_handleId, "Set path = %u", path);
        m_hci.Send(bt::SetPathCommand(path));
    }
    if (m_antennaSwap) {
        // An antenna outside 0 to 2 leaves m_antIndex as it was, and the switch command is then
        // sent with the earlier antenna.
        if (antenna >= 0 && antenna <= 2)
            m_antIndex = static_cast<uint8_t>(antenna);
        m_hci.SwitchAntenna(m_antIndex);
    }
}

// Connects the instrument for one kind, antenna and direction: ask for the port, tell the port
// handler, switch, then set the cable loss. The port is returned as the query gave it, possibly
// negative, so callers must limit it before using it as unsigned.
int CBTTestClass::SetUpPort(int kind, int32_t antenna, unsigned int direction) {
    const int id = static_cast<int>(m_handleId);
    // Kind and antenna are packed into one number: kind 1 on antenna 1 gives 1 + 2 · 1 = 3. The
    // port, switch and loss calls must all get the same number.
    const unsigned int antennaType = static_cast<unsigned int>(kind + 2 * antenna);
    // A port below 0 is no port: the query failed.
    const int port = Calls().VANTIX_WCN_BT_GetRfPort_r(id, antennaType, direction);
    Log(m_handleId, "carkit = %d, eRfPort = %d", m_settings.carkit, port);
    // The clamp comes before the narrowing cast. Without it a failed query's -1 would turn into
    // port 255, and 256 into port 0.
    m_rfPort->SwitchPortAndRaiseCallback(
        direction == kTxDirection ? RF_PORT_TYPE_TX : RF_PORT_TYPE_RX,
        static_cast<uint8_t>(std::clamp(port, 0, 255)), static_cast<int8_t>(m_settings.carkit));
    Calls().VANTIX_WCN_BT_SwitchRfPort_r(id, antennaType, direction);
    // The loss comes from exactly one source: the carkit's table in carkit mode, otherwise the
    // instrument's configuration.
    if (m_rfPort->IsCarkitMode()) {
        m_rfPort->ConfigCableLossByCarkit(static_cast<int8_t>(m_settings.carkit),
                                          static_cast<uint8_t>(direction), false);
    } else {
        Calls().VANTIX_WCN_BT_ConfigCableLoss_r(id, antennaType, direction);
    }
    return port;
}

// The receiver's counterpart of StartBtTxTest, with the same walk over cases, channels and
// attempts. It differs in its errors: a status thrown by a step passes unchanged, and only an
// unknown exception becomes 3000.
void CBTTestClass::StartBtRxTest(int kind) {
    Log(m_handleId, "CBTTestClass::StartBtRxTest Start, bt_type = %d", kind);
    const std::vector<bt::BtRxTestCase>& cases = m_cases.rx[kind];
    try {
        if (!cases.empty()) {
            Log(m_handleId, "BT Type(%d) test case number is %d ", kind,
                static_cast<int>(cases.size()));
            Log(m_handleId, "BT Retry numner = %d ", m_settings.retry);
            Log(m_handleId, "BT Retry(test item) numner = %d ", m_settings.retryTestItem);
            const bool lock = ReadMultiDutTestMode(m_handleId) == kMultiDutModeReleaseOnFailure;
            for (const bt::BtRxTestCase& c : cases) {
                Log(m_handleId, "caseIndex = %d, Pattern = %u(%s)", c.caseNumber, c.pattern,
                    c.patternName.c_str());
                Log(m_handleId, "PacketType = %X(%s)", c.packetType, c.packetTypeName.c_str());
                Log(m_handleId, "Up = %X, Lap[0] = %X, Lap[1] = %X, Lap[2] = %X", c.uap, c.lapHigh,
                    c.lapMiddle, c.lapLow);
                Log(m_handleId, "ANT = %d, PHY = %u, btPacketNumber = %d", c.antenna, c.phy,
                    c.packetNumber);
                Log(m_handleId, "btRxPath = %d", static_cast<int>(c.path));
                Log(m_handleId, "bt_ANT_type = %d", kind + 2 * c.antenna);
                // Done once per case, before its channels, since path and antenna do not change
                // from channel to channel.
                PathAndAntenna(c.path, c.antenna);
                std::map<int32_t, bt::BtRxChannelResult> channels;
                for (size_t i = 0; i < c.channels.size(); ++i) {
                    Log(m_handleId, "Enter for cycle, index: %d, Channel = %u", static_cast<int>(i),
                        static_cast<unsigned>(c.channels[i]));
                    const bt::BtRxChannelResult last = UntilPassed<bt::BtRxChannelResult>(
                        m_settings.retry, [&](int attempt, bool* passed) {
                            return RunRxAttempt(kind, c, i, attempt, lock, passed);
                        });
                    // A channel listed twice keeps its first result.
                    channels.insert({c.channels[i], last});
                }
                // Reached only when all channels of the case have run, so an exception stores
                // nothing for the case. As with the channels, a repeated case number keeps the
                // first entry.
                m_rxResults[kind].insert({c.caseNumber, channels});
                Log(m_handleId,
                    kind == bt::kBle ? "m_sBleRxResult.insert, size(%d)"
                                     : "m_sBtRxResult.insert, size(%d)",
                    static_cast<int>(m_rxResults[kind].size()));
            }
        }
    } catch (const CQuorErrorStatus&) {
        throw;
    } catch (E_QUORCalibrationLibrary_STATUS_CODE) {
        throw;
    } catch (...) {
        m_errorStatus.SetError(3000, kStartBtRxTest);
        LogError(m_handleId, "%s() %s.", kStartBtRxTest, m_errorStatus.GetStatusText());
        throw m_errorStatus;
    }
    Log(m_handleId, "CBTTestClass::StartBtRxTest End");
}

// One attempt sets up the port, then measures up to kRxMeasurementLoops times with the same preset
// and judges the final measurement. The instrument generates and the phone counts, so the result
// comes from HCI answers and not from the instrument.
bt::BtRxChannelResult CBTTestClass::RunRxAttempt(int kind, const bt::BtRxTestCase& c,
                                                 size_t channelIndex, int attempt,
                                                 bool lockInstrument, bool* passed) {
    const int id = static_cast<int>(m_handleId);
    const bool ble = kind == bt::kBle;
    Log(m_handleId, "(retry %d)", attempt);
    bt::BtRxChannelResult result{};
    // Phones without the RF0/RF1 feature get a reset before each attempt.
    if (m_features[bt::kFeatureRf0Rf1] == 0)
        m_hci.Reset(false);
    AnsweredCalls().VANTIX_Common_MarkSyncPhase_r(id, kItemSyncPhase, kItemSyncGroup,
                                                  GetClassName());
    // Declared outside the block because the preset needs the port after the lock is released.
    int port = 0;
    {
        // Only the port set-up is shared with the other DUTs' use of the instrument.
        WcnInstrumentLock lock(m_handleId, lockInstrument, m_errorStatus, kStartBtRxTest, 5000);
        port = SetUpPort(kind, c.antenna, kRxDirection);
        lock.Release();
    }
    // The preset is built once for all loops. A negative port is raised to 0 before the cast to
    // unsigned.
    const bt::BtRxPreset preset =
        bt::ArrangeRxPreset(c, kind, channelIndex, static_cast<uint32_t>(std::max(port, 0)));
    Log(m_handleId, "CBTTestClass::ArrangeBtRxInstPara");
    if (!preset.warning.empty())
        LogWarning(m_handleId, "%s", preset.warning.c_str());
    if (!ble)
        Log(m_handleId, "bt_pattern_PRBS9 = %s", preset.record.prbs9 ? "true" : "false");
    Log(m_handleId, "bt_Packet_Number = %d", c.packetNumber);
    const uint8_t channel = static_cast<uint8_t>(c.channels[channelIndex]);
    // Holds the count of the latest loop and is never summed. With N = 1000, loops hearing 400 and
    // then 950 stop after the second and 950 is judged; three weak loops leave the third one's
    // count, even when an earlier one was better.
    uint32_t heard = 0;
    for (int loop = 0; loop < kRxMeasurementLoops; ++loop) {
        heard = MeasureRxOnce(kind, c, channel, loop, preset.record, result);
        if (bt::HeardEnough(heard, c.packetNumber))
            break;
    }
    // The two kinds carry the count differently. For BLE it is passed in as heard, and the
    // judgement writes packet count and losses into the result; for BR/EDR MeasureRxOnce has
    // already filled the counters, which are only read here.
    if (ble) {
        const bt::BleRxVerdict v = bt::JudgeBleRx(c, heard, result);
        Log(m_handleId, "PER: %f, spec: %f  (retry %d)", v.perPercent, c.errorRateLimitPercent,
            attempt);
        *passed = v.passed;
        if (v.passed) {
            Log(m_handleId, "PER: %f, spec: %f  (retry %d)", v.perPercent, c.errorRateLimitPercent,
                attempt);
            Log(m_handleId, "BLE RX_RSSI(%f)", result.bleRssi);
        }
    } else {
        const bt::BrRxVerdict v = bt::JudgeBrRx(c, result);
        Log(m_handleId, "Exit Connamd RX: = %s", result.eventText.c_str());
        Log(m_handleId, "BER: %f, spec: %f  (retry %d)", v.berPercent, c.errorRateLimitPercent,
            attempt);
        Log(m_handleId, "channel_result.RX_Error_Rate(%u), channel_result.RX_Packet_Count(%u)",
            result.errorRate, result.packetCount);
        if (c.Checks(bt::kCheckRssi))
            Log(m_handleId, "BT RX RSSI(%f)", result.rssi);
        Log(m_handleId, v.passed ? "BT RX Test Pass" : "BT RX Test Fail");
        *passed = v.passed;
    }
    if (!*passed) {
        const char* message = ble ? "BLE RX Test Fail" : "BT RX Test Fail";
        if (m_settings.debugMode != 0)
            ShowOperatorMessage(message, "ERROR");
        // The restart also follows the last failed attempt, so the next channel does not inherit
        // the state of this one.
        if (m_settings.retryTestItem > 0) {
            // The restart's own results are not judged: the next attempt's commands show a
            // Bluetooth that did not come back.
            ReturnedCalls().SP_QUOR_BT_CLOSE_r(id, kBtOpenTimeoutMs);
            if (m_settings.debugMode != 0)
                ShowOperatorMessage(message, "ERROR");
            if (ble)
                Log(m_handleId, "BLE RX Test Fail");
            PauseMilliseconds(kRestartPauseMs);
            ReturnedCalls().SP_QUOR_BT_OPEN_r(id, kBtOpenTimeoutMs);
        }
    }
    return result;
}

// Makes one measurement in a fixed order: preset the generator, put the phone into receive, start
// the generator, wait, stop the phone and read its counters. If the generator started first,
// packets sent before the phone listens would count as lost. The wait must be long enough for the
// packets, because the counters are read right after it.
uint32_t CBTTestClass::MeasureRxOnce(int kind, const bt::BtRxTestCase& c, uint8_t channel, int loop,
                                     const BtRxInstPresetRecord& preset,
                                     bt::BtRxChannelResult& result) {
    const int id = static_cast<int>(m_handleId);
    const bool ble = kind == bt::kBle;
    const bool little = bt::IsLittleRadioPath(c.path);
    // The RSSI command has two forms, and the feature read in StartTest tells which one this phone
    // gets.
    const bt::RssiForm form =
        m_features[bt::kFeatureNewRssi] != 0 ? bt::RssiForm::V2 : bt::RssiForm::Older;
    Log(m_handleId, "VANTIX_WCN_BT_RX_Presetting_r Start, loop = %d", loop);
    Calls().VANTIX_WCN_BT_RX_Presetting_r(id, &preset);
    if (ble) {
        if (little) {
            Log(m_handleId, "eRfPortType = RX");
            Log(m_handleId, "little radio BLE rx start");
        } else {
            Log(m_handleId, "BLE RX start");
        }
        m_hci.Send(little ? bt::LittleBleRxStartCommand(channel, static_cast<uint8_t>(c.phy))
                          : bt::LeReceiverTestCommand(channel, static_cast<uint8_t>(c.phy)));
    } else {
        // Each BR/EDR loop starts from an empty record, so neither counters nor event text of an
        // earlier loop survive. BLE keeps the record, as its count is returned and the RSSI is
        // overwritten when read.
        result = bt::BtRxChannelResult{};
        bt::BrRxParameters rx;
        rx.channel = channel;
        rx.pattern = static_cast<uint8_t>(c.pattern);
        rx.packetType = static_cast<uint8_t>(c.packetType);
        // UAP and LAP come from the case, not from the phone's own address.
        rx.uap = c.uap;
        rx.lapHigh = c.lapHigh;
        rx.lapMiddle = c.lapMiddle;
        rx.lapLow = c.lapLow;
        Log(m_handleId, "eRfPortType = RX");
        Log(m_handleId, little ? "little radio rx start" : "call_back = CNF_EnterTestHCIEvent");
        m_hci.Send(little ? bt::LittleBrRxStartCommand(rx) : bt::BrRxEnterCommand(rx));
    }
    Log(m_handleId, "VANTIX_WCN_BT_RX_StartIteration_r Start");
    Calls().VANTIX_WCN_BT_RX_StartIteration_r(id);
    // A negative delay waits none; the row bounds it to 32 bits.
    PauseMilliseconds(c.delayMs > 0.0 ? static_cast<uint32_t>(c.delayMs) : 0u);
    if (ble) {
        // Ending the test is what yields the count of good packets, so there is no separate read.
        // The count may exceed the configured number; JudgeBleRx limits it.
        const uint32_t okCount = m_hci.EndBleRx(little);
        Log(m_handleId, "OK_count(%d)", static_cast<int>(okCount));
        // Read after the test has ended and only when the case checks it; otherwise bleRssi stays
        // at 0.0, which is then no measured level.
        if (c.Checks(bt::kCheckBleRssi)) {
            result.bleRssi = m_hci.ReadRssi(true, form);
            Log(m_handleId, "BLE RX_RSSI(%f)", result.bleRssi);
            Log(m_handleId, "BLE Upper_RSSI(%f)", c.bleRssi.max);
            Log(m_handleId, "BLE Lower_RSSI(%f)", c.bleRssi.min);
        }
        return okCount;
    }
    // Both radios have their own stop but return the same counters, so the code below does not
    // depend on the path. The event text is stored in the result for the log.
    const bt::BtRxCounters counters =
        little ? m_hci.StopLittleRx(&result.eventText) : m_hci.ExitRxTest(&result.eventText);
    result.packetCount = counters.packetCount;
    result.errorRate = counters.errorRate;
    result.byteCount = counters.byteCount;
    result.bitErrorRate = counters.bitErrorRate;
    Log(m_handleId, "Exit Command RX: = %s", result.eventText.c_str());
    Log(m_handleId, "BER: %f, spec: %f ", result.bitErrorRate * 0.000001, c.errorRateLimitPercent);
    Log(m_handleId, "channel_result.RX_Error_Rate(%u), channel_result.RX_Packet_Count(%u)",
        result.errorRate, result.packetCount);
    Log(m_handleId, "channel_result.RX_Byte_Count(%u), channel_result.Bit_Error_Rate(%u)",
        result.byteCount, result.bitErrorRate);
    if (c.Checks(bt::kCheckRssi)) {
        result.rssi = m_hci.ReadRssi(false, form);
        Log(m_handleId, "BT channel_result.RX_RSSI(%f)", result.rssi);
        Log(m_handleId, "BT Upper_RSSI(%f)", c.rssi.max);
        Log(m_handleId, "BT Lower_RSSI(%f)", c.rssi.min);
    }
    // RunRxAttempt uses this only to decide on another loop; the BR/EDR judgement reads the
    // counters in the result.
    return result.packetCount;
}

// Delivers a finished judgement: invalid values to the log, lines to log and report, rows to the
// report manager. It decides nothing about pass or fail.
void CBTTestClass::ReportCheck(const bt::BtCheckReport& report) {
    for (const std::string& line : report.logs)
        Log(m_handleId, "%s", line.c_str());
    size_t note = 0;
    // The loop runs one step past the last line, so that notes standing after all lines are logged
    // too. With two lines and notes at 0 and 2 the log reads note, line, line, note. The notes
    // must be in ascending order, because one index walks through them once.
    for (size_t i = 0; i <= report.lines.size(); ++i) {
        for (; note < report.notes.size() && report.notes[note].first == i; ++note)
            Log(m_handleId, "%s", report.notes[note].second.c_str());
        if (i == report.lines.size())
            break;
        Log(m_handleId, "%s", report.lines[i].c_str());
        // Only the lines reach the report; notes and invalid-value lines stay in the log.
        m_owner->AddReportLine(kReportSection, report.lines[i]);
    }
    for (const bt::BtReportRow& row : report.rows) {
        // The properties describe the row that follows and must be set before its check call.
        // Property 0 takes the name, 12 the path, and the channel goes to 3 for uplink or 4 for
        // downlink.
        m_reportManager.SetProperty(0, row.name.c_str());
        m_reportManager.SetProperty(12, row.path);
        m_reportManager.SetProperty(row.uplink ? 3 : 4, row.channel);
        switch (row.limits) {
            case bt::BtRowLimits::Both:
                // The upper limit comes before the lower one in this call. Swapping the two would
                // compile unnoticed, as both are doubles.
                m_reportManager.CheckAndReport(row.item.c_str(), row.unit.c_str(), row.value,
                                               row.high, row.low);
                break;
            case bt::BtRowLimits::Upper:
                m_reportManager.CheckUpperAndReport(row.item.c_str(), row.unit.c_str(), row.value,
                                                    row.high);
                break;
            case bt::BtRowLimits::Lower:
                m_reportManager.CheckLowerAndReport(row.item.c_str(), row.unit.c_str(), row.value,
                                                    row.low);
                break;
        }
    }
}

// Judges what StartTest stored, without touching phone or instrument. Both kinds and all enabled
// directions are reported before anything is thrown, so a failure in one does not cut the report
// of the others short.
void CBTTestClass::StartCheck() {
    Log(m_handleId, "CBTTestClass::StartCheck()");
    m_owner->AddReportLine(kReportSection, "BT Test Result");
    m_reportManager.ResetProperties();
    bool txFailed = false;
    bool rxFailed = false;
    for (int kind : {bt::kBrEdr, bt::kBle}) {
        if (m_txTests) {
            Log(m_handleId, "CBTTestClass::StartCheck(), bt_type = %d", kind);
            const bt::BtCheckReport report =
                bt::CheckTxResults(m_cases.tx[kind], m_txResults[kind], kind);
            ReportCheck(report);
            // The earlier outcome is kept, so a passing BLE report cannot hide a BR/EDR failure.
            txFailed = txFailed || report.failed;
        }
        if (m_rxTests) {
            Log(m_handleId, "CBTTestClass::StartBtRxCheck, bt_type = %d", kind);
            const bt::BtCheckReport report =
                bt::CheckRxResults(m_cases.rx[kind], m_rxResults[kind], kind);
            ReportCheck(report);
            rxFailed = rxFailed || report.failed;
        }
    }
    if (txFailed || rxFailed) {
        m_errorStatus.SetError(4000, "");
        // When both directions failed, the log names Tx only; the report still holds the rows of
        // both.
        LogError(m_handleId, txFailed ? "BT_TXCHECK_FAILED" : "BT_RXCHECK_FAILED");
        LogError(m_handleId, "%s() %s", kStartCheck, m_errorStatus.GetStatusText());
        throw m_errorStatus;
    }
}

// Opens Bluetooth or throws. The error line names the given owner, or this constructor when owner
// is null. The status is passed by reference, so the caller's object holds the same error as the
// thrown copy.
CBTTestClass::CQUORCalLibTargetBtHelper::CQUORCalLibTargetBtHelper(uint32_t handleId,
                                                                   CQuorErrorStatus& status,
                                                                   const char* owner) {
    // The result is needed here, as 0 alone means open; any other value is logged and becomes part
    // of the detail of status 4001.
    const QUOR_RESULT opened =
        ReturnedCalls().SP_QUOR_BT_OPEN_r(static_cast<int>(handleId), kBtOpenTimeoutMs);
    Log(handleId, "mr = SP_QUOR_BT_OPEN_r() = %d", static_cast<int>(opened));
    if (opened == 0)
        return;
    LogError(handleId, "BT Open Fail!");
    status.SetError(4001,
                    ErrorDetailCommand("SP_QUOR_BT_OPEN_r", static_cast<int>(opened)).c_str());
    LogError(handleId, "%s() %s", owner != nullptr ? owner : kHelper, status.GetStatusText());
    // Throwing from the constructor means the object never existed, so its destructor does not run
    // for a Bluetooth that was not opened.
    throw status;
}

}  // namespace QUORCalibrationLibrary
