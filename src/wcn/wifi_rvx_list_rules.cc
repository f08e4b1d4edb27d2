#include "wcn/wifi_rvx_list_rules.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "foundation/status/error_detail.h"
#include "wcn/wifi_rvx_rules.h"
#include "wcn/wifi_vocabulary.h"

namespace QUORCalibrationLibrary {
namespace wifi {

namespace {

const char* Verdict(bool pass) {
    return pass ? "PASS" : "FAIL";
}

int32_t ChannelAt(const WifiChannelList& list, size_t index) {
    return index < list.channels.size() ? list.channels[index] : 0;
}

uint32_t U(int32_t v) {
    return static_cast<uint32_t>(v);
}

// The words a phone segment of either direction takes from its case and channel; both
// antennas of ANT 2 make path 3.
template <typename Segment, typename Case>
Segment SegmentOfCase(const Case& c, size_t index, uint32_t segId) {
    Segment s{};
    s.SegId = segId;
    s.BandIdx = U(c.DBDC_band);
    s.TxPath = U(c.ANT + 1);
    s.RxPath = U(c.ANT + 1);
    s.Channel = U(ChannelAt(c.channel, index));
    s.CBW = U(c.cbw);
    s.DBW = U(c.dbw);
    s.PrimarySel = U(c.primary_channel);
    s.CHBand = U(c.channel_type);
    s.SegTime = U(c.SegTime);
    return s;
}

}  // namespace

uint32_t RvxListFrequencyMHz(int32_t channel, int32_t channelType) {
    if (channel < 1)
        return 0;
    return ChannelToFrequencyKHz(WifiDialect::RvxList, channel, channelType) / 1000u;
}

std::vector<size_t> RvxListSegmentChannels(const WifiChannelList& list) {
    std::vector<size_t> out;
    const size_t slots = std::min(list.channels.size(), kListChannelSlots);
    for (size_t i = 0; i < slots && list.channels[i] > 0; ++i)
        if (RvxListFrequencyMHz(list.channels[i], list.channel_type) != 0)
            out.push_back(i);
    return out;
}

uint32_t RvxListBatch::SegmentCount() const {
    return std::accumulate(segments.begin(), segments.end(), 0u);
}

std::vector<RvxListBatch> PlanRvxListBatches(const std::vector<uint32_t>& segmentsPerCase) {
    std::vector<RvxListBatch> batches;
    for (size_t i = 0; i < segmentsPerCase.size(); ++i) {
        const bool fits = !batches.empty() && batches.back().segments.size() < kMaxListSegments &&
                          batches.back().SegmentCount() + segmentsPerCase[i] <= kMaxListSegments;
        if (!fits)
            batches.push_back(RvxListBatch{i, {}});
        batches.back().segments.push_back(segmentsPerCase[i]);
    }
    return batches;
}

std::optional<RvxListRefusal> RefuseRvxListCase(bool dbdcEnable, int32_t dbdcBand,
                                                int32_t channelType) {
    if (dbdcEnable && dbdcBand == 0 && channelType != 0)
        return RvxListRefusal{"DBDC_band = 0 only support 2.4G channel",
                              "DBDC_band = 0 only support 2.4G channel"};
    if (dbdcEnable && dbdcBand == 1 && channelType == 0)
        return RvxListRefusal{"DBDC_band = 1 do NOT support 2.4G channel",
                              "DBDC_band = 1 only support 5G channel"};
    return std::nullopt;
}

RvxListRefusal RvxListSegmentIndexRefusal(uint32_t index) {
    return RvxListRefusal{
        WifiText("Error Parameter: segment_index = %u", index),
        ErrorDetailSectionKeywordValue("segment_index = 0 || segment_index > MAX_LIST_SEGMENT",
                                       "Error Parameter: segment_index = 0 or segment_index > 40",
                                       static_cast<unsigned int>(index))};
}

uint32_t RvxListAntMimo(int32_t ant, uint32_t previous) {
    return ant == 0 ? 0u : ant == 1 ? 1u : previous;
}

WifiTxListDeviceSegment MakeRvxListTxSegment(const WifiTxTestCase& c, size_t index, uint32_t segId,
                                             const RvxListCommon& common) {
    WifiTxListDeviceSegment s = SegmentOfCase<WifiTxListDeviceSegment>(c, index, segId);
    s.PktLen = U(c.packet_length);
    s.PktCount = kListTxPacketCount;
    // Half-dB steps, truncated toward zero; a negative power keeps its two's complement.
    s.Pwr = U(static_cast<int32_t>(c.tx_power * 2.0));
    s.Preamble = U(c.preamble.dll_data);
    s.Rate = U(c.rate.dll_data);
    s.LDPC = U(c.fec_coding_type);
    s.PktInterval = U(common.interPacketGap);
    s.GI = U(c.wifi_interval.dll_data);
    s.NSS = U(c.nss);
    s.HWTX = U(common.hwTx);
    return s;
}

WifiRxListDeviceSegment MakeRvxListRxSegment(const WifiRxTestCase& c, size_t index,
                                             uint32_t segId) {
    WifiRxListDeviceSegment s = SegmentOfCase<WifiRxListDeviceSegment>(c, index, segId);
    s.STAID = U(c.station_id);
    return s;
}

WifiTxInstPara MakeRvxListTxInstPara(const WifiTxTestCase& c, size_t index, uint32_t segId,
                                     uint32_t port) {
    WifiTxInstPara p{};
    p.channelType = U(c.channel.channel_type);
    p.testCondition = U(c.test_condition);
    p.expectedPowerDbm = c.tx_power + 10.0;
    p.rfPort = port;
    p.frequencyMHz = RvxListFrequencyMHz(ChannelAt(c.channel, index), c.channel_type);
    p.preamble = U(c.preamble.dll_data);
    p.cbw = U(c.cbw);
    p.lossDb = c.loss;
    p.axMcs = U(c.rate.dll_data);
    p.ltf = U(c.wifi_interval.ltf);
    p.gi = c.wifi_interval.gi;
    p.segmentNumber = segId + 1;
    p.modulationStatisticalLength = U(c.modulation_statistical_length);
    p.spectrumStatisticalLength = U(c.spectrum_statistical_length);
    p.segTimeMs = U(c.SegTime);
    p.measureOffsetTimeMs = U(c.MeasureOffsetTime);
    p.measurementTimeMs = U(c.MeasurementTime);
    return p;
}

WifiRxInstPara MakeRvxListRxInstPara(const WifiRxTestCase& c, size_t index, uint32_t port,
                                     const RvxListCommon& common) {
    WifiRxInstPara p{};
    p.vsgPowerDbm = std::clamp(c.vsg_power_level, -130.0, 0.0);
    p.reserved0 = port;
    p.frequencyMHz = RvxListFrequencyMHz(ChannelAt(c.channel, index), c.channel_type);
    p.lossDb = c.loss;
    p.frameCount = kListRxFrames;
    p.testCondition = U(c.test_condition);
    p.preamble = U(c.preamble.dll_data);
    p.rate = U(c.rate.dll_data);
    p.bandwidth = U(c.bw.quor_data);
    p.cbw = U(c.cbw);
    p.triggerVsa = common.triggerVsa;
    p.segTimeS = c.SegTime / 1000.0;
    p.measureOffsetTimeS = c.MeasureOffsetTime / 1000.0;
    return p;
}

double RvxListPer(uint32_t rxOk) {
    if (rxOk >= kListRxFrames)
        return 0.0;
    return static_cast<double>(kListRxFrames - rxOk) / kListRxFrames;
}

bool RvxListRxCounted(const WifiRxListStatus& status) {
    return status.SegNumRx != 0;
}

std::vector<WifiRxChannelResult> RvxListRxResults(const WifiRxListStatus& status,
                                                  uint32_t segments) {
    std::vector<WifiRxChannelResult> out;
    for (uint32_t i = 0; i < std::min(segments, kMaxListSegments); ++i) {
        WifiRxChannelResult r;
        r.wifi_per = RvxListPer(status.segment[i].RXOK);
        r.wifi_rssi = status.segment[i].RSSI0;
        r.wifi_another_rssi = status.segment[i].RSSI1;
        out.push_back(r);
    }
    return out;
}

RvxListJudgement JudgeRvxListTxSegment(const WifiTxTestCase* c, const WifiTxMeasureResult& r,
                                       int32_t retry, int32_t analyzerType) {
    RvxListJudgement j;
    const double power = r.outputPowerDbm;
    if ((analyzerType == 1 && power == -9999.0) || (analyzerType == 3 && power == -9998.0))
        j.endList = true;
    if ((retry == 0 && analyzerType != 2) || c == nullptr)
        return j;
    const bool counted = retry >= 1;
    auto judge = [&](bool pass, std::string line) {
        j.failed = j.failed || !pass;
        j.lines.push_back(std::move(line) + ", Check Result: " + Verdict(pass));
    };
    const WifiTxSpec& spec = c->spec;
    if ((c->check & kCheckPower) != 0 && counted) {
        const bool pass = power >= spec.min_power && power <= spec.max_power;
        judge(pass, WifiText("Output power: %f, spec: <MIN, MAX>(%f, %f)", power, spec.min_power,
                             spec.max_power));
    }
    if ((c->check & kCheckFreqError) != 0 && counted) {
        const double err = r.frequencyErrorPpm;
        const bool pass = std::fabs(err) <= std::fabs(spec.freq_tolerance);
        judge(pass, WifiText("Frequency error : %f(ppm), spec: <MIN, MAX>(%f, %f)", err,
                             -spec.freq_tolerance, spec.freq_tolerance));
    }
    if ((c->check & kCheckEvm) != 0) {
        const double evm = r.evmDb;
        const bool pass = evm <= spec.evm;
        if (analyzerType == 2 && !pass)
            j.endList = true;
        if (counted)
            judge(pass, c->test_condition == 0
                            ? WifiText("EVM : %f, spec:(%f)", 100.0 * std::pow(10.0, evm / 20.0),
                                       spec.evm)
                            : WifiText("EVM : %f(dB), spec:(%f)", evm, spec.evm));
    }
    if ((c->check & kCheckLoLeakage) != 0 && counted) {
        const bool pass = r.loLeakageDb <= spec.lo_leakage;
        judge(pass, WifiText("LO Leakage : %f(dB), spec: <MIN, MAX>(-, %f)", r.loLeakageDb,
                             spec.lo_leakage));
    }
    if ((c->check & kCheckSem) != 0 && counted) {
        const bool pass = r.semResult != 0;
        j.failed = j.failed || !pass;
        j.lines.push_back(std::string("SEM : Check Result: ") + Verdict(pass));
    }
    return j;
}

RvxListJudgement JudgeRvxListRxSegment(const WifiRxTestCase* c, const WifiRxChannelResult& r) {
    RvxListJudgement j;
    if (c == nullptr)
        return j;
    if ((c->check & kCheckPer) != 0) {
        const bool pass = r.wifi_per <= c->per_ulimit;  // a NaN PER fails
        j.failed = j.failed || !pass;
        j.lines.push_back(WifiText("PER : %f, spec:(%f), Check Result: %s", r.wifi_per,
                                   c->per_ulimit, Verdict(pass)));
    }
    if ((c->check & kCheckRssi) != 0) {
        const int32_t rssi = c->ANT != 0 ? r.wifi_another_rssi : r.wifi_rssi;
        const bool pass = RssiWithin(rssi, c->rssi_lower_limit, c->rssi_upper_limit);
        j.failed = j.failed || !pass;
        j.lines.push_back(WifiText("RSSI : %ld, Spec:(upper:%f,lower:%f), Check Result: %s",
                                   static_cast<long>(rssi), c->rssi_upper_limit,
                                   c->rssi_lower_limit, Verdict(pass)));
    }
    return j;
}

namespace {

template <typename Case>
std::vector<uint32_t> SegmentCounts(const std::vector<Case>& cases) {
    std::vector<uint32_t> out;
    for (const Case& c : cases)
        out.push_back(static_cast<uint32_t>(RvxListSegmentChannels(c.channel).size()));
    return out;
}

WifiTxListDeviceSegment PhoneSegment(const WifiTxTestCase& c, size_t index, uint32_t segId,
                                     const RvxListCommon& common) {
    return MakeRvxListTxSegment(c, index, segId, common);
}
WifiRxListDeviceSegment PhoneSegment(const WifiRxTestCase& c, size_t index, uint32_t segId,
                                     const RvxListCommon&) {
    return MakeRvxListRxSegment(c, index, segId);
}
WifiTxInstPara InstrumentRecord(const WifiTxTestCase& c, size_t index, uint32_t segId,
                                uint32_t port, const RvxListCommon&) {
    return MakeRvxListTxInstPara(c, index, segId, port);
}
WifiRxInstPara InstrumentRecord(const WifiRxTestCase& c, size_t index, uint32_t, uint32_t port,
                                const RvxListCommon& common) {
    return MakeRvxListRxInstPara(c, index, port, common);
}

// A segment's result record as planning leaves it for the fetch: zero but for the list's own
// fields (the 1-based segment number, the channel, the case, its standard and the MHz).
WifiTxMeasureResult ResultRecord(const WifiTxTestCase& c, int32_t channel, uint32_t segId) {
    WifiTxMeasureResult r{};
    r.segmentIndex = segId + 1;
    r.channelNumber = U(channel);
    r.caseIndex = U(c.case_index);
    r.testCondition = U(c.test_condition);
    r.freqMHz = RvxListFrequencyMHz(channel, c.channel_type);
    return r;
}
WifiRxChannelResult ResultRecord(const WifiRxTestCase&, int32_t, uint32_t) {
    return WifiRxChannelResult{};
}

// Appends the segments of one case to the batch's records (segment ids go on from the records
// already there), or leaves the refusal of the case.
template <typename Records, typename Case>
void ArrangeCase(const Case& c, RvxListPlanner& planner, const RvxPortLookup& port,
                 uint32_t direction, Records& records) {
    const int32_t band = planner.dbdcEnable ? c.DBDC_band : 0;
    records.refusal = RefuseRvxListCase(planner.dbdcEnable, band, c.channel_type);
    if (records.refusal)
        return;
    planner.antMimo = RvxListAntMimo(c.ANT, planner.antMimo);
    for (size_t index : RvxListSegmentChannels(c.channel)) {
        const int32_t channel = c.channel.channels[index];
        const uint32_t segId = static_cast<uint32_t>(records.phone.size());
        WifiRfPortRequest query{};
        query.frequencyGroup =
            RvxFreqType(static_cast<uint32_t>(channel), static_cast<uint32_t>(c.channel_type),
                        kRvxUnknownFreqType);
        query.antenna = planner.antMimo;
        query.direction = direction;
        query.dbdcBand = static_cast<uint8_t>(band);
        records.instrument.push_back(
            InstrumentRecord(c, index, segId, port(query), planner.common));
        records.phone.push_back(PhoneSegment(c, index, segId, planner.common));
        records.results.push_back({c.case_index, channel, ResultRecord(c, channel, segId)});
    }
}

template <typename Records, typename Case>
Records ArrangeBatch(const std::vector<Case>& cases, const RvxListBatch& batch,
                     RvxListPlanner& planner, const RvxPortLookup& port, uint32_t direction) {
    Records records;
    for (size_t k = 0; k < batch.segments.size() && !records.refusal; ++k)
        ArrangeCase(cases.at(batch.firstCase + k), planner, port, direction, records);
    return records;
}

}  // namespace

std::vector<uint32_t> RvxListSegmentCounts(const std::vector<WifiTxTestCase>& cases) {
    return SegmentCounts(cases);
}
std::vector<uint32_t> RvxListSegmentCounts(const std::vector<WifiRxTestCase>& cases) {
    return SegmentCounts(cases);
}

RvxListTxRecords ArrangeRvxListTxBatch(const std::vector<WifiTxTestCase>& cases,
                                       const RvxListBatch& batch, RvxListPlanner& planner,
                                       const RvxPortLookup& port) {
    return ArrangeBatch<RvxListTxRecords>(cases, batch, planner, port, 0);
}

RvxListRxRecords ArrangeRvxListRxBatch(const std::vector<WifiRxTestCase>& cases,
                                       const RvxListBatch& batch, RvxListPlanner& planner,
                                       const RvxPortLookup& port) {
    return ArrangeBatch<RvxListRxRecords>(cases, batch, planner, port, 1);
}

void ArrangeRvxListCase(const WifiTxTestCase& c, RvxListPlanner& planner, const RvxPortLookup& port,
                        RvxListTxRecords& records) {
    ArrangeCase(c, planner, port, 0, records);
}

void ArrangeRvxListCase(const WifiRxTestCase& c, RvxListPlanner& planner, const RvxPortLookup& port,
                        RvxListRxRecords& records) {
    ArrangeCase(c, planner, port, 1, records);
}

}  // namespace wifi
}  // namespace QUORCalibrationLibrary
