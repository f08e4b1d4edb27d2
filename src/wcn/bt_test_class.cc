#include "wcn/bt_test_class.h"

#include <algorithm>
#include <cstring>

#include "foundation/log/quor_log.h"
#include "foundation/portable/platform_time.h"
#include "foundation/status/error_detail.h"
#include "wcn/bt_sync_word.h"
#include "wcn/bt_tx_rules.h"
#include "wcn/wcn_instrument_lock.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr char kParseTestConfig[] = "QUORCalibrationLibrary::CBTTestClass::ParseTestConfig";
constexpr char kStartTest[] = "QUORCalibrationLibrary::CBTTestClass::StartTest";
constexpr char kStartBtTxTest[] = "QUORCalibrationLibrary::CBTTestClass::StartBtTxTest";
constexpr char kStartCheck[] = "QUORCalibrationLibrary::CBTTestClass::StartCheck";
constexpr char kHelper[] =
    "QUORCalibrationLibrary::CBTTestClass::CQUORCalLibTargetBtHelper::CQUORCalLibTargetBtHelper";
constexpr char kReportSection[] = "[BT TEST]";
constexpr unsigned int kBtOpenTimeoutMs = 15000;
constexpr unsigned int kBtReopenTimeoutMs = 5000;
constexpr unsigned int kBtCloseTimeoutMs = 5000;
constexpr uint32_t kRestartPauseMs = 2000;
constexpr unsigned int kTxDirection = 0;

// The record the analyser fills, with the marks of fields not measured.
BtTxChannelResult UnmeasuredResult(uint32_t modType) {
    BtTxChannelResult r{};
    r.modType = modType;
    r.frequencyOffsetKhz = -9999.0;
    r.frequencyDriftKhz = -9999.0;
    r.outputPowerDbm = -9999.0;
    r.peakDevm = 9999.0;
    r.relativePowerDb = -9999.0;
    return r;
}

}  // namespace

CBTTestClass::CBTTestClass(IItemHandle* owner, uint32_t handleId, bool txTests, bool rxTests)
    : IWcnInterface(owner, handleId),
      m_txTests(txTests),
      m_rxTests(rxTests),
      m_hci(handleId, m_errorStatus) {
    DescribeTest({RAT_INDEX_BT, "-------------- BT Test start --------------",
                  "--------------- BT Test end ---------------", 10100, 10110, kReportSection});
    m_rfPort = std::make_unique<CRfPortHandleClass>(
        handleId, RAT_INDEX_BT, dynamic_cast<IRfPortOwner*>(owner), &m_errorStatus);
}

CBTTestClass::~CBTTestClass() = default;

void CBTTestClass::ParseTestConfig() {
    Log(m_handleId, "CBTTestClass::ParseTestConfig");
    try {
        TIniFile* cfg = m_owner->GetCfg();
        if (cfg == nullptr) {
            m_errorStatus.SetError(1002, "no CFG file");
            throw m_errorStatus;
        }
        ConfigReader reader(cfg, m_errorStatus);
        Log(m_handleId, "CBTTestClass::ParseCommonConfig()");
        m_settings = bt::ReadBtCommonSettings(reader);
        Log(m_handleId, "CBTTestClass::ParseTestCaseConfig()");
        m_cases = bt::ReadBtTestCases(*cfg, reader);
    } catch (...) {
        // The reader's refusal names the section, key and value.
        LogError(m_handleId, "Parse BlueTooth Test config failed, please check the config file");
        LogError(m_handleId, "%s() %s", kParseTestConfig, m_errorStatus.GetStatusText());
        throw m_errorStatus;
    }
}

void CBTTestClass::StartTest() {
    Log(m_handleId, "CBTTestClass::StartTest()");
    try {
        CQUORCalLibTargetBtHelper open(m_handleId, m_errorStatus);
        m_features = m_hci.QueryRfFeatures();
        if (m_features[bt::kFeatureRf0Rf1] != 0) {
            Log(m_handleId, "Set path = %d", 0);
            m_hci.Send(bt::SetPathCommand(0));
        }
        m_antennaSwap = m_hci.QueryAntennaSwap();
        for (int kind : {bt::kBrEdr, bt::kBle}) {
            m_txResults[kind].clear();
            m_rxResults[kind].clear();
        }
        QueryBtAddrByHCICmd();
        SyncLAPAndAccessCode();
        Calls().VANTIX_WCN_BT_PreSetting_r(static_cast<int>(m_handleId));
        if (m_txTests)
            StartBtTxTest(bt::kBrEdr);
        if (m_txTests)
            StartBtTxTest(bt::kBle);
        if (m_rxTests && !(m_cases.rx[bt::kBrEdr].empty() && m_cases.rx[bt::kBle].empty())) {
            // The receiver test is not part of this item yet: refusing beats passing untested.
            m_errorStatus.SetError(4004, "BT RX TEST not available");
            LogError(m_handleId, "%s() %s", kStartTest, m_errorStatus.GetStatusText());
            throw m_errorStatus;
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
    m_btAddrText = bt::BdAddrText(m_btAddr);
    Log(m_handleId, "CBTTestClass::QueryBtAddrByHCICmd() End");
}

void CBTTestClass::SyncLAPAndAccessCode() {
    Log(m_handleId, "CBTTestClass::SyncLAPAndAccessCode() Start");
    m_accessCode = bt::SyncWordOfLap(bt::LapOf(m_btAddr));
    Log(m_handleId, "CBTTestClass::SyncLAPAndAccessCode() End");
}

void CBTTestClass::SendAll(const bt::BtTxStart& start) {
    for (const bt::BtTxStep& step : start.steps) {
        if (step.needs == bt::kFeatureLittle)
            m_hci.RequireFeature(m_features, bt::kFeatureLittle, "Not support Little BT", nullptr);
        if (step.needs == bt::kFeatureDbmPower)
            m_hci.RequireFeature(m_features, bt::kFeatureDbmPower, "BT_FeatureSupport = 0X00",
                                 "Not support dBm Power!");
        m_hci.Send(step.command);
    }
    if (start.powerControlLevel)
        m_powerControlLevel = *start.powerControlLevel;
}

void CBTTestClass::StopBtTxTest(uint32_t path, bool isBle) {
    if (bt::IsLittleRadioPath(path)) {
        m_hci.Send(bt::LittleTxStopCommand(isBle));
    } else if (isBle) {
        m_hci.StopBleTx();
    } else {
        m_hci.Send(bt::BrTxStopCommand());
    }
    Log(m_handleId, "%s Test (%s) TX STOP", isBle ? "BLE" : "BT",
        bt::IsLittleRadioPath(path) ? "little" : "main");
}

void CBTTestClass::StartBtTxTest(int kind) {
    Log(m_handleId, "CBTTestClass::StartBtTxTest Start, bt_type = %d", kind);
    const std::vector<bt::BtTxTestCase>& cases = m_cases.tx[kind];
    if (cases.empty())
        return;
    try {
        if (m_features[bt::kFeatureDbmPower] == 0)
            m_apNvram.Read(m_handleId, m_errorStatus, m_nvramWaitMs);
        Log(m_handleId, "BT Type(%d) test case number is %d ", kind,
            static_cast<int>(cases.size()));
        Log(m_handleId, "BT Retry numner = %d ", m_settings.retry);
        const bool lock = ReadMultiDutTestMode(m_handleId) == kMultiDutModeReleaseOnFailure;
        for (const bt::BtTxTestCase& c : cases) {
            Log(m_handleId, "caseIndex = %d, Pattern = %u(%s)", c.caseNumber, c.pattern,
                c.patternName.c_str());
            if (m_features[bt::kFeatureRf0Rf1] != 0) {
                if (bt::IsLittleRadioPath(c.path)) {
                    m_hci.RequireFeature(m_features, bt::kFeatureLittle, "BT_FeatureSupport =0X00",
                                         "Not support Little BT!");
                    m_hci.Send(bt::LittleAwakeCommand());
                }
                Log(m_handleId, "Set path = %u", c.path);
                m_hci.Send(bt::SetPathCommand(c.path));
            }
            if (m_antennaSwap) {
                if (c.antenna >= 0 && c.antenna <= 2)
                    m_antIndex = static_cast<uint8_t>(c.antenna);
                m_hci.SwitchAntenna(m_antIndex);
            }
            std::map<int32_t, BtTxChannelResult> channels;
            for (size_t i = 0; i < c.channels.size(); ++i) {
                Log(m_handleId, "Enter for cycle, index: %d, Channel = %d", static_cast<int>(i),
                    c.channels[i]);
                BtTxChannelResult last{};
                // The row bounds the retries, so the count below cannot overflow.
                const int64_t attempts = static_cast<int64_t>(m_settings.retry) + 1;
                for (int64_t attempt = 0; attempt < attempts; ++attempt) {
                    bool passed = false;
                    last = RunTxAttempt(kind, c, i, static_cast<int>(attempt), lock, &passed);
                    if (passed)
                        break;
                }
                channels.insert({c.channels[i], last});
                Log(m_handleId, "map_channel_result insert, now size is %d",
                    static_cast<int>(channels.size()));
            }
            m_txResults[kind].insert({c.caseNumber, channels});
        }
    } catch (...) {
        m_errorStatus.SetError(3000, "BT TX TEST fail");
        LogError(m_handleId, "BT TX TEST fail FAIL!");
        LogError(m_handleId, "%s() %s", kStartBtTxTest, m_errorStatus.GetStatusText());
        throw m_errorStatus;
    }
    Log(m_handleId, "CBTTestClass::StartBtTxTest End");
}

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
    in.channel = static_cast<uint8_t>(channel);
    in.attempt = attempt;
    in.features = m_features;
    in.nvramBrPcl = m_apNvram.BrLevel();
    in.nvramBlePcl = m_apNvram.BleLevel();
    in.accessCode = m_accessCode;
    SendAll(bt::TxStartSequence(in));
    const int vsa = bt::VsaLevel(kind, modType, m_features[bt::kFeatureDbmPower] != 0,
                                 c.efemPowerDbm, m_powerControlLevel);
    Log(m_handleId, "Power_control_level = %d", m_powerControlLevel);
    Log(m_handleId, "VSA_Value = %d", vsa);
    // A negative delay waits none; the row bounds it to 32 bits.
    PauseMilliseconds(c.delayMs > 0.0 ? static_cast<uint32_t>(c.delayMs) : 0u);
    AnsweredCalls().VANTIX_Common_MarkSyncPhase_r(id, kItemSyncPhase, kItemSyncGroup,
                                                  GetClassName());
    BtTxChannelResult result = UnmeasuredResult(modType);
    {
        WcnInstrumentLock lock(m_handleId, lockInstrument, m_errorStatus, kStartBtTxTest);
        const unsigned int antennaType = static_cast<unsigned int>(kind + 2 * c.antenna);
        // A port below 0 is no port: the query failed.
        const int port = Calls().VANTIX_WCN_BT_GetRfPort_r(id, antennaType, kTxDirection);
        Log(m_handleId, "carkit = %d, eRfPort = %d", m_settings.carkit, port);
        m_rfPort->SwitchPortAndRaiseCallback(RF_PORT_TYPE_TX,
                                             static_cast<uint8_t>(std::clamp(port, 0, 255)),
                                             static_cast<int8_t>(m_settings.carkit));
        Calls().VANTIX_WCN_BT_SwitchRfPort_r(id, antennaType, kTxDirection);
        if (m_rfPort->IsCarkitMode()) {
            m_rfPort->ConfigCableLossByCarkit(static_cast<int8_t>(m_settings.carkit), kTxDirection,
                                              false);
        } else {
            Calls().VANTIX_WCN_BT_ConfigCableLoss_r(id, antennaType, kTxDirection);
        }
        BtTxInstPresetRecord preset{};
        preset.btType = static_cast<uint32_t>(kind);
        preset.rfPort = static_cast<uint32_t>(std::max(port, 0));
        preset.modType = modType;
        preset.addressText = m_btAddrText.c_str();
        preset.pattern = c.pattern;
        preset.blePhy = ble ? c.phy : 0;
        preset.referenceLevelDbm = vsa;
        preset.frequencyMHz = static_cast<uint32_t>(2402 + (ble ? 2 * channel : channel));
        preset.lossDb = c.loss;
        preset.packetType = ble ? 0 : c.packetType;
        preset.amplitudeMarginDb = c.amplitudeMarginDb;
        Log(m_handleId, "vsa_margin = %f", c.amplitudeMarginDb);
        Calls().VANTIX_WCN_BT_TX_PreSetting_r(id, &preset);
        Calls().VANTIX_WCN_BT_TX_FetchResult_r(id, m_settings.autoRange ? 1u : 0u, &result);
        lock.Release();
    }
    Log(m_handleId, "CBTTestClass::StartBTTxTest() CH%d output_power: %.3f  (retry %d)", channel,
        result.outputPowerDbm, attempt);
    *passed = bt::TxAttemptPasses(kind, c, result);
    // The transmitter stops after every attempt, so that nothing transmits into the next
    // channel or test.
    StopBtTxTest(c.path, ble);
    if (*passed) {
        Log(m_handleId, ble ? "BLE Test Pass" : "BT Test Pass");
    } else if (m_settings.retryTestItem > 0) {
        Log(m_handleId, "Retry Test Item");
        Calls().SP_QUOR_BT_CLOSE_r(id, kBtCloseTimeoutMs);
        PauseMilliseconds(kRestartPauseMs);
        Calls().SP_QUOR_BT_OPEN_r(id, kBtReopenTimeoutMs);
    }
    return result;
}

void CBTTestClass::ReportCheck(const bt::BtCheckReport& report) {
    for (const std::string& line : report.logs)
        Log(m_handleId, "%s", line.c_str());
    for (const std::string& line : report.lines) {
        Log(m_handleId, "%s", line.c_str());
        m_owner->AddReportLine(kReportSection, line);
    }
    for (const bt::BtReportRow& row : report.rows) {
        m_reportManager.SetProperty(0, row.name.c_str());
        m_reportManager.SetProperty(12, row.path);
        m_reportManager.SetProperty(row.uplink ? 3 : 4, row.channel);
        switch (row.limits) {
            case bt::BtRowLimits::Both:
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
        LogError(m_handleId, txFailed ? "BT_TXCHECK_FAILED" : "BT_RXCHECK_FAILED");
        LogError(m_handleId, "%s() %s", kStartCheck, m_errorStatus.GetStatusText());
        throw m_errorStatus;
    }
}

CBTTestClass::CQUORCalLibTargetBtHelper::CQUORCalLibTargetBtHelper(uint32_t handleId,
                                                                   CQuorErrorStatus& status) {
    const QUOR_RESULT opened =
        ReturnedCalls().SP_QUOR_BT_OPEN_r(static_cast<int>(handleId), kBtOpenTimeoutMs);
    Log(handleId, "mr = SP_QUOR_BT_OPEN_r() = %d", static_cast<int>(opened));
    if (opened == 0)
        return;
    LogError(handleId, "BT Open Fail!");
    status.SetError(4001,
                    ErrorDetailCommand("SP_QUOR_BT_OPEN_r", static_cast<int>(opened)).c_str());
    LogError(handleId, "%s() %s", kHelper, status.GetStatusText());
    throw status;
}

}  // namespace QUORCalibrationLibrary
