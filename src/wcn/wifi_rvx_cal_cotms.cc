// The co-TMS crystal calibrations of the RVX calibration item: the phone calibrates its
// crystal's AFC and its temperature coefficients C0/C1 by the request exchange both WiFi
// calibration items share; this item sets the phone up on the RVX command set and measures it
// in three ways. By Rx the instrument plays a signal the phone samples its crystal on; by Tx
// the phone transmits the co-TMS case and the instrument's frequency error of each burst is
// fed to the phone; by single tone the phone sends a tone whose frequency error the
// instrument's analyser reads.
//
// A phone command the calibration relies on that the phone refuses ends it with 4001 (the
// adapter is then closed by the test step): a phone left unset would be judged on confirms no
// request filled.

#include <cmath>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "platform/checked_calls.h"
#include "portable/platform_time.h"
#include "wcn/wifi_older_rules.h"
#include "wcn/wifi_rvx_cal_class.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr char kStartMethod[] = "QUORCalibrationLibrary::CWifiCalRVXClass::StartTest";
constexpr char kCheckMethod[] = "QUORCalibrationLibrary::CWifiCalRVXClass::StartCheck";
constexpr char kReportSection[] = "[COTMS]";
constexpr char kTemperatureDetail[] = "StartTest s_wifi_c0c1_calibration_req check tempture fail";
constexpr char kCoTmsTxSection[] = "WIFI CO-TMS TX Test Case";
// Every phone command in this file is sent with this same second argument, on the cleanup paths as
// well.
constexpr unsigned int kCommandMs = 5000;
constexpr unsigned int kRxInfoKind = 15;
constexpr size_t kContentBytes = 100;
constexpr unsigned int kTxPayloadKind = 2;
constexpr unsigned int kTonePowerValue = 18;
// The tone is switched on and off with the same value, both in ToneCycle and in the handler of
// RunCoTmsSingleTone; change it in one place and the off command no longer matches the on command.
constexpr unsigned int kToneValue = 2407000;
constexpr uint32_t kStandard11ax = 5;
constexpr uint32_t kPreambleHeTriggerBased = 10;

// The 2.4 GHz channel of a centre frequency.
uint32_t CoTmsChannel(const wifi_cotms::CoTmsSettings& s) {
    // The fraction of a megahertz is cut before the division, which itself rounds down: 2442.0
    // gives (2442 - 2407) / 5 = 7, and 2414 still gives 1. At 2407 or below the result is 0, which
    // CoTmsTxSamples takes as no channel to transmit on.
    const long mhz = static_cast<long>(s.centerFreqMHz);
    return mhz > 2407 ? static_cast<uint32_t>((mhz - 2407) / 5) : 0u;
}

}  // namespace

// The command has already been sent when this runs, since its result is an argument. A result of 0
// is silent; another is logged through logFormat, which must therefore hold exactly one %d, and
// then reported as a failure of StartTest.
void CWifiCalRVXClass::CoTmsCommand(const char* logFormat, const char* failureText,
                                    QUOR_RESULT result) {
    if (result == 0)
        return;
    Log(m_handleId, logFormat, static_cast<int>(result));
    Fail(kStartMethod, 4001, ErrorDetailCommand(failureText, static_cast<int>(result)));
}

// The callback keeps this object and the bare method pointer, so it must not outlive either; the
// callers here pass the file's constant names, which last for the whole program.
wifi_cotms::CoTmsFailure CWifiCalRVXClass::CoTmsFailureOf(const char* method) {
    return [this, method](int32_t code, const std::string& detail) { Fail(method, code, detail); };
}

// The co-TMS Tx case the calibration transmits: only antennas 0 and 1 have a 2.4 GHz car kit.
void CWifiCalRVXClass::CheckCoTmsTxCase(const char* method) {
    // Fail has to leave by exception here, because front() on an empty list is undefined.
    if (m_txCases.empty())
        Fail(method, 1002, ErrorDetailSectionKeyword(kCoTmsTxSection, ""));
    // The first case is the one judged, as it is the one RunCoTmsTx selects. CoTmsTxCycle relies
    // on the range 0 to 1 when it indexes the car kits by antenna and forms the path as ANT + 1.
    const int32_t ant = m_txCases.front().ANT;
    if (ant != 0 && ant != 1)
        Fail(method, 1002, ErrorDetailSectionKeywordValue(kCoTmsTxSection, "ANT", ant));
}

// ---- By Rx ----

void CWifiCalRVXClass::RunCoTmsRx() {
    // The instrument is set up first, then the phone's paths, channel and counters, and its
    // receiver is started last, so that both sides are ready before a calibration request goes
    // out. One request per calibration is enough here, where the Tx and single tone ways open a
    // series, feed samples and close it.
    const int id = static_cast<int>(m_handleId);
    const wifi_cotms::CoTmsSettings& s = m_coTms.Settings();
    Log(m_handleId, "StartTest s_rvx_cotms_data.WIFICOTMS_AFCTEST= %d", s.afcTest);
    // Starting from an empty request keeps fields of an earlier port switch from carrying over
    // into this one.
    m_portRequest = WifiRfPortRequest{};
    m_portRequest.direction = 1;
    Calls().VANTIX_WCN_WIFI_Switch_RF_Port_Ex_V2(id, &m_portRequest);
    Calls().VANTIX_WCN_WIFI_Config_CableLoss_Ex(id, 0, 0, 1);
    const WifiRxInstPara signal = wifi_cotms::CoTmsRxSignal(s);
    Log(m_handleId,
        s.wifiType == 0 ? "s_wifi_type= %d  type:11B[11M 3]"
                        : "s_wifi_type= %d  type:_11AG [54M 7]",
        s.wifiType);
    Calls().VANTIX_WCN_WIFI_RX_StartIteration_r(id, &signal);
    Calls().VANTIX_WCN_WIFI_RX_StopIteration_r(id);

    CoTmsCommand("StartTest SP_QUOR_WiFi_RVX_SetTxPathv2_r mr= %d",
                 "SP_QUOR_WiFi_RVX_SetTxPathv2_r() Fail",
                 ReturnedCalls().SP_QUOR_WiFi_RVX_SetTxPathv2_r(id, kCommandMs, 1, 0));
    // This result is held in a local because it is logged on success too; a refusal therefore
    // writes the same line twice, once here and once in CoTmsCommand.
    const QUOR_RESULT rxPath = ReturnedCalls().SP_QUOR_WiFi_RVX_SetRxPathv2_r(id, kCommandMs, 1, 0);
    Log(m_handleId, "StartTest SP_QUOR_WiFi_RVX_SetRxPathv2_r mr= %d", static_cast<int>(rxPath));
    CoTmsCommand("StartTest SP_QUOR_WiFi_RVX_SetRxPathv2_r mr= %d",
                 "SP_QUOR_WiFi_RVX_SetRxPathv2_r() Fail", rxPath);
    CoTmsCommand("StartTest SP_QUOR_WiFi_RVX_DBDCSetChannel_r mr= %d",
                 "SP_QUOR_WiFi_RVX_DBDCSetChannel_r() Fail",
                 ReturnedCalls().SP_QUOR_WiFi_RVX_DBDCSetChannel_r(
                     id, kCommandMs, 0, CoTmsChannel(s), 0, 0, 0, 0, 0, 0, 0));
    CoTmsCommand("StartTest SP_QUOR_WiFi_RVX_ResetTxRxCounterBand_r mr= %d",
                 "SP_QUOR_WiFi_RVX_ResetTxRxCounterBand_r() Fail",
                 ReturnedCalls().SP_QUOR_WiFi_RVX_ResetTxRxCounterBand_r(id, kCommandMs, 1));
    const unsigned char reserved[kContentBytes] = {};
    CoTmsCommand(
        "StartTest SP_QUOR_WiFi_RVX_DBDCStartRXExt_r mr= %d",
        "SP_QUOR_WiFi_RVX_DBDCStartRXExt_r() Fail",
        ReturnedCalls().SP_QUOR_WiFi_RVX_DBDCStartRXExt_r(id, kCommandMs, 0, 0, reserved, 0, 1, 0));
    // The flag rises after the phone has accepted the start, so a refused start leaves it down.
    m_rxRunning = true;

    if (s.afcTest != 0) {
        Log(m_handleId, "StartTest s_rvx_cotms_data.WIFICOTMS_AFCTEST= %d", s.afcTest);
        m_coTms.PrepareAfc(wifi_cotms::kActionSingleOrClose, true);
        // The link is checked before SendAfc, so a phone that cannot hear the signal ends with
        // 3000 before the request is sent.
        CheckCoTmsLink();
        m_coTms.SendAfc();
    }
    if (s.c0c1Test != 0) {
        Log(m_handleId, "StartTest s_rvx_cotms_data.WIFICOTMS_C0C1TEST= %d", s.c0c1Test);
        wifi_cotms::C0C1Form form;
        form.temperatureDetail = kTemperatureDetail;
        // The failure callback names StartTest, so a failure found inside the shared exchange is
        // reported under this item's method.
        m_coTms.SendC0C1(wifi_cotms::kActionSingleOrClose, form, CoTmsFailureOf(kStartMethod));
    }
    if (s.afcTest == 0 && s.c0c1Test == 0)
        m_coTms.LogNeitherTest();
    // An exception from the steps above skips this stop and leaves m_rxRunning true, which records
    // that the receiver is still on.
    StopCoTmsRx();
}

// The phone must hear the instrument before it calibrates on its signal: five readings, a
// second apart, until one reaches -65 dBm.
void CWifiCalRVXClass::CheckCoTmsLink() {
    // Two outcomes are kept apart: a low reading is tried again until the readings run out and
    // then gives 3000, while a refused read command gives 4001 at once with no further try.
    const int id = static_cast<int>(m_handleId);
    int32_t rssi = 0;
    // The pause sits before the second and later readings, so a good link costs no wait and five
    // readings cost four pauses.
    for (int reading = 1; reading <= wifi_cotms::kRssiReadings; ++reading) {
        if (reading > 1)
            PauseMilliseconds(wifi_cotms::kRssiPauseMs);
        // A cleared structure for each reading keeps the level of the previous round from being
        // judged again.
        WifiAxRxInfo info{};
        const QUOR_RESULT read = ReturnedCalls().SP_QUOR_WiFi_RVX_GetAXRXInfoAll_r(
            id, kCommandMs, kRxInfoKind, 0, &info);
        if (read != 0) {
            Log(m_handleId, "StartTest SP_QUOR_WiFi_RVX_GetAXRXInfoAll_r mr= %d, failed",
                static_cast<int>(read));
            Fail(kStartMethod, 4001,
                 ErrorDetailCommand("SP_QUOR_WiFi_RVX_GetAXRXInfoAll_r() Fail",
                                    static_cast<int>(read)));
        }
        // The level of the first chain alone decides; the other chains in the answer are not
        // looked at.
        rssi = info.chain[0].rssiDbm;
        // The limit itself passes: -65 returns here, -66 goes round again.
        if (rssi >= wifi_cotms::kRssiConnectedDbm) {
            Log(m_handleId,
                "StartTest SP_QUOR_WiFi_RVX_GetAXRXInfoAll_r 1after setup wifi_rssi= %d, normal ",
                rssi);
            return;
        }
        Log(m_handleId,
            "StartTest SP_QUOR_WiFi_RVX_GetAXRXInfoAll_r  retry times:%d ,wifi_rssi= %d", reading,
            rssi);
    }
    // The level logged here is that of the last reading, not the best of the series.
    Log(m_handleId,
        "StartTest SP_QUOR_WiFi_RVX_GetAXRXInfoAll_r  total 5 times and sleep 5s,after setup "
        "wifi_rssi= %d,Rssi too low < -65,Regard not connect with rf port",
        rssi);
    Fail(kStartMethod, 3000,
         ErrorDetailIndexOutOfRange("wifi RSSI retry time reach to max = 5 Fail"));
}

void CWifiCalRVXClass::StopCoTmsRx() {
    // The flag drops before the command is sent, so it is false even when the phone refuses the
    // stop.
    m_rxRunning = false;
    CoTmsCommand(
        "StartTest SP_QUOR_WiFi_RVX_DBDCStopRX_r mr= %d", "SP_QUOR_WiFi_RVX_DBDCStopRX_r() Fail",
        ReturnedCalls().SP_QUOR_WiFi_RVX_DBDCStopRX_r(static_cast<int>(m_handleId), kCommandMs, 0));
}

// ---- By Tx ----

void CWifiCalRVXClass::RunCoTmsTx() {
    // Each calibration is a series in a fixed order: an opening request, the samples the phone
    // asks for, then a closing request. AFC runs before C0/C1. The case list must not be empty,
    // which CheckCoTmsTxCase establishes.
    const wifi_cotms::CoTmsSettings& s = m_coTms.Settings();
    SelectTxCase(0);
    wifi_rvx_cal::WifiTxCalTestCase& c = m_txCases.front();
    // The stored case itself is changed, through a reference: its configured channel type and
    // first channel give way to 2.4 GHz and the channel of the centre frequency, and CoTmsTxCycle
    // then reads them back from the case.
    c.channel_type = 0;
    c.channel.channels[0] = CoTmsChannel(s);
    try {
        if (s.afcTest != 0) {
            m_coTms.PrepareAfc(wifi_cotms::kActionOpen, true);
            m_coTms.SendAfc();
            CoTmsTxSamples(false);
            Log(m_handleId, "StartTest s_rvx_cotms_data.WIFICOTMS_AFCTEST= %d", s.afcTest);
            m_coTms.PrepareAfc(wifi_cotms::kActionSingleOrClose, true);
            m_coTms.SendAfc();
        }
        if (s.c0c1Test != 0) {
            wifi_cotms::C0C1Form form;
            // One form serves both requests of the series; wholeDegrees alone differs, false for
            // the opening request and true for the closing one. The single tone way keeps it false
            // and marks its closing request by finalRequest instead.
            form.announceTemperature = true;
            form.temperatureDetail = kTemperatureDetail;
            Log(m_handleId, "StartTest  first s_rvx_cotms_data.WIFICOTMS_C0C1TEST= %d", s.c0c1Test);
            form.wholeDegrees = false;
            m_coTms.SendC0C1(wifi_cotms::kActionOpen, form, CoTmsFailureOf(kStartMethod));
            CoTmsTxSamples(true);
            Log(m_handleId, "StartTest second s_rvx_cotms_data.WIFICOTMS_C0C1TEST= %d", s.c0c1Test);
            form.wholeDegrees = true;
            m_coTms.SendC0C1(wifi_cotms::kActionSingleOrClose, form, CoTmsFailureOf(kStartMethod));
        }
    } catch (...) {
        // A burst left on air would run into what follows; whatever the phone answers.
        if (m_txRunning) {
            // The running flag tells a failure with the burst on from one before the start or
            // after the stop. The answer to this stop is dropped so that a second refusal cannot
            // replace the failure already on its way up, and m_txWords are members so that they
            // can still be reached here.
            m_txRunning = false;
            ReturnedCalls().SP_QUOR_WiFi_RVX_DBDCStopTX_r(static_cast<int>(m_handleId), kCommandMs,
                                                          0, &m_txWords[0], &m_txWords[1],
                                                          &m_txWords[2]);
        }
        // The original exception goes on unchanged, so the caller sees the first cause and not the
        // cleanup.
        throw;
    }
    if (s.afcTest == 0 && s.c0c1Test == 0)
        m_coTms.LogNeitherTest();
    StopCoTmsRx();
}

// The phone steers the series through NextAction, and the count bounds it: even a phone that goes
// on asking gets at most maxSamples bursts. A channel of 0 sends none. The samples are asked for
// first because the loop tests NextAction before its first burst.
void CWifiCalRVXClass::CoTmsTxSamples(bool c0c1Series) {
    const wifi_cotms::CoTmsSettings& s = m_coTms.Settings();
    m_coTms.AskForSamples();
    for (int count = 1; m_coTms.NextAction() == 1 && m_txCases.front().channel.channels[0] != 0 &&
                        count <= s.maxSamples;
         ++count)
        CoTmsTxCycle(count, c0c1Series);
}

// One burst of the co-TMS case at the centre frequency, its frequency error fed to the phone.
void CWifiCalRVXClass::CoTmsTxCycle(int count, bool c0c1Series) {
    // Port, paths, channel, content and power are set again for each burst, so a cycle does not
    // depend on what the last one left behind. The burst is started, given its delay, measured and
    // stopped before its reading is judged.
    const int id = static_cast<int>(m_handleId);
    const wifi_rvx_cal::WifiTxCalTestCase& c = m_txCases.front();
    const uint32_t channel = c.channel.channels[0];
    // This frequency serves the log and the failure text; the instrument is tuned from the centre
    // frequency passed to ArrangeTxInstPara further down.
    const uint32_t frequencyKHz = wifi_rvx_cal::ChannelToFrequencyKHz(channel, c.channel_type);
    Log(m_handleId, "channel = %d, freqkHz = %d", static_cast<int>(channel),
        static_cast<int>(frequencyKHz));
    m_condition = wifi_rvx_cal::TxCondition{};
    m_condition.antMimo = static_cast<uint32_t>(c.ANT);
    m_condition.path = static_cast<uint32_t>(c.ANT);
    // Row 0 holds the 2.4 GHz car kits, in keeping with the channel type 0 that RunCoTmsTx forces
    // on the case; antenna 1 takes the second column.
    m_condition.carkit = m_common.carkit[0][c.ANT == 1 ? 1 : 0];
    SetFreqType(channel, c.channel_type);
    // The case's band is held in m_dbdcBand just while the port is asked for and switched, and
    // goes back to 0 afterwards; the phone commands below pass band 0 themselves.
    m_dbdcBand = static_cast<uint32_t>(c.DBDC_band);
    AskPort(0);
    Log(m_handleId, "carkit = %d, eRfPort = %d", m_condition.carkit, m_eRfPort);
    SwitchPort(0);
    m_dbdcBand = 0;
    Log(m_handleId, "-----  WiFi Calibration Condition : Channel %i WF%i -----",
        static_cast<int>(channel), static_cast<int>(c.ANT));

    // Without antenna swap the path is the antenna plus one: antenna 0 gives 1 and antenna 1 gives
    // 2. With a swap capability of 2 the path stays 1 and AntSwapSet below picks the antenna.
    const unsigned char path = static_cast<unsigned char>(m_antSwapCapability == 2 ? 1 : c.ANT + 1);
    // The logged 0 is a constant, since the line is meant to be reached when Require has let the
    // result pass; a refusal leaves through Require with the given text.
    const auto require = [&](QUOR_RESULT result, const char* failureText) {
        Require(kStartMethod, result, failureText);
        Log(m_handleId, "mr = %d", 0);
    };
    require(ReturnedCalls().SP_QUOR_WiFi_RVX_SetTxPathv2_r(id, kCommandMs, path, 0),
            "SP_QUOR_WiFi_RVX_SetTxPathv2_r() Fail");
    Log(m_handleId, "TX Path = %d", static_cast<int>(path));
    // The series matters in this method for the failure text alone; the commands sent are the same
    // for AFC and C0/C1.
    require(
        ReturnedCalls().SP_QUOR_WiFi_RVX_SetRxPathv2_r(id, kCommandMs, path, 0),
        c0c1Series ? "SP_QUOR_WiFi_RVX_SetRxPathv2_r" : "SP_QUOR_WiFi_RVX_SetRxPathv2_r() Fail");
    Log(m_handleId, "RX Path = %d", static_cast<int>(path));
    if (m_antSwapCapability == 2) {
        const QUOR_RESULT r = ReturnedCalls().SP_QUOR_WiFi_RVX_AntSwapSet_r(
            id, kCommandMs, 0, static_cast<unsigned int>(c.ANT));
        // Logged ahead of Require, so that the result of a refused swap also reaches the log.
        Log(m_handleId, "mr = SP_QUOR_WiFi_RVX_AntSwapSet_r(ANT%d) = %d", c.ANT,
            static_cast<int>(r));
        Require(kStartMethod, r, "SP_QUOR_WiFi_RVX_AntSwapSet_r() Fail");
    }
    require(ReturnedCalls().SP_QUOR_WiFi_RVX_DBDCSetChannel_r(
                id, kCommandMs, 0, channel, 0, c.cbw, c.dbw,
                static_cast<unsigned int>(c.primary_channel), 0, 0, 0),
            "SP_QUOR_WiFi_RVX_DBDCSetChannel_r() Fail");
    Log(m_handleId, "CH = %d,CBW = %d,DBW =%d,Primary =%d,CH type= %d", static_cast<int>(channel),
        static_cast<int>(c.cbw), static_cast<int>(c.dbw), c.primary_channel,
        static_cast<int>(c.channel_type));
    // Four cleared blocks of 100 bytes go with the content command; the second alone is filled,
    // its first six bytes with 0xFF, and its other 94 stay 0.
    unsigned char content[4][kContentBytes] = {};
    for (size_t b = 0; b < 6; ++b)
        content[1][b] = 0xFF;
    require(
        ReturnedCalls().SP_QUOR_WiFi_RVX_DBDCSetTXContent_r(
            id, kCommandMs, 0, 0, 0, 0, kTxPayloadKind, static_cast<unsigned int>(c.packet_length),
            1, content[0], content[1], content[2], content[3], 0, 0, 0),
        "SP_QUOR_WiFi_RVX_DBDCSetTXContent_r() Fail");
    Log(m_handleId, "Packet length = %d", c.packet_length);
    // The phone gets twice the configured power as a whole number, cut toward zero: 15.5 becomes
    // 31 and 15.3 becomes 30. The same number goes to the power command and to the start, so the
    // two agree.
    const int power = static_cast<int>(c.tx_power * 2.0);
    require(ReturnedCalls().SP_QUOR_WiFi_RVX_SetTxPowerExt_r(id, kCommandMs, power, 0, channel,
                                                             c.channel_type, path),
            "SP_QUOR_WiFi_RVX_SetTxPowerExt_r() Fail");
    Log(m_handleId, "Tx power = %f,CH = %d,CH typ e= %d, ANT = %d", c.tx_power,
        static_cast<int>(channel), static_cast<int>(c.channel_type), static_cast<int>(path));
    Log(m_handleId,
        "preamble = %d,rate= %d,Tx Power= %f,Coding type =%d,Guard Interval = %d,ANT = %d,NSS= %d",
        static_cast<int>(c.preamble.dll_data), static_cast<int>(c.rate.dll_data), c.tx_power,
        static_cast<int>(c.fec_coding_type), static_cast<int>(c.guard_interval.dll_data), c.ANT + 1,
        c.NSS);
    // The words are set afresh before each start, because the start and the stop both take
    // pointers to them and may leave other values there.
    m_txWords = {static_cast<unsigned int>(m_common.hwTx), 0, 0};
    require(
        ReturnedCalls().SP_QUOR_WiFi_RVX_DBDCStartTX_r(
            id, kCommandMs, 0, 0, c.preamble.dll_data, c.rate.dll_data, power, 0, c.fec_coding_type,
            0, 0, 0, static_cast<unsigned int>(m_common.interPacketGap), c.guard_interval.dll_data,
            path, static_cast<unsigned int>(c.NSS), &m_txWords[0], &m_txWords[1], &m_txWords[2]),
        "SP_QUOR_WiFi_RVX_DBDCStartTX_r() Fail");
    m_txRunning = true;
    // A delay of 0 or below becomes no pause; converting a negative double to an unsigned number
    // would be undefined.
    PauseMilliseconds(c.delay_ms > 0.0 ? static_cast<uint32_t>(c.delay_ms) : 0u);
    if (c.test_condition == kStandard11ax && c.preamble.dll_data == kPreambleHeTriggerBased) {
        unsigned int factor[5] = {};
        require(ReturnedCalls().SP_QUOR_WiFi_RVX_GetAFactor_r(
                    id, kCommandMs, &factor[0], &factor[1], &factor[2], &factor[3], &factor[4]),
                "SP_QUOR_WiFi_RVX_GetAFactor_r() Fail");
    }

    WifiTxInstPara parameters =
        wifi_rvx_cal::ArrangeTxInstPara(c, 0, m_calType, m_coTms.Settings().centerFreqMHz);
    // ArrangeTxInstPara leaves the port at zero, so it has to be filled in before the instrument
    // is started.
    parameters.rfPort = static_cast<uint32_t>(m_eRfPort);
    Log(m_handleId, "VANTIX_WCN_WIFI_TX_StartIteration_r");
    Calls().VANTIX_WCN_WIFI_TX_StartIteration_r(id, &parameters);
    WifiTxMeasureResult result{};
    Calls().VANTIX_WCN_WIFI_TX_FetchResult_r(id, m_common.autoRange ? 1 : 0, &result,
                                             m_txCases.front().measurement);
    Log(m_handleId, "SP_QUOR_WiFi_RVX_DBDCStopTX_r()");
    // With the flag already down, a refused stop does not make the handler in RunCoTmsTx send a
    // second one. The stop also comes before the reading is judged, so a bad reading does not
    // leave the burst on air.
    m_txRunning = false;
    Require(kStartMethod,
            ReturnedCalls().SP_QUOR_WiFi_RVX_DBDCStopTX_r(id, kCommandMs, 0, &m_txWords[0],
                                                          &m_txWords[1], &m_txWords[2]),
            "SP_QUOR_WiFi_RVX_DBDCStopTX_r() Fail");
    // A sample of no burst would bend the phone's fit.
    if (wifi_cal::InvalidCalReading(result.outputPowerDbm) ||
        !std::isfinite(result.frequencyErrorPpm)) {
        LogError(m_handleId, "WIFI_TXCHECK_FAILED");
        Fail(kStartMethod, 4000,
             wifi::WifiText("co-TMS sample %d: no burst measured at %u kHz", count, frequencyKHz));
    }
    Log(m_handleId, " %d Sampling Frequency Error = %f ", 0, result.frequencyErrorPpm);
    Log(m_handleId, " %d Sampling wifi_output_power = %f ", 0, result.outputPowerDbm);
    Log(m_handleId, " %d Sampling wifi_evm = %f ", 0, result.evmDb);
    Log(m_handleId, " %d Sampling wifi_loleakage = %f ", 0, result.loLeakageDb);
    Log(m_handleId, " %d Sampling sem_result = %d ", 0, static_cast<int>(result.semResult));
    Log(m_handleId, " %d Sampling Fetch_SEM_Type = %d ", 0, static_cast<int>(result.semType));
    Log(m_handleId, " %d Sampling segment_index = %d ", 0, static_cast<int>(result.segmentIndex));
    Log(m_handleId, " %d Sampling test_channel_number = %d ", 0,
        static_cast<int>(result.channelNumber));
    Log(m_handleId, " %d Sampling case_index = %d ", 0, static_cast<int>(result.caseIndex));
    Log(m_handleId, " %d Sampling test_condition = %d ", 0, static_cast<int>(result.testCondition));
    Log(m_handleId, " %d Sampling freqMHz = %d ", 0, static_cast<int>(result.freqMHz));
    // The temperature is refreshed when the sample exchange returned 0, and left alone otherwise.
    if (m_coTms.SendSample(result.frequencyErrorPpm) == 0)
        m_coTms.RefreshAfcTemperature();
}

// ---- By single tone ----

void CWifiCalRVXClass::RunCoTmsSingleTone() {
    const int id = static_cast<int>(m_handleId);
    const wifi_cotms::CoTmsSettings& s = m_coTms.Settings();
    const wifi_rvx_cal::SingleToneInstrument& i = m_singleTone.instrument;
    // The presetting takes 16-bit words, so a configured value must lie between 0 and 65535 to
    // arrive unchanged; 70000 would arrive as 4464.
    const auto word = [](int32_t value) { return static_cast<uint16_t>(value); };
    const WifiSingleTonePreSetting preset{
        word(i.FREQuency), word(i.ENPower),   word(i.SCOunt), word(i.FSPan),
        word(i.FFTLength), word(i.THReshold), word(i.TOUT),   word(i.PSEarch_NOAMarkers)};
    Log(m_handleId, "VANTIX_WCN_SingleTone_TX_PreSetting_r");
    // The analyser is set up once, ahead of both series; the cycles just fetch from it.
    Calls().VANTIX_WCN_SingleTone_TX_PreSetting_r(id, &preset);
    wifi_cotms::C0C1Form form;
    form.announceTemperature = true;
    form.wholeDegrees = false;
    form.temperatureDetail = kTemperatureDetail;
    try {
        if (s.afcTest != 0) {
            m_coTms.PrepareAfc(wifi_cotms::kActionOpen, true);
            m_coTms.SendAfc();
            ToneSamples(false);
            Log(m_handleId, "StartTest  final s_rvx_cotms_data.WIFICOTMS_AFCTEST= %d", s.afcTest);
            m_coTms.PrepareAfc(wifi_cotms::kActionSingleOrClose, true);
            m_coTms.SendAfc();
        }
        if (s.c0c1Test != 0) {
            Log(m_handleId, "WIFICOTMS_C0C1TEST\n ");
            Log(m_handleId, "StartTest  first s_rvx_cotms_data.WIFICOTMS_C0C1TEST= %d", s.c0c1Test);
            m_coTms.SendC0C1(wifi_cotms::kActionOpen, form, CoTmsFailureOf(kStartMethod));
            ToneSamples(true);
            Log(m_handleId, "StartTest  second s_rvx_cotms_data.WIFICOTMS_C0C1TEST= %d",
                s.c0c1Test);
            form.finalRequest = true;
            m_coTms.SendC0C1(wifi_cotms::kActionSingleOrClose, form, CoTmsFailureOf(kStartMethod));
        }
    } catch (...) {
        // The tone left on would run into what follows; whatever the phone answers.
        if (m_toneOn) {
            // m_toneOn is still set when a cycle failed between on and off, or when the off
            // command was refused, in which case this sends it again. The 0 after kToneValue is
            // the same argument ToneCycle uses for off, with the same band and path.
            m_toneOn = false;
            unsigned int reserved0 = 0, reserved1 = 0;
            ReturnedCalls().SP_QUOR_WiFi_RVX_DBDCTXTone_r(
                id, kCommandMs, static_cast<unsigned int>(m_singleTone.platform.band), kToneValue,
                0, static_cast<unsigned int>(m_singleTone.platform.Txpath), 0, 0, 0, 0, 0, 0,
                &reserved0, &reserved1);
        }
        throw;
    }
}

// The same loop as CoTmsTxSamples without its channel test: it ends when NextAction is no longer 1
// or after maxSamples tones.
void CWifiCalRVXClass::ToneSamples(bool c0c1Series) {
    m_coTms.AskForSamples();
    for (int count = 1; m_coTms.NextAction() == 1 && count <= m_coTms.Settings().maxSamples;
         ++count)
        ToneCycle(c0c1Series);
}

// The tone on, its frequency error read, the tone off and the error fed to the phone.
void CWifiCalRVXClass::ToneCycle(bool c0c1Series) {
    // The phone is set up again from the platform settings for each tone: paths, channel, power,
    // then the tone itself. The tone is turned off before the reading is judged, so a bad reading
    // does not leave it on.
    const int id = static_cast<int>(m_handleId);
    const wifi_rvx_cal::SingleTonePlatform& p = m_singleTone.platform;
    const unsigned int band = static_cast<unsigned int>(p.band);
    const unsigned int txPath = static_cast<unsigned int>(p.Txpath);
    Log(m_handleId, "StartTest SP_QUOR_WiFi_RVX_SetTxPathv2_r   txpath= %d band= %d", p.Txpath,
        p.band);
    CoTmsCommand(" SP_QUOR_WiFi_RVX_SetTxPathv2_r  failed mr= %d",
                 "SP_QUOR_WiFi_RVX_SetTxPathv2_r() Fail",
                 ReturnedCalls().SP_QUOR_WiFi_RVX_SetTxPathv2_r(
                     id, kCommandMs, static_cast<unsigned char>(p.Txpath), band));
    Log(m_handleId, "StartTest SP_QUOR_WiFi_RVX_SetRxPathv2_r start  txpath= %d band= %d", p.Txpath,
        p.band);
    CoTmsCommand(" SP_QUOR_WiFi_RVX_SetRxPathv2_r  failed mr= %d",
                 "SP_QUOR_WiFi_RVX_SetRxPathv2_r() Fail",
                 ReturnedCalls().SP_QUOR_WiFi_RVX_SetRxPathv2_r(
                     id, kCommandMs, static_cast<unsigned char>(p.Txpath), band));
    Log(m_handleId, " SP_QUOR_WiFi_RVX_SetRxPathv2_r end ");
    Log(m_handleId,
        c0c1Series ? "StartTest SP_QUOR_WiFi_RVX_DBDCSetChannel_r start  band= %d channel= %d "
                     "systemBW= %d perpacketBW= %d primarySelect= %d Channel_Band= %d"
                   : "StartTest SP_QUOR_WiFi_RVX_DBDCSetChannel_r start  band= %d channel= %d "
                     "systemBW= %d perpacketBW= %d primarySelect= %d Channel_Band= %d *1000000",
        p.band, p.Channel, p.SystemBW, p.PerpacketBW, p.PrimarySelect, p.Channel_Band);
    CoTmsCommand(
        "StartTest SP_QUOR_WiFi_RVX_DBDCSetChannel_r mr= %d",
        "SP_QUOR_WiFi_RVX_DBDCSetChannel_r() Fail",
        ReturnedCalls().SP_QUOR_WiFi_RVX_DBDCSetChannel_r(
            id, kCommandMs, band, static_cast<unsigned int>(p.Channel), 0,
            static_cast<unsigned int>(p.SystemBW), static_cast<unsigned int>(p.PerpacketBW),
            static_cast<unsigned int>(p.PrimarySelect), 0, 0, 0));
    Log(m_handleId, " SP_QUOR_WiFi_RVX_DBDCSetChannel_r end ");
    // The power command goes out twice in the C0/C1 series and once in the AFC series; a refusal
    // of either ends the cycle.
    for (int n = 0; n < (c0c1Series ? 2 : 1); ++n) {
        CoTmsCommand("StartTest SP_QUOR_WiFi_RVX_SetTxPowerExt_r failed mr= %d",
                     "SP_QUOR_WiFi_RVX_SetTxPowerExt_r() Fail",
                     ReturnedCalls().SP_QUOR_WiFi_RVX_SetTxPowerExt_r(id, kCommandMs,
                                                                      kTonePowerValue, 0, 0, 0, 0));
    }
    // Both tone commands share these two words by reference, so whatever the on command writes
    // into them is handed to the off command.
    unsigned int reserved0 = static_cast<unsigned int>(p.PReserved0);
    unsigned int reserved1 = static_cast<unsigned int>(p.PReserved1);
    const auto tone = [&](unsigned int on) {
        CoTmsCommand(" SP_QUOR_WiFi_RVX_DBDCTXTone_r fail mr= %d",
                     "SP_QUOR_WiFi_RVX_DBDCTXTone_r() Fail",
                     ReturnedCalls().SP_QUOR_WiFi_RVX_DBDCTXTone_r(id, kCommandMs, band, kToneValue,
                                                                   on, txPath, 0, 0, 0, 0, 0, 0,
                                                                   &reserved0, &reserved1));
        Log(m_handleId, " SP_QUOR_WiFi_RVX_DBDCTXTone_r pass ");
    };
    Log(m_handleId, "StartTest SP_QUOR_WiFi_RVX_DBDCTXTone_r ");
    tone(1);
    m_toneOn = true;
    double frequencyErrorPpm = 0.0;
    Calls().VANTIX_WCN_SingleTone_TX_FetchResult(id, &frequencyErrorPpm);
    Log(m_handleId, " VANTIX_WCN_SingleTone_TX_FetchResult freq_err %f", frequencyErrorPpm);
    Log(m_handleId, "StartTest stop SP_QUOR_WiFi_RVX_DBDCTXTone_r ");
    tone(0);
    // The flag falls after the off command here, the reverse of the Tx burst: if the phone refuses
    // to turn the tone off, the flag stays up and the handler in RunCoTmsSingleTone tries once
    // more.
    m_toneOn = false;
    // A reading that is no number would bend the phone's fit.
    if (!std::isfinite(frequencyErrorPpm))
        Fail(kStartMethod, 4000, "co-TMS sample: no tone measured");
    m_coTms.SendSample(frequencyErrorPpm);
}

// ---- The verdicts ----

void CWifiCalRVXClass::StartCoTmsCheck() {
    // m_owner is dereferenced and so must be set by now. Failures are reported under StartCheck,
    // unlike those of the three measuring ways.
    m_coTms.Judge(*m_owner, kReportSection, m_common.coTms, true, CoTmsFailureOf(kCheckMethod));
}

}  // namespace QUORCalibrationLibrary
