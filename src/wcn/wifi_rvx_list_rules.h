#pragma once
// The rules of the RVX list-mode WiFi test apart from the phone and the instrument: which
// channels of a case become segments, how whole cases are gathered into batches of at most
// 40 segments, the phone's and the instrument's record of one segment, the PER of a counted
// segment, the in-test judgement of a segment and the filing of a batch's results.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/instrument_wcn_records.h"
#include "platform/quor_core_wcn_records.h"
#include "wcn/wifi_older_rules.h"
#include "wcn/wifi_test_cases.h"

namespace QUORCalibrationLibrary {
namespace wifi {

inline constexpr uint32_t kMaxListSegments = 40;  // per batch; also the most cases per batch
inline constexpr size_t kListChannelSlots = 100;  // list entries a case's planning scans
inline constexpr uint32_t kListRxFrames = 300;    // frames the instrument plays per Rx segment
inline constexpr uint32_t kListTxParamNum = 23;   // words per phone Tx segment
inline constexpr uint32_t kListRxParamNum = 14;   // words per phone Rx segment
inline constexpr uint32_t kListTxPacketCount = 0x8FFFFFFFu;  // the phone transmits until stopped

// The centre frequency of a list channel in MHz; 0 for a channel without one.
uint32_t RvxListFrequencyMHz(int32_t channel, int32_t channelType);

// The list indexes of a case's channels that get a segment: list order, at most 100 slots,
// ending at the first channel not above 0, skipping channels without a frequency.
std::vector<size_t> RvxListSegmentChannels(const WifiChannelList& list);

// One batch: `segments[k]` segments of case `firstCase + k`.
struct RvxListBatch {
    size_t firstCase = 0;
    std::vector<uint32_t> segments;
    uint32_t SegmentCount() const;
};
// The batches of a test whose cases have these segment counts: whole cases in order, a batch
// closed before the case that would take it above 40 segments or 40 cases; the first case of a
// batch is always taken.
std::vector<RvxListBatch> PlanRvxListBatches(const std::vector<uint32_t>& segmentsPerCase);

// Why a case cannot be planned (the detail of its 1002 and the logged line), or nothing.
struct RvxListRefusal {
    std::string line;
    std::string detail;
};
// The chip's dual-band restriction (only when it runs dual-band): band 0 takes 2.4 GHz only,
// band 1 never 2.4 GHz.
std::optional<RvxListRefusal> RefuseRvxListCase(bool dbdcEnable, int32_t dbdcBand,
                                                int32_t channelType);
// The refusal of a batch's filing whose running segment index is `index` after a case's
// results: 0 (the batch's first case has no segment) or more than 40.
RvxListRefusal RvxListSegmentIndexRefusal(uint32_t index);

// The antenna of the port query: 0 or 1 as the case's ANT says; any other ANT keeps the
// previous case's.
uint32_t RvxListAntMimo(int32_t ant, uint32_t previous);

// The common settings the segment records carry.
struct RvxListCommon {
    int32_t rfPort = 0;
    int32_t hwTx = 0;
    int32_t interPacketGap = 0;
    double triggerVsa = 20.0;
};

// The phone's and the instrument's records of segment `segId` (0-based in the batch) for the
// channel at `index` of a case. The instrument's port is the one the port query answered.
WifiTxListDeviceSegment MakeRvxListTxSegment(const WifiTxTestCase& c, size_t index, uint32_t segId,
                                             const RvxListCommon& common);
WifiRxListDeviceSegment MakeRvxListRxSegment(const WifiRxTestCase& c, size_t index, uint32_t segId);
WifiTxInstPara MakeRvxListTxInstPara(const WifiTxTestCase& c, size_t index, uint32_t segId,
                                     uint32_t port);
WifiRxInstPara MakeRvxListRxInstPara(const WifiRxTestCase& c, size_t index, uint32_t port,
                                     const RvxListCommon& common);

// The PER of an Rx segment from its good frames out of the 300 played.
double RvxListPer(uint32_t rxOk);

// The phone's count of an Rx batch is asked again 300 ms apart while it reads 0, at most this
// many times; a count that never comes fails the test.
inline constexpr int kListRxStatusPolls = 100;
// Whether the phone has counted: any count but 0 ends the wait (a segment it did not count
// reads no frames).
bool RvxListRxCounted(const WifiRxListStatus& status);
// The Rx results of a counted batch in planning order: PER from the good frames, the RSSI of
// both antennas.
std::vector<WifiRxChannelResult> RvxListRxResults(const WifiRxListStatus& status,
                                                  uint32_t segments);

// The in-test judgement of one Tx segment with "Retry" R and analyser type T: whether a counted
// check failed, whether the instrument's list must be ended, and the lines it logs.
struct RvxListJudgement {
    bool failed = false;
    bool endList = false;
    std::vector<std::string> lines;
};
RvxListJudgement JudgeRvxListTxSegment(const WifiTxTestCase* c, const WifiTxMeasureResult& r,
                                       int32_t retry, int32_t analyzerType);
// The in-test judgement of one Rx segment (PER, and RSSI of antenna 1 unless ANT is 0).
RvxListJudgement JudgeRvxListRxSegment(const WifiRxTestCase* c, const WifiRxChannelResult& r);

// Files a batch's results in planning order: case k of the batch takes the next
// `batch.segments[k]` results under its channels; a channel already filed for the case keeps
// its first result, and a case already filed keeps its map. A case without segments files
// nothing, and as the batch's first case it stops the filing: the running index it leaves (0)
// is returned, else nothing.
template <typename Result>
struct RvxListSegmentResult {
    int32_t caseIndex = 0;
    int32_t channel = 0;
    Result result{};
};
template <typename Result>
std::optional<uint32_t> FileRvxListBatch(const RvxListBatch& batch,
                                         const std::vector<RvxListSegmentResult<Result>>& results,
                                         std::map<int32_t, std::map<int32_t, Result>>& filed) {
    size_t s = 0;
    for (uint32_t count : batch.segments) {
        if (s + count > results.size())
            continue;
        std::map<int32_t, Result> perCase;
        for (uint32_t k = 0; k < count; ++k, ++s)
            perCase.emplace(results[s].channel, results[s].result);
        if (s == 0 || s > kMaxListSegments)
            return static_cast<uint32_t>(s);
        filed.emplace(results[s - 1].caseIndex, std::move(perCase));
    }
    return std::nullopt;
}

// The segments each case gets, in case order.
std::vector<uint32_t> RvxListSegmentCounts(const std::vector<WifiTxTestCase>& cases);
std::vector<uint32_t> RvxListSegmentCounts(const std::vector<WifiRxTestCase>& cases);

// The instrument's port for a segment's port query.
using RvxPortLookup = std::function<uint32_t(const WifiRfPortRequest&)>;
// What planning carries from batch to batch of one test.
struct RvxListPlanner {
    bool dbdcEnable = false;
    RvxListCommon common;
    uint32_t antMimo = 0;
};
// The records of one batch in planning order: the phone's segments, the instrument's records,
// and the case and channel each segment's result is filed under. A refused case leaves the
// batch unfit to run.
template <typename Phone, typename Instrument, typename Result>
struct RvxListBatchRecords {
    std::vector<Phone> phone;
    std::vector<Instrument> instrument;
    std::vector<RvxListSegmentResult<Result>> results;
    std::optional<RvxListRefusal> refusal;
};
using RvxListTxRecords =
    RvxListBatchRecords<WifiTxListDeviceSegment, WifiTxInstPara, WifiTxMeasureResult>;
using RvxListRxRecords =
    RvxListBatchRecords<WifiRxListDeviceSegment, WifiRxInstPara, WifiRxChannelResult>;
RvxListTxRecords ArrangeRvxListTxBatch(const std::vector<WifiTxTestCase>& cases,
                                       const RvxListBatch& batch, RvxListPlanner& planner,
                                       const RvxPortLookup& port);
RvxListRxRecords ArrangeRvxListRxBatch(const std::vector<WifiRxTestCase>& cases,
                                       const RvxListBatch& batch, RvxListPlanner& planner,
                                       const RvxPortLookup& port);
// One case of a batch: its segments appended to the records planned so far, or its refusal.
void ArrangeRvxListCase(const WifiTxTestCase& c, RvxListPlanner& planner, const RvxPortLookup& port,
                        RvxListTxRecords& records);
void ArrangeRvxListCase(const WifiRxTestCase& c, RvxListPlanner& planner, const RvxPortLookup& port,
                        RvxListRxRecords& records);

}  // namespace wifi
}  // namespace QUORCalibrationLibrary
