#pragma once
// The decision of a DPD smart-characterisation stage, per group: which candidate's results
// (PA-bias stage: the lowest average current, or the lowest candidate number) or which VPA
// (VPA stage: that of the group's last result) is the group's optimum, and, in the ninth
// generation, the conditional pass of a group without one: its first result that failed on the
// highest LUT with power and current passing. The RF KPI result record is the measurement's.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace QUORCalibrationLibrary {
namespace dpd_smart {

class DpdSearchMap;

inline constexpr uint32_t kNoCandidate = 65535;
inline constexpr double kNoAverageCurrent = 9999.0;

// One transmit (and receive) result of the RF KPI test; a new record is all zero.
struct DpdRfKpiResult {
    uint32_t index = 0;
    uint32_t groupIdx = 0;
    uint32_t subGroupIdx = 0;
    uint16_t candidate = 0;
    uint16_t blankIdx = 0;
    uint16_t testCaseIdx = 0;
    uint8_t subCaseIdx = 0;
    uint8_t routeIdx = 0;
    uint8_t bwIdx = 0;
    uint8_t lutIdx = 0;
    uint16_t compRoute = 0;
    uint8_t vpa = 0;  // 0.1 V
    float prf = 0.0f;
    float puschTxPower = 0.0f;
    float checkPower = 0.0f;
    float mpr = 0.0f;
    double pwr = 0.0;
    double aclr[6] = {};
    double eutraMargin = 0.0;
    double utra1Margin = 0.0;
    double utra2Margin = 0.0;
    double semLeft[4] = {};
    double semRight[4] = {};
    double semMargin = 0.0;
    double spurLeft = 0.0;
    double spurRight = 0.0;
    double spurMargin = 0.0;
    double evm = 0.0;
    double current = 0.0;  // mA
    double refSense[2] = {};
    double senseBler[2] = {};
    double desense = 0.0;
    uint8_t isPass = 0;
    uint8_t pwrPass = 0;
    uint8_t aclrPass = 0;
    uint8_t semPass = 0;
    uint8_t spurPass = 0;
    uint8_t evmPass = 0;
    uint8_t currentPass = 0;
    uint8_t desensePass = 0;
};

// Where the run stands when it measures: the item under test (route, bandwidth and LUT index,
// its CID and that CID's verify index), the VPA it runs at and the search round.
struct DpdTestPosition {
    uint8_t routeIdx = 0;
    uint8_t bwIdx = 0;
    uint8_t lutIdx = 0;
    uint16_t compRoute = 0;
    uint16_t verifyIdx = 0;
    uint8_t vpa = 0;  // 0.1 V
    uint32_t round = 0;
    // The eighth generation: the band and the segment's wanted power offset.
    uint16_t band = 0;
    double wtpoDb = 0.0;
};

struct DpdOptResult {
    uint32_t candidate = kNoCandidate;
    uint32_t groupIdx = 0;
    uint32_t optResultEndIdx = 0;
    uint32_t optResultStartIdx = 0;
    uint8_t routeKey[4] = {};  // route, bandwidth, LUT and sub-band index
    uint8_t vpa = 0;
    uint8_t isConditionalPass = 0;
};

// The generation and stage of a decision: a row, not a copy per generation.
struct DpdDecisionRule {
    bool v8 = false;
    int stage = 0;  // 0 PA bias, 1 VPA
    // PA-bias stage: the lowest candidate number instead of the lowest average current
    // (the ninth generation only).
    bool byCandidate = false;
};

// A group's results as the search kept them, in recording order.
struct DpdGroupResults {
    uint32_t groupIdx = 0;
    uint32_t subGroupIdx = 0;
    uint8_t routeKey[4] = {};
    std::vector<DpdRfKpiResult> results;
};

struct DpdGroupDecision {
    DpdOptResult opt;
    std::vector<std::string> lines;  // the evidence: result, run and optimum lines
};

// `currentTested(result)`: whether the result's power step asks for the current test;
// `testCaseNumber(result)`: the number of its test case; `conditional`: the group's
// conditional-pass results in recording order (empty, and never read, in the eighth
// generation).
DpdGroupDecision DecideGroup(const DpdDecisionRule& rule, const DpdGroupResults& group,
                             const std::function<bool(const DpdRfKpiResult&)>& currentTested,
                             const std::function<uint16_t(const DpdRfKpiResult&)>& testCaseNumber,
                             const std::vector<DpdRfKpiResult>& conditional);

// Whether a result enters the conditional-pass list: failed with power and current passing on
// the highest LUT; in the PA-bias stage only for the last candidate, in the VPA stage only in
// round 2 (the highest VPA of the range); never when the stage's switch is off.
bool QualifiesForConditionalPass(int stage, const DpdRfKpiResult& result, uint8_t maxLutIdx,
                                 bool enabled, uint16_t candidateNum, uint32_t round);

// The header of the decision's result lines.
const char* DecisionHeader();

// The group lists of a stage, keyed by group index.
using DpdGroupResultMap = std::map<uint32_t, DpdGroupResults>;

// A group entry per group of the search map (with the group's first item as its route key)
// that `map` does not hold yet; the lines log the map.
std::vector<std::string> AddGroupEntries(const DpdSearchMap& search, DpdGroupResultMap* map);

// Appends results to the group's list; false for a group the map does not hold.
bool KeepGroupResults(DpdGroupResultMap* map, uint32_t groupIdx,
                      const std::vector<DpdRfKpiResult>& results);

// What the optimum report repeats, in order: the results of every decision with a chosen
// candidate that is no conditional pass (ascending sub-group, then the decision's order), each
// decision's list closed by a null entry (the report's empty line).
std::vector<const DpdRfKpiResult*> OptimumResults(
    const std::map<uint32_t, std::vector<DpdOptResult>>& opt, const DpdGroupResultMap& groups);

}  // namespace dpd_smart
}  // namespace QUORCalibrationLibrary
