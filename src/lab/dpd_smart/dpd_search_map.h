#pragma once
// The search map of the DPD smart characterisation: the blanks of a band grouped by the group
// index the phone's database gives them for the stage (PA bias 0, VPA 1), and the state of each
// group's search round by round. A group tries one VPA per round: the VPA search (and the
// eighth generation's PA-bias search unless the joint VPA search is bypassed) tries the lower
// bound, then the upper one, then bisects; the ninth generation's PA-bias search runs each
// candidate once at the candidate's own VPA. What a round's results become (stored, kept as
// the last passing round's, or dropped) is the outcome of the group's end of round.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "lab/dpd_smart/dpd_smart_rules.h"
#include "lab/smart/smart_char_test_case.h"

namespace QUORCalibrationLibrary {
namespace dpd_smart {

// One blank of a group: where it sits in the band's test tree.
struct DpdSearchItem {
    uint8_t route = 0;  // position of the route in the band
    uint8_t bw = 0;     // position of the segment in the route
    uint8_t lut = 0;
    uint8_t subBand = 0;
    uint8_t slot = 0;  // position of the test-case slot in the segment
    uint8_t step = 0;  // position of the power step in the test case
};

enum class DpdGroupState : uint8_t { kSearching = 0, kFinished = 1, kExcluded = 2 };

struct DpdSearchGroup {
    uint32_t subGroupIdx = 0;
    uint8_t vpaMin = 0;  // 0.1 V
    uint8_t vpaMax = 0;
    uint8_t low = 0;
    uint8_t high = 0;
    uint8_t vpa = 0;
    DpdGroupState state = DpdGroupState::kSearching;
    uint8_t lastPass = 0;
    std::vector<DpdSearchItem> items;
};

// What the database says of one blank for the stage.
struct DpdBlankGroup {
    uint32_t groupIdx = 0;
    uint32_t subGroupIdx = 0;
    uint8_t lut = 0;
    uint8_t subBand = 0;
};

// The generation and stage a map searches: a row, not a copy per generation.
struct DpdSearchVariant {
    bool v8 = false;
    int stage = 0;                      // 0 PA bias, 1 VPA
    bool bypassVpaJointSearch = false;  // V8 only
    // Whether the groups bisect their VPA between the bounds.
    bool BisectsVpa() const { return stage == 1 || (v8 && !bypassVpaJointSearch); }
};

// Where the results of a round go, after the group's end of round.
struct DpdRoundOutcome {
    bool storeBackup = false;  // the last passing round's results are the group's: store them
    bool clearBackup = false;  // (after storing) forget the last passing round's results
    enum class Results { kDropped, kStored, kBackedUp } roundResults = Results::kDropped;
};

// Carries a group's end of round out: `keep(list)` appends a list to the group's results of
// the stage; `round` holds this round's results and `backup` the last passing round's.
template <typename Result, typename Keep>
void ApplyRoundOutcome(const DpdRoundOutcome& outcome, const std::vector<Result>& round,
                       std::vector<Result>* backup, const Keep& keep) {
    if (outcome.storeBackup) {
        keep(*backup);
    }
    if (outcome.clearBackup) {
        backup->clear();
    }
    if (outcome.roundResults == DpdRoundOutcome::Results::kStored) {
        keep(round);
    } else if (outcome.roundResults == DpdRoundOutcome::Results::kBackedUp) {
        backup->insert(backup->end(), round.begin(), round.end());
    }
}

class DpdSearchMap {
  public:
    explicit DpdSearchMap(DpdSearchVariant variant) : m_variant(variant) {}

    const DpdSearchVariant& Variant() const { return m_variant; }
    std::map<uint32_t, DpdSearchGroup>& Groups() { return m_groups; }
    const std::map<uint32_t, DpdSearchGroup>& Groups() const { return m_groups; }

    // Rebuilds the map from the band's enabled power steps: `blankGroup(route, bw, slot, step)`
    // names the step's group. Each item sets its group's bounds (those of its LUT in its
    // segment), VPA, state and sub-group again, so a group's last item decides them.
    void Fill(const DpdTestBand& band, const std::vector<SmartCharTestCase>& testCases,
              const std::function<DpdBlankGroup(size_t route, size_t bw, size_t slot, size_t step)>&
                  blankGroup);

    // The groups' part of a round's setup. `excluded(group)`: the candidate is past what the
    // PA-bias stage searches for the group (asked in stage 0 only). `itemVpa(item)`: the
    // ninth-generation PA-bias VPA of the item's LUT for the candidate.
    void SetupRound(uint32_t round, const std::function<bool(const DpdSearchGroup&)>& excluded,
                    const std::function<uint8_t(const DpdSearchItem&)>& itemVpa);

    // A group's end of round, with whether every measured item passed.
    DpdRoundOutcome EndRound(DpdSearchGroup& group, uint32_t round, bool groupPass) const;

    // After a round (`round` already counted up): the search line of every group and, when
    // every group finished and one ended a step below its last passing VPA, the corrected line
    // (that group then stands at the passing VPA). True when every group finished.
    bool IsSearchFinished(uint32_t round, std::vector<std::string>* lines);

    // The log's lines of the map: its size, then each group's sub-group, index and item count.
    std::vector<std::string> SummaryLines() const;

    // The report's line of group indexes ("0x%08X,," each).
    std::string GroupIndexLine() const;

  private:
    std::string SearchLine(bool everyVpa) const;

    DpdSearchVariant m_variant;
    std::map<uint32_t, DpdSearchGroup> m_groups;
};

}  // namespace dpd_smart
}  // namespace QUORCalibrationLibrary
