/*
 * Calibrates the phone's Bluetooth transmit power or crystal frequency: it commands the phone over
 * HCI, measures the signal with the instrument and stores the correction in the phone's NVRAM.
 * ParseTestConfig must come first to fill the settings and cases, StartTest then runs one of the
 * two calibrations, and StartCheck reports from the results it kept. The steps hand state on
 * through members: the feature flags choose the NVRAM generation and the way power is set, case
 * preparation sets modulation and antenna, and the transmit start leaves the level that the
 * measurement gives the instrument. Failures found here are thrown as the shared error status.
 */
#include "wcn/bt_cal_class.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "portable/operator_message.h"
#include "wcn/bt_cal_rules.h"
#include "wcn/bt_hci_commands.h"
#include "wcn/bt_sync_word.h"
#include "wcn/bt_test_class.h"
#include "wcn/wcn_instrument_lock.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr char kReportSection[] = "[BT CALIBRATION]";
constexpr char kSendMethod[] = "QUORCalibrationLibrary::CBTCalClass::BT_Send_HCI_Command";
constexpr char kParseTestConfig[] = "QUORCalibrationLibrary::CBTCalClass::ParseTestConfig";
constexpr char kParseTestCaseConfig[] = "QUORCalibrationLibrary::CBTCalClass::ParseTestCaseConfig";
constexpr char kStartTest[] = "QUORCalibrationLibrary::CBTCalClass::StartTest";
constexpr char kParseFailed[] = "Parse BT TEST config failed, please check the config file";
constexpr char kStartCheck[] = "QUORCalibrationLibrary::CBTCalClass::StartCheck";
constexpr char kStartBtTxTest[] = "QUORCalibrationLibrary::CBTCalClass::StartBtTxTest";
constexpr char kStartCrystal[] = "QUORCalibrationLibrary::CBTCalClass::StartBtCrystalTrimTxTest";
constexpr char kIcftOutOfRange[] = "Calibration fail because ICFT is out of range.";
constexpr unsigned int kNvramTimeoutMs = 5000;
constexpr unsigned int kQueryTimeoutMs = 1000;
constexpr unsigned int kTxDirection = 0;
// FailCalibration passes these two codes on unchanged, while other status codes come out of it as
// 4000.
constexpr int32_t kUserStop = 6002;
constexpr int32_t kRecordTooShort = 4005;
constexpr int kPowerLevelBytes = 8;
// BT_TX_Start_Proc caps the case's level at this byte of the power level record. A case asking for
// level 9 with a 7 stored here transmits at 7.
constexpr int kHighestLevelByte = 5;
constexpr int kXoRecordBytes = 4;

// The two NVRAM generations' calls and names; the record sizes and compensation bytes are the
// generation's row in the record table.
struct NvramCalls {
    bt::BtNvramGeneration generation;
    const char* readName;
    const char* writeName;
    const char* readMethod;
    const char* writeMethod;
};
constexpr NvramCalls kNvramCalls[] = {
    {bt::BtNvramGeneration::V1, "SP_QUOR_BT_Nvram_Read_r", "SP_QUOR_BT_Nvram_Write_r",
     "QUORCalibrationLibrary::CBTCalClass::Read_BT_NVRAM_V1",
     "QUORCalibrationLibrary::CBTCalClass::Write_BT_NVRAM_V1"},
    {bt::BtNvramGeneration::V2, "SP_QUOR_BT_Nvram_Read_V2_r", "SP_QUOR_BT_Nvram_Write_V2_r",
     "QUORCalibrationLibrary::CBTCalClass::Read_BT_NVRAM_V2",
     "QUORCalibrationLibrary::CBTCalClass::Write_BT_NVRAM_V2"},
};
// The row is picked by position and its generation field is not consulted, so the table must stay
// in the order V1, V2.
const NvramCalls& CallsOf(bt::BtNvramGeneration generation) {
    return kNvramCalls[generation == bt::BtNvramGeneration::V1 ? 0 : 1];
}

// The instrument's packet names: EDR for the 2- and 3-DH codes, DH3 and DH5 by name, DH1 for
// every other code.
struct InstrumentPacket {
    uint32_t code;
    const char* name;
    bool edr;
};
constexpr InstrumentPacket kInstrumentPackets[] = {
    {11, "DH3", false}, {15, "DH5", false}, {36, "E21P", true}, {42, "E23P", true},
    {46, "E25P", true}, {40, "E31P", true}, {43, "E33P", true}, {47, "E35P", true},
};
InstrumentPacket InstrumentPacketOf(uint32_t code) {
    for (const InstrumentPacket& p : kInstrumentPackets) {
        if (p.code == code)
            return p;
    }
    // The fallback keeps the caller's code and is no EDR packet, so PrepareBtTxCase treats an
    // unlisted code as BR.
    return {code, "DH1", false};
}

const char* PassText(bool passed) {
    return passed ? "PASS" : "FAIL";
}

}  // namespace

CBTCalClass::CBTCalClass(IItemHandle* owner, uint32_t handleId, int32_t calType, bool txTest)
    : IWcnInterface(owner, handleId),
      m_calType(calType),
      m_txTest(txTest),
      m_hci(handleId, m_errorStatus, kSendMethod, true, bt::kCalibrationAntennaTexts) {
    DescribeTest({RAT_INDEX_BT, "-------------- BT Calibration start --------------",
                  "--------------- BT Calibration end ---------------", 10100, 10110,
                  kReportSection});
    m_errorStatus.SetRatItemMode(RAT_INDEX_BT, ITEM_INDEX_CALIBRATION, MODE_INDEX_TRADITIONAL);
    m_infoStatus.SetRatItemMode(RAT_INDEX_BT, ITEM_INDEX_CALIBRATION, MODE_INDEX_TRADITIONAL);
    m_rfPort = std::make_unique<CRfPortHandleClass>(
        handleId, RAT_INDEX_BT, dynamic_cast<IRfPortOwner*>(owner), &m_errorStatus);
}

CBTCalClass::~CBTCalClass() = default;

// Throws a copy of m_errorStatus and so does not return, which is why the callers carry on without
// a return of their own after it. The detail may be null where the code says enough.
void CBTCalClass::Fail(int32_t code, const char* detail, const char* method) {
    m_errorStatus.SetError(code, detail);
    LogError(m_handleId, "%s() %s", method, m_errorStatus.GetStatusText());
    throw m_errorStatus;
}

// To be called only from inside a catch block: the bare throw raises the current exception again
// so that it can be sorted by type, and with no exception in flight it would end the program. As
// an example, a failed NVRAM read arrives as 4002 and leaves as 4000 with the given detail, while
// a 4005 leaves as it came.
void CBTCalClass::FailCalibration(const char* detail, const char* method) {
    try {
        throw;
    } catch (const CQuorErrorStatus& status) {
        // A stop and a record that can hold no calibration are what the run reports.
        if (status.GetCode() == kUserStop || status.GetCode() == kRecordTooShort)
            throw;
    } catch (E_QUORCalibrationLibrary_STATUS_CODE code) {
        if (code == E_QUORCalibrationLibrary_STATUS_TERMINATED_BY_USER)
            throw;
    } catch (...) {
    }
    LogError(m_handleId, "%s.", detail);
    Fail(4000, detail, method);
}

// ---- configuration ----

void CBTCalClass::ParseTestConfig() {
    Log(m_handleId, "CBTCalClass::ParseTestConfig Start");
    try {
        // Checked before the two parsers because ParseTestCaseConfig dereferences this pointer.
        if (m_owner->GetCfg() == nullptr)
            Fail(1002, "no CFG file", kParseTestConfig);
        ParseCommonConfig();
        ParseTestCaseConfig();
    } catch (...) {
        // The failing step's status as it left it: a row's refusal names the section, key and
        // value; a pattern no table holds names the table.
        try {
            throw;
        } catch (const CQuorErrorStatus& thrown) {
            // The thrown status replaces the member, so the text logged below and the status
            // thrown at the end are the same one, even when the failing step threw a status of its
            // own.
            m_errorStatus = thrown;
        } catch (...) {
            // An exception that is no status carries no code to pass on, so a general 1002 is put
            // in its place.
            m_errorStatus.SetError(
                1002, ErrorDetailSectionKeyword(
                          "ParseTestConfig()",
                          "Parse BlueTooth Test config failed, please check the config file")
                          .c_str());
        }
        LogError(m_handleId, "Parse BlueTooth Test config failed, please check the config file");
        LogError(m_handleId, "%s() %s", kParseTestConfig, m_errorStatus.GetStatusText());
        throw m_errorStatus;
    }
    Log(m_handleId, "CBTCalClass::ParseTestConfig End");
}

void CBTCalClass::ParseCommonConfig() {
    Log(m_handleId, "CBTCalClass::ParseCommonConfig()");
    ConfigReader reader(m_owner->GetCfg(), m_errorStatus);
    try {
        m_settings = bt::ReadBtCalSettings(reader);
    } catch (...) {
        LogError(m_handleId, "%s", kParseFailed);
        LogError(m_handleId, "%s() %s", "QUORCalibrationLibrary::CBTCalClass::ParseCommonConfig",
                 m_errorStatus.GetStatusText());
        // The bare throw keeps the exception's type, which ParseTestConfig needs to tell a status
        // from anything else.
        throw;
    }
}

void CBTCalClass::ParseTestCaseConfig() {
    Log(m_handleId, "%s(): BT_Cal_Type = %d", kParseTestCaseConfig, m_calType);
    ConfigReader reader(m_owner->GetCfg(), m_errorStatus);
    try {
        m_cases = bt::ReadBtCalCases(*m_owner->GetCfg(), reader, m_calType, m_handleId);
    } catch (...) {
        LogError(m_handleId, "%s", kParseFailed);
        throw;
    }
    Log(m_handleId, "m_sBtTxCalCase.size() = %d", static_cast<int>(m_cases.size()));
    // A calibration asked for with nothing to calibrate would pass without measuring.
    if (m_txTest && m_cases.empty()) {
        LogError(m_handleId, "Setting Error!");
        Fail(1002,
             ErrorDetailSectionKeyword(m_calType == bt::kPowerCalibration
                                           ? "BT TX CAL TEST Case_1-100"
                                           : "BT TX Crystal Trim TEST Case",
                                       "no case section")
                 .c_str(),
             kParseTestCaseConfig);
    }
}

// ---- the run ----

void CBTCalClass::StartTest() {
    Log(m_handleId, "CBTCalClass::StartTest()");
    const int id = static_cast<int>(m_handleId);
    try {
        // The helper lives in the try block, so it is destroyed on each way out, the early return
        // included, and before a catch clause below runs.
        CBTTestClass::CQUORCalLibTargetBtHelper open(
            m_handleId, m_errorStatus,
            "QUORCalibrationLibrary::CBTCalClass::CQUORCalLibTargetBtHelper::"
            "CQUORCalLibTargetBtHelper");
        // Queried before the other steps because they branch on it: the RF0_RF1 flag decides
        // whether path commands are sent, which NVRAM generation is used and whether crystal trim
        // is possible, and the dBm flag decides how power may be set.
        m_features = m_hci.QueryRfFeatures();
        if (m_features[bt::kFeatureRf0Rf1] != 0) {
            Log(m_handleId, "Set path = %d", 0);
            m_hci.Send(bt::SetPathCommand(0));
        }
        m_antennaSwap = m_hci.QueryAntennaSwap();
        // StartCheck looks results up by case number, and StartBtTxTest stores them with insert,
        // which leaves an existing entry alone. Without this clear, a second run on the same
        // object would be judged by the first run's results.
        m_results.clear();
        // Only noted: the calibration sends the same commands either way.
        const QUOR_RESULT pure = ReturnedCalls().QUOR_QueryIfFunctionSupportedByTarget_r(
            id, kQueryTimeoutMs, "SP_QUOR_BT_TxPureTest_V2_r");
        Log(m_handleId,
            "mr = SP_QUOR_QueryIfFunctionSupportedByTarget_r(SP_QUOR_BT_TxPureTest_V2_r) = %d",
            static_cast<int>(pure));
        // The analyser demodulates only the access code of the phone's own address.
        const std::optional<bt::BdAddr> address = m_hci.ReadBdAddr();
        // A phone that gives no address does not stop the run. The address text for the instrument
        // and the access code are then made from a default address, and the log carries the
        // warning.
        const bt::BdAddr addr = address.value_or(bt::BdAddr{});
        if (!address)
            LogWarning(m_handleId, "No Bluetooth device address from the phone");
        m_btAddrText = bt::BdAddrText(addr);
        Log(m_handleId, "CBTCalClass::SyncLAPAndAccessCode() Start");
        m_accessCode = bt::SyncWordOfLap(bt::LapOf(addr));
        Log(m_handleId, "CBTCalClass::SyncLAPAndAccessCode() End");
        Calls().VANTIX_WCN_BT_PreSetting_r(id);
        // Without the transmit test the run ends here, after the queries and the presetting. That
        // is why ParseTestCaseConfig refuses an empty case list only when the transmit test is
        // asked for.
        if (!m_txTest)
            return;
        if (m_calType == bt::kPowerCalibration) {
            StartBtTxTest();
        } else if (m_features[bt::kFeatureRf0Rf1] != 0) {
            StartBtCrystalTrimTxTest();
        } else {
            // Asked for, but this firmware has no crystal trim: never a silent pass.
            LogError(m_handleId, "Setting Error!");
            Fail(4004, "BT crystal trim needs the RF0_RF1 feature", kStartTest);
        }
    } catch (const CQuorErrorStatus&) {
        throw;
    } catch (E_QUORCalibrationLibrary_STATUS_CODE) {
        // Passed on as the bare code so that a stop by the user, which FailCalibration lets
        // through in this form, reaches the caller as itself and not as the general 3000 set
        // below.
        throw;
    } catch (...) {
        m_errorStatus.SetError(3000, kStartTest);
        LogError(m_handleId, "BlueTooth Test failed!");
        LogError(m_handleId, "%s() %s.", kStartTest, m_errorStatus.GetStatusText());
        throw m_errorStatus;
    }
}

void CBTCalClass::StartCheck() {
    Log(m_handleId, "CBTCalClass::StartCheck()");
    m_reportManager.ResetProperties();
    // The && stops early for a crystal trim run, so no results are looked at and the answer is
    // false. That calibration reports its failures by throwing from within StartTest.
    const bool anyFail = m_txTest && m_calType == bt::kPowerCalibration && StartBtTxCheck();
    Log(m_handleId, "tx_anyFail = %s", anyFail ? "true" : "false");
    if (anyFail) {
        LogError(m_handleId, "BT_TXCHECK_FAILED");
        Fail(4000, nullptr, kStartCheck);
    }
}

bool CBTCalClass::StartBtTxCheck() {
    Log(m_handleId, "CBTCalClass::StartBtTxCheck(), bt_type = %d", 0);
    bool anyFail = false;
    for (const bt::BtTxCalCase& c : m_cases) {
        const auto found = m_results.find(c.caseNumber);
        // A case without a stored result is skipped and not counted as a failure.
        // CalibratePowerChannel reports a failed channel by throwing, before StartBtTxTest stores
        // anything for that case.
        if (found == m_results.end())
            continue;
        char name[64];
        std::snprintf(name, sizeof name, "%s_TX_%s", "BT", c.packetTypeText.c_str());
        m_reportManager.SetProperty(0, name);
        m_reportManager.SetProperty(12, c.antenna);
        const auto channel = found->second.find(c.channel);
        if (channel == found->second.end())
            continue;
        m_reportManager.SetProperty(3, c.channel);
        Log(m_handleId, "BT TX Cal case: %d, Channel: %d", c.caseNumber, c.channel);
        Log(m_handleId, "Check Result: %s", PassText(channel->second.passed));
        anyFail = anyFail || !channel->second.passed;
    }
    return anyFail;
}

// ---- NVRAM ----

bt::BtNvramGeneration CBTCalClass::Generation() const {
    // Valid only after StartTest has filled m_features, since the answer comes from the flag and
    // not from the NVRAM itself.
    return m_features[bt::kFeatureRf0Rf1] != 0 ? bt::BtNvramGeneration::V2
                                               : bt::BtNvramGeneration::V1;
}

// Returns the record's bytes, which are not empty, or throws 4002. The data is copied only when
// ReadLengthUsable accepts the reported length, which keeps the copy from trusting an odd length.
// A refused length leaves the vector empty, so one check after the call catches both a failed call
// and an unusable length. Each successful read also goes to the report under the given title, so
// the report shows the record before and after a change.
bt::NvramBytes CBTCalClass::ReadNvram(bt::BtNvramGeneration generation, uint32_t field,
                                      const char* title) {
    const NvramCalls& calls = CallsOf(generation);
    Log(m_handleId, "%s()", calls.readMethod);
    Log(m_handleId, "%s(), field = %u", calls.readName, field);
    const int id = static_cast<int>(m_handleId);
    const unsigned int request = field;
    QUOR_RESULT result = 0;
    uint32_t length = 0;
    bt::NvramBytes bytes;
    if (generation == bt::BtNvramGeneration::V1) {
        S_BT_NVRAM_RECORD_V1_T record{};
        // Judged here with the length: a read of nothing is as useless as a failed one.
        result = ReturnedCalls().SP_QUOR_BT_Nvram_Read_r(id, kNvramTimeoutMs, &request, &record);
        length = record.length;
        if (bt::ReadLengthUsable(generation, length))
            bytes.assign(record.data, record.data + length);
    } else {
        S_BT_NVRAM_RECORD_V2_T record{};
        result = ReturnedCalls().SP_QUOR_BT_Nvram_Read_V2_r(id, kNvramTimeoutMs, &request, &record);
        length = record.length;
        if (bt::ReadLengthUsable(generation, length))
            bytes.assign(record.data, record.data + length);
    }
    Log(m_handleId, "mr = %d, len = %u", static_cast<int>(result), length);
    if (result != 0 || bytes.empty()) {
        LogError(m_handleId, "BT NVRAM Read Fail!");
        const std::string detail = ErrorDetailCommand(
            (std::string(calls.readName) + "() FAIL!").c_str(), static_cast<int>(result));
        Fail(4002, detail.c_str(), calls.readMethod);
    }
    const std::string text = bt::NvramText(title, bytes);
    Log(m_handleId, "%s", text.c_str());
    m_owner->AddReportLine(kReportSection, text);
    return bytes;
}

// Sends the bytes as one record and throws 4003 when the phone refuses them. The dump goes to the
// log and the report before the call in both branches, so a failed write still leaves a trace of
// what was to be stored.
void CBTCalClass::WriteNvram(bt::BtNvramGeneration generation, uint32_t field,
                             const bt::NvramBytes& bytes, const char* title) {
    const NvramCalls& calls = CallsOf(generation);
    Log(m_handleId, "%s()", calls.writeMethod);
    const int id = static_cast<int>(m_handleId);
    QUOR_RESULT result = 0;
    if (generation == bt::BtNvramGeneration::V1) {
        // The V1 request is built from the bytes alone; the field argument goes into the V2
        // request only.
        const S_BT_NVRAM_WRITE_REQ_V1_T request = bt::WriteRequestV1(bytes);
        Log(m_handleId, "field = %u, len = %u", request.field, request.length);
        const std::string text = bt::NvramText(title, bytes);
        Log(m_handleId, "%s", text.c_str());
        m_owner->AddReportLine(kReportSection, text);
        result = ReturnedCalls().SP_QUOR_BT_Nvram_Write_r(id, kNvramTimeoutMs, &request);
    } else {
        const S_BT_NVRAM_WRITE_REQ_V2_T request = bt::WriteRequestV2(field, bytes);
        Log(m_handleId, "field = %u, len = %u", request.field, request.length);
        const std::string text = bt::NvramText(title, bytes);
        Log(m_handleId, "%s", text.c_str());
        m_owner->AddReportLine(kReportSection, text);
        result = ReturnedCalls().SP_QUOR_BT_Nvram_Write_V2_r(id, kNvramTimeoutMs, &request);
    }
    Log(m_handleId, "mr = %s() = %d", calls.writeName, static_cast<int>(result));
    if (result != 0) {
        LogError(m_handleId, "BT NVRAM Write Fail!");
        const std::string detail = ErrorDetailCommand(
            (std::string(calls.writeName) + "() FAIL!").c_str(), static_cast<int>(result));
        Fail(4003, detail.c_str(), calls.writeMethod);
    }
}

void CBTCalClass::CleanCompensation() {
    // Works as read, change, write back, so that the write carries a full record and not just the
    // cleared bytes. The result of the last read is not compared with anything: it puts the stored
    // state in the report and throws if the record can no longer be read. CalibratePowerChannel
    // reads the record again, so it starts from the cleaned bytes.
    const bt::BtNvramGeneration generation = Generation();
    const bt::NvramBytes record =
        ReadNvram(generation, bt::kNvramRadioSetting, "BT_NVRAM_Original_RadioTotal:");
    WriteNvram(generation, bt::kNvramRadioSetting, bt::CleanedCompensation(generation, record),
               "BT_NVRAM_Write_Clean:");
    ReadNvram(generation, bt::kNvramRadioSetting, "BT_NVRAM_Clean_RadioTotal:");
}

// ---- the shared steps ----

void CBTCalClass::PrepareBtTxCase(bt::BtTxCalCase& c) {
    // The case is changed in place. On firmware with dBm power its level is replaced by the one
    // LevelOfEfemPower gives, and both the report line that StartBtTxTest writes afterwards and
    // the level used in BT_TX_Start_Proc are the new one.
    const bool dbmFirmware = m_features[bt::kFeatureDbmPower] != 0;
    if (dbmFirmware)
        c.powerControlLevel = bt::LevelOfEfemPower(c.efemPowerDbm, c.powerControlLevel);
    Log(m_handleId, "caseIndex = %d, Pattern = %u(%s)", c.caseNumber, c.pattern,
        c.patternText.c_str());
    Log(m_handleId, "PacketType = %X(%s), PowerControlLevel = %d", c.packetType,
        c.packetTypeText.c_str(), c.powerControlLevel);
    Log(m_handleId, "target_power = %f, skip_level = %d, ANT = %d", c.targetPowerDbm, c.skipLevel,
        c.antenna);
    Log(m_handleId, "PacketLen[0] = %u, PacketLen[1] = %u", c.payloadLow, c.payloadHigh);
    Log(m_handleId, "btTxPath = %u, power_dBm = %d", c.path, c.efemPowerDbm);
    if (m_calType == bt::kPowerCalibration) {
        Log(m_handleId, "min_bt_power_cal_spec = %f, max_bt_power_cal_spec = %f",
            c.minPowerOffsetDb, c.maxPowerOffsetDb);
    } else {
        Log(m_handleId, "min_bt_freq_offset_spec = %f, max_bt_freq_offset_spec = %f",
            c.negativeFrequencyLimitKhz, c.positiveFrequencyLimitKhz);
        Log(m_handleId, "max_cal_loop_count = %d", c.maxLoopIterations);
    }
    if (m_features[bt::kFeatureRf0Rf1] != 0) {
        if (!bt::IsKnownPath(c.path))
            LogError(m_handleId, "Unknown path!");
        Log(m_handleId, "Set path = %u", c.path);
        m_hci.Send(bt::SetPathCommand(c.path));
    }
    if (m_antennaSwap) {
        // An antenna outside 0 to 2 leaves m_antenna as it was, and the switch below is sent with
        // that earlier value.
        if (c.antenna >= 0 && c.antenna <= 2)
            m_antenna = static_cast<uint8_t>(c.antenna);
        m_hci.SwitchAntenna(m_antenna);
    }
    const InstrumentPacket packet = InstrumentPacketOf(c.packetType);
    // The 1 or 0 kept here picks the power command, the reference level and the instrument's
    // modulation type later on. Code 42 is found as E23P and gives 1, code 15 is DH5 and gives 0,
    // and an unlisted code falls back to DH1 and also gives 0.
    m_modulation = packet.edr ? 1 : 0;
    Log(m_handleId, "type = %s, packet_type = %s", packet.edr ? "EDR" : "BR", packet.name);
}

// Sets the power, then for a power calibration the compensation, and last the packet parameters
// that start the transmission. It relies on PrepareBtTxCase having set the modulation and, for a
// power calibration, on CalibratePowerChannel having read the NVRAM records. The return value is
// the whole radio record with the compensation in it, ready to be written as it is; for crystal
// trim it is empty.
bt::NvramBytes CBTCalClass::BT_TX_Start_Proc(const bt::BtTxCalCase& c, int compensation) {
    Log(m_handleId, "CBTCalClass::BT_TX_Start_Proc, bt_type = %d", 0);
    m_vsaLevel = 0;
    bt::NvramBytes compensated;
    // Crystal trim always sets power in dBm, and power calibration does so on phones with the
    // RF0_RF1 feature. The other branch is therefore reached only in a V1 power calibration, the
    // one case in which m_powerLevelRecord is read beforehand.
    const bool dbmPower = m_calType != bt::kPowerCalibration || m_features[bt::kFeatureRf0Rf1] != 0;
    if (dbmPower) {
        m_hci.RequireFeature(m_features, bt::kFeatureDbmPower, "Not support dBm Power!",
                             "Not support dBm Power!");
        Log(m_handleId, "mod_type = %s", m_modulation == 1 ? "EDR" : "BR");
        // The mask shows the value as one byte, so -3 dBm is logged as -3 (FD).
        Log(m_handleId, "Set TX power by dBm = %d (%X)", c.efemPowerDbm,
            static_cast<unsigned>(c.efemPowerDbm) & 0xFFu);
        m_hci.Send(bt::CalibrationTxPowerByDbmCommand(m_modulation == 1, c.efemPowerDbm));
        m_vsaLevel = bt::CalibrationVsaLevel(true, m_modulation, 0, c.efemPowerDbm);
        m_finalLevel = c.powerControlLevel;
    } else {
        // Reached when the phone has dBm power but not the RF0_RF1 feature: the level commands
        // below are then refused with 4004 before any of them is sent.
        if (m_features[bt::kFeatureDbmPower] != 0) {
            LogError(m_handleId, "Not support Level Power!");
            Fail(4004, "Not support Level Power!", kSendMethod);
        }
        Log(m_handleId, "call_back = SendWhitenHCIEvent_Cal");
        m_hci.Send(bt::WhiteningCommand(0));
        // Zero-filled because the stored record may be shorter than eight bytes. If it ends before
        // the byte that holds the highest level, that byte counts as 0 and the level is capped to
        // 0.
        uint8_t record[kPowerLevelBytes] = {};
        std::copy_n(m_powerLevelRecord.begin(),
                    std::min<size_t>(m_powerLevelRecord.size(), kPowerLevelBytes), record);
        m_finalLevel = std::min(c.powerControlLevel, static_cast<int>(record[kHighestLevelByte]));
        Log(m_handleId, "The Final power control level = %d", m_finalLevel);
        Log(m_handleId, "call_back = CNF_ChangePCLHCIEvent_Cal");
        m_hci.Send(bt::PowerLevelRecordCommand(record, static_cast<uint8_t>(m_finalLevel)));
        m_vsaLevel = bt::CalibrationVsaLevel(false, m_modulation, m_finalLevel, c.efemPowerDbm);
    }
    if (m_calType == bt::kPowerCalibration) {
        // The compensation goes out as one two's complement byte, so -3 becomes FD and 5 becomes
        // 05. A total outside -128 to 127 would change its sign here, and the channel ends with
        // Overflow before that can happen.
        const uint8_t byte = static_cast<uint8_t>(compensation & 0xFF);
        Log(m_handleId, "compensation_power = %d (%X)", compensation, byte);
        // The bytes of the level the phone transmits at, never beyond the antenna's three.
        const bt::BtNvramGeneration generation = Generation();
        // Each cycle applies its compensation to m_radioRecord as it was read from NVRAM, not to
        // the previous cycle's result. The span depends on m_finalLevel, so the power has to be
        // settled above before the bytes are chosen.
        const bt::AppliedCompensation applied = bt::ApplyCompensation(
            generation, m_radioRecord, bt::SpanOf(generation, c.antenna, m_finalLevel, c.skipLevel),
            byte);
        Log(m_handleId, "call_back = CNF_PowerCompensationEvent");
        m_hci.Send(applied.command);
        const std::string text = bt::NvramText("BT_NVRAM_Modified_RadioTotal:", applied.record);
        Log(m_handleId, "%s", text.c_str());
        m_owner->AddReportLine(kReportSection, text);
        compensated = applied.record;
    }
    Log(m_handleId, "eRfPortType = %s", "TX");
    bt::BrTxParameters tx;
    tx.pattern = c.pattern;
    tx.channel = static_cast<uint8_t>(c.channel);
    tx.packetType = c.packetType;
    // The shift binds tighter than the or, so the high byte moves up first: a low byte of 0x53 and
    // a high byte of 0x01 give 0x0153, a length of 339.
    tx.packetLength = static_cast<uint16_t>(c.payloadLow | c.payloadHigh << 8);
    Log(m_handleId, "call_back = CNF_SendTxParameterHCIEvent_Cal");
    m_hci.Send(bt::BrTxStartCommand(tx));
    Log(m_handleId, "Power_control_level = %d", m_finalLevel);
    Log(m_handleId, "VSA_Value = %d", m_vsaLevel);
    Log(m_handleId, "CBTCalClass::BT_TX_Start_Proc End");
    return compensated;
}

// Measures whatever the phone is sending, so BT_TX_Start_Proc must have run for this case: it
// starts the signal and sets the reference level used here. The order is routing first, then cable
// loss, then the preset and the fetch, since the fetch relies on the path and the preset being in
// place.
BtTxChannelResult CBTCalClass::BT_TX_Measure(const bt::BtTxCalCase& c) {
    const int id = static_cast<int>(m_handleId);
    // Twice the antenna number, so antennas 0, 1 and 2 become 0, 2 and 4 for the instrument calls.
    const unsigned int antennaType = static_cast<unsigned int>(2 * c.antenna);
    Log(m_handleId, "CBTCalClass::BT_TX_Measure, bt_type = %d, channel_index = %d", 0, 0);
    Log(m_handleId, "bt_ANT_type = %u", antennaType);
    const bool lock = ReadMultiDutTestMode(m_handleId) == kMultiDutModeReleaseOnFailure;
    // Taken before the port query and released after the fetch, so that where the lock is in use,
    // routing, preset and measurement fall within one hold.
    WcnInstrumentLock held(m_handleId, lock, m_errorStatus, kStartTest);
    // A port below 0 is no port: the query failed.
    const int port = Calls().VANTIX_WCN_BT_GetRfPort_r(id, antennaType, kTxDirection);
    Log(m_handleId, "carkit = %d, eRfPort = %d", m_settings.carkit, port);
    // The clamp comes before the narrowing cast: a failed query's -1 becomes 0 here, whereas the
    // cast alone would make it 255. The preset below applies the same lower bound.
    m_rfPort->SwitchPortAndRaiseCallback(RF_PORT_TYPE_TX,
                                         static_cast<uint8_t>(std::clamp(port, 0, 255)),
                                         static_cast<int8_t>(m_settings.carkit));
    Calls().VANTIX_WCN_BT_SwitchRfPort_r(id, antennaType, kTxDirection);
    // The loss comes from one source only: the port handle in carkit mode, the instrument library
    // otherwise.
    if (m_rfPort->IsCarkitMode())
        m_rfPort->ConfigCableLossByCarkit(static_cast<int8_t>(m_settings.carkit), 0, false);
    else
        Calls().VANTIX_WCN_BT_ConfigCableLoss_r(id, antennaType, kTxDirection);
    Log(m_handleId, "CBTCalClass::ArrangeBtTxInstPara Start");
    BtTxInstPresetRecord preset{};
    preset.btType = 0;
    preset.modType = static_cast<uint32_t>(m_modulation);
    // The preset holds a bare pointer into m_btAddrText, so that string must not change until the
    // presetting call has returned.
    preset.addressText = m_btAddrText.c_str();
    preset.pattern = c.pattern;
    preset.rfPort = static_cast<uint32_t>(std::max(port, 0));
    Log(m_handleId, "vsa_margin = %f", c.amplitudeMarginDb);
    preset.amplitudeMarginDb = c.amplitudeMarginDb;
    preset.referenceLevelDbm = m_vsaLevel;
    // Channels are 1 MHz apart starting at 2402 MHz, so channel 0 is 2402, channel 39 is 2441 and
    // channel 78 is 2480.
    preset.frequencyMHz = static_cast<uint32_t>(2402 + c.channel);
    preset.lossDb = c.loss;
    preset.packetType = c.packetType;
    Log(m_handleId, "CBTCalClass::ArrangeBtTxInstPara End");
    BtTxChannelResult result{};
    result.modType = static_cast<uint32_t>(m_modulation);
    Calls().VANTIX_WCN_BT_TX_PreSetting_r(id, &preset);
    Calls().VANTIX_WCN_BT_TX_FetchResult_r(id, m_settings.autoRange ? 1u : 0u, &result);
    held.Release();
    Log(m_handleId, "CBTCalClass::BT_TX_Measure End");
    return result;
}

// ---- power calibration ----

void CBTCalClass::StartBtTxTest() {
    // Calibrates the cases one after the other and keeps a result for each that passes. The first
    // failure throws out of the loop, so later cases are not run, and the catch turns it into the
    // single status the run reports.
    Log(m_handleId, "CBTCalClass::StartBtTxTest Start, bt_type = %d", 0);
    if (m_cases.empty())
        return;
    try {
        Log(m_handleId, "BT Type(%d) test case number is %d ", 0, static_cast<int>(m_cases.size()));
        Log(m_handleId, "BT Retry number = %d, CleanNVRAM = %d", m_settings.calibrationRetry,
            m_settings.cleanBeforePowerCalibration);
        m_owner->AddReportLine(kReportSection, "BT TX Power Calibration Result");
        // Done once before the loop. Cleaning inside it would wipe the compensation that an
        // earlier case has just stored.
        if (m_settings.cleanBeforePowerCalibration != 0)
            CleanCompensation();
        for (bt::BtTxCalCase& c : m_cases) {
            // Has to precede the report lines, because it may replace the power level they print.
            PrepareBtTxCase(c);
            Log(m_handleId, "bt_ANT_type = %d", 2 * c.antenna);
            m_owner->ReportLine(kReportSection, "BT TX Cal case: %d,Packet Type: %s,ANT: %d",
                                c.caseNumber, c.packetTypeText.c_str(), c.antenna);
            m_owner->ReportLine(kReportSection, "Target Power: %f,Power Level: %d,Skip Level: %d",
                                c.targetPowerDbm, c.powerControlLevel, c.skipLevel);
            std::map<int32_t, ChannelResult> channels;
            Log(m_handleId, "Enter for cycle, index: %d, Channel = %d", 0, c.channel);
            m_owner->ReportLine(kReportSection, "Channel: %d", c.channel);
            channels[c.channel] = CalibratePowerChannel(c);
            Log(m_handleId, "map_channel_result insert, now size is %d",
                static_cast<int>(channels.size()));
            // With insert, the first result stays if two cases carry the same number.
            m_results.insert({c.caseNumber, channels});
            Log(m_handleId, "m_sBtTxResult insert, now size is %d",
                static_cast<int>(m_results.size()));
        }
    } catch (...) {
        FailCalibration("BT TX Power Calibration fail", kStartBtTxTest);
    }
    Log(m_handleId, "CBTCalClass::StartBtTxTest End");
}

// Repeats the cycle of start, measure and stop until the channel object says it has ended, then
// stores the compensation and reports. It returns only on a pass; every other end throws 4000
// after the report line is written.
CBTCalClass::ChannelResult CBTCalClass::CalibratePowerChannel(const bt::BtTxCalCase& c) {
    const bt::BtNvramGeneration generation = Generation();
    if (generation == bt::BtNvramGeneration::V1) {
        m_powerLevelRecord = ReadNvram(generation, bt::kNvramPowerLevel, "BT_NVRAM_PowerLevel:");
        Log(m_handleId, "NVRAM_POEWR_LEVEL_len = %u",
            static_cast<unsigned>(m_powerLevelRecord.size()));
    }
    // Read afresh for each case. The write at the end sends the whole record, so a copy from
    // before the previous case would put that case's compensation back to its old value.
    m_radioRecord = ReadNvram(generation, bt::kNvramRadioSetting, "BT_NVRAM_Original_RadioTotal:");
    Log(m_handleId, "NVRAM_RADIO_TOTAL_len = %u", static_cast<unsigned>(m_radioRecord.size()));
    // The write sends only the record's bytes: a shorter record would lose the calibration.
    if (!bt::RecordHoldsCompensation(generation, c.antenna,
                                     static_cast<uint32_t>(m_radioRecord.size()))) {
        LogError(m_handleId, "BT radio setting record too short for ANT %d", c.antenna);
        Fail(kRecordTooShort,
             ErrorDetailSectionKeywordValue("BT_NVRAM_Original_RadioTotal", "len",
                                            static_cast<int>(m_radioRecord.size()))
                 .c_str(),
             kStartBtTxTest);
    }
    bt::PowerCalibrationChannel channel(
        {c.targetPowerDbm, c.minPowerOffsetDb, c.maxPowerOffsetDb, m_settings.calibrationRetry});
    ChannelResult result;
    bt::NvramBytes inUse;
    // The channel object decides when to end, from the target, the offset limits and the retry
    // count it was built with. Each pass applies its current compensation, and Measured then
    // either ends the loop or prepares the next value.
    while (channel.End() == bt::PowerCalibrationEnd::Running) {
        Log(m_handleId, "Enter for Calibration cycle, index: %d", channel.Cycle());
        inUse = BT_TX_Start_Proc(c, channel.InUse());
        result.measured = BT_TX_Measure(c);
        // Taken before Measured, which updates the total. With 4 in place and an offset of -1 the
        // log line reads 4 + -1 = 3; read afterwards, the old value would be lost.
        const int before = channel.Accumulated();
        channel.Measured(result.measured.outputPowerDbm);
        Log(m_handleId, "bt_output_power = %f, delta_power = %f, offset_power = %d",
            result.measured.outputPowerDbm, channel.LastDelta(), channel.LastOffset());
        Log(m_handleId, "new_compensation = old_compensation + offset_power = %d + %d = %d", before,
            channel.LastOffset(), channel.Accumulated());
        m_owner->ReportLine(kReportSection, "Measured Power: %f", result.measured.outputPowerDbm);
        Log(m_handleId, "call_back = CNF_SendHCIEvent_Cal");
        // Sent in each cycle before the verdict is looked at, so the transmitter is stopped
        // whether the channel passed, left its range, overflowed or goes round again.
        m_hci.Send(bt::BrTxStopCommand());
        switch (channel.End()) {
            case bt::PowerCalibrationEnd::Passed:
                Log(m_handleId, channel.WriteNeeded()
                                    ? "After power compensation, the TX power meet spec."
                                    : "First TX power meet spec. No need to write NVRAM.");
                break;
            case bt::PowerCalibrationEnd::OutOfRange:
                LogError(m_handleId, "Calibration fail because delta power is out of range.");
                break;
            case bt::PowerCalibrationEnd::Overflow:
                LogError(m_handleId, "Calibration fail because the compensation leaves -128..127.");
                break;
            default:
                break;
        }
    }
    result.passed = channel.End() == bt::PowerCalibrationEnd::Passed;
    // The record written is the one BT_TX_Start_Proc returned in the last cycle, so NVRAM receives
    // the bytes that were active during the last measurement. When the first measurement already
    // meets the limits, no write is needed.
    if (channel.WriteNeeded())
        WriteNvram(generation, bt::kNvramRadioSetting, inUse, "BT_NVRAM_Write_RadioTotal:");
    m_owner->ReportLine(kReportSection, "Check Result: %s", PassText(result.passed));
    if (!result.passed)
        Fail(4000, nullptr, kStartBtTxTest);
    return result;
}

// ---- crystal trim ----

void CBTCalClass::SendTrimByte() {
    // The trim byte is handed over separately, so its place in the record, the second byte, is
    // left 0, and the report line prints m_trimByte there instead. The size checks are needed
    // because the cleaning step calls this before ReadXoTrim has judged the record's length; a
    // missing byte is sent as 0.
    const uint8_t record[kXoRecordBytes] = {m_xoRecord.size() > 0 ? m_xoRecord[0] : uint8_t{0}, 0,
                                            m_xoRecord.size() > 2 ? m_xoRecord[2] : uint8_t{0},
                                            m_xoRecord.size() > 3 ? m_xoRecord[3] : uint8_t{0}};
    Log(m_handleId, "Start BT mode XO trim");
    m_owner->ReportLine(kReportSection, "Start BT mode XO trim,%X,%X,%X,%X", record[0], m_trimByte,
                        record[2], record[3]);
    m_hci.Send(bt::CrystalTrimCommand(record, m_trimByte));
}

// Puts one trim step into effect on the phone and returns the frequency offset in kHz measured
// with it. The phone must already be transmitting, since nothing here starts it. NVRAM is not
// touched.
double CBTCalClass::ApplyXoTrimCompensation(const bt::BtTxCalCase& c, int step) {
    Log(m_handleId, "BTM_C1_comp: %d, abs_BTM_C1_comp = %d", step, step < 0 ? -step : step);
    m_owner->ReportLine(kReportSection, "BTM_C1_comp: %d", step);
    // Only the steps -63..63 have bytes of their own.
    if (!bt::TrimStepEncodable(step)) {
        LogError(m_handleId, "Calibration fail because the trim step %d has no trim byte.", step);
        Fail(4000, nullptr, kStartCrystal);
    }
    // Kept as a member because the caller writes it to NVRAM once the trim has passed: it is the
    // byte of the last step that was sent and measured.
    m_trimByte = bt::TrimByteOfStep(step);
    Log(m_handleId, "BT_C1_XO_trim_compensation = 0x%02X", m_trimByte);
    SendTrimByte();
    const double icft = BT_TX_Measure(c).frequencyOffsetKhz;
    Log(m_handleId, "ICFT = %f (kHz)", icft);
    m_owner->ReportLine(kReportSection, "Measured ICFT: %f (kHz)", icft);
    return icft;
}

void CBTCalClass::StartBtCrystalTrimTxTest() {
    Log(m_handleId, "CBTCalClass::StartBtCrystalTrimTxTest, bt_type = %d", 0);
    m_owner->AddReportLine(kReportSection, "BT TX Crystal Trim Result");
    // Shared by the three places that give up on the frequency offset. It throws, so no return is
    // needed after a call. The status set here has no detail; the catch at the end of this method
    // hands it to FailCalibration, which sends it on as 4000 with its own text.
    auto outOfRange = [this] {
        LogError(m_handleId, "%s", kIcftOutOfRange);
        m_owner->AddReportLine(kReportSection, "Check Result: FAIL");
        if (m_settings.debugMode == 1)
            ShowOperatorMessage(kIcftOutOfRange, "ERROR");
        LogError(m_handleId, "BT_TXCHECK_FAILED");
        Fail(4000, nullptr, kStartCrystal);
    };
    try {
        m_hci.Send(bt::CrystalModeCommand());
        m_hci.RequireCrystalMode();
        // StartTest comes here only when the RF0_RF1 feature is present, the same condition under
        // which Generation gives V2, so the generation can be fixed.
        const bt::BtNvramGeneration v2 = bt::BtNvramGeneration::V2;
        m_xoRecord = ReadNvram(v2, bt::kNvramXoTrim, "BT_NVRAM_Original_XO_Trim:");
        Log(m_handleId, "CrystalTrimResetNVRAM = %d", m_settings.cleanBeforeCrystalTrim);
        if (m_settings.cleanBeforeCrystalTrim != 0) {
            m_trimByte = 0;
            Log(m_handleId, "BT_C1_XO_trim_compensation = 0x%02X", m_trimByte);
            // The phone is given the zero trim directly as well as through NVRAM, so the first
            // measurement is made with it. The record is then read back, and the origin below
            // comes from what is stored now and not from the old trim.
            SendTrimByte();
            WriteNvram(v2, bt::kNvramXoTrim, bt::WithTrimByte(m_xoRecord, 0),
                       "BT_NVRAM_Write_Clean:");
            m_xoRecord = ReadNvram(v2, bt::kNvramXoTrim, "BT_NVRAM_Clean_XO_Trim:");
        }
        const std::optional<bt::XoTrimRecord> xo = bt::ReadXoTrim(m_xoRecord);
        if (!xo) {
            // This is the too-short code that FailCalibration lets through, so the run reports the
            // record's length and not the general trim failure.
            Fail(kRecordTooShort,
                 ErrorDetailSectionKeywordValue("BT_NVRAM_Original_XO_Trim", "len",
                                                static_cast<int>(m_xoRecord.size()))
                     .c_str(),
                 kStartCrystal);
        }
        m_trimByte = xo->trimByte;
        Log(m_handleId, "FO_C1_int = %d, FO_C1_double = %f", xo->origin,
            static_cast<double>(xo->origin));
        Log(m_handleId, "BT_C1_XO_trim_compensation = 0x%02X", m_trimByte);
        for (bt::BtTxCalCase& c : m_cases) {
            m_owner->ReportLine(kReportSection, "BT TX Crystal Trim case,Packet Type: %s,ANT: %d",
                                c.packetTypeText.c_str(), c.antenna);
            PrepareBtTxCase(c);
            Log(m_handleId, "Enter for cycle, index: %d, Channel = %d", 0, c.channel);
            m_owner->ReportLine(kReportSection, "Channel: %d", c.channel);
            // The 0 has no effect: compensation is applied only in a power calibration, and the
            // empty record returned here is not needed.
            BT_TX_Start_Proc(c, 0);
            BtTxChannelResult measured = BT_TX_Measure(c);
            double icft = measured.frequencyOffsetKhz;
            Log(m_handleId, "ICFT = %f (kHz)", icft);
            m_owner->ReportLine(kReportSection, "Measured ICFT: %f (kHz)", icft);
            const double low = c.negativeFrequencyLimitKhz;
            const double high = c.positiveFrequencyLimitKhz;
            bt::IcftVerdict verdict = bt::JudgeIcft(icft, low, high);
            if (verdict == bt::IcftVerdict::Pass) {
                Log(m_handleId, "First ICFT meet spec. No need to write NVRAM.");
                m_owner->AddReportLine(kReportSection, "Check Result: PASS");
                // Nothing is left transmitting into the next item.
                m_hci.Send(bt::BrTxStopCommand());
                return;
            }
            if (verdict == bt::IcftVerdict::OutOfRange)
                outOfRange();
            // One measurement on either side of step 0 gives two points of the line that relates
            // trim step to frequency offset. FitTrim takes them in the order plus, minus. The
            // phone is left at the negative step afterwards, so the fitted step has to be sent and
            // measured before it can be judged.
            const double plus = ApplyXoTrimCompensation(c, bt::kFitStep);
            Log(m_handleId, "ICFT_p20 = %f (kHz)", plus);
            const double minus = ApplyXoTrimCompensation(c, -bt::kFitStep);
            Log(m_handleId, "ICFT_n20 = %f (kHz)", minus);
            // A flat line or no number has no crossing to trim to.
            const std::optional<bt::TrimFit> fit = bt::FitTrim(plus, minus, xo->origin);
            if (!fit)
                outOfRange();
            Log(m_handleId, "value_a = %f , value_b = %f, value_x = %f", fit->a, fit->b, fit->x);
            int step = bt::FittedStep(*fit, xo->origin);
            icft = ApplyXoTrimCompensation(c, step);
            bool passed = false;
            // The bound is inclusive: a limit of 0 still judges the fitted step once, and a limit
            // of 3 allows four judgements. Leaving the range ends the trim at once, without using
            // up the remaining passes.
            for (int k = 0; k <= c.maxLoopIterations; ++k) {
                Log(m_handleId, "Enter for Calibration loop: %d", k);
                verdict = bt::JudgeIcft(icft, low, high);
                if (verdict == bt::IcftVerdict::Pass) {
                    passed = true;
                    break;
                }
                if (verdict == bt::IcftVerdict::OutOfRange)
                    outOfRange();
                // The value from the first fit is used again in each pass, so a refinement costs
                // one new measurement and not another pair.
                step = bt::RefinedStep(step, icft, fit->a);
                icft = ApplyXoTrimCompensation(c, step);
            }
            Log(m_handleId, "bt_cal_pass = %s", passed ? "true" : "false");
            // Sent after the loop and before the result is acted on, so the transmitter is stopped
            // for a pass and for a fail alike.
            m_hci.Send(bt::BrTxStopCommand());
            if (passed) {
                // The member is updated along with NVRAM, so that a following case adds its trim
                // byte to the record as now stored. A trim that did not pass writes nothing.
                m_xoRecord = bt::WithTrimByte(m_xoRecord, m_trimByte);
                WriteNvram(v2, bt::kNvramXoTrim, m_xoRecord, "BT_NVRAM_Write_XO_Trim:");
            }
            m_owner->ReportLine(kReportSection, "Check Result: %s", PassText(passed));
            if (!passed) {
                LogError(m_handleId, "BT_TXCHECK_FAILED");
                Fail(4000, nullptr, kStartCrystal);
            }
            // The other values in this result are from the measurement before the trim; only the
            // frequency offset is replaced by the one that passed.
            measured.frequencyOffsetKhz = icft;
            // Only a pass gets this far, since a failed case has thrown above. Unlike the insert
            // in the power calibration, this assignment replaces an earlier result for the same
            // case and channel.
            m_results[c.caseNumber][c.channel] = {measured, true};
            Log(m_handleId, "map_channel_result insert, now size is %d", 1);
            Log(m_handleId, "m_sBtTxResult insert, now size is %d",
                static_cast<int>(m_results.size()));
        }
    } catch (...) {
        FailCalibration("BT Crystal Trim TX fail", kStartCrystal);
    }
    Log(m_handleId, "CBTCalClass::StartBtCrystalTrimTxTest End");
}

}  // namespace QUORCalibrationLibrary
