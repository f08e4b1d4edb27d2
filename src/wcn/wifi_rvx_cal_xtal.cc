// The RVX WiFi crystal trims of CWifiCalRVXClass and the start procedures they stand on: the
// phone set up and transmitting (or receiving) on a case's first channel with the instrument
// routed to it, the trim by Tx against the instrument's frequency error, the trim by Rx by the
// phone's own XO calibration, the firmware's verdict and result file, and the result check.

#include <cmath>
#include <cstdio>
#include <exception>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "handle_view/start_config.h"
#include "platform/checked_calls.h"
#include "portable/operator_message.h"
#include "portable/platform_time.h"
#include "portable/shared_file.h"
#include "wcn/wifi_older_rules.h"
#include "wcn/wifi_rvx_cal_class.h"
#include "wcn/wifi_rvx_cal_xtal_rules.h"
#include "wcn/wifi_rvx_cr_dump.h"

namespace QUORCalibrationLibrary {

namespace {

// These qualified names travel into Fail as the place of an error. The names of the two trims do a
// second job: when an exception of unknown type ends a trim, the name is also passed as the detail
// text.
constexpr char kCheckMethod[] = "QUORCalibrationLibrary::CWifiCalRVXClass::StartCheck";
constexpr char kTxStartMethod[] = "QUORCalibrationLibrary::CWifiCalRVXClass::WIFI_TX_Start_Proc";
constexpr char kRxStartMethod[] = "QUORCalibrationLibrary::CWifiCalRVXClass::WIFI_RX_Start_Proc";
constexpr char kTrimTxMethod[] =
    "QUORCalibrationLibrary::CWifiCalRVXClass::StartWifiCrystalTrimTxTest";
constexpr char kTrimRxMethod[] =
    "QUORCalibrationLibrary::CWifiCalRVXClass::StartWifiCrystalTrimRxTest";
// The titles serve as report section and display name while a trim runs. StartCheck files its PASS
// or FAIL line under the same constants, so the verdict lands in the section that holds the trim's
// own lines.
constexpr char kTxTrimSection[] = "[WIFI CRYSTAL TRIM]";
constexpr char kRxTrimSection[] = "[WIFI RX CRYSTAL TRIM]";
constexpr unsigned int kCommandMs = 5000;
constexpr unsigned int kSyncPhase = 4;
constexpr unsigned int kSyncGroup = 0;
constexpr size_t kContentBytes = 100;
constexpr unsigned int kTxPayloadKind = 2;
constexpr unsigned int kReservedWord1 = 0xFFFF;
// The id marks a request as one for the crystal, and the action beside it picks the step: read the
// present words, write new compensations, or finish with the verdict. SendXtalRequest carries all
// three.
constexpr uint32_t kXtalId = 9;
constexpr uint32_t kXtalRead = 0;
constexpr uint32_t kXtalWrite = 1;
constexpr uint32_t kXtalFinish = 2;
// Word counts the read must answer with. The trim by Tx takes one set of C1 frequency, C1
// compensation, C2 frequency and C2 compensation; the trim by Rx takes two such sets, AXM and then
// BTM. Another count is refused before a word is used.
constexpr uint32_t kTxReadWords = 4;
constexpr uint32_t kRxReadWords = 8;
// Put into the result before the instrument is asked, so a fetch that leaves the field alone is
// recognised afterwards. The later comparison is exact, which works because the same constant is
// stored and compared.
constexpr double kNotMeasured = 9999.0;
constexpr unsigned int kRxInfoKind = 15;
constexpr uint32_t kPlaySignal = 1;

// Drops the fraction, so 12.9 becomes 12. Zero, negative values and NaN all fail the comparison
// and give 0; the test has to come before the cast, because converting a negative double to an
// unsigned type is undefined.
uint32_t Pause(double ms) {
    return ms > 0.0 ? static_cast<uint32_t>(ms) : 0u;
}

}  // namespace

// ---- What the procedures share ----

// The band every command of the case addresses, after the DBDC rules of the chip.
uint32_t CWifiCalRVXClass::CheckCaseBand(const char* method, int32_t caseBand, uint32_t channelType,
                                         uint32_t dbw, bool rx) {
    const wifi::RvxCaseBand band =
        wifi::CheckRvxCaseBand(m_chip, m_bandTable, caseBand, static_cast<int32_t>(channelType),
                               static_cast<int32_t>(dbw));
    // The bandwidth bit is stored before the verdict is judged, so a case refused after this stage
    // has still changed m_wifiBwBit. If the rules stopped earlier, the member keeps the value of
    // the case before.
    if (band.bandwidthReached) {
        m_wifiBwBit = band.bandwidthBit;
        Log(m_handleId, "Wifi_BW_bit = %lu", static_cast<unsigned long>(m_wifiBwBit));
    }
    if (!band.passed) {
        std::string detail = band.detail;
        // The receiver names the refusal by what it cannot take.
        if (rx && detail == "DBDC_band = 1 only support 5G channel")
            detail = "DBDC_band = 1 do NOT support 2.4G channel";
        // The rule's own message is logged as it stands, even when the receiver's wording has
        // replaced the detail above. A refusal without a message leaves just the detail handed to
        // Fail.
        if (!band.message.empty())
            LogError(m_handleId, "%s", band.message.c_str());
        Fail(method, 1002, detail);
    }
    return band.dbdcBand;
}

// Brings the phone up in a fixed order: band, frequency, antenna condition, port, case registers,
// paths, channel, content, power, start. The case must already be selected through
// m_currentTxCase. A refusal at any step leaves by exception with the earlier steps in force, and
// m_txRunning is not set here: the caller sets it once this returns.
void CWifiCalRVXClass::WIFI_TX_Start_Proc() {
    const int id = static_cast<int>(m_handleId);
    const wifi_rvx_cal::WifiTxCalTestCase& c = m_txCases[m_currentTxCase];
    // A provisional value for the log lines below, 0 when DBDC is off. CheckCaseBand replaces it,
    // and the commands further down use that checked band.
    m_dbdcBand = m_chip.dbdcEnable ? static_cast<uint32_t>(c.DBDC_band) : 0u;
    Log(m_handleId, "case_index = %d, test_condition = %d, preamble = %d",
        static_cast<int>(c.case_index), static_cast<int>(c.test_condition),
        static_cast<int>(c.preamble.dll_data));
    Log(m_handleId, "channel_type = %d, cbw = %d, dbw = %d, ANT = %d, NSS = %d",
        static_cast<int>(c.channel_type), static_cast<int>(c.cbw), static_cast<int>(c.dbw), c.ANT,
        c.NSS);
    Log(m_handleId, "packet_length = %d, tx_power = %.2f, rate = %d, DBDC_band = %d",
        c.packet_length, c.tx_power, static_cast<int>(c.rate.dll_data),
        static_cast<int>(m_dbdcBand));
    Log(m_handleId, "fec_coding_type = %d, guard interval = %d, channel_estimation = %d",
        static_cast<int>(c.fec_coding_type), static_cast<int>(c.guard_interval.dll_data),
        static_cast<int>(c.channel_estimation));
    Log(m_handleId, "PassDumpCR = %d", c.PassDumpCR ? 1 : 0);
    m_dbdcBand = CheckCaseBand(kTxStartMethod, c.DBDC_band, c.channel_type, c.dbw, false);
    // Just the first channel of the case's list is used. Zero is refused before the lookup, so a
    // missing channel is reported apart from a channel for which no frequency is known.
    const uint32_t channel = c.channel.channels[0];
    if (channel == 0) {
        LogError(m_handleId, "Channel = 0, setting error");
        Fail(kTxStartMethod, 4001, ErrorDetailIndexOutOfRange("Channel = 0 setting error"));
    }
    const uint32_t frequencyKHz = wifi_rvx_cal::ChannelToFrequencyKHz(channel, c.channel_type);
    Log(m_handleId, "channel = %d, freqkHz = %d", static_cast<int>(channel),
        static_cast<int>(frequencyKHz));
    if (frequencyKHz == 0) {
        LogError(m_handleId, "Frequency error");
        Fail(kTxStartMethod, 4001, ErrorDetailIndexOutOfRange("Frequency error"));
    }
    // Integer division to whole megahertz: 2412000 kHz gives 2412, and a remainder would be
    // dropped.
    m_frequencyMHz = frequencyKHz / 1000;
    SetDumpCondition(false, channel, m_frequencyMHz);
    // The case check admits ANT 0 to 2 only, so every Tx start chooses its own antenna.
    m_condition = wifi_rvx_cal::TxConditionOf(m_common, c.ANT, c.channel_type);
    SetFreqType(channel, c.channel_type);
    AnsweredCalls().VANTIX_Common_MarkSyncPhase_r(id, kSyncPhase, kSyncGroup, GetClassName());
    // The argument tells the direction, 0 here and 1 in the Rx start, and must match the one given
    // to SwitchPort below. The port number in m_eRfPort is later copied into the instrument's
    // parameters by the trim, so this has to run before they are completed.
    AskPort(0);
    Log(m_handleId, "ant_mimo = %d, Path = %d, carkit = %d, eRfPort = %d",
        static_cast<int>(m_condition.antMimo), static_cast<int>(m_condition.path),
        m_condition.carkit, m_eRfPort);
    SwitchPort(0);
    const std::string condition = wifi::WifiText("-----  WiFi TX Condition : Channel %i WF%i -----",
                                                 static_cast<int>(channel), c.ANT);
    Log(m_handleId, "%s", condition.c_str());
    m_owner->AddReportLine(m_reportSection, condition);
    WriteCaseRegisters(kTxStartMethod, c, "SP_QUOR_WIFI_RVX_RfRegWriteV2_r() FAIL!");
    // The commands count paths from 1 while m_condition.path counts from 0, so path 0 is sent as 1
    // and path 1 as 2. With antenna swap on, the path stays 1 and the swap command below names the
    // antenna instead. The restart inside the trim loop repeats this rule and has to change with
    // it.
    const unsigned int path = m_chip.antSwap == 1 ? 1u : m_condition.path + 1;
    // Each answer is logged before it is judged.
    const auto step = [&](const char* name, QUOR_RESULT r, const std::string& line) {
        Log(m_handleId, "%s", line.c_str());
        // The first nonzero answer ends the start, so none of the commands after it is sent. The
        // name of the command goes into the error detail together with its answer.
        if (r != 0)
            Fail(kTxStartMethod, 4001,
                 ErrorDetailCommand((std::string(name) + "() FAIL!").c_str(), static_cast<int>(r)));
    };
    QUOR_RESULT r = ReturnedCalls().SP_QUOR_WiFi_RVX_SetTxPathv2_r(
        id, kCommandMs, static_cast<unsigned char>(path), m_dbdcBand);
    step("SP_QUOR_WiFi_RVX_SetTxPathv2_r", r,
         wifi::WifiText("mr = SP_QUOR_WiFi_RVX_SetTxPathv2_r() = %d", static_cast<int>(r)));
    r = ReturnedCalls().SP_QUOR_WiFi_RVX_SetRxPathv2_r(
        id, kCommandMs, static_cast<unsigned char>(path), m_dbdcBand);
    step("SP_QUOR_WiFi_RVX_SetRxPathv2_r", r,
         wifi::WifiText("mr = SP_QUOR_WiFi_RVX_SetRxPathv2_r() = %d", static_cast<int>(r)));
    if (m_chip.antSwap == 1) {
        r = ReturnedCalls().SP_QUOR_WiFi_RVX_AntSwapSet_r(id, kCommandMs, m_dbdcBand,
                                                          static_cast<unsigned int>(c.ANT));
        step("SP_QUOR_WiFi_RVX_AntSwapSet_r", r,
             wifi::WifiText("mr = SP_QUOR_WiFi_RVX_AntSwapSet_r(ANT%d) = %d", c.ANT,
                            static_cast<int>(r)));
    }
    r = ReturnedCalls().SP_QUOR_WiFi_RVX_DBDCSetChannel_r(
        id, kCommandMs, m_dbdcBand, channel, 0, c.cbw, c.dbw,
        static_cast<unsigned int>(c.primary_channel), 0, c.channel_type, 0);
    step("SP_QUOR_WiFi_RVX_DBDCSetChannel_r", r,
         wifi::WifiText("mr = SP_QUOR_WiFi_RVX_DBDCSetChannel_r() = %d", static_cast<int>(r)));
    // Four separate zeroed buffers for the command's content arguments. The packet length comes
    // from the case and is independent of the buffer size.
    unsigned char content[4][kContentBytes] = {};
    r = ReturnedCalls().SP_QUOR_WiFi_RVX_DBDCSetTXContent_r(
        id, kCommandMs, m_dbdcBand, 0, 0, 0, kTxPayloadKind,
        static_cast<unsigned int>(c.packet_length), 1, content[0], content[1], content[2],
        content[3], 0, 0, 0);
    step("SP_QUOR_WiFi_RVX_DBDCSetTXContent_r", r,
         wifi::WifiText("mr = SP_QUOR_WiFi_RVX_DBDCSetTXContent_r() = %d", static_cast<int>(r)));
    // Power is sent in half units: 15.5 becomes 31, and 15.3 gives 30.6, which the cast cuts to
    // 30. The same number goes to the power command and to the start, and the trim loop computes
    // it again with the same expression, so the places must stay in step.
    const int power = static_cast<int>(c.tx_power * 2.0);
    r = ReturnedCalls().SP_QUOR_WiFi_RVX_SetTxPowerExt_r(id, kCommandMs, power, m_dbdcBand, channel,
                                                         c.channel_type, path);
    step("SP_QUOR_WiFi_RVX_SetTxPowerExt_r", r,
         wifi::WifiText("mr = SP_QUOR_WiFi_RVX_SetTxPowerExt_r() = %d", static_cast<int>(r)));
    // The words are set afresh for each run of this procedure and kept in a member because the
    // start takes them by address, and the later stop and restarts pass the same three again. The
    // trim loop does not reset them between rounds.
    m_txWords = {static_cast<unsigned int>(m_common.hwTx), kReservedWord1, 0};
    r = ReturnedCalls().SP_QUOR_WiFi_RVX_DBDCStartTX_r(
        id, kCommandMs, m_dbdcBand, 0, c.preamble.dll_data, c.rate.dll_data, power, 0,
        c.fec_coding_type, 0, 0, 0, static_cast<unsigned int>(m_common.interPacketGap),
        c.guard_interval.dll_data, path, static_cast<unsigned int>(c.NSS), &m_txWords[0],
        &m_txWords[1], &m_txWords[2]);
    step("SP_QUOR_WiFi_RVX_DBDCStartTX_r", r,
         wifi::WifiText("pReserved1 = %x, AIFS = %lu, mr = SP_QUOR_WiFi_RVX_DBDCStartTX_r() = %d",
                        m_txWords[1], static_cast<unsigned long>(m_common.interPacketGap),
                        static_cast<int>(r)));
}

// Follows the order of the Tx start, but writes the case and its frequency into the report, resets
// the counters and ends by waiting the case's delay. It reads the case at m_currentRxCase, which
// the caller must set first. The caller also sets m_rxRunning after the return, so a start that
// fails halfway is not recorded as a running reception.
void CWifiCalRVXClass::WIFI_RX_Start_Proc() {
    const int id = static_cast<int>(m_handleId);
    const wifi_rvx_cal::WifiRxCalTestCase& c = m_rxCases[m_currentRxCase];
    m_dbdcBand = m_chip.dbdcEnable ? static_cast<uint32_t>(c.DBDC_band) : 0u;
    Log(m_handleId, "case_index = %d, test_condition = %d, preamble = %d",
        static_cast<int>(c.case_index), static_cast<int>(c.test_condition),
        static_cast<int>(c.preamble.dll_data));
    Log(m_handleId, "channel_type = %d, cbw = %d, dbw = %u, nss = %d",
        static_cast<int>(c.channel_type), static_cast<int>(c.cbw), c.dbw, c.ANT);
    Log(m_handleId, "rate.dll_data = %d, rate.quor_data = %u", static_cast<int>(c.rate.dll_data),
        c.rate.quor_data);
    Log(m_handleId, "guard_interval = %u, DBDC_band = %d, PassDumpCR = %d",
        c.guard_interval.dll_data, static_cast<int>(m_dbdcBand), c.PassDumpCR ? 1 : 0);
    // The last argument selects the receiver's wording of a band refusal. The result replaces the
    // provisional band used for the log above and addresses every phone command below that takes a
    // band.
    m_dbdcBand = CheckCaseBand(kRxStartMethod, c.DBDC_band, c.channel_type, c.dbw, true);
    m_caseRfPortType = 1;
    const int32_t condition = static_cast<int32_t>(c.test_condition);
    // The first argument picks the kind of text, here 0 for the condition, 5 for the rate and 2
    // for the bandwidth; the condition is passed along each time, so the same number can be read
    // in its context.
    const std::string standard = TranslateToString(0, condition, condition);
    const std::string rate = TranslateToString(5, condition, static_cast<int32_t>(c.rate.dll_data));
    const std::string bandwidth = TranslateToString(2, condition, static_cast<int32_t>(c.dbw));
    m_owner->AddReportLine(
        m_reportSection,
        wifi::WifiText("WIFI RX Test case: %d, Condition: %s, Rate: %s, %s, VSG power: %.2f, "
                       "ANT: %d",
                       static_cast<int>(c.case_index), standard.c_str(), rate.c_str(),
                       bandwidth.c_str(), c.vsg_power_level, c.ANT));
    const uint32_t channel = c.channel.channels[0];
    if (channel == 0) {
        LogError(m_handleId, "Channel = 0, setting error");
        Fail(kRxStartMethod, 1002, ErrorDetailIndexOutOfRange("Channel = 0 setting error"));
    }
    const uint32_t frequencyKHz = wifi_rvx_cal::ChannelToFrequencyKHz(channel, c.channel_type);
    // The caller expects the phone receiving: a channel without a frequency is refused as the
    // Tx start refuses it, never left idle.
    if (frequencyKHz == 0) {
        LogError(m_handleId, "Frequency error");
        Fail(kRxStartMethod, 1002, ErrorDetailIndexOutOfRange("Frequency error"));
    }
    Log(m_handleId, "channel = %d, freqkHz = %d", static_cast<int>(channel),
        static_cast<int>(frequencyKHz));
    // Whole megahertz, cut rather than rounded. StartWifiCrystalTrimRxTest later divides a receive
    // offset by this member, so it must belong to the case that was started last.
    m_frequencyMHz = frequencyKHz / 1000;
    SetDumpCondition(false, channel, m_frequencyMHz);
    m_owner->AddReportLine(
        m_reportSection, wifi::WifiText("Channel: %d, Frequency: %d MHz", static_cast<int>(channel),
                                        static_cast<int>(m_frequencyMHz)));
    const wifi_rvx_xtal::RxAntenna antenna = wifi_rvx_xtal::RxAntennaOf(c.ANT, m_chip.antSwap);
    Log(m_handleId, "Wi-Fi RX ant_mimo =  ANT%d, Path = %d, nssswap = %d",
        static_cast<int>(antenna.antMimo), static_cast<int>(antenna.path),
        static_cast<int>(antenna.nssSwap));
    // The receiver's car kit by its own antenna and band, as the Tx table gives it: the one a
    // transmission left would set the generator's level for another antenna.
    m_condition.antMimo = antenna.antMimo;
    m_condition.path = antenna.path;
    m_condition.carkit = wifi_rvx_cal::TxConditionOf(m_common, c.ANT, c.channel_type).carkit;
    SetFreqType(channel, c.channel_type);
    AnsweredCalls().VANTIX_Common_MarkSyncPhase_r(id, kSyncPhase, kSyncGroup, GetClassName());
    AskPort(1);
    Log(m_handleId, "eRfPort = %d", m_eRfPort);
    SwitchPort(1);
    // The same rule as in the Tx start: path 0 is sent as 1, and with antenna swap on the path
    // stays 1 while nssSwap goes to the swap command.
    const unsigned int path = m_chip.antSwap == 1 ? 1u : antenna.path + 1;
    // The command is an argument of this helper, so it has already been sent when the helper
    // judges its answer. A nonzero answer leaves by exception, and the commands written after it
    // are not sent.
    const auto require = [&](const char* name, QUOR_RESULT r) {
        if (r != 0)
            Fail(kRxStartMethod, 4001,
                 ErrorDetailCommand((std::string(name) + "() Fail").c_str(), static_cast<int>(r)));
    };
    // When the settings mark the device as supporting MIMO, the path, swap and channel commands
    // are left out, and this procedure sends just the counter reset and the receive start after
    // the port switch.
    if (!m_common.deviceSupportMimo) {
        require("SP_QUOR_WiFi_RVX_SetTxPathv2_r",
                ReturnedCalls().SP_QUOR_WiFi_RVX_SetTxPathv2_r(
                    id, kCommandMs, static_cast<unsigned char>(path), m_dbdcBand));
        require("SP_QUOR_WiFi_RVX_SetRxPathv2_r",
                ReturnedCalls().SP_QUOR_WiFi_RVX_SetRxPathv2_r(
                    id, kCommandMs, static_cast<unsigned char>(path), m_dbdcBand));
        if (m_chip.antSwap == 1)
            require("SP_QUOR_WiFi_RVX_AntSwapSet_r",
                    ReturnedCalls().SP_QUOR_WiFi_RVX_AntSwapSet_r(id, kCommandMs, m_dbdcBand,
                                                                  antenna.nssSwap));
        require("SP_QUOR_WiFi_RVX_DBDCSetChannel_r",
                ReturnedCalls().SP_QUOR_WiFi_RVX_DBDCSetChannel_r(
                    id, kCommandMs, m_dbdcBand, channel, 0, c.cbw, c.dbw,
                    static_cast<unsigned int>(c.primary_channel), 0, c.channel_type, 0));
    }
    // One bit for each band: band 0 gives mask 1, band 1 gives mask 2. The reset takes this mask,
    // while the other commands take the band number itself.
    const unsigned int bandMask = 1u << m_dbdcBand;
    Log(m_handleId, "ResetCounterBand = %lu, SP_QUOR_WiFi_RVX_ResetTxRxCounterBand_r",
        static_cast<unsigned long>(bandMask));
    // The counters are cleared before reception starts, so what they hold afterwards does not
    // include packets from an earlier case.
    require("SP_QUOR_WiFi_RVX_ResetTxRxCounterBand_r",
            ReturnedCalls().SP_QUOR_WiFi_RVX_ResetTxRxCounterBand_r(id, kCommandMs, bandMask));
    Log(m_handleId, "SP_QUOR_WiFi_RVX_DBDCStartRXExt_r");
    const unsigned char reserved[kContentBytes] = {};
    require("SP_QUOR_WiFi_RVX_DBDCStartRXExt_r",
            ReturnedCalls().SP_QUOR_WiFi_RVX_DBDCStartRXExt_r(
                id, kCommandMs, m_dbdcBand, path, reserved, static_cast<unsigned int>(c.station_id),
                c.preamble.quor_data, c.guard_interval.quor_data));
    // The wait comes after the phone was told to receive, so the generator that ReceiveXtalCase
    // starts next does not begin before the delay is over. That method waits the same delay once
    // more after the signal.
    PauseMilliseconds(Pause(c.delay_ms));
}

// ---- The firmware's crystal-trim requests ----

void CWifiCalRVXClass::SendXtalRequest(const char* method, const char* failureText) {
    // Sends whatever the caller has put in m_plRequest and leaves the answer in m_plConfirm. Both
    // are shared by all crystal steps, so a caller has to fill the request completely first and
    // take the words it needs before the next request overwrites them.
    Log(m_handleId, "SP_QUOR_WIFI_PLCalibration_r(), PL_CAL_ID = %u, Action = %u",
        m_plRequest.calibrationId, m_plRequest.action);
    // The parameters of a write are signed compensations stored in unsigned words, hence the %d
    // form: a compensation of -3 would otherwise be logged as 4294967293. Those of the finish
    // request are plain 0 or 1 flags.
    if (m_plRequest.inputParamCount == 2)
        Log(m_handleId,
            m_plRequest.action == kXtalWrite
                ? "InputParamCnt = %u, Inputparam[0] = %d, Inputparam[1] = %d"
                : "InputParamCnt = %u, Inputparam[0] = %u, Inputparam[1] = %u",
            m_plRequest.inputParamCount, m_plRequest.inputParam[0], m_plRequest.inputParam[1]);
    // Clears the previous answer. Without this, a command that returned without filling the
    // confirmation would leave the words and count of the last request to be taken for the new
    // ones.
    m_plConfirm = WifiPLCalibrationCnf{};
    const QUOR_RESULT r = ReturnedCalls().SP_QUOR_WIFI_PLCalibration_r(
        static_cast<int>(m_handleId), kCommandMs, &m_plRequest, &m_plConfirm);
    // The answer is logged before it is judged, so the log shows the confirmation even when the
    // next line ends the trim.
    Log(m_handleId, "mr = %d, PL_CAL_ID = %u, Action = %u, OutputParamCnt = %u",
        static_cast<int>(r), m_plConfirm.calibrationId, m_plConfirm.action,
        m_plConfirm.outputParamCount);
    Require(method, r, failureText);
}

// Tells the firmware the verdict: the first word is 0 for a pass and 1 for a failure, the second
// is 1 just when trimResetNvram equals 1. The words that come back remain in m_plConfirm and are
// what WriteXtalFile stores, so no other crystal request may come between the two.
void CWifiCalRVXClass::FinishXtal(const char* method, bool pass) {
    m_plRequest = WifiPLCalibrationReq{};
    m_plRequest.calibrationId = kXtalId;
    m_plRequest.action = kXtalFinish;
    m_plRequest.inputParamCount = 2;
    m_plRequest.inputParam[0] = pass ? 0u : 1u;
    m_plRequest.inputParam[1] = m_common.trimResetNvram == 1 ? 1u : 0u;
    SendXtalRequest(method, "SP_QUOR_WIFI_PLCalibration_r FAIL!");
    // The words need not hold a NUL: the text ends with them at the latest.
    Log(m_handleId, "XTAL Result = %s", wifi_rvx_xtal::ResultText(m_plConfirm).c_str());
}

// Appends the firmware's result words; binary, so that no byte of a word is translated.
void CWifiCalRVXClass::WriteXtalFile(const char* method, const char* suffix) {
    // No value means that the count in the confirmation cannot be used. The write below
    // dereferences the result and copies that many words from the array, so it relies on Fail
    // leaving by exception here.
    const std::optional<size_t> words = wifi_rvx_xtal::ResultWordCount(m_plConfirm);
    if (!words)
        Fail(method, 4004, ErrorDetailIndexOutOfRange("OutputParamCnt exceed the limit"));
    const StartConfigImage& start = m_owner->GetStartConfig();
    // Widens the suffix character by character, which is correct for plain ASCII such as
    // "_AXM.cal" but is no general conversion of encoded text.
    const std::wstring wide(suffix, suffix + std::char_traits<char>::length(suffix));
    const std::string path =
        wifi::ResultFilePath(start.Path(StartConfigImage::kResultFolder),
                             start.Path(StartConfigImage::kCalResultPath), wide.c_str());
    // An empty path is handled like a file that would not open. In append mode a repeated run adds
    // its words after those already there, so a reader may find several results in one file.
    std::FILE* file = path.empty() ? nullptr : OpenSharedFile(path.c_str(), "ab");
    if (file == nullptr) {
        Log(m_handleId, "File open error....");
        Fail(method, 3001, ErrorDetailNullPointer("File open error...."));
    }
    const size_t written = std::fwrite(m_plConfirm.outputParam, sizeof(uint32_t), *words, file);
    // The file is closed before anything is judged, so a short write does not leak the handle. The
    // close counts too: buffered words may reach the disk only at that moment, and a full disk can
    // then show up there although fwrite returned the full count.
    const bool closed = std::fclose(file) == 0;
    Log(m_handleId, "write_count = %u", static_cast<unsigned int>(written));
    if (written != *words || !closed) {
        Log(m_handleId, "File write error....");
        Fail(method, 3002, ErrorDetailNullPointer("File write error...."));
    }
}

// ---- The crystal trim by Tx ----

void CWifiCalRVXClass::RunXtalTx() {
    // The trim needs at least one Tx case and capability 8. m_crystalTrimRun records the decision
    // for StartCheck, and section and title are set before the trim because its report lines use
    // them.
    if (!m_txCases.empty() && m_crystalTrimCapability == 8) {
        m_crystalTrimRun = true;
        m_reportSection = kTxTrimSection;
        m_displayName = kTxTrimSection;
        Log(m_handleId, "----- WiFi TX Crystal Trim (Method: %d) -----", m_common.trimMethod);
        StartWifiCrystalTrimTxTest();
    } else {
        // With the flag down StartCheck gives no crystal verdict, so a phone that cannot be
        // trimmed is not reported as a failed one.
        m_crystalTrimRun = false;
        Log(m_handleId, "No Crystal Trim Case or Not support Crystal Trim");
    }
}

// The flag drops before the command is sent, so a refused stop is already recorded as not running
// when its exception reaches the handlers of the trim. The band and the three words must still be
// those of the last start.
void CWifiCalRVXClass::StopXtalTx(const char* method, const char* failureText) {
    m_txRunning = false;
    const QUOR_RESULT r = ReturnedCalls().SP_QUOR_WiFi_RVX_DBDCStopTX_r(
        static_cast<int>(m_handleId), kCommandMs, m_dbdcBand, &m_txWords[0], &m_txWords[1],
        &m_txWords[2]);
    Log(m_handleId, "mr = SP_QUOR_WiFi_RVX_DBDCStopTX_r() = %d", static_cast<int>(r));
    Require(method, r, failureText);
}

// Reads the crystal words, starts the first case, then repeats: measure, judge, stop, write a new
// compensation, restart. Trim method 1 steps C2; any other value bisects C1. Running out of rounds
// raises no error here: the firmware is told of the failure, m_crystalTrimPass stays false, and
// StartCheck turns that into the error.
void CWifiCalRVXClass::StartWifiCrystalTrimTxTest() {
    Log(m_handleId, "CWifiCalRVXClass::StartWifiCrystalTrimTxTest(), size is %d",
        static_cast<int>(m_txCases.size()));
    if (m_txCases.empty())
        return;
    // Lowered before anything can fail, so a read that is refused does not leave the flag of an
    // earlier run standing for the failure handling.
    m_txRunning = false;
    try {
        m_plRequest = WifiPLCalibrationReq{};
        m_plRequest.calibrationId = kXtalId;
        m_plRequest.action = kXtalRead;
        SendXtalRequest(kTrimTxMethod, "SP_QUOR_WIFI_PLCalibration_r() FAIL!");
        if (m_plConfirm.outputParamCount != kTxReadWords)
            Fail(kTrimTxMethod, 4004,
                 ErrorDetailIndexOutOfRange("SW NOT support: OutputParamCnt is NOT equal to 4"));
        // Frequencies are kept unsigned, while compensations are the same bits read as signed:
        // 0xFFFFFFFD stands for -3. The values are copied out because the next request clears the
        // confirmation.
        const uint32_t c1Freq = m_plConfirm.outputParam[0];
        int32_t c1Comp = static_cast<int32_t>(m_plConfirm.outputParam[1]);
        const uint32_t c2Freq = m_plConfirm.outputParam[2];
        int32_t c2Comp = static_cast<int32_t>(m_plConfirm.outputParam[3]);
        const std::string read = wifi::WifiText(
            " , AXM_C1_freq = %u, AXM_C1_comp = %d, AXM_C2_freq = %u, AXM_C2_comp = %d", c1Freq,
            c1Comp, c2Freq, c2Comp);
        Log(m_handleId, "%s", read.c_str());
        m_owner->AddReportLine(m_reportSection, read);
        if (c1Freq == 0 || c2Freq == 0) {
            LogError(m_handleId, "C1, C2  frequency must have non-zero value");
            Fail(kTrimTxMethod, 4001,
                 ErrorDetailIndexOutOfRange("C1, C2  frequency must have non-zero value"));
        }
        // The start procedure reads its case through the current index, so the selection has to
        // come first. The reference below points into m_txCases, which must not be resized while
        // the trim runs.
        SelectTxCase(0);
        const wifi_rvx_cal::WifiTxCalTestCase& c = m_txCases[0];
        const double spec = c.frequency_tolerance;
        const double maxPpm = c.max_frequency_tolerance;
        const int32_t countMax = c.max_calibration_loops;
        Log(m_handleId,
            "wifi_freq_err_spec = %f (ppm), max_ppm = %f (ppm), trim_count_max = %d, Delta = %u",
            spec, maxPpm, countMax, static_cast<unsigned int>(m_common.trimDelta));
        WIFI_TX_Start_Proc();
        // Set only once the start has returned, since an exception inside it means that
        // transmission was not confirmed. From here on a failure has a transmitter to stop.
        m_txRunning = true;
        WifiTxInstPara parameters{};
        parameters =
            wifi_rvx_cal::ArrangeTxInstPara(c, 0, m_calType, m_coTms.Settings().centerFreqMHz);
        // The port is filled in after the start because the start procedure is where it is asked
        // for; arranging the parameters alone does not supply it.
        parameters.rfPort = static_cast<uint32_t>(m_eRfPort);
        const int id = static_cast<int>(m_handleId);
        AnsweredCalls().VANTIX_Common_MarkSyncPhase_r(id, kSyncPhase, kSyncGroup, GetClassName());
        Log(m_handleId, "VANTIX_WCN_WIFI_TX_StartIteration_r");
        // The instrument's iteration is started once, ahead of the loop. The rounds below only
        // fetch results from it while the phone is stopped and started again.
        Calls().VANTIX_WCN_WIFI_TX_StartIteration_r(id, &parameters);

        // Lives outside the loop because each round continues from the bounds the previous one
        // left. It is built from the C1 base frequency even when trim method 1 is chosen, which
        // does not use it.
        wifi_rvx_xtal::Bisection bisection = wifi_rvx_xtal::BisectionFor(c1Freq);
        bool done = false;
        double freqError = kNotMeasured;
        // At most trim_count_max + 1 measurements; a compensation is written only when another
        // measurement follows it, so the phone never keeps a value nobody measured.
        for (int32_t count = 1; count <= countMax + 1; ++count) {
            // The first round measures the transmission of WIFI_TX_Start_Proc. Later rounds send
            // the start command alone, relying on the channel, content and power already set, and
            // must pass the same arguments as the procedure so that the compensation is what
            // differs between measurements.
            if (count > 1) {
                const QUOR_RESULT r = ReturnedCalls().SP_QUOR_WiFi_RVX_DBDCStartTX_r(
                    id, kCommandMs, m_dbdcBand, 0, c.preamble.dll_data, c.rate.dll_data,
                    static_cast<int>(c.tx_power * 2.0), 0, c.fec_coding_type, 0, 0, 0,
                    static_cast<unsigned int>(m_common.interPacketGap), c.guard_interval.dll_data,
                    m_chip.antSwap == 1 ? 1u : m_condition.path + 1,
                    static_cast<unsigned int>(c.NSS), &m_txWords[0], &m_txWords[1], &m_txWords[2]);
                Log(m_handleId, "pReserved1 = %x, mr = SP_QUOR_WiFi_RVX_DBDCStartTX_r() = %d",
                    m_txWords[1], static_cast<int>(r));
                Require(kTrimTxMethod, r, "SP_QUOR_WiFi_RVX_DBDCStartTX_r() FAIL!");
                m_txRunning = true;
            }
            WifiTxMeasureResult result{};
            result.frequencyErrorPpm = kNotMeasured;
            Calls().VANTIX_WCN_WIFI_TX_FetchResult_r(id, 0, &result, m_txCases[0].measurement);
            freqError = result.frequencyErrorPpm;
            Log(m_handleId, "[trim_count = %d] freq_error = %f(ppm)", count, freqError);
            // Infinity and NaN are refused along with the untouched marker. A NaN makes ordered
            // comparisons false, so neither the limit check nor the choice of direction could be
            // trusted to act on it.
            if (freqError == kNotMeasured || !std::isfinite(freqError)) {
                LogError(m_handleId, "Not measured signal");
                if (m_common.debugMode == 1)
                    ShowOperatorMessage("Not measured signal", "ERROR");
                Fail(kTrimTxMethod, 4001, ErrorDetailIndexOutOfRange("Not measured signal FAIL!"));
            }
            // The tolerance is judged before the limit on the error, and a passing round writes
            // nothing: the compensation in the phone is the one just measured. The dump comes
            // before the stop, while the phone still transmits.
            if (wifi_rvx_xtal::WithinTolerance(freqError, spec)) {
                done = true;
                if (c.PassDumpCR) {
                    m_crDump.pass = true;
                    DumpCR_Log();
                }
                StopXtalTx(kTrimTxMethod, "SP_QUOR_WiFi_RVX_DBDCStopTX_r() FAIL!");
                m_owner->AddReportLine(
                    m_reportSection,
                    wifi::WifiText("[trim_count = %d] freq_error = %f(ppm)", count, freqError));
                break;
            }
            if (m_common.trimMethod == 1) {
                // The upper limit applies to trim method 1 only. Magnitudes are compared, so the
                // signs do not matter: an error of -25 exceeds a limit of 20, and an error of 20
                // itself does not.
                if (std::fabs(freqError) > std::fabs(maxPpm)) {
                    LogError(m_handleId, "Frequency error exceed the limit");
                    m_owner->AddReportLine(
                        m_reportSection,
                        wifi::WifiText("[trim_count = %d] freq_error = %f(ppm)", count, freqError));
                    if (m_common.debugMode == 1)
                        ShowOperatorMessage("Frequency error exceed the limit", "ERROR");
                    Fail(kTrimTxMethod, 4001,
                         ErrorDetailIndexOutOfRange("Frequency error exceed the limit"));
                }
                const int32_t next = wifi_rvx_xtal::StepC2(c2Comp, m_common.trimDelta, freqError);
                Log(m_handleId, "C2_freq + C2_comp = %d + %d = %d", static_cast<int>(c2Freq), next,
                    static_cast<int>(c2Freq) + next);
                // The check is on the sum of the base frequency word and the signed compensation,
                // and it happens before the new value is adopted, so a value out of range is not
                // sent to the phone. The exception leaves with the transmitter still running, for
                // the handlers to stop.
                if (!wifi_rvx_xtal::WordInRange(c2Freq, next)) {
                    LogError(m_handleId, "C2_freq + C2_comp exceed the limit");
                    Fail(kTrimTxMethod, 4001,
                         ErrorDetailIndexOutOfRange("C2_freq + C2_comp exceed the limit"));
                }
                c2Comp = next;
            } else {
                // Called once for each measurement, with the compensation that was in force while
                // the error was measured. The bounds in the log line below are those found after
                // this call.
                const int32_t next = bisection.Next(c1Comp, freqError);
                Log(m_handleId,
                    "[trim_count = %d] LeftBound = %d, RightBound = %d, AXM_C1_comp = %d", count,
                    bisection.left, bisection.right, next);
                Log(m_handleId, "C1_freq + C1_comp = %d + %d = %d", static_cast<int>(c1Freq), next,
                    static_cast<int>(c1Freq) + next);
                if (!wifi_rvx_xtal::WordInRange(c1Freq, next)) {
                    LogError(m_handleId, "C1_freq + C1_comp exceed the limit");
                    Fail(kTrimTxMethod, 4001,
                         ErrorDetailIndexOutOfRange("C1_freq + C1_comp exceed the limit"));
                }
                c1Comp = next;
            }
            // With a limit of 3 the rounds are 1 to 4. Rounds 1 to 3 can each write a
            // compensation; round 4 still measures and may pass, but if it does not, it ends the
            // loop without a write. With a limit of 0 there is one measurement and no write.
            const bool last = count > countMax;
            if (last) {
                m_crDump.pass = false;
                DumpCR_Log();
            }
            // The phone is stopped before its compensation is written, and the next round starts
            // it again with the new one. In the last round this stop also ends the transmission
            // before the finish request.
            StopXtalTx(kTrimTxMethod, "SP_QUOR_WiFi_RVX_DBDCStopTX_r FAIL!");
            if (last)
                break;
            m_plRequest = WifiPLCalibrationReq{};
            m_plRequest.calibrationId = kXtalId;
            m_plRequest.action = kXtalWrite;
            m_plRequest.inputParamCount = 2;
            // Both compensations go into every write, although a trim method changes just one of
            // them; the other is repeated with its present value.
            m_plRequest.inputParam[0] = static_cast<uint32_t>(c1Comp);
            m_plRequest.inputParam[1] = static_cast<uint32_t>(c2Comp);
            SendXtalRequest(kTrimTxMethod, "SP_QUOR_WIFI_PLCalibration_r FAIL!");
            // The next round steps from the values the firmware answers, not from those requested.
            // The layout differs from the read: word 0 is the NVRAM offset for C1, word 1 the C1
            // compensation and word 2 the C2 compensation, whereas the read has C2 in word 3.
            c1Comp = static_cast<int32_t>(m_plConfirm.outputParam[1]);
            c2Comp = static_cast<int32_t>(m_plConfirm.outputParam[2]);
            Log(m_handleId,
                "NVRAM Offset for C1_comp = %u, AXM_C1_freq = %u, AXM_C1_comp = %d, AXM_C2_freq = "
                "%u, AXM_C2_comp = %d",
                m_plConfirm.outputParam[0], c1Freq, c1Comp, c2Freq, c2Comp);
            m_owner->AddReportLine(
                m_reportSection,
                wifi::WifiText("[trim_count = %d] freq_error = %f(ppm), AXM_C1_freq = %u, "
                               "AXM_C1_comp = %d, AXM_C2_freq = %u, AXM_C2_comp = %d",
                               count, freqError, c1Freq, c1Comp, c2Freq, c2Comp));
        }
        Log(m_handleId, "totoal_trim_pass = %d", done ? 1 : 0);
        m_crystalTrimPass = done;
        Log(m_handleId, "CrystalTrimResetNVRAM = %d", m_common.trimResetNvram);
        // Sent for a failed trim as well, so the firmware learns either verdict. The file is
        // written only after a pass and holds the words of this answer, which is why the order
        // cannot be turned round.
        FinishXtal(kTrimTxMethod, done);
        if (done)
            WriteXtalFile(kTrimTxMethod, "_AXM.cal");
    } catch (const CQuorErrorStatus&) {
        // Transmission is dealt with before the connection is closed. The two known error types
        // are then thrown on unchanged, so the caller sees the code and detail of the step that
        // failed.
        DumpAndStopTx();
        CloseAfterFailure(true);
        throw;
    } catch (E_QUORCalibrationLibrary_STATUS_CODE) {
        DumpAndStopTx();
        CloseAfterFailure(true);
        throw;
    } catch (...) {
        DumpAndStopTx();
        CloseAfterFailure(false);
        // An exception of any other type is replaced by code 3000. It is raised inside a handler,
        // and the neighbouring handlers of the same try do not catch it, so the clean-up runs
        // once.
        Fail(kTrimTxMethod, 3000, kTrimTxMethod);
    }
}

// What a failed trim by Rx leaves is undone: the phone stopped, the adapter and WiFi closed;
// every answer only logged.
void CWifiCalRVXClass::CleanUpXtalRxFailure() {
    const int id = static_cast<int>(m_handleId);
    // Holds only between a completed start and the stop. The dump comes first, while the phone
    // still receives. After a stop that was itself refused the flag is already down, so the stop
    // is not sent a second time.
    if (m_rxRunning) {
        DumpCR_Log();
        m_rxRunning = false;
        ReturnedCalls().SP_QUOR_WiFi_RVX_DBDCStopRX_r(id, kCommandMs, m_dbdcBand);
    }
    // The flag drops before the command, so whatever the answer is, a later clean-up that tests it
    // will not close the adapter again.
    if (m_adapterOpen) {
        m_adapterOpen = false;
        const QUOR_RESULT closed = ReturnedCalls().SP_QUOR_WiFi_RVX_CloseAdapter_r(id, kCommandMs);
        Log(m_handleId, "SP_QUOR_WiFi_RVX_CloseAdapter_r() mr = %d", static_cast<int>(closed));
    }
    // Sent whether or not the adapter was open. A refusal is logged and not raised, because a new
    // exception here would take the place of the error being handled.
    const QUOR_RESULT wifiClosed = ReturnedCalls().SP_QUOR_WIFI_CLOSE_r(id, kCommandMs);
    Log(m_handleId, "mr = SP_QUOR_WIFI_CLOSE_r() = %d", static_cast<int>(wifiClosed));
    if (wifiClosed != 0)
        Log(m_handleId, "WIFI CLOSE FAIL");
}

// ---- The crystal trim by Rx ----

void CWifiCalRVXClass::RunXtalRx() {
    // Capability 8 alone decides. Cases are not asked for, because the phone's own calibration in
    // its plain form receives none; the routes that do receive use them later.
    if (m_crystalTrimCapability == 8) {
        m_crystalTrimRun = true;
        m_reportSection = kRxTrimSection;
        m_displayName = kRxTrimSection;
        Log(m_handleId, "----- WiFi RX Crystal Trim -----");
        StartWifiCrystalTrimRxTest();
    } else {
        m_crystalTrimRun = false;
        Log(m_handleId, "Not support Crystal Trim");
    }
}

// Sets the phone receiving first and the generator sending second, so that the signal meets a
// listening receiver. The parameters are built in the caller's variable because EndXtalReception
// needs the same ones to close the iteration.
void CWifiCalRVXClass::ReceiveXtalCase(WifiRxInstPara& signal) {
    const int id = static_cast<int>(m_handleId);
    WIFI_RX_Start_Proc();
    m_rxRunning = true;
    signal = wifi_rvx_cal::ArrangeRxInstPara(m_rxCases[m_currentRxCase], m_rfPortNumber);
    signal.measurementKind = kPlaySignal;
    signal.closing = 0;
    Calls().VANTIX_WCN_WIFI_RX_StartIteration_r(id, &signal);
    Calls().VANTIX_WCN_WIFI_RX_StopIteration_r(id);
    PauseMilliseconds(Pause(m_rxCases[m_currentRxCase].delay_ms));
}

// As the flag is lowered before the command, a refused stop reaches CleanUpXtalRxFailure with
// nothing left to stop, and that method goes straight on to the adapter and WiFi.
void CWifiCalRVXClass::StopXtalRx(const char* method) {
    m_rxRunning = false;
    const QUOR_RESULT r = ReturnedCalls().SP_QUOR_WiFi_RVX_DBDCStopRX_r(
        static_cast<int>(m_handleId), kCommandMs, m_dbdcBand);
    Log(m_handleId, "mr = SP_QUOR_WiFi_RVX_DBDCStopRX_r() = %d", static_cast<int>(r));
    if (r != 0)
        Fail(method, 4001,
             ErrorDetailCommand("SP_QUOR_WiFi_RVX_DBDCStopRX_r() Fail", static_cast<int>(r)));
}

// Stops the phone first, then sends the parameters of the running signal once more with the
// closing mark set. If the phone refuses to stop, the closing call is not made.
void CWifiCalRVXClass::EndXtalReception(WifiRxInstPara& signal, const char* method) {
    StopXtalRx(method);
    signal.closing = 1;
    Calls().VANTIX_WCN_WIFI_RX_StartIteration_r(static_cast<int>(m_handleId), &signal);
}

// Judges the crystal without writing compensations: the phone calibrates and reports its errors
// for AXM and BTM. The vector type receives a signal for each set; the other type calibrates once
// without one and can add a measured check on two receptions. Both paths end in the same verdict,
// finish request and file. A failed tolerance is no exception here; StartCheck raises it.
void CWifiCalRVXClass::StartWifiCrystalTrimRxTest() {
    const int id = static_cast<int>(m_handleId);
    m_rxRunning = false;
    try {
        m_plRequest = WifiPLCalibrationReq{};
        m_plRequest.calibrationId = kXtalId;
        m_plRequest.action = kXtalRead;
        SendXtalRequest(kTrimRxMethod, "SP_QUOR_WIFI_PLCalibration_r() FAIL!");
        if (m_plConfirm.outputParamCount != kRxReadWords)
            Fail(kTrimRxMethod, 4004,
                 ErrorDetailIndexOutOfRange("SW NOT support: OutputParamCnt is NOT equal to 8"));
        // Points into the shared confirmation, which the finish request will clear. The sets below
        // copy all eight words, so the values used later do not depend on it.
        const uint32_t* w = m_plConfirm.outputParam;
        struct Set {
            const char* name;
            uint32_t c1Freq;
            int32_t c1Comp;
            uint32_t c2Freq;
            int32_t c2Comp;
        };
        const Set sets[2] = {
            {"AXM", w[0], static_cast<int32_t>(w[1]), w[2], static_cast<int32_t>(w[3])},
            {"BTM", w[4], static_cast<int32_t>(w[5]), w[6], static_cast<int32_t>(w[7])}};
        for (const Set& s : sets) {
            const std::string line = wifi::WifiText(
                " , %s_C1_freq = %u, %s_C1_comp = %d, %s_C2_freq = %u, %s_C2_comp = %d", s.name,
                s.c1Freq, s.name, s.c1Comp, s.name, s.c2Freq, s.name, s.c2Comp);
            Log(m_handleId, "%s", line.c_str());
            m_owner->AddReportLine(m_reportSection, line);
        }
        // All four base frequencies must be present before the calibration starts; a zero in
        // either set refuses the whole trim.
        if (sets[0].c1Freq == 0 || sets[0].c2Freq == 0 || sets[1].c1Freq == 0 ||
            sets[1].c2Freq == 0)
            Fail(kTrimRxMethod, 4002,
                 ErrorDetailIndexOutOfRange("C1, C2  frequency must have non-zero value"));
        m_currentRxCase = 0;
        const double spec = m_common.rxToleranceppm;
        Log(m_handleId, "freq_error_spec = %f (ppm)", spec);
        m_owner->AddReportLine(m_reportSection, wifi::WifiText("freq_error_spec = %f(ppm)", spec));
        // The phone takes the tolerance in hundredths of a ppm, so 2.5 ppm corresponds to 250. The
        // errors come back in the same unit, and judgeSet divides them again before comparing with
        // the original setting.
        const int32_t tolerance = wifi_rvx_xtal::ToleranceHundredths(spec);
        bool pass = true;
        // The error the phone reports for a set, logged and reported with the set's words; the
        // word sum is the read's (the phone's calibration does not report its own).
        const auto judgeSet = [&](size_t i, int32_t raw) {
            const Set& s = sets[i];
            // Divided as floating point to keep the fraction: a raw value of -37 is -0.37 ppm,
            // where integer division would give 0.
            const double error = raw / 100.0;
            Log(m_handleId, i == 0 ? "pAXM.Freq = %d (0x%X)" : "pBTM.Freq = %d (0x%X)", raw,
                static_cast<unsigned int>(raw));
            const std::string line = wifi::WifiText(
                "freq_error = %f(ppm), %s_C1_freq = %u, %s_C1_comp = %d, %s_C2_freq = %u, "
                "%s_C2_comp = %d",
                error, s.name, s.c1Freq, s.name, s.c1Comp, s.name, s.c2Freq, s.name, s.c2Comp);
            Log(m_handleId, "%s", line.c_str());
            m_owner->AddReportLine(m_reportSection, line);
            return wifi_rvx_xtal::WithinTolerance(error, spec);
        };
        // Mode 0 serves the vector route, called once for each reception with its index; mode 1
        // serves the single run that covers both sets. Both errors are output arguments, and the
        // vector route uses just the one that belongs to its index. The five words are required by
        // the call and not evaluated.
        const auto xoCalibrate = [&](unsigned int mode, unsigned int caseIndex, int32_t& axm,
                                     int32_t& btm) {
            unsigned int words[5] = {};
            Require(kTrimRxMethod,
                    ReturnedCalls().SP_QUOR_WIFI_RVX_DoXOCalibration_r(
                        id, kCommandMs, mode, 0, caseIndex, tolerance, &axm, &btm, words),
                    "SP_QUOR_WIFI_RVX_DoXOCalibration_r() FAIL!");
        };
        const auto sumFits = [&](size_t i) {
            return wifi_rvx_xtal::WordInRange(sets[i].c1Freq, sets[i].c1Comp);
        };
        if (m_calType == wifi_rvx_cal::kCrystalTrimRxVector) {
            Log(m_handleId, "RXV_RSSI(%d) RXV_Rate(%d) RXV_PSDU_Len(%d)", m_common.rxvRssi,
                m_common.rxvRate, m_common.rxvPsduLength);
            WifiDriverScriptReq script{};
            WifiDriverScriptCnf answer{};
            // The settings for RSSI, rate and length must reach the phone before the first
            // reception of this route. snprintf cuts a text that is too long and still terminates
            // it, so the log line below can print it.
            std::snprintf(script.script, sizeof script.script, "set_chip XoCalParam %d %u %u",
                          m_common.rxvRssi, static_cast<unsigned int>(m_common.rxvRate),
                          static_cast<unsigned int>(m_common.rxvPsduLength));
            Log(m_handleId, "ScriptReq.script = %s", script.script);
            const QUOR_RESULT sent =
                ReturnedCalls().SP_QUOR_WiFi_SendScript_r(id, kCommandMs, &script, &answer);
            // The confirmation is logged as text, so its last byte is forced to NUL first; an
            // answer that fills the whole field would otherwise be read past its end.
            answer.confirm[sizeof answer.confirm - 1] = '\0';
            Log(m_handleId, "mr = SP_QUOR_WiFi_SendScript_r() = %d, ScriptCnf.confirm = %s",
                static_cast<int>(sent), answer.confirm);
            Require(kTrimRxMethod, sent, "SP_QUOR_WiFi_SendScript_r() FAIL!");
            // Stops at the first set outside the tolerance: when AXM fails, BTM is neither
            // received nor judged, and the verdict is already a failure.
            for (size_t i = 0; i < 2 && pass; ++i) {
                // The index selects both the Rx case and the crystal set, so case 0 must be meant
                // for AXM and case 1 for BTM, and both cases have to be loaded.
                m_currentRxCase = i;
                WifiRxInstPara signal{};
                ReceiveXtalCase(signal);
                int32_t axm = 0, btm = 0;
                xoCalibrate(0, static_cast<unsigned int>(i), axm, btm);
                pass = judgeSet(i, i == 0 ? axm : btm) && pass;
                Log(m_handleId, "C1_freq + C1_comp = %d",
                    static_cast<int>(sets[i].c1Freq) + sets[i].c1Comp);
                // Checked while the reception is still running. The exception leaves m_rxRunning
                // set, which makes CleanUpXtalRxFailure dump the registers and stop the phone.
                if (!sumFits(i))
                    Fail(kTrimRxMethod, 4001,
                         ErrorDetailIndexOutOfRange("C1_freq + C1_comp exceed the limit"));
                EndXtalReception(signal, kTrimRxMethod);
            }
        } else {
            int32_t axm = 0, btm = 0;
            xoCalibrate(1, 0, axm, btm);
            pass = judgeSet(0, axm);
            // The judgement stands on the left on purpose: with the operands swapped, a failed AXM
            // would short-circuit the expression and BTM would be neither logged nor reported.
            pass = judgeSet(1, btm) && pass;
            Log(m_handleId, "AXM: C1_freq + C1_comp = %d, BTM: C1_freq + C1_comp = %d",
                static_cast<int>(sets[0].c1Freq) + sets[0].c1Comp,
                static_cast<int>(sets[1].c1Freq) + sets[1].c1Comp);
            if (!sumFits(0) || !sumFits(1))
                Fail(kTrimRxMethod, 4001,
                     ErrorDetailIndexOutOfRange("C1_freq + C1_comp exceed the limit"));
            Log(m_handleId, "CrystalExt32K_Check = %d", m_common.external32kCheck);
            // The extra check runs only when it is switched on and both reported errors are within
            // tolerance. It measures a real reception for each of the first two cases and can turn
            // the pass into a failure, not the reverse.
            if (m_common.external32kCheck == 1 && pass) {
                for (size_t i = 0; i < 2 && pass; ++i) {
                    m_currentRxCase = i;
                    WifiRxInstPara signal{};
                    ReceiveXtalCase(signal);
                    WifiAxRxInfo info{};
                    // Asked while the phone is still receiving, before EndXtalReception. Dividing
                    // the reported offset by the channel's megahertz gives ppm: an offset of 4824
                    // at 2412 MHz is 2.0 ppm.
                    const QUOR_RESULT r = ReturnedCalls().SP_QUOR_WiFi_RVX_GetAXRXInfoAll_r(
                        id, kCommandMs, kRxInfoKind, m_dbdcBand, &info);
                    if (r != 0)
                        Fail(kTrimRxMethod, 4001,
                             ErrorDetailCommand("SP_QUOR_WiFi_RVX_GetAXRXInfoAll_r() Fail",
                                                static_cast<int>(r)));
                    // The start refuses a channel without a frequency, so the division has one.
                    const double measured =
                        static_cast<double>(info.freqOffsetFromRx) / m_frequencyMHz;
                    Log(m_handleId, "trim_mode = %d, freq_offset_from_rx = %d, measure_ppm = %f",
                        static_cast<int>(i), info.freqOffsetFromRx, measured);
                    m_owner->AddReportLine(m_reportSection,
                                           wifi::WifiText("freq_error = %f(ppm)", measured));
                    pass = wifi_rvx_xtal::WithinTolerance(measured, spec) && pass;
                    EndXtalReception(signal, kTrimRxMethod);
                }
            }
        }
        m_crystalTrimPass = pass;
        Log(m_handleId, "CrystalTrimPass = totoal_trim_pass = %d", pass ? 1 : 0);
        Log(m_handleId, "CrystalTrimResetNVRAM = %d", m_common.trimResetNvram);
        // The firmware is told either verdict; the file follows only after a pass and stores the
        // words this request brings back. If the request or the file fails, the handlers below
        // close WiFi although the crystal itself was within tolerance.
        FinishXtal(kTrimRxMethod, pass);
        if (pass)
            WriteXtalFile(kTrimRxMethod, "_AXM_BTM.cal");
    } catch (const CQuorErrorStatus&) {
        CleanUpXtalRxFailure();
        throw;
    } catch (E_QUORCalibrationLibrary_STATUS_CODE) {
        CleanUpXtalRxFailure();
        throw;
    } catch (...) {
        CleanUpXtalRxFailure();
        // Raised after the clean-up and outside the reach of the neighbouring handlers, so an
        // unknown exception is undone once and leaves as code 3000 with the method's name as its
        // detail.
        Fail(kTrimRxMethod, 3000, kTrimRxMethod);
    }
}

// ---- The result check ----

void CWifiCalRVXClass::StartCheck() {
    // Turns the verdict that a trim stored into an error, so it must run after the trim in the
    // same object. For a calibration type that is neither crystal nor CoTms it does nothing but
    // log. A passing check leaves WiFi open; only the failure paths below close it.
    const int id = static_cast<int>(m_handleId);
    Log(m_handleId, "StartCheck");
    try {
        const bool tx = m_calType == wifi_rvx_cal::kCrystalTrimTx;
        const bool rx = m_calType == wifi_rvx_cal::kCrystalTrimRxVector ||
                        m_calType == wifi_rvx_cal::kCrystalTrimRx;
        // Both conditions are needed: the type says which trim was asked for, the flag whether it
        // really ran. Without the flag, m_crystalTrimPass would not describe this run.
        if ((tx || rx) && m_crystalTrimRun) {
            const char* section = tx ? kTxTrimSection : kRxTrimSection;
            m_displayName = section;
            // The result line goes into the report before the failure is raised, so a failed trim
            // is visible there too.
            m_owner->AddReportLine(
                section, wifi::WifiText("Check Result: %s", m_crystalTrimPass ? "PASS" : "FAIL"));
            if (!m_crystalTrimPass) {
                if (tx)
                    Log(m_handleId, "TX Crystal Trim FAIL");
                Fail(kCheckMethod, 4000, tx ? "TX Crystal Trim FAIL" : "RX Crystal Trim FAIL");
            }
        }
        if (m_calType == wifi_rvx_cal::kCoTmsRx || m_calType == wifi_rvx_cal::kCoTmsTx ||
            m_calType == wifi_rvx_cal::kCoTmsSingleTone)
            StartCoTmsCheck();
    } catch (const CQuorErrorStatus&) {
        // WiFi is closed before the error travels on, and a refused close is only logged so that
        // the original error is the one the caller receives.
        const QUOR_RESULT closed = ReturnedCalls().SP_QUOR_WIFI_CLOSE_r(id, kCommandMs);
        Log(m_handleId, "mr = SP_QUOR_WIFI_CLOSE_r() = %d", static_cast<int>(closed));
        if (closed != 0)
            Log(m_handleId, "WIFI CLOSE FAIL");
        LogError(m_handleId, "StartCheck failed, please check StartCheck");
        throw;
    } catch (...) {
        Log(m_handleId, "SP_QUOR_WIFI_CLOSE_r()");
        const QUOR_RESULT closed = ReturnedCalls().SP_QUOR_WIFI_CLOSE_r(id, kCommandMs);
        if (closed != 0)
            Log(m_handleId, "SP_QUOR_WIFI_CLOSE_r() FAIL mr = %d", static_cast<int>(closed));
        LogError(m_handleId, "StartCheck failed, please check StartCheck");
        // Every other exception type ends here, including the plain status code that the trims
        // pass on unchanged. The caller then gets code 4000 with this general text instead of the
        // original value.
        Fail(kCheckMethod, 4000, "StartCheck failed, please check StartCheck");
    }
}

}  // namespace QUORCalibrationLibrary
