#pragma once
// The VPA result exchange of a DPD VPA search, without the phone: which sub-groups go to the
// phone with the VPA each group found (plus the result offset of its LUT in the ninth
// generation), and how the phone's answer per sub-group becomes report lines and the dc2dc
// levels of the searched segment. Both generations are rows of one rule.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "lab/dpd_smart/dpd_decision.h"
#include "lab/dpd_smart/dpd_smart_rules.h"

namespace QUORCalibrationLibrary {
namespace dpd_smart {

inline constexpr size_t kVpaResultEntries = 350;
inline constexpr size_t kVpaResultGroups = 32;
// The highest supply level the dc2dc table knows (5.2 V).
inline constexpr uint8_t kMostDc2dcLevel = 52;

struct DpdVpaResultRule {
    bool v8 = false;        // no offsets, eight positions per answer, no conditional pass
    bool v9r = false;       // the levels go to the purified block (six LUTs)
    uint8_t maxLutIdx = 6;  // the highest LUT the item's tables hold
};

// What the item knows of the segment a decision names.
struct DpdVpaSegment {
    uint16_t cid = 0;
    uint32_t aggBwKhz = 0;
    uint16_t blkNum = 0;
    uint8_t offset[kLuts] = {};  // ninth generation, 0.1 V
};

// One request entry: the groups of one sub-group with the VPA sent for each.
struct DpdVpaRequestEntry {
    uint16_t validCnt = 0;
    uint8_t vpa[kVpaResultGroups] = {};
    uint32_t groupIdx[kVpaResultGroups] = {};
};

// One answer entry, as the phone returns it for the request entry of the same position.
struct DpdVpaAnswerEntry {
    uint16_t compRoute = 0;
    uint32_t aggBwKhz = 0;
    uint16_t lutIdx = 0;
    uint16_t blkNum = 0;
    uint8_t vpa[kVpaResultGroups] = {};
};

struct DpdRuleFailure {
    int32_t code = 0;
    std::string text;
};

using DpdOptMap = std::map<uint32_t, std::vector<DpdOptResult>>;
// The segment of a decision's route and bandwidth positions; nullopt when the tree lacks it.
using DpdSegmentOf = std::function<std::optional<DpdVpaSegment>(const DpdOptResult&)>;

struct DpdVpaRequest {
    std::vector<DpdVpaRequestEntry> entries;
    std::vector<uint8_t> sent;      // per sub-group in map order
    std::vector<std::string> logs;  // the request's log lines
};
// The request of the decisions: one entry per sub-group whose every decision has a candidate.
// More than 350 sub-groups or 32 groups in one is 3000; a segment the tree lacks and (ninth
// generation) a VPA and offset above 5.2 V are refused as well.
std::optional<DpdRuleFailure> PlanVpaRequest(const DpdVpaResultRule& rule, const DpdOptMap& opt,
                                             const DpdSegmentOf& segmentOf, DpdVpaRequest* out);

// A level the phone stores for subband `subBand` of LUT `lut` in the sub-group's segment.
struct DpdVpaLevel {
    uint8_t routePos = 0;
    uint8_t bwPos = 0;
    uint8_t subBand = 0;
    uint8_t lut = 0;
    uint8_t level = 0;
};
struct DpdVpaOutcome {
    bool result = true;
    bool conditionalPass = false;
    std::string header;
    std::vector<std::string> lines;  // the parameter section's lines after the header
    std::vector<std::string> logs;
    std::vector<DpdVpaLevel> levels;
};
// The answer's report lines and stored levels, sub-group by sub-group. An answer entry the
// phone did not return, one that names another route, bandwidth or a LUT the tables lack, or a
// level outside 0.1-5.2 V is refused (4005; more sub-groups than answers is 3000 in the ninth
// generation, as its phone reports it) before anything of it is used.
std::optional<DpdRuleFailure> ReadVpaAnswer(const DpdVpaResultRule& rule, const DpdOptMap& opt,
                                            const DpdVpaRequest& request,
                                            const std::vector<DpdVpaAnswerEntry>& answer,
                                            uint16_t answered, const uint16_t (&prfQ5)[kLuts],
                                            const DpdSegmentOf& segmentOf, DpdVpaOutcome* out);

// Eight supply levels as the INI keeps them: "%.1fV" joined by ",".
std::string Dc2dcLevelText(const uint8_t (&levels)[8]);

}  // namespace dpd_smart
}  // namespace QUORCalibrationLibrary
