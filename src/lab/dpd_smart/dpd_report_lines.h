#pragma once
// The report lines of the DPD smart characterisation's RF KPI test: one CSV line per result
// record, its measurements or "NA" where the power step does not ask for them and a pass mark
// per test, and the de-sense search's lines, one per downlink step of the two sweeps (uplink
// off at 0 dBm, then at the candidate's power).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "lab/dpd_smart/dpd_decision.h"
#include "lab/smart/smart_char_test_case.h"

namespace QUORCalibrationLibrary {
namespace dpd_smart {

// What the KPI line takes besides the record: the generation (the eighth prints the group
// words without padding), the LUT value of the record's blank, the candidate's code-word text
// (ten comma-terminated values) and the modulation order. The record's bandwidth index is the
// FE bandwidth index the line prints.
struct DpdKpiLineContext {
    bool v8 = false;
    uint32_t blankLut = 0;
    std::string codeWords;
    uint32_t modulationOrder = 0;
};

// The column titles of the KPI lines.
std::string KpiHeader();

std::string KpiLine(const DpdKpiLineContext& context, const SmartCharTestCase& testCase,
                    const SmartCharSubCase& step, const DpdRfKpiResult& result);

// What an item gives the line of a record: its generation, its blanks' count and LUT values,
// the candidate's code-word text and the modulation order of an MCS mode.
struct DpdKpiLineSource {
    bool v8 = false;
    size_t blanks = 0;
    std::function<uint32_t(uint16_t blank)> blankLut;
    std::function<std::string(const DpdRfKpiResult&)> codeWords;
    std::function<uint32_t(uint8_t mcsMode)> modulationOrder;
};

// The record's line; nothing when its power step or blank is not the item's (the item fails).
std::optional<std::string> ItemKpiLine(const DpdKpiLineSource& source,
                                       const SmartCharTestCase& testCase, uint16_t powerStepIdx,
                                       const DpdRfKpiResult& result);

// One downlink step of a de-sense sweep; `valid` is false past the step the sweep ended at.
struct DpdDesensePoint {
    bool valid = false;
    double dlPower = 0.0;  // dBm
    double bler = 0.0;
};

// A de-sense search: per step the two sweeps' points, the sensitivity step of each sweep (-1
// for none) and what the line's key columns print.
struct DpdDesenseSearch {
    uint16_t candidate = 0;
    uint16_t testCaseNumber = 0;
    uint16_t band = 0;
    uint16_t compRoute = 0;
    uint16_t febwIdx = 0;
    uint32_t modulationOrder = 0;
    uint32_t dlFrequency = 0;
    std::vector<DpdDesensePoint> sweep[2];
    int sensePoint[2] = {-1, -1};
    double desenseSpec = 0.0;  // dB
};

// The search's lines in step order, then the closing empty line.
std::vector<std::string> DesenseLines(const DpdDesenseSearch& search);

// The operator's status text of one RF KPI measurement: power step `step` of `t` for
// candidate `candidate` of `maxCandidate` on comp route `cid`.
std::string RfKpiStatusText(const char* rat, const char* stage, uint16_t band, uint16_t candidate,
                            uint16_t maxCandidate, uint16_t cid, const SmartCharTestCase& t,
                            uint16_t step);

}  // namespace dpd_smart
}  // namespace QUORCalibrationLibrary
