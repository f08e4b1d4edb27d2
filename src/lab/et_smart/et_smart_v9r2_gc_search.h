#pragma once
// The GC search state of the V9r2 ET smart characterisation: one cell per (sub-band, LUT index)
// of a bandwidth, 8 x 6 in all, each with the candidates (test case, power step) whose database
// group falls into it. Round by round every searching cell's next GC goes to the phone, its open
// candidates are judged, and the cell moves by its rule: a sweep upwards from the set's initial
// value, or (factory tuning) up from the phone's stored value while its candidates pass and back
// down after a failure. The state is a value: the item feeds it the judgements.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "lab/et_smart/et_smart_v9r2_rules.h"

namespace QUORCalibrationLibrary {
namespace et_smart_v9r2 {

enum GcResult : uint32_t { kGcUntested = 0, kGcFail = 1, kGcPass = 2, kGcMarginalPass = 3 };

struct GcSearchCandidate {
    uint32_t caseIdx = 0;
    uint32_t subCaseIdx = 0;
    uint32_t result = kGcUntested;
};

struct GcSearchInfo {
    std::vector<GcSearchCandidate> candidates;
    uint32_t result = kGcUntested;
    uint32_t state = 0;  // 1 searching, 0 ended
    double gcInit = 0.0;
    double gcDelta = 0.0;
    double gcMin = 0.0;
    double gcMax = 0.0;
    double gcNow = 0.0;
    double gcNext = 0.0;
    double gcBest = 0.0;
    // Whether gcBest holds a passing value: 0.0 dB is a GC like any other.
    bool bestFound = false;
    int32_t gcOptimalOffset = 0;
};

using GcSearchTable = std::array<std::array<GcSearchInfo, kGcLuts>, kGcSubBands>;

// Where one enabled power step of the set falls: the cell of its blank's group.
struct GcCandidatePlace {
    uint8_t subBand = 0;
    uint8_t lut = 0;
    uint32_t caseIdx = 0;
    uint32_t subCaseIdx = 0;
};

// The set's sweep settings: "GC_Trial_Number" and, per LUT index, the initial value and step.
struct GcSweepSettings {
    uint16_t trialNumber = 1;
    std::array<double, kGcLuts> initial{};
    std::array<double, kGcLuts> delta{};
};

// The stored GC code of a cell in a type 11 or 14 record, in dB.
double StoredGcDb(const std::vector<uint8_t>& record, size_t subBand, size_t lut);
// The phone's code of a GC value: 1/16 dB rounded half away from zero, as a signed byte.
int8_t GcCodeOf(double gcDb);

// Every cell cleared, with its stored value (`stored`[s][l], dB) as gcInit, gcNow and gcNext.
void ResetGcSearch(const std::array<std::array<double, kGcLuts>, kGcSubBands>& stored,
                   GcSearchTable* table);

// The cells of the candidates set up for the search. Empty, or the refusal line of the first
// factory-tuning cell whose start lies outside its limits (error 1002).
std::string InitGcSearch(const std::vector<GcCandidatePlace>& places, bool factory,
                         const FactoryTuningCfg& cfg, const GcSweepSettings& sweep,
                         GcSearchTable* table);

// The round's start: every cell's gcNow becomes its gcNext.
void StartGcRound(GcSearchTable* table);

// The round's outcome applied to every searching cell; true when none searches any more.
bool UpdateGcSearch(bool factory, GcSearchTable* table);

// The state table's lines.
std::vector<std::string> GcSearchTableLines(const GcSearchTable& table, const char* method,
                                            int32_t round);

}  // namespace et_smart_v9r2
}  // namespace QUORCalibrationLibrary
