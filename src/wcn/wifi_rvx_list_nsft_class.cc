/*
 * Runs WiFi transmit and receive tests in list mode: many channel settings are loaded into the
 * phone together and run as one sequence of segments. StartTest does Tx and then Rx; each
 * direction opens the adapter, lets RunBatches turn its cases into batches of matching phone,
 * instrument and result records, and runs every batch with retries. Kept results land in
 * m_txResults and m_rxResults, which StartTxCheck and StartRxCheck then judge and report, so the
 * checks belong after StartTest. Refused commands and plans leave through Fail as a thrown
 * m_errorStatus, worded by the direction in m_direction.
 */
#include "wcn/wifi_rvx_list_nsft_class.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <type_traits>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "portable/operator_message.h"
#include "portable/platform_time.h"
#include "target/target_command.h"
#include "wcn/wifi_rvx_rules.h"
#include "wcn/wifi_vocabulary.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr char kStartMethod[] = "QUORCalibrationLibrary::CWifiRVXListNsftClass::StartTest";
constexpr char kTxMethod[] = "QUORCalibrationLibrary::CWifiRVXListNsftClass::StartWifiTxTest";
constexpr char kRxMethod[] = "QUORCalibrationLibrary::CWifiRVXListNsftClass::StartWifiRxTest";
// Time limits in milliseconds: 5 s for ordinary phone commands, 15 s for opening the adapter or
// WiFi.
constexpr unsigned int kCommandMs = 5000;
constexpr unsigned int kOpenMs = 15000;
constexpr unsigned int kTxListSize = 2048;
constexpr double kTxPresetLevel = 25.0;
constexpr uint32_t kRxStatusPollMs = 300;
constexpr size_t kAddressBlockBytes = 100;
constexpr size_t kBroadcastBytes = 6;
constexpr int kReportDownlinkMHz = 6;
// The list's Tx check: its vocabulary and channel plan; a case without results is skipped and
// a power or frequency error that is not a number gets no row.
constexpr wifi::TxCheckStyle kListTxCheck{wifi::WifiDialect::RvxList, false, false};

// The address blocks of the phone's segment lists: zeros, the broadcast address in front.
using AddressBlock = std::array<unsigned char, kAddressBlockBytes>;
AddressBlock Broadcast() {
    // The braces zero all 100 bytes, so after the fill bytes 0 to 5 are 0xFF and the other 94 are
    // zero.
    AddressBlock block{};
    std::fill_n(block.begin(), kBroadcastBytes, 0xFF);
    return block;
}

template <typename Case>
const Case* CaseOf(const std::vector<Case>& cases, int32_t caseIndex) {
    // Gives the first case with this index, as a pointer into the caller's vector, or null when
    // none matches. The pointer holds only while that vector is left unchanged.
    const auto found = std::find_if(cases.begin(), cases.end(),
                                    [&](const Case& c) { return c.case_index == caseIndex; });
    return found == cases.end() ? nullptr : &*found;
}

// The words of a phone segment record in their order, by the names the log gives them.
constexpr const char* kTxSegmentFields[] = {
    "SegId", "DBDC",        "BandIdx", "TxPath", "RxPath",   "Channel", "CenterCh1", "CBW",
    "DBW",   "PrimarySel",  "CHBand",  "PktLen", "PktCount", "Pwr",     "Preamble",  "Rate",
    "LDPC",  "PktInterval", "GI",      "NSS",    "HWTX",     "AntSwap", "SegTime"};
constexpr const char* kRxSegmentFields[] = {
    "SegId", "BandMode", "BandIdx",    "TxPath", "RxPath", "Channel", "CenterCh1",
    "CBW",   "DBW",      "PrimarySel", "STAID",  "CHBand", "AntSwap", "SegTime"};
// The name tables and the segment records are matched by position alone. These checks stop the
// build when a table's length and the word count sent to the phone part ways (23 names for Tx, 14
// for Rx); a swapped pair of names would still compile.
static_assert(sizeof kTxSegmentFields / sizeof *kTxSegmentFields == wifi::kListTxParamNum);
static_assert(sizeof kRxSegmentFields / sizeof *kRxSegmentFields == wifi::kListRxParamNum);

template <typename Segment, size_t N>
std::array<uint32_t, N> WordsOf(const Segment& segment) {
    // Requires the record to be exactly N 32-bit words with no padding, so word i is field i. For
    // Tx that is 23 words, 92 bytes.
    static_assert(sizeof(Segment) == N * sizeof(uint32_t));
    std::array<uint32_t, N> words{};
    // Copying the bytes reads the record as words without casting its pointer to another type,
    // which the aliasing rules of C++ would not allow in general.
    std::memcpy(words.data(), &segment, sizeof segment);
    return words;
}

}  // namespace

void CWifiRVXListNsftClass::LogFreqType(int32_t channel, int32_t channelType) {
    Log(m_handleId, "wifi_freq_type = %d",
        static_cast<int>(wifi::RvxFreqType(static_cast<uint32_t>(channel),
                                           static_cast<uint32_t>(channelType),
                                           wifi::kRvxUnknownFreqType)));
}

void CWifiRVXListNsftClass::LogSegment(const wifi::WifiTxTestCase& c, int32_t channel,
                                       const WifiTxInstPara& record,
                                       const WifiTxListDeviceSegment& segment) {
    // The record holds MHz and the log shows kHz, so 2412 is written as 2412000.
    Log(m_handleId, "channel = %d, freqkHz = %d", channel,
        static_cast<int>(record.frequencyMHz * 1000u));
    LogFreqType(channel, c.channel_type);
    Log(m_handleId, "CWifiRVXListNsftClass::ArrangeWifiTxInstPara");
    Log(m_handleId, "wifiTxInstPara->wifi_rfport = %d", static_cast<int>(m_settings.rfPort));
    Log(m_handleId, "wifiTxInstPara->gi = %.2f", record.gi);
    Log(m_handleId, "wifiTxInstPara->ax_mcs = %d", static_cast<int>(record.axMcs));
    Log(m_handleId, "wifiTxInstPara->ltf = %d", static_cast<int>(record.ltf));
    Log(m_handleId, "iterTxTestCase->wifi_interval.dll_data = %d", c.wifi_interval.dll_data);
    Log(m_handleId, "iterTxTestCase->wifi_interval.quor_data = %d",
        static_cast<int>(c.wifi_interval.quor_data));
    Log(m_handleId, "CWifiRVXListNsftClass::ArrangeWifiTxDevicePara");
    // The words come out in the record's own field order, which is what lets the loop pair them
    // with kTxSegmentFields by index.
    const auto words = WordsOf<WifiTxListDeviceSegment, wifi::kListTxParamNum>(segment);
    for (size_t i = 0; i < words.size(); ++i)
        Log(m_handleId, "WifiTxListDeviceSegment->%s = %u", kTxSegmentFields[i], words[i]);
}

void CWifiRVXListNsftClass::LogSegment(const wifi::WifiRxTestCase& c, int32_t channel,
                                       const WifiRxInstPara& record,
                                       const WifiRxListDeviceSegment& segment) {
    Log(m_handleId, "channel = %d, freqkHz = %d", channel,
        static_cast<int>(record.frequencyMHz * 1000u));
    LogFreqType(channel, c.channel_type);
    Log(m_handleId, "wifiRxInstPara->wifi_rate = %u", record.rate);
    Log(m_handleId, "wifiRxInstPara->SegTime = %f", record.segTimeS);
    Log(m_handleId, "wifiRxInstPara->MeasureOffsetTime = %f", record.measureOffsetTimeS);
    Log(m_handleId, "CWifiRVXListNsftClass::ArrangeWifiRxDevicePara");
    const auto words = WordsOf<WifiRxListDeviceSegment, wifi::kListRxParamNum>(segment);
    for (size_t i = 0; i < words.size(); ++i)
        Log(m_handleId, "WifiRxListDeviceSegment->%s = %u", kRxSegmentFields[i], words[i]);
}

CWifiRVXListNsftClass::CWifiRVXListNsftClass(IItemHandle* owner, uint32_t handleId)
    : CWifiNSFTClass(owner, handleId, wifi::WifiDialect::RvxList) {}

// Does not return: it sets the status, logs it and throws a copy of m_errorStatus. Callers rely on
// that and carry on below the call as if the failure could not have happened. The method name in
// the log line comes from m_direction, so a test sets its direction before anything that can fail.
void CWifiRVXListNsftClass::Fail(int32_t code, const std::string& detail) {
    m_errorStatus.SetRatItemMode(RAT_INDEX_WIFI, ITEM_INDEX_NSFT, MODE_INDEX_LIST);
    m_errorStatus.SetError(code, detail.c_str());
    LogError(m_handleId, "%s() %s", m_direction == kTx ? kTxMethod : kRxMethod,
             m_errorStatus.GetStatusText());
    throw m_errorStatus;
}

// Takes what FileRvxListBatch hands back: an empty optional means the batch was filed, a value is
// the segment index that was refused. The refusal is logged in its own words and then ends the
// test with status 1002.
void CWifiRVXListNsftClass::FileBatch(std::optional<uint32_t> refusedIndex) {
    if (!refusedIndex)
        return;
    const wifi::RvxListRefusal refusal = wifi::RvxListSegmentIndexRefusal(*refusedIndex);
    LogError(m_handleId, "%s", refusal.line.c_str());
    Fail(1002, refusal.detail);
}

// Zero is the phone's success answer. Anything else is put into the detail together with the given
// text and thrown through Fail, so the line after a Require runs only when the command was
// accepted.
void CWifiRVXListNsftClass::Require(QUOR_RESULT result, int32_t code, const char* failureText) {
    if (result != 0)
        Fail(code, ErrorDetailCommand(failureText, static_cast<int>(result)));
}

// Stands in for the instrument calls when the run does not drive the instrument, and gives the
// stop on a bad segment status in debug mode 2.
void CWifiRVXListNsftClass::Operator(const char* text) {
    ShowOperatorMessage(text, "Pause");
}

// ---- The run ----

void CWifiRVXListNsftClass::StartTest() {
    Log(m_handleId, "CWifiRVXListNsftClass::StartTest, MAX_LIST_SEGMENT = %d",
        static_cast<int>(wifi::kMaxListSegments));
    m_errorStatus.SetRatItemMode(RAT_INDEX_WIFI, ITEM_INDEX_NSFT, MODE_INDEX_LIST);
    // A failure the test raised closes the adapter and WiFi; the refusals of the two closing
    // commands are only logged, so the failure that ended the test travels on.
    const auto close = [this] {
        // The adapter is closed before WiFi, the same order as at the normal end of the Tx test.
        // Results are looked at here by hand and not through Require, because a throw from this
        // lambda would replace the failure being handled.
        const int id = static_cast<int>(m_handleId);
        Log(m_handleId, "SP_QUOR_WiFi_RVX_CloseAdapter_r()");
        const QUOR_RESULT adapter = ReturnedCalls().SP_QUOR_WiFi_RVX_CloseAdapter_r(id, kCommandMs);
        if (adapter != 0)
            Log(m_handleId, "SP_QUOR_WiFi_RVX_CloseAdapter_r() mr = %d", static_cast<int>(adapter));
        Log(m_handleId, "SP_QUOR_WIFI_CLOSE_r()");
        const QUOR_RESULT wifi = ReturnedCalls().SP_QUOR_WIFI_CLOSE_r(id, kCommandMs);
        if (wifi != 0)
            Log(m_handleId, "SP_QUOR_WIFI_CLOSE_r() mr = %d", static_cast<int>(wifi));
    };
    try {
        // Both maps are emptied before either switch is looked at, so the checks see results of
        // this run only, and a direction that is switched off leaves its map empty. A failure in
        // Tx also keeps Rx from starting.
        m_txResults.clear();
        m_rxResults.clear();
        if (m_txSwitch)
            StartWifiTxTest();
        if (m_rxSwitch)
            StartWifiRxTest();
    } catch (const CQuorErrorStatus& failure) {
        const CQuorErrorStatus raised = failure;
        close();
        throw raised;
    } catch (E_QUORCalibrationLibrary_STATUS_CODE code) {
        close();
        throw code;
    } catch (...) {
        // Anything else thrown in the block above, a standard library exception for example, is
        // turned into status 3000 with this method's name as its detail. What leaves the try block
        // is therefore either a status object or a status code.
        m_errorStatus.SetError(3000, kStartMethod);
        LogError(m_handleId, "%s() %s.", kStartMethod, m_errorStatus.GetStatusText());
        throw m_errorStatus;
    }
}

// Brings the chip to the state both directions need: adapter open, capability read, band mode set
// where there is no dual-band concurrency, antenna swap read. It must run before RunBatches, which
// copies m_dbdcEnable into the planner.
void CWifiRVXListNsftClass::OpenAdapter(Direction direction) {
    const int id = static_cast<int>(m_handleId);
    const bool tx = direction == kTx;
    Require(ReturnedCalls().SP_QUOR_WiFi_RVX_OpenAdapter_r(id, kOpenMs), 4001,
            tx ? "SP_QUOR_WiFi_RVX_OpenAdapter_r Fail" : "SP_QUOR_WiFi_RVX_OpenAdapter_r");
    // The Rx test runs without dual-band concurrency when the chip does not say.
    const std::optional<wifi::RvxChipFacts> chip = QueryRvxChip();
    // Only Tx insists on the capability answer and stops with 4004 without it.
    if (!chip && tx)
        Fail(4004, "SP_QUOR_WiFi_RVX_GetChipCapability_r not support");
    // An empty answer counts as no concurrency, so an Rx test on such a chip goes on to set the
    // band mode below.
    m_dbdcEnable = chip && chip->dbdcEnable;
    if (!m_dbdcEnable)
        Require(ReturnedCalls().SP_QUOR_WiFi_RVX_SetBandMode_r(id, kCommandMs, 1, 1, 0, 0), 4001,
                "SP_QUOR_WiFi_RVX_SetBandMode_r() Fail");
    Log(m_handleId, "SP_QUOR_WiFi_RVX_AntSwapCap_r()");
    // Zeroed first because the value is logged before the command's result is checked; without
    // this a refused command could log the swap value of an earlier opening.
    m_swap = 0;
    const QUOR_RESULT swap =
        ReturnedCalls().SP_QUOR_WiFi_RVX_AntSwapCap_r(id, kCommandMs, 0, &m_swap);
    Log(m_handleId, "mr = %d, swap = %lu", static_cast<int>(swap),
        static_cast<unsigned long>(m_swap));
    Require(swap, 4001,
            tx ? "SP_QUOR_WiFi_RVX_AntSwapCap_r Fail" : "SP_QUOR_WiFi_RVX_AntSwapCap_r() Fail");
}

// Arranges the cases batch by batch and calls run once for each batch. A batch covers consecutive
// cases: with firstCase 4 and segments {3, 2} it holds cases 4 and 5, whose records sit at 0 to 2
// and 3 to 4. The whole batch is arranged before run is called, so a case refused halfway keeps
// its entire batch off the phone, while earlier batches have already run.
template <typename Case, typename Records, typename RunFn>
void CWifiRVXListNsftClass::RunBatches(const std::vector<Case>& cases, RunFn run) {
    const int id = static_cast<int>(m_handleId);
    wifi::RvxListPlanner planner;
    // One planner serves all batches. The settings are copied into it here, before the first case
    // is arranged.
    planner.dbdcEnable = m_dbdcEnable;
    planner.common.rfPort = m_settings.rfPort;
    planner.common.hwTx = m_settings.hw_tx;
    planner.common.interPacketGap = m_settings.inter_packet_gap;
    planner.common.triggerVsa = m_settings.trigger_vsa;
    // The port is an answer, not a verdict: the instrument judges it with the segment's record.
    const wifi::RvxPortLookup port = [&](const WifiRfPortRequest& query) {
        // The lookup receives a const request and the call wants a pointer it may write through,
        // so it is given a copy.
        WifiRfPortRequest asked = query;
        return static_cast<uint32_t>(ReturnedCalls().VANTIX_WCN_WIFI_GetRfPort_r(id, &asked));
    };
    for (const wifi::RvxListBatch& batch :
         wifi::PlanRvxListBatches(wifi::RvxListSegmentCounts(cases))) {
        // Fresh records for each batch: segment positions start again at 0 and nothing of the
        // previous batch is sent twice.
        Records records;
        for (size_t k = 0; k < batch.segments.size(); ++k) {
            const Case& c = cases[batch.firstCase + k];
            // The records grow case by case. The size before arranging marks where this case's
            // segments begin, which serves both the check for an empty case and the logging loop
            // below.
            const size_t planned = records.phone.size();
            // The choice is made at compile time because each log method accepts only its own case
            // type; an ordinary if would not compile for either.
            if constexpr (std::is_same_v<Case, wifi::WifiTxTestCase>)
                LogTxCase(c);
            else
                LogRxCase(c);
            wifi::ArrangeRvxListCase(c, planner, port, records);
            // A refusal ends the whole test with status 1002, not just this case.
            if (records.refusal) {
                LogError(m_handleId, "%s", records.refusal->line.c_str());
                Fail(1002, records.refusal->detail);
            }
            // No growth means the case gave no segment. The run methods read results[s] at the
            // start of every case, before looking at its segment count, so a case with none would
            // read its neighbour's record or go past the end.
            if (records.phone.size() == planned) {
                // Refused before its batch runs (mends a batch run for a case that files nothing).
                const wifi::RvxListRefusal empty = wifi::RvxListSegmentIndexRefusal(0);
                LogError(m_handleId, "%s", empty.line.c_str());
                Fail(1002, empty.detail);
            }
            if constexpr (std::is_same_v<Case, wifi::WifiRxTestCase>) {
                if (c.ANT == 0 || c.ANT == 1)
                    Log(m_handleId, "Wi-Fi RX ant_mimo =  ANT%d", c.ANT);
            }
            // The phone, instrument and result records are parallel: index i means the same
            // segment in all three. Anything that adds to or reorders one must do the same to the
            // others.
            for (size_t i = planned; i < records.phone.size(); ++i)
                LogSegment(c, records.results[i].channel, records.instrument[i], records.phone[i]);
            // The run methods step through the records by these planned counts, so they must agree
            // with the number of records that arranging the case really added.
            Log(m_handleId, "CaseChannelCount[%u] = %u", static_cast<unsigned>(k),
                batch.segments[k]);
        }
        run(batch, records);
    }
}

// ---- Tx ----

void CWifiRVXListNsftClass::LogTxCase(const wifi::WifiTxTestCase& c) {
    Log(m_handleId, "iterTxTestCase->case_index = %d, test_condition = %d, preamble = %d",
        c.case_index, c.test_condition, c.preamble.dll_data);
    Log(m_handleId, "channel_type = %d, cbw = %d, dbw = %d, nss = %d", c.channel_type, c.cbw, c.dbw,
        c.ANT);
    Log(m_handleId, "packet_length = %d, tx_power = %.2f, rate = %d", c.packet_length, c.tx_power,
        c.rate.dll_data);
    Log(m_handleId, "fec_coding_type = %d, guard interval = %d", c.fec_coding_type,
        c.wifi_interval.dll_data);
    Log(m_handleId, "DBDC_band = %d", c.DBDC_band);
}

void CWifiRVXListNsftClass::StartWifiTxTest() {
    // Set before anything can fail, since Fail takes the method name from it.
    m_direction = kTx;
    Log(m_handleId, "CWifiRVXListNsftClass::StartWifiTxTest(), size is %d, TXParamNum = %d",
        static_cast<int>(m_cases.tx.size()), static_cast<int>(wifi::kListTxParamNum));
    // With no cases the adapter is never opened, so there is nothing to close, and the WiFi
    // restart at the end is skipped as well.
    if (m_cases.tx.empty())
        return;
    const int id = static_cast<int>(m_handleId);
    OpenAdapter(kTx);
    RunBatches<wifi::WifiTxTestCase, wifi::RvxListTxRecords>(
        m_cases.tx, [this](const wifi::RvxListBatch& batch, wifi::RvxListTxRecords& records) {
            RunTxBatch(batch, records);
        });
    Log(m_handleId, "SP_QUOR_WiFi_RVX_CloseAdapter_r()");
    // Reached only when every batch went through. After a failure the exception passes this by and
    // StartTest does the closing.
    Require(ReturnedCalls().SP_QUOR_WiFi_RVX_CloseAdapter_r(id, kCommandMs), 4001,
            " SP_QUOR_WiFi_RVX_CloseAdapter_r Fail");
    // WiFi is closed and opened again, so the Rx test and the rest of the run start afresh.
    Log(m_handleId, "SP_QUOR_WIFI_CLOSE_r()");
    // A refusal is logged with the target's own error text first, because Require adds only the
    // number to its detail.
    const QUOR_RESULT closed = ReturnedCalls().SP_QUOR_WIFI_CLOSE_r(id, kCommandMs);
    if (closed != 0)
        LogError(m_handleId, "WiFi close failed(%d):%s", static_cast<int>(closed),
                 TargetErrorText(closed));
    Require(closed, 4001, "SP_QUOR_WIFI_CLOSE_r() Fail");
    const QUOR_RESULT opened = ReturnedCalls().SP_QUOR_WIFI_OPEN_r(id, kOpenMs);
    if (opened != 0)
        LogError(m_handleId, "WiFi open failed(%d):%s", static_cast<int>(opened),
                 TargetErrorText(opened));
    Require(opened, 4001, "SP_QUOR_WIFI_OPEN_r() Fail");
    Log(m_handleId, "CWifiRVXListNsftClass::StartWifiTxTest() END");
}

// Runs one batch, repeating all of it when any judged segment fails. An attempt sets up the
// instrument, loads the phone, starts instrument and then phone, fetches the results in segment
// order and stops both. Only the kept attempt is filed in m_txResults.
void CWifiRVXListNsftClass::RunTxBatch(const wifi::RvxListBatch& batch,
                                       wifi::RvxListTxRecords& records) {
    const int id = static_cast<int>(m_handleId);
    const uint32_t segments = static_cast<uint32_t>(records.phone.size());
    // The phone takes one packet length for the whole list, and it is that of the batch's last
    // case. With firstCase 4 and two cases this is case 5 (4 + 2 - 1). The batch must hold at
    // least one case.
    const wifi::WifiTxTestCase& last = m_cases.tx[batch.firstCase + batch.segments.size() - 1];
    const int32_t attempts = wifi::WifiAttempts(m_settings.retry);
    // Attempts counts every run, retry only the repeats: 3 attempts are 2 retries. The judgement
    // is given the number of repeats.
    const int32_t retry = attempts - 1;
    const int32_t analyzer = m_settings.capture_analyzer_type;
    // Debug mode 2 still drives the instrument here and adds an operator stop on a bad status.
    // RunRxBatch differs: there only mode 0 drives it.
    const bool driven = m_settings.debug_mode != 1;
    const AddressBlock first{}, second = Broadcast(), third{};
    // Each attempt fetches into the records as planning left them.
    const std::vector<wifi::RvxListSegmentResult<WifiTxMeasureResult>> planned = records.results;
    for (int32_t attempt = 0; attempt < attempts; ++attempt) {
        Log(m_handleId, "Start to do TX list test (retry %d): segment_sum = %u, list_case_sum = %u",
            attempt, segments, static_cast<unsigned>(batch.segments.size()));
        WifiTxListPreSetting preset{};
        preset.segmentCount = segments;
        preset.measOnException = static_cast<uint32_t>(m_settings.meas_on_exception);
        preset.level = kTxPresetLevel;
        // Both flags belong to one attempt. Were they kept across attempts, one early failure
        // would mark every later attempt as failed and use up all retries.
        bool failed = false;
        bool end = false;
        if (driven) {
            // The preset, which carries the segment count, goes first, then one configuration for
            // each segment in record order. The fetches below take results in that same order.
            Calls().VANTIX_WCN_WIFI_ListMode_TX_PreSetting_r(id, &preset);
            for (const WifiTxInstPara& record : records.instrument)
                Calls().VANTIX_WCN_WIFI_ListMode_TX_ConfigSegment_r(id, &record);
        }
        const QUOR_RESULT loaded = ReturnedCalls().SP_QUOR_WiFi_RVX_ListModeTxSegment_r(
            id, kCommandMs, kTxListSize, 0, 0, static_cast<unsigned int>(last.packet_length),
            first.data(), second.data(), third.data(), 0, segments, wifi::kListTxParamNum,
            records.phone.data());
        Log(m_handleId, "mr = SP_QUOR_WiFi_RVX_ListModeTxSegment_r() = %d",
            static_cast<int>(loaded));
        Require(loaded, 4001, "SP_QUOR_WiFi_RVX_ListModeTxSegment_r Fail");
        // The instrument, or the operator working it, is started before the phone, so that it is
        // ready when the first segment is sent.
        if (driven)
            Calls().VANTIX_WCN_WIFI_ListMode_TX_Start_r(id);
        else
            Operator("Start to TX");
        const QUOR_RESULT started =
            ReturnedCalls().SP_QUOR_WiFi_RVX_ListModeTxStart_r(id, kCommandMs);
        Log(m_handleId, "mr = SP_QUOR_WiFi_RVX_ListModeTxStart_r() = %d",
            static_cast<int>(started));
        Require(started, 4001, "SP_QUOR_WiFi_RVX_ListModeTxStart_r Fail");
        if (driven) {
            // Starts at 0, the value taken as no error. A status other than 0 does not end the
            // attempt; it only brings up the operator message, and only in debug mode 2.
            unsigned int status = 0;
            Calls().VANTIX_WCN_WIFI_ListMode_TX_GetStatus_r(id, &status);
            // A segment whose measurement failed shows in its own results.
            if (m_settings.debug_mode == 2 && status != 0)
                Operator("An error occurred in at least one of the measured segments!");
        } else {
            Operator("TX start");
        }
        // Runs on through the whole batch and is not reset for a new case. With segments {3, 2}
        // the first case uses s = 0 to 2 and the second 3 and 4.
        size_t s = 0;
        for (size_t k = 0; k < batch.segments.size(); ++k) {
            Log(m_handleId, "loop_case = %u, case_index = %d", static_cast<unsigned>(k),
                records.results[s].caseIndex);
            for (uint32_t j = 0; j < batch.segments[k]; ++j, ++s) {
                wifi::RvxListSegmentResult<WifiTxMeasureResult>& segment = records.results[s];
                Log(m_handleId, "loop_channel = %u, test_channel = %d", j, segment.channel);
                WifiTxMeasureResult& r = segment.result;
                // Puts back the planned values before the fetch, so nothing measured in a failed
                // attempt remains. When the instrument is not driven, these planned values are
                // also what gets logged, judged and filed.
                r = planned[s].result;
                if (driven)
                    Calls().VANTIX_WCN_WIFI_ListMode_TX_FetchResult_r(id, &r);
                Log(m_handleId, "wifi_output_power = %f (dBm)", r.outputPowerDbm);
                Log(m_handleId, "wifi_evm = %f (dB)", r.evmDb);
                Log(m_handleId, "wifi_freq_error = %f (ppm)", r.frequencyErrorPpm);
                Log(m_handleId, "wifi_loleakage = %f (dB)", r.loLeakageDb);
                Log(m_handleId, "sem_result = %s", r.semResult != 0 ? "PASS" : "FAIL");
                // With no analyzer setting and no retries the judgement is skipped, failed stays
                // false and the first attempt is kept whatever it measured. StartTxCheck gives the
                // verdict later.
                if (analyzer >= 1 || retry >= 1) {
                    const wifi::RvxListJudgement j2 = wifi::JudgeRvxListTxSegment(
                        CaseOf(m_cases.tx, segment.caseIndex), r, retry, analyzer);
                    for (const std::string& line : j2.lines)
                        Log(m_handleId, "%s", line.c_str());
                    // One failing segment is enough to fail the attempt, yet the loop goes on, so
                    // every segment is still fetched and logged.
                    failed = failed || j2.failed;
                    end = end || j2.endList;
                }
            }
        }
        // An attempt is kept when nothing failed or when no other may follow. With 3 attempts, a
        // failure in attempt 0 and a pass in attempt 1 files attempt 1; if all fail, attempt 2 is
        // filed so that the check still has values to report.
        const bool kept = !failed || attempt + 1 == attempts;
        if (kept)
            FileBatch(wifi::FileRvxListBatch(batch, records.results, m_txResults));
        // Both sides are stopped after every attempt, kept or not, so a repeat begins from a
        // stopped list.
        if (driven)
            Calls().VANTIX_WCN_WIFI_ListMode_TX_Stop_r(id);
        const QUOR_RESULT stopped =
            ReturnedCalls().SP_QUOR_WiFi_RVX_ListModeTxStop_r(id, kCommandMs);
        Log(m_handleId, "mr = SP_QUOR_WiFi_RVX_ListModeTxStop_r() = %d", static_cast<int>(stopped));
        Require(stopped, 4001, "SP_QUOR_WiFi_RVX_ListModeTxStop_r");
        if (end)
            Calls().VANTIX_WCN_WIFI_ListMode_TX_End_r(id);
        // Leaves the loop only here, below the stop commands; breaking right after filing would
        // leave phone and instrument running.
        if (kept)
            break;
    }
}

bool CWifiRVXListNsftClass::StartTxCheck() {
    Log(m_handleId, "CWifiRVXListNsftClass::StartTxCheck()");
    // Works only on what StartTest filed, with the list's own check style, and passes the shared
    // check's answer on unchanged.
    return ReportRvxTxCheck(m_txResults, kListTxCheck);
}

// ---- Rx ----

void CWifiRVXListNsftClass::LogRxCase(const wifi::WifiRxTestCase& c) {
    Log(m_handleId, "iterRxTestCase->case_index = %d, test_condition = %d, preamble = %d",
        c.case_index, c.test_condition, c.preamble.dll_data);
    Log(m_handleId, "channel_type = %d, cbw = %d, dbw = %u, nss = %d", c.channel_type, c.cbw,
        static_cast<unsigned>(c.dbw), c.ANT);
    Log(m_handleId, "rate.dll_data = %d, rate.quor_data = %u", c.rate.dll_data, c.rate.quor_data);
}

// Mirrors the Tx test, but ends with closing the adapter: WiFi is not closed and reopened here.
void CWifiRVXListNsftClass::StartWifiRxTest() {
    m_direction = kRx;
    Log(m_handleId, "CWifiRVXListNsftClass::StartWifiRxTest(), size is %d, RXParamNum = %d",
        static_cast<int>(m_cases.rx.size()), static_cast<int>(wifi::kListRxParamNum));
    if (m_cases.rx.empty())
        return;
    const int id = static_cast<int>(m_handleId);
    OpenAdapter(kRx);
    RunBatches<wifi::WifiRxTestCase, wifi::RvxListRxRecords>(
        m_cases.rx, [this](const wifi::RvxListBatch& batch, wifi::RvxListRxRecords& records) {
            RunRxBatch(batch, records);
        });
    Log(m_handleId, "SP_QUOR_WiFi_RVX_CloseAdapter_r()");
    Require(ReturnedCalls().SP_QUOR_WiFi_RVX_CloseAdapter_r(id, kCommandMs), 4001,
            "SP_QUOR_WiFi_RVX_CloseAdapter_r() Fail");
    Log(m_handleId, "CWifiRVXListNsftClass::StartWifiRxTest() END");
}

// Reads the phone's counters into status until RvxListRxCounted accepts them. It returns only
// then; a refused read or too many polls throws through Fail. The segments argument is used for
// the error line alone and does not decide when the count is complete.
void CWifiRVXListNsftClass::ReadRxStatus(uint32_t segments, WifiRxListStatus& status) {
    const int id = static_cast<int>(m_handleId);
    for (int poll = 1;; ++poll) {
        const QUOR_RESULT read =
            ReturnedCalls().SP_QUOR_WiFi_RVX_ListModeRxGetStatus_r(id, kCommandMs, &status);
        Log(m_handleId, "mr = SP_QUOR_WiFi_RVX_ListModeRxGetStatus_r() = %d",
            static_cast<int>(read));
        Log(m_handleId, "SegNumRx = %u", status.SegNumRx);
        Require(read, 4001, "SP_QUOR_WiFi_RVX_ListModeRxGetStatus_r() Fail");
        // Tested before the poll limit, so a count that arrives with the very last permitted read
        // is still accepted.
        if (wifi::RvxListRxCounted(status))
            return;
        // Mends a count that never comes holding the DUT's thread: the wait is bounded.
        if (poll >= wifi::kListRxStatusPolls) {
            LogError(m_handleId, "SegNumRx = %u of %u segments after %d status reads",
                     status.SegNumRx, segments, poll);
            Fail(4001, "SP_QUOR_WiFi_RVX_ListModeRxGetStatus_r() Fail");
        }
        // The operator's stop ends the wait for a count.
        m_owner->CheckIfUserTerminate();
        // Between reads only: n permitted reads contain n - 1 pauses of 300 ms, so 10 reads would
        // wait 2.7 s plus the time of the reads themselves.
        PauseMilliseconds(kRxStatusPollMs);
    }
}

// Runs one batch with the phone receiving. The phone is loaded, the instrument and then the phone
// are started, the instrument is stopped, and only then are the counters polled and the phone
// stopped. As in Tx, a failure repeats the whole batch and just the kept attempt is filed.
void CWifiRVXListNsftClass::RunRxBatch(const wifi::RvxListBatch& batch,
                                       wifi::RvxListRxRecords& records) {
    const int id = static_cast<int>(m_handleId);
    const uint32_t segments = static_cast<uint32_t>(records.phone.size());
    const int32_t attempts = wifi::WifiAttempts(m_settings.retry);
    // A judgement serves only to decide on a repeat. With a single attempt it is left out, failed
    // stays false and the results are filed as they are.
    const bool judged = attempts > 1;
    const bool driven = m_settings.debug_mode == 0;
    const AddressBlock block = Broadcast();
    for (int32_t attempt = 0; attempt < attempts; ++attempt) {
        Log(m_handleId, "Start to do RX list test (retry %d): segment_sum = %u, list_case_sum = %u",
            attempt, segments, static_cast<unsigned>(batch.segments.size()));
        bool failed = false;
        // Mends a short count reading an earlier batch's frames: zeroed for each attempt.
        WifiRxListStatus status{};
        const QUOR_RESULT loaded = ReturnedCalls().SP_QUOR_WiFi_RVX_ListModeRxSegment_r(
            id, kCommandMs, block.data(), segments, wifi::kListRxParamNum, records.phone.data());
        Log(m_handleId, "mr = SP_QUOR_WiFi_RVX_ListModeRxSegment_r() = %d",
            static_cast<int>(loaded));
        Require(loaded, 4001, "SP_QUOR_WiFi_RVX_ListModeRxSegment_r() Fail");
        // The instrument gets all segments in one call as a plain array, so the count taken from
        // the phone records must also be the length of the instrument records.
        if (driven)
            Calls().VANTIX_WCN_WIFI_ListMode_RX_Start_r(id, segments, records.instrument.data());
        else
            Operator("Set instrument and wait the triggering come from DUT");
        const QUOR_RESULT started =
            ReturnedCalls().SP_QUOR_WiFi_RVX_ListModeRxStart_r(id, kCommandMs);
        Log(m_handleId, "mr = SP_QUOR_WiFi_RVX_ListModeRxStart_r() = %d",
            static_cast<int>(started));
        Require(started, 4001, "SP_QUOR_WiFi_RVX_ListModeRxStart_r() Fail");
        if (driven)
            Calls().VANTIX_WCN_WIFI_ListMode_RX_Stop_r(id);
        else
            Operator("Press OK after instrument finish playing waveform");
        // The counters are read before the stop command below, while the list is still active on
        // the phone.
        ReadRxStatus(segments, status);
        const QUOR_RESULT stopped =
            ReturnedCalls().SP_QUOR_WiFi_RVX_ListModeRxStop_r(id, kCommandMs);
        Log(m_handleId, "mr = SP_QUOR_WiFi_RVX_ListModeRxStop_r() = %d", static_cast<int>(stopped));
        Require(stopped, 4001, "SP_QUOR_WiFi_RVX_ListModeRxStop_r() Fail");
        // The phone's raw counters are logged before they are turned into error rate and level.
        // The status is indexed by segment number, so a batch may not hold more segments than the
        // status has entries.
        for (uint32_t i = 0; i < segments; ++i) {
            const WifiRxListStatus::Segment& counted = status.segment[i];
            Log(m_handleId, "WifiRxListResultArray[%u].RXOK = %u", i, counted.RXOK);
            Log(m_handleId, "WifiRxListResultArray[%u].FCSErr = %u", i, counted.FCSErr);
            Log(m_handleId, "WifiRxListResultArray[%u].RSSI0 = %d", i, counted.RSSI0);
            Log(m_handleId, "WifiRxListResultArray[%u].RSSI1 = %d", i, counted.RSSI1);
        }
        // Gives the results in segment order; the loop below indexes them with the same s as the
        // records, so there must be one for every segment.
        const std::vector<wifi::WifiRxChannelResult> results =
            wifi::RvxListRxResults(status, segments);
        size_t s = 0;
        for (size_t k = 0; k < batch.segments.size(); ++k) {
            Log(m_handleId, "loop_case = %u, case_index = %d", static_cast<unsigned>(k),
                records.results[s].caseIndex);
            for (uint32_t j = 0; j < batch.segments[k]; ++j, ++s) {
                wifi::RvxListSegmentResult<wifi::WifiRxChannelResult>& segment = records.results[s];
                Log(m_handleId, "loop_channel = %u, test_channel = %d", j, segment.channel);
                // The whole result is replaced on each attempt, so no copy of the planned values
                // is needed as in RunTxBatch.
                segment.result = results[s];
                const wifi::WifiRxChannelResult& r = segment.result;
                const unsigned index = static_cast<unsigned>(s);
                Log(m_handleId, "wifi_rx_result_array[%u].wifi_per = %f", index, r.wifi_per);
                Log(m_handleId, "wifi_rx_result_array[%u].wifi_rssi = %ld", index,
                    static_cast<long>(r.wifi_rssi));
                Log(m_handleId, "wifi_rx_result_array[%u].wifi_another_rssi = %ld", index,
                    static_cast<long>(r.wifi_another_rssi));
                if (judged) {
                    const wifi::RvxListJudgement j2 =
                        wifi::JudgeRvxListRxSegment(CaseOf(m_cases.rx, segment.caseIndex), r);
                    for (const std::string& line : j2.lines)
                        Log(m_handleId, "%s", line.c_str());
                    failed = failed || j2.failed;
                }
            }
        }
        // The phone was already stopped above, so filing and leaving the loop can happen together
        // here.
        if (!failed || attempt + 1 == attempts) {
            FileBatch(wifi::FileRvxListBatch(batch, records.results, m_rxResults));
            break;
        }
    }
}

// Returns true when at least one check failed, and false both when everything passed and when
// there are no results at all.
bool CWifiRVXListNsftClass::StartRxCheck() {
    Log(m_handleId, "CWifiRVXListNsftClass::StartRxCheck()");
    if (m_rxResults.empty())
        return false;
    bool failed = false;
    // Indexed by a bool: false is 0 and picks FAIL, true is 1 and picks PASS.
    const char* verdict[] = {"FAIL", "PASS"};
    for (const wifi::WifiRxTestCase& c : m_cases.rx) {
        const auto byCase = m_rxResults.find(c.case_index);
        // A case that filed nothing is passed over without heading or rows, and does not count as
        // a failure.
        if (byCase == m_rxResults.end())
            continue;
        StartRvxRxCaseRows(c);
        // Looks at no more channels than a list case has slots for, even if the case names more.
        const size_t slots = std::min(c.channel.channels.size(), wifi::kListChannelSlots);
        for (size_t index = 0; index < slots; ++index) {
            const int32_t channel = c.channel.channels[index];
            const auto found = byCase->second.find(channel);
            // The first channel without a result ends the case. If channels 1, 6 and 11 are listed
            // and only 1 and 11 have results, just channel 1 is reported.
            if (found == byCase->second.end())
                break;
            const wifi::WifiRxChannelResult& r = found->second;
            const int mhz = static_cast<int>(wifi::RvxListFrequencyMHz(channel, c.channel_type));
            CheckLine(wifi::WifiText("Channel: %d, Frequency: %d MHz", channel, mhz));
            // Set before this channel's values are reported, and set anew for each channel;
            // otherwise the rows would go out under the previous channel's frequency.
            m_reportManager.SetProperty(kReportDownlinkMHz, mhz);
            if ((c.check & wifi::kCheckPer) != 0) {
                const bool invalid = std::isnan(r.wifi_per);
                if (invalid)
                    Log(m_handleId, "Here means channel_result.wifi_per invalib, may frame_cnt==0");
                // A PER that is not a number skips the report call, because the && stops at
                // !invalid. It still gets its check line, marked FAIL, and fails the test.
                const bool pass = !invalid && m_reportManager.CheckUpperAndReport(
                                                  "PER", "", r.wifi_per, c.per_ulimit);
                CheckLine(wifi::WifiText("PER : %f, spec:(%f), Check Result: %s", r.wifi_per,
                                         c.per_ulimit, verdict[pass]));
                failed = failed || !pass;
            }
            // Without the RSSI bit the channel is finished, and the loop goes on to the next one.
            if ((c.check & wifi::kCheckRssi) == 0)
                continue;
            // The antenna the case names: each of both for ANT 2, no row for another ANT.
            struct RssiRow {
                const char* item;
                const char* format;
                int32_t rssi;
            };
            // Filled according to ANT: 0 takes wifi_rssi, 1 takes wifi_another_rssi, and 2 takes
            // both as RSSI1 and RSSI2. For other values count stays 0 and the loop below does
            // nothing.
            RssiRow rows[2] = {};
            size_t count = 0;
            if (c.ANT == 0) {
                rows[count++] = {"RSSI", "RSSI : %d, Spec:(upper:%f,lower:%f), Check Result: %s",
                                 r.wifi_rssi};
            } else if (c.ANT == 1) {
                rows[count++] = {"RSSI", "RSSI : %d, Spec(upper:%f,lower:%f), Check Result: %s",
                                 r.wifi_another_rssi};
            } else if (c.ANT == 2) {
                rows[count++] = {"RSSI1", "RSSI1 : %d, Spec(upper:%f,lower:%f), Check Result: %s",
                                 r.wifi_rssi};
                rows[count++] = {"RSSI2", "RSSI2 : %d, Spec(upper:%f,lower:%f), Check Result: %s",
                                 r.wifi_another_rssi};
            }
            for (size_t i = 0; i < count; ++i) {
                const RssiRow& row = rows[i];
                // The upper limit is passed before the lower one, and the format strings above
                // print them in the same order.
                const bool pass =
                    m_reportManager.CheckAndReport(row.item, "", static_cast<double>(row.rssi),
                                                   c.rssi_upper_limit, c.rssi_lower_limit);
                // The format is chosen at run time, so every string in the rows must take the same
                // arguments: an int, two doubles and a text.
                CheckLine(wifi::WifiText(row.format, static_cast<int>(row.rssi), c.rssi_upper_limit,
                                         c.rssi_lower_limit, verdict[pass]));
                // The verdict is only collected here, after the row was reported, so a failure
                // does not keep later rows, channels or cases from being reported.
                failed = failed || !pass;
            }
        }
    }
    return failed;
}

}  // namespace QUORCalibrationLibrary
