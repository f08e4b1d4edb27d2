#pragma once
// The decision of a tuning stage of the eighth-generation ET smart characterisation, apart
// from the phone: the optimum candidate per candidate group from the stage's RF KPI results
// (ETM by the largest worst-case margin, PA bias and GC by the lowest average current, or GC
// by the last passing candidate when the GC decision rule asks for it), and the lines of a
// band's summary. The result record, the slot records and their orderings are the staged ET
// lab tuning's, so both searches hand the write-backs the same map.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "lab/et_lab/mmrf_et_lab_tuning_v7_decision.h"
#include "lab/et_smart/et_smart_v8_band_table.h"
#include "platform/quor_core_mmrf_et_v8_smart_tuning_records.h"

namespace QUORCalibrationLibrary {

// Per LUT: the limits the RF KPI judgement uses.
struct EtKpiSpec {
    std::array<double, et_smart_v8::kLuts> powerTolerance{}, eutra{}, utra1{}, utra2{}, evm{},
        current{}, spur{}, desense{};
    std::array<std::array<double, et_smart_v8::kLuts>, 4> semMargin{};
};

namespace et_smart_v8 {

// A stage result of a band: not run, no optimum, optimum found.
inline constexpr uint8_t kStageNotRun = 0xFF;
inline constexpr uint8_t kStageFailed = 0;
inline constexpr uint8_t kStagePassed = 1;

// Sorts the results of a stage (by SubGroupIdx, GroupIdx, candidate, index) and chooses per
// group the optimum candidate. A result's caseIdx is its position in cases, whose sub-cases'
// switches say which margins and currents count; a result without such a sub-case counts with
// no switch on. lines receive the per-candidate and per-group log lines; `gcOnEveryLine`
// gives them the form of the V9r2 GC search (EtLabDecisionForm).
et_tuning::EtLabOptResults DetermineResult(uint32_t stage, uint8_t gcDecisionRule,
                                           std::vector<et_tuning::EtLabKpiResult>& results,
                                           const std::vector<EtTestCase>& cases,
                                           std::vector<std::string>& lines,
                                           bool gcOnEveryLine = false);

// What the averaged GC results are judged again with.
struct GcAverageJudgement {
    const std::vector<EtTestCase>* cases = nullptr;  // the results' caseIdx refer to it
    std::vector<uint8_t> blankLut;                   // the LUT of each blank index
    EtKpiSpec spec;
    bool hasSupply = false;
    uint8_t gcDecisionRule = 0;  // non-zero: the current check always passes
    bool desenseOptimize = false;
};

// The GC stage ran its candidates `iterations` times, each repetition appending the same
// measurements in the same order: measurement i of repetition k is results[i + k * M], with M
// the list's size divided by the repetitions. Returns one record per measurement, a copy of its
// first repetition holding the mean of the measured values, judged again (a KPI not judged
// keeps its first repetition's flag). Records beyond M repetitions are dropped; no repetitions
// leaves the list as it is.
std::vector<et_tuning::EtLabKpiResult> AverageGcResults(
    const std::vector<et_tuning::EtLabKpiResult>& results, int iterations,
    const GcAverageJudgement& judgement);

// How many candidates a stage of the band runs: the most ETM (stage 0) or PA-bias (stage 1)
// candidates of any of its segments, the GC trial number (stage 2), none for the delay stages.
uint32_t StageCandidateCount(const EtBandEntry& band, uint32_t stage, uint32_t gcTrials);

// The update table of the PA-bias write-back: per sub-group with a chosen candidate one row
// of up to 3 LUTs, at most 500 rows. (The ETM table is the staged ET lab tuning's:
// et_tuning::BuildEtmUpdateTable, 16 gears in 300 rows.)
et_tuning::EtLabUpdateTable<EtV8PaUpdateEntry> BuildPaBiasUpdateTable(
    const et_tuning::EtLabOptResults& opt);

// The request of the GC write-back: per sub-group whose every sub-band slot has a chosen
// candidate with its result one row of their GC and de-trough codes (at most 8 slots, 250
// rows); other sub-groups are not sent and make the result false.
et_tuning::EtLabGcUpdateOf<EtV8GcUpdateEntry> BuildGcUpdate(
    const et_tuning::EtLabOptResults& opt, const std::vector<et_tuning::EtLabKpiResult>& results);

// The band's summary lines for the pre-GC, ETM bias, PA bias and GC results, in that order,
// one per stage that ran.
std::vector<std::string> BandOptResultLines(uint16_t band, const std::array<uint8_t, 4>& results);

}  // namespace et_smart_v8
}  // namespace QUORCalibrationLibrary
